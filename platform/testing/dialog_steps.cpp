// The script runner's dialog steps: answers given before a box appears,
// acting on the controls of the dialog on top, checking what a message box
// says, and printing every box shown with how it ended.
//
//   answer BUTTON [expect TEXT] [field CONTROL TEXT]...
//   push CONTROL              fill CONTROL TEXT
//   choose CONTROL ITEM [double]    check CONTROL on|off
//   expect-message TEXT [icon NAME]   expect-dialog CAPTION
//   dialog
//
// CONTROL is a control id or its text ("&" left out, any letter case).
#include <memory>
#include <optional>
#include <ostream>

#include "platform/codepage.h"
#include "platform/dialogs.h"
#include "script.h"

namespace platform::dialogs {
namespace {

bool Ansi(const std::string& utf8, std::string* out, std::string* error) {
  std::optional<std::string> a = Utf8ToAnsi(utf8);
  if (!a) {
    *error = "text that Windows-1252 cannot hold";
    return false;
  }
  *out = *a;
  return true;
}

std::string Utf8(const std::string& ansi) { return AnsiToUtf8(ansi); }

std::string Quote(const std::string& ansi) {
  std::string out = "\"";
  for (char c : Utf8(ansi)) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"' || c == '\\')
      out += std::string("\\") + c;
    else
      out += c;
  }
  return out + "\"";
}

std::string Plain(const std::string& s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

// One line for a dialog or message box: what it says and its buttons.
std::string Line(const DialogFacts& f) {
  std::string s = f.messageBox ? "message " + Quote(f.caption) + ": " + Quote(f.text)
                               : "dialog " + Quote(f.caption);
  if (f.messageBox) {
    if (!f.icon.empty()) s += " [" + f.icon + "]";
    std::string buttons;
    for (const ControlFacts& c : f.controls)
      if (c.className == "button") buttons += (buttons.empty() ? "" : " ") + Plain(c.text);
    s += " (" + buttons + ")";
  }
  return s;
}

// Prints the boxes shown since the last step, and how those that are gone
// ended, in the order it happened as far as one step can tell.
void PrintShown(ScriptContext& c) {
  static size_t shownUpTo = 0;
  static std::vector<bool> endPrinted;
  std::vector<Shown> record;
  c.driver.WithBaton([&] { record = Transcript(); });
  if (record.size() < shownUpTo) {  // cleared meanwhile
    shownUpTo = 0;
    endPrinted.clear();
  }
  endPrinted.resize(record.size(), false);
  for (size_t i = 0; i < record.size(); ++i) {
    const Shown& s = record[i];
    if (i >= shownUpTo) {
      c.out << Line(s.facts) << "\n";
      shownUpTo = i + 1;
    }
    if (s.ended && !endPrinted[i]) {
      endPrinted[i] = true;
      c.out << (s.facts.messageBox ? "message " : "dialog ") << Quote(s.facts.caption) << " -> "
            << (s.facts.messageBox ? ResultName(s.result) : std::to_string(s.result))
            << (s.unexpected ? " (not as expected)" : "") << "\n";
    }
  }
}

bool Top(ScriptContext& c, DialogFacts* f, std::string* error) {
  std::optional<DialogFacts> top;
  c.driver.WithBaton([&] { top = TopDialog(); });
  if (!top) {
    *error = "no dialog or message box is open";
    return false;
  }
  *f = *top;
  return true;
}

// Runs an action on the dialog on top (Perform: a box that the action
// opens is left to the next steps), then prints what was shown.
bool Act(ScriptContext& c, const std::string& what, std::function<bool(HWND)> action,
         std::string* error) {
  DialogFacts f;
  if (!Top(c, &f, error)) return false;
  auto done = std::make_shared<std::optional<bool>>();
  const HWND hDlg = f.hwnd;
  c.driver.Perform([done, hDlg, action = std::move(action)] { *done = action(hDlg); });
  // An action still under way waits for a box it opened: it found its control.
  bool ok = false;
  c.driver.WithBaton([&] { ok = !done->has_value() || **done; });
  if (!ok) {
    *error = "no enabled control " + Quote(what) + " in " + Line(f);
    return false;
  }
  PrintShown(c);
  return true;
}

bool Control(const std::vector<std::string>& a, size_t i, std::string* out, std::string* error) {
  return a.size() > i && Ansi(a[i], out, error);
}

using Args = std::vector<std::string>;

// --- The steps, one handler each ---------------------------------------------------

bool AnswerStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.empty()) return false;
  Answer ans;
  if (!Ansi(a[0], &ans.button, e)) return false;
  for (size_t i = 1; i < a.size(); ++i) {
    if (a[i] == "expect" && i + 1 < a.size()) {
      if (!Ansi(a[++i], &ans.expect, e)) return false;
    } else if (a[i] == "field" && i + 2 < a.size()) {
      std::string ctl, text;
      if (!Ansi(a[i + 1], &ctl, e) || !Ansi(a[i + 2], &text, e)) return false;
      ans.fields.emplace_back(ctl, text);
      i += 2;
    } else {
      return false;
    }
  }
  PrintShown(c);
  c.driver.WithBaton([&] { QueueAnswer(ans); });
  c.driver.RunUntilIdle();
  PrintShown(c);
  return true;
}

bool PushStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string ctl;
  if (a.size() != 1 || !Control(a, 0, &ctl, e)) return false;
  PrintShown(c);
  return Act(
      c, ctl, [ctl](HWND d) { return PressLater(d, ctl); }, e);
}

bool FillStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string ctl, text;
  if (a.size() != 2 || !Control(a, 0, &ctl, e) || !Ansi(a[1], &text, e)) return false;
  return Act(
      c, ctl, [ctl, text](HWND d) { return Fill(d, ctl, text); }, e);
}

bool ChooseStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string ctl, item;
  if (a.size() < 2 || a.size() > 3 || !Control(a, 0, &ctl, e) || !Ansi(a[1], &item, e))
    return false;
  bool dbl = a.size() == 3;
  if (dbl && a[2] != "double") return false;
  PrintShown(c);
  return Act(
      c, ctl, [ctl, item, dbl](HWND d) { return Choose(d, ctl, item, dbl); }, e);
}

bool CheckStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string ctl;
  if (a.size() != 2 || !Control(a, 0, &ctl, e)) return false;
  if (a[1] != "on" && a[1] != "off") return false;
  bool on = a[1] == "on";
  PrintShown(c);
  return Act(
      c, ctl, [ctl, on](HWND d) { return CheckLater(d, ctl, on); }, e);
}

bool ExpectMessageStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string want;
  if ((a.size() != 1 && a.size() != 3) || !Ansi(a[0], &want, e)) return false;
  if (a.size() == 3 && a[1] != "icon") return false;
  PrintShown(c);
  DialogFacts f;
  if (!Top(c, &f, e)) return false;
  if (!f.messageBox || !TextMatches(want, f.text)) {
    *e = "the dialog on top is " + Line(f);
    return false;
  }
  std::string icon = a.size() == 3 ? (a[2] == "none" ? "" : a[2]) : f.icon;
  if (icon != f.icon) {
    *e = "the message box shows the icon \"" + f.icon + "\"";
    return false;
  }
  return true;
}

bool ExpectDialogStep(ScriptContext& c, const Args& a, std::string* e) {
  std::string want;
  if (a.size() != 1 || !Ansi(a[0], &want, e)) return false;
  PrintShown(c);
  DialogFacts f;
  if (!Top(c, &f, e)) return false;
  if (!TextMatches(want, f.caption)) {
    *e = "the dialog on top is " + Line(f);
    return false;
  }
  return true;
}

bool DialogStep(ScriptContext& c, const Args& a, std::string* e) {
  if (!a.empty()) return false;
  PrintShown(c);
  DialogFacts f;
  if (!Top(c, &f, e)) return false;
  c.out << Line(f) << "\n";
  for (const ControlFacts& k : f.controls) {
    c.out << "  " << k.id << " " << k.className << " " << Quote(k.text);
    if (k.className == "button" && k.checked) c.out << " checked";
    if (!k.enabled) c.out << " disabled";
    if (k.className == "listbox") {
      c.out << " [";
      for (size_t i = 0; i < k.items.size(); ++i)
        c.out << (i ? ", " : "") << (int(i) == k.selected ? "*" : "") << Utf8(k.items[i]);
      c.out << "]";
    }
    c.out << "\n";
  }
  return true;
}

const struct {
  const char* name;
  const char* usage;
  bool (*step)(ScriptContext&, const Args&, std::string*);
} kSteps[] = {
    {"answer", "answer BUTTON [expect TEXT] [field CONTROL TEXT]...", AnswerStep},
    {"push", "push CONTROL", PushStep},
    {"fill", "fill CONTROL TEXT", FillStep},
    {"choose", "choose CONTROL ITEM [double]", ChooseStep},
    {"check", "check CONTROL on|off", CheckStep},
    {"expect-message", "expect-message TEXT [icon hand|question|exclamation|asterisk|none]",
     ExpectMessageStep},
    {"expect-dialog", "expect-dialog CAPTION", ExpectDialogStep},
    {"dialog", "dialog", DialogStep},
};

void RegisterSteps() {
  for (const auto& s : kSteps) RegisterScriptStep(s.name, s.usage, s.step);
}

}  // namespace
}  // namespace platform::dialogs

namespace platform::testing {

void RegisterDialogSteps() { dialogs::RegisterSteps(); }

}  // namespace platform::testing
