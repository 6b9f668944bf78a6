// The test driver's dialog steps, the queued answers and the record of
// the dialogs and message boxes shown: the dialog manager's watcher
// (platform/dialog_hook.h).
#include "platform/dialogs.h"

#include <cstdlib>
#include <deque>

#include "platform/dialog_hook.h"
#include "windows.h"

namespace platform::dialogs {
namespace {

using dialog_hook::kButtonClick;

// A window's text (WM_GETTEXT), whatever its length.
std::string TextOf(HWND hwnd) {
  LRESULT n = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) n = 0;
  std::string s(size_t(n) + 1, '\0');
  LRESULT got = SendMessage(hwnd, WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(s.data()));
  s.resize(got < 0 ? 0 : size_t(got));
  return s;
}

// The direct children of a dialog in their order (the template's).
std::vector<HWND> Controls(HWND hDlg) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

bool SameText(const std::string& a, const std::string& b) {
  return lstrcmpi(a.c_str(), b.c_str()) == 0;
}

// WM_COMMAND to the control's parent, as the control itself notifies it.
void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MAKELPARAM(WORD(hwnd), code));
}

std::deque<Answer>& Answers() {
  static std::deque<Answer> answers;
  return answers;
}

std::vector<Shown>& Record() {
  static std::vector<Shown> record;
  return record;
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {0};
  GetClassName(hwnd, name, sizeof name);
  AnsiLower(name);
  return name;
}

std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

std::string IconName(WORD style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return "hand";
    case MB_ICONQUESTION: return "question";
    case MB_ICONEXCLAMATION: return "exclamation";
    case MB_ICONASTERISK: return "asterisk";
    default: return "";
  }
}

BOOL CollectTopLevel(HWND hwnd, LPARAM lParam) {
  auto* out = reinterpret_cast<std::vector<HWND>*>(lParam);
  if (dialog_hook::IsDialog(hwnd) && IsWindowVisible(hwnd)) out->push_back(hwnd);
  return TRUE;
}

Shown* OpenRecordOf(HWND hDlg) {
  auto& r = Record();
  for (auto it = r.rbegin(); it != r.rend(); ++it)
    if (it->facts.hwnd == hDlg && !it->ended) return &*it;
  return nullptr;
}

bool GlobMatch(const char* p, const char* t) {
  if (*p == 0) return *t == 0;
  bool star = *p == '*';
  size_t skip = star ? 1 : (p[0] == '%' && p[1] == 's' ? 2 : 0);
  if (skip) {
    for (const char* q = t;; ++q) {
      if (GlobMatch(p + skip, q)) return true;
      if (*q == 0) return false;
    }
  }
  return *t && *p == *t && GlobMatch(p + 1, t + 1);
}

}  // namespace

std::vector<HWND> OpenDialogs() {
  std::vector<HWND> out;
  EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&out));
  return out;
}

std::optional<DialogFacts> Describe(HWND hDlg) {
  if (!dialog_hook::IsDialog(hDlg) || !IsWindow(hDlg)) return std::nullopt;
  DialogFacts f;
  f.hwnd = hDlg;
  f.caption = TextOf(hDlg);
  GetClientRect(hDlg, &f.client);
  if (std::optional<dialog_hook::MessageBoxFacts> box = dialog_hook::MessageBoxOf(hDlg)) {
    f.messageBox = true;
    f.text = box->text;
    f.style = box->style;
    f.icon = IconName(box->style);
  }
  for (HWND h : Controls(hDlg)) {
    ControlFacts c;
    c.id = int(short(GetDlgCtrlID(h)));
    c.className = ClassOf(h);
    c.text = TextOf(h);
    c.style = DWORD(GetWindowLong(h, GWL_STYLE));
    c.enabled = IsWindowEnabled(h);
    c.visible = IsWindowVisible(h);
    GetWindowRect(h, &c.rect);
    POINT tl{c.rect.left, c.rect.top}, br{c.rect.right, c.rect.bottom};
    ScreenToClient(hDlg, &tl);
    ScreenToClient(hDlg, &br);
    c.rect = RECT{tl.x, tl.y, br.x, br.y};
    if (c.className == "button") c.checked = int(SendMessage(h, BM_GETCHECK, 0, 0));
    if (c.className == "listbox") {
      LRESULT n = SendMessage(h, LB_GETCOUNT, 0, 0);
      for (LRESULT i = 0; i < n; ++i) {
        LRESULT len = SendMessage(h, LB_GETTEXTLEN, WPARAM(i), 0);
        std::string item(size_t(len < 0 ? 0 : len) + 1, '\0');
        SendMessage(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(item.data()));
        item.resize(size_t(len < 0 ? 0 : len));
        c.items.push_back(item);
      }
      c.selected = int(SendMessage(h, LB_GETCURSEL, 0, 0));
    }
    f.controls.push_back(std::move(c));
  }
  return f;
}

std::optional<DialogFacts> TopDialog() {
  std::vector<HWND> open = OpenDialogs();
  if (open.empty()) return std::nullopt;
  return Describe(open.front());
}

HWND FindControl(HWND hDlg, const std::string& idOrText) {
  if (idOrText.empty() || !dialog_hook::IsDialog(hDlg)) return HWND();
  char* end = nullptr;
  long id = std::strtol(idOrText.c_str(), &end, 10);
  if (end && *end == 0) return GetDlgItem(hDlg, int(id));
  std::string want = Plain(idOrText);
  for (HWND h : Controls(hDlg))
    if (SameText(Plain(TextOf(h)), want)) return h;
  return HWND();
}

bool Press(HWND hDlg, const std::string& idOrText) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h) || ClassOf(h) != "button") return false;
  SendMessage(h, kButtonClick, 0, 0);
  return true;
}

bool PressLater(HWND hDlg, const std::string& idOrText) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h) || ClassOf(h) != "button") return false;
  return PostMessage(h, kButtonClick, 0, 0);
}

bool Fill(HWND hDlg, const std::string& idOrText, const std::string& text) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h)) return false;
  SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return true;
}

bool Choose(HWND hDlg, const std::string& idOrText, const std::string& item, bool doubleClick) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h) || ClassOf(h) != "listbox") return false;
  LRESULT n = SendMessage(h, LB_GETCOUNT, 0, 0);
  int index = -1;
  if (item.size() > 1 && item[0] == '#') {
    index = std::atoi(item.c_str() + 1);
  } else {
    for (LRESULT i = 0; i < n && index < 0; ++i) {
      LRESULT len = SendMessage(h, LB_GETTEXTLEN, WPARAM(i), 0);
      std::string s(size_t(len < 0 ? 0 : len) + 1, '\0');
      SendMessage(h, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(s.data()));
      s.resize(size_t(len < 0 ? 0 : len));
      if (SameText(s, item)) index = int(i);
    }
  }
  if (index < 0 || index >= n) return false;
  SendMessage(h, LB_SETCURSEL, WPARAM(index), 0);
  bool notify = GetWindowLong(h, GWL_STYLE) & LBS_NOTIFY;
  if (notify) NotifyParent(h, LBN_SELCHANGE);
  if (doubleClick && notify && IsWindow(h)) NotifyParent(h, LBN_DBLCLK);
  return true;
}

bool Check(HWND hDlg, const std::string& idOrText, bool checked) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h) || ClassOf(h) != "button") return false;
  for (int i = 0; i < 3 && IsWindow(h); ++i) {
    if ((SendMessage(h, BM_GETCHECK, 0, 0) != 0) == checked) return true;
    SendMessage(h, kButtonClick, 0, 0);
  }
  return IsWindow(h) && (SendMessage(h, BM_GETCHECK, 0, 0) != 0) == checked;
}

bool CheckLater(HWND hDlg, const std::string& idOrText, bool checked) {
  HWND h = FindControl(hDlg, idOrText);
  if (!h || !IsWindowEnabled(h) || ClassOf(h) != "button") return false;
  if ((SendMessage(h, BM_GETCHECK, 0, 0) != 0) == checked) return true;
  const LONG style = GetWindowLong(h, GWL_STYLE) & 0xF;
  if (style == BS_3STATE || style == BS_AUTO3STATE) return Check(hDlg, idOrText, checked);
  return PostMessage(h, kButtonClick, 0, 0);
}

void QueueAnswer(Answer answer) {
  Answers().push_back(std::move(answer));
  // A modal loop that waits already must look at it.
  for (HWND h : dialog_hook::WaitingModalDialogs()) PostMessage(h, WM_NULL, 0, 0);
}

size_t PendingAnswers() { return Answers().size(); }
void ClearAnswers() { Answers().clear(); }

std::vector<Shown> Transcript() { return Record(); }
void ClearTranscript() { Record().clear(); }

bool TextMatches(const std::string& pattern, const std::string& text) {
  return pattern.empty() || GlobMatch(pattern.c_str(), text.c_str());
}

std::string ResultName(int result) {
  switch (result) {
    case IDOK: return "OK";
    case IDCANCEL: return "Cancel";
    case IDABORT: return "Abort";
    case IDRETRY: return "Retry";
    case IDIGNORE: return "Ignore";
    case IDYES: return "Yes";
    case IDNO: return "No";
    default: return std::to_string(result);
  }
}

}  // namespace platform::dialogs

namespace platform::dialogs {
namespace {

// The record and the answers, kept as the dialog manager tells of boxes.
class Watcher : public dialog_hook::Watcher {
 public:
  void Shown(HWND hDlg) override {
    std::optional<DialogFacts> f = Describe(hDlg);
    if (!f) return;
    dialogs::Shown s;
    s.facts = std::move(*f);
    Record().push_back(std::move(s));
  }

  void Ended(HWND hDlg, int result) override {
    if (dialogs::Shown* s = OpenRecordOf(hDlg)) {
      s->ended = true;
      s->result = result;
    }
  }

  bool Idle(HWND hDlg) override {
    auto& answers = Answers();
    if (answers.empty() || !dialog_hook::IsDialog(hDlg)) return false;
    Answer a = answers.front();
    answers.pop_front();
    std::optional<dialog_hook::MessageBoxFacts> box = dialog_hook::MessageBoxOf(hDlg);
    std::string said = box ? box->text : TextOf(hDlg);
    dialogs::Shown* rec = OpenRecordOf(hDlg);
    if (!TextMatches(a.expect, said)) {
      if (rec) rec->unexpected = true;
      return true;
    }
    if (rec) rec->answered = true;
    for (const auto& [control, text] : a.fields) Fill(hDlg, control, text);
    if (!IsWindow(hDlg)) return true;
    if (a.button.empty() || a.button == "<Enter>")
      dialog_hook::PressDefaultButton(hDlg);
    else if (a.button == "<Esc>")
      dialog_hook::PressCancelButton(hDlg);
    else if (!Press(hDlg, a.button) && rec)
      rec->unexpected = true;
    return true;
  }
};

}  // namespace

void Watch(bool on) {
  static Watcher watcher;
  dialog_hook::SetWatcher(on ? &watcher : nullptr);
}

namespace {

// Whatever links the dialog steps watches from its start, so that the
// record holds every box a test's program showed.
const bool watching = (Watch(true), true);

}  // namespace

}  // namespace platform::dialogs
