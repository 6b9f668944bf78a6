// MessageBox: a modal dialog built for the message, with one of the four
// icons, the text word-wrapped over as many lines as it needs, and the
// buttons of the MB_ set centred below, the chosen one the default.
#include <algorithm>
#include <vector>

#include "kernel.h"
#include "user/controls/controls.h"
#include "user/dialog/dialog.h"

namespace platform::user::dialog {
namespace {

// A dialog template is built in memory from the caller's text, caption and style, then created,
// run modally and destroyed, and the chosen button's id is returned. The Box on MessageBox's stack
// reaches MessageBoxProc as the WM_INITDIALOG parameter; later messages rebuild the buttons from
// the style kept in DialogState. The template carries no sizes, because Layout measures the text
// and places everything during WM_INITDIALOG, while the window is still hidden.
constexpr WORD kIconId = 0xFFF0;
constexpr WORD kTextId = 0xFFFF;

struct ButtonDef {
  WORD id;
  const char* text;
};

std::vector<ButtonDef> ButtonsFor(WORD type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {{IDOK, "OK"}, {IDCANCEL, "Cancel"}};
    case MB_ABORTRETRYIGNORE:
      return {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}};
    case MB_YESNOCANCEL: return {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}};
    case MB_YESNO: return {{IDYES, "&Yes"}, {IDNO, "&No"}};
    case MB_RETRYCANCEL: return {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}};
    default: return {{IDOK, "OK"}};
  }
}

// A "#" and digits is the text form of a numeric resource id. Null means the box gets no icon
// control.
const char* IconFor(WORD type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return "#32513";
    case MB_ICONQUESTION: return "#32514";
    case MB_ICONEXCLAMATION: return "#32515";
    case MB_ICONASTERISK: return "#32516";
    default: return nullptr;
  }
}

struct Box {
  std::string text;
  WORD style = 0;
  std::vector<ButtonDef> buttons;
  size_t defIndex = 0;
};

bool HasButton(const Box& b, WORD id) {
  return std::any_of(b.buttons.begin(), b.buttons.end(),
                     [id](const ButtonDef& d) { return d.id == id; });
}

std::string WithoutPrefix(const char* s) {
  std::string out;
  for (; *s; ++s)
    if (*s != '&') out += *s;
  return out;
}

// Words wider than a line (a long path, say) are broken where the line is
// full, so that the whole message shows within the box.
std::string BreakLongWords(HDC hdc, const std::string& text, int maxWidth) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find_first_of(" \t\n", i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    while (!word.empty() &&
           int(LOWORD(GetTextExtent(hdc, word.c_str(), int(word.size())))) > maxWidth) {
      size_t n = 1;
      while (n < word.size() &&
             int(LOWORD(GetTextExtent(hdc, word.c_str(), int(n + 1)))) <= maxWidth)
        ++n;
      out += word.substr(0, n) + "\n";
      word.erase(0, n);
    }
    out += word;
    if (end < text.size()) out += text[end];
    i = end + 1;
  }
  return out;
}

void Layout(HWND hDlg, const Box& box) {
  DialogState* st = StateOf(hDlg);
  int bx = st ? st->baseX : 8, by = st ? st->baseY : 16;
  int margin = bx * 3 / 2;
  HWND icon = GetDlgItem(hDlg, kIconId);
  int iconW = icon ? GetSystemMetrics(SM_CXICON) : 0;
  int iconH = icon ? GetSystemMetrics(SM_CYICON) : 0;
  int lead = icon ? iconW + margin : 0;
  // The text may use five eighths of the screen less the icon and margins. On a 640 pixel screen
  // with bx 8 and a 32 pixel icon, margin is 12 and lead 44, so this is 400 - 44 - 24 = 332.
  int maxText = GetSystemMetrics(SM_CXSCREEN) * 5 / 8 - lead - 2 * margin;
  if (maxText < bx * 10) maxText = bx * 10;

  HDC hdc = GetDC(hDlg);
  std::string shown = BreakLongWords(hdc, box.text, maxText);
  // Only the control gets the broken text; the dialog's record keeps the caller's wording.
  if (shown != box.text) SetDlgItemText(hDlg, kTextId, shown.c_str());
  RECT tr{0, 0, maxText, 0};
  // DT_CALCRECT draws nothing and shrinks or extends tr to fit the text. DT_NOPREFIX matches the
  // control's SS_NOPREFIX, so an ampersand is measured as it is shown.
  DrawText(hdc, shown.c_str(), int(shown.size()), &tr,
           DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  int textW = std::max(0, int(tr.right - tr.left));
  int textH = std::max(by, int(tr.bottom - tr.top));
  // All buttons share the width of the widest label plus padding, and are at least eight average
  // characters wide.
  int buttonW = bx * 8;
  for (const ButtonDef& d : box.buttons) {
    std::string t = WithoutPrefix(d.text);
    buttonW = std::max(buttonW, int(LOWORD(GetTextExtent(hdc, t.c_str(), int(t.size())))) + 3 * bx);
  }
  ReleaseDC(hDlg, hdc);
  // by covers eight vertical dialog units, so this is a height of 14 units: 28 pixels when by is
  // 16.
  int buttonH = by * 14 / 8;
  int gap = bx * 2;
  int n = int(box.buttons.size());
  int rowW = n * buttonW + (n - 1) * gap;
  int clientW = std::max(lead + textW, rowW) + 2 * margin;
  int topH = std::max(iconH, textH);
  int buttonsY = margin + topH + margin;
  int clientH = buttonsY + buttonH + margin;

  if (icon) MoveWindow(icon, margin, margin, iconW, iconH, FALSE);
  // Text lower than the icon is centred beside it: 16 pixels of text by a 32 pixel icon starts 8
  // pixels down.
  int textY = margin + (icon && textH < iconH ? (iconH - textH) / 2 : 0);
  MoveWindow(GetDlgItem(hDlg, kTextId), margin + lead, textY, textW + 1, textH, FALSE);
  int x = (clientW - rowW) / 2;
  for (const ButtonDef& d : box.buttons) {
    MoveWindow(GetDlgItem(hDlg, d.id), x, buttonsY, buttonW, buttonH, FALSE);
    x += buttonW + gap;
  }

  int w = clientW + (st ? st->frame.x : 0);
  int h = clientH + (st ? st->frame.y : 0);
  int sx = (GetSystemMetrics(SM_CXSCREEN) - w) / 2;
  int sy = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  // A box larger than the screen is held at the top left, so that its caption stays in view.
  MoveWindow(hDlg, std::max(0, sx), std::max(0, sy), w, h, FALSE);
}

BOOL MessageBoxProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      const Box& box = *reinterpret_cast<const Box*>(lParam);
      if (DialogState* st = StateOf(hDlg)) {
        st->isMessageBox = true;
        st->box.text = box.text;
        st->box.style = box.style;
      }
      Layout(hDlg, box);
      HWND def = GetDlgItem(hDlg, box.buttons[box.defIndex].id);
      SetDialogFocus(hDlg, def, false);
      return FALSE;
    }
    case WM_COMMAND: {
      DialogState* st = StateOf(hDlg);
      if (!st) return TRUE;
      Box b;
      b.buttons = ButtonsFor(st->box.style);
      WORD id = WORD(wParam);
      if (HasButton(b, id))
        EndDialog(hDlg, id);
      else if (id == IDCANCEL && b.buttons.size() == 1)  // Escape in a box with only OK
        EndDialog(hDlg, IDOK);
      return TRUE;
    }
    case WM_SYSCOMMAND:
      // Close is Escape: only boxes with a Cancel (or only an OK) button close.
      if ((wParam & 0xFFF0) == SC_CLOSE) {
        DialogState* st = StateOf(hDlg);
        Box b;
        if (st) b.buttons = ButtonsFor(st->box.style);
        if (!HasButton(b, IDCANCEL) && b.buttons.size() != 1) return TRUE;
      }
      return FALSE;
    default: return FALSE;
  }
}

struct TaskWindows {
  std::vector<HWND> disabled;
};

BOOL DisableTaskWindow(HWND hwnd, LPARAM lParam) {
  auto* tw = reinterpret_cast<TaskWindows*>(lParam);
  // Only windows disabled here are remembered, so one that was disabled before stays so
  // afterwards.
  if (IsWindowEnabled(hwnd)) {
    EnableWindow(hwnd, FALSE);
    tw->disabled.push_back(hwnd);
  }
  return TRUE;
}

}  // namespace
}  // namespace platform::user::dialog

using namespace platform::user::dialog;

int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, WORD wType) {
  Box box;
  box.text = lpText ? lpText : "";
  box.style = wType;
  box.buttons = ButtonsFor(wType);
  // The default button number sits in the second byte's bits: MB_DEFBUTTON2 is 0x100 and gives
  // index 1. MB_DEFBUTTON3 with only OK and Cancel gives 2, which is out of range and falls back
  // to the first button.
  size_t def = (wType & MB_DEFMASK) >> 8;
  box.defIndex = def < box.buttons.size() ? def : 0;

  platform::DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.caption = lpCaption ? lpCaption : "Error";
  if (const char* icon = IconFor(wType)) {
    platform::DialogItemTemplate it;
    it.id = kIconId;
    it.className = "static";
    it.style = WS_CHILD | WS_VISIBLE | SS_ICON;
    it.text = icon;
    t.items.push_back(it);
  }
  platform::DialogItemTemplate text;
  text.id = kTextId;
  text.className = "static";
  text.style = WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX;
  text.text = box.text;
  t.items.push_back(text);
  for (size_t i = 0; i < box.buttons.size(); ++i) {
    platform::DialogItemTemplate b;
    b.id = box.buttons[i].id;
    b.className = "button";
    b.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == 0 ? WS_GROUP : 0) |
              (i == box.defIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    b.text = box.buttons[i].text;
    t.items.push_back(b);
  }

  HWND owner = OwnerWindow(hWndParent);
  TaskWindows taskWindows;
  // This must come before the dialog is made, or the dialog would be disabled with the task's
  // other windows. With an owner, RunModal disables that instead.
  if ((wType & MB_TASKMODAL) && !owner)
    EnumTaskWindows(GetCurrentTask(), DisableTaskWindow, reinterpret_cast<LPARAM>(&taskWindows));
  HWND hDlg = CreateFromTemplate(HINSTANCE(), t, owner, MessageBoxProc,
                                 reinterpret_cast<LPARAM>(&box), true);
  // Zero is returned when the dialog could not be made.
  int result = 0;
  if (hDlg) {
    if (wType & MB_ICONMASK) MessageBeep(WORD(wType & MB_ICONMASK));
    // The earlier system-modal window is read before it is replaced, and gets its role back below
    // if it still exists.
    HWND previous = GetSysModalWindow();
    bool systemModal = wType & MB_SYSTEMMODAL;
    if (systemModal) SetSysModalWindow(hDlg);
    result = RunModal(hDlg, owner);
    if (systemModal && previous && IsWindow(previous)) SetSysModalWindow(previous);
  }
  // This runs even when creation failed, so the task's windows do not stay disabled.
  for (HWND h : taskWindows.disabled)
    if (IsWindow(h)) EnableWindow(h, TRUE);
  return result;
}
