// The script runner's own steps. A step that is given wrong arguments
// returns false with an empty error, and the runner prints its usage.
#include <cctype>
#include <cstdlib>
#include <ostream>

#include "script.h"
#include "platform/backend.h"
#include "platform/codepage.h"
#include "windows.h"

namespace platform::testing {
namespace {

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

bool Int(const std::string& s, int* v) {
  if (s.empty()) return false;
  char* end;
  long n = std::strtol(s.c_str(), &end, 10);
  if (*end) return false;
  *v = int(n);
  return true;
}

// Script text is UTF-8; the program's is Windows-1252.
bool Ansi(const std::string& utf8, std::string* out, std::string* error) {
  auto a = Utf8ToAnsi(utf8);
  if (!a) {
    *error = "text that Windows-1252 cannot hold";
    return false;
  }
  *out = *a;
  return true;
}

std::string Utf8(const std::string& ansi) { return AnsiToUtf8(ansi); }

bool ParseButton(const std::vector<std::string>& a, size_t i, Button* b) {
  *b = Button::Left;
  if (a.size() <= i) return true;
  std::string s = Lower(a[i]);
  if (s == "left")
    *b = Button::Left;
  else if (s == "right")
    *b = Button::Right;
  else if (s == "middle")
    *b = Button::Middle;
  else
    return false;
  return true;
}

bool Point(const std::vector<std::string>& a, size_t i, int* x, int* y) {
  return a.size() > i + 1 && Int(a[i], x) && Int(a[i + 1], y);
}

HWND TopOf(ScriptContext& c) {
  HWND t = c.target ? c.target : c.driver.ActiveWindow();
  // The top-level window of the target.
  HWND top = t;
  c.driver.WithBaton([&] {
    for (HWND p = GetParent(top); p && (GetWindowLong(top, GWL_STYLE) & WS_CHILD);
         p = GetParent(top))
      top = p;
  });
  return top;
}

bool Require(ScriptContext& c, std::string* error) {
  if (c.target && !c.driver.Visible(c.target) && !IsWindow(c.target)) {
    *error = "the window in use is gone";
    return false;
  }
  return true;
}

std::string Hex(COLORREF c) {
  char buf[8];
  snprintf(buf, sizeof buf, "%02X%02X%02X", GetRValue(c), GetGValue(c), GetBValue(c));
  return buf;
}

// A pixel of the window in use (client coordinates), or of the screen.
COLORREF PixelAt(ScriptContext& c, int x, int y) {
  return c.target ? c.driver.ClientPixel(c.target, x, y) : c.driver.ScreenPixel(x, y);
}

std::string PathArg(const ScriptContext& c, const std::string& p) {
  if (p.empty() || p[0] == '/' || c.baseDir.empty()) return p;
  return c.baseDir + "/" + p;
}

using Args = std::vector<std::string>;

// Client coordinates of the window in use to screen coordinates.
POINT ScreenPoint(ScriptContext& c, int x, int y) {
  if (!c.target) return POINT{x, y};
  RECT r = c.driver.ClientRectOnScreen(c.target);
  return POINT{r.left + x, r.top + y};
}

// --- The steps, one handler each ---------------------------------------------------

bool UseStep(ScriptContext& c, const Args& a, std::string* error) {
  if (a.empty()) return false;
  std::string k = Lower(a[0]);
  HWND h;
  if (k == "screen" && a.size() == 1) {
    c.target = HWND();
    return true;
  } else if (k == "active" && a.size() == 1) {
    h = c.driver.ActiveWindow();
  } else if (k == "focus" && a.size() == 1) {
    h = c.driver.Focus();
  } else if (k == "title" && a.size() == 2) {
    std::string t;
    if (!Ansi(a[1], &t, error)) return false;
    h = c.driver.FindWindow(nullptr, t.c_str());
  } else if (k == "class" && a.size() == 2) {
    h = c.driver.FindWindow(a[1].c_str(), nullptr);
    if (!h)
      for (HWND top : c.driver.TopLevelWindows())
        if ((h = c.driver.FindChild(top, a[1].c_str(), nullptr))) break;
  } else if (k == "id" && a.size() == 2) {
    int id;
    if (!Int(a[1], &id)) return false;
    HWND parent = c.target ? c.target : c.driver.ActiveWindow();
    h = c.driver.FindControl(parent, id);
  } else {
    return false;
  }
  if (!h) {
    *error = "no such window";
    return false;
  }
  c.target = h;
  return true;
}

bool MoveStep(ScriptContext& c, const Args& a, std::string* e) {
  int x, y;
  if (a.size() != 2 || !Point(a, 0, &x, &y)) return false;
  if (!Require(c, e)) return false;
  POINT p = ScreenPoint(c, x, y);
  c.driver.MoveTo(p.x, p.y);
  return true;
}

// click and dblclick: X Y [button].
bool Clicks(ScriptContext& c, const Args& a, std::string* e, bool twice) {
  int x, y;
  Button b;
  if (a.size() < 2 || a.size() > 3 || !Point(a, 0, &x, &y) || !ParseButton(a, 2, &b)) return false;
  if (!Require(c, e)) return false;
  POINT p = ScreenPoint(c, x, y);
  if (twice)
    c.driver.DoubleClick(p.x, p.y, b);
  else
    c.driver.Click(p.x, p.y, b);
  return true;
}
bool ClickStep(ScriptContext& c, const Args& a, std::string* e) { return Clicks(c, a, e, false); }
bool DoubleClickStep(ScriptContext& c, const Args& a, std::string* e) {
  return Clicks(c, a, e, true);
}

// press and release: [button].
bool Buttons(ScriptContext& c, const Args& a, bool down) {
  Button b;
  if (a.size() > 1 || !ParseButton(a, 0, &b)) return false;
  if (down)
    c.driver.Press(b);
  else
    c.driver.Release(b);
  return true;
}
bool PressStep(ScriptContext& c, const Args& a, std::string*) { return Buttons(c, a, true); }
bool ReleaseStep(ScriptContext& c, const Args& a, std::string*) { return Buttons(c, a, false); }

bool DragStep(ScriptContext& c, const Args& a, std::string* e) {
  int x0, y0, x1, y1;
  Button b;
  if (a.size() < 4 || a.size() > 5 || !Point(a, 0, &x0, &y0) || !Point(a, 2, &x1, &y1) ||
      !ParseButton(a, 4, &b))
    return false;
  if (!Require(c, e)) return false;
  POINT p0 = ScreenPoint(c, x0, y0), p1 = ScreenPoint(c, x1, y1);
  c.driver.Drag(p0.x, p0.y, p1.x, p1.y, b);
  return true;
}

bool WheelStep(ScriptContext& c, const Args& a, std::string*) {
  int notches;
  if (a.empty() || a.size() > 2 || !Int(a[0], &notches) || notches == 0) return false;
  if (a.size() == 2 && Lower(a[1]) != "horizontal") return false;
  c.driver.Wheel(notches, a.size() == 2);
  return true;
}

bool KeyStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.empty()) return false;
  for (const std::string& s : a) {
    WORD vk;
    int mods;
    if (!ParseKey(s, &vk, &mods)) {
      *e = "unknown key \"" + s + "\"";
      return false;
    }
    c.driver.Key(vk, mods);
  }
  return true;
}

// keydown and keyup: one key, without modifiers.
bool Keys(ScriptContext& c, const Args& a, std::string* e, bool down) {
  WORD vk;
  int mods;
  if (a.size() != 1) return false;
  if (!ParseKey(a[0], &vk, &mods) || mods) {
    *e = "unknown key \"" + a[0] + "\"";
    return false;
  }
  if (down)
    c.driver.KeyDown(vk);
  else
    c.driver.KeyUp(vk);
  return true;
}
bool KeyDownStep(ScriptContext& c, const Args& a, std::string* e) { return Keys(c, a, e, true); }
bool KeyUpStep(ScriptContext& c, const Args& a, std::string* e) { return Keys(c, a, e, false); }

bool TypeStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.size() != 1) return false;
  std::string t;
  if (!Ansi(a[0], &t, e)) return false;
  c.driver.Type(t);
  return true;
}

bool MenuStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.size() != 1) return false;
  std::string path;
  if (!Ansi(a[0], &path, e)) return false;
  HWND top = TopOf(c);
  if (!top) {
    *e = "no window";
    return false;
  }
  if (!c.driver.ChooseMenu(top, path)) {
    *e = "no menu item \"" + a[0] + "\"";
    return false;
  }
  return true;
}

bool WaitStep(ScriptContext& c, const Args& a, std::string*) {
  int ms;
  if (a.size() != 1 || !Int(a[0], &ms) || ms < 0) return false;
  c.driver.AdvanceTime(DWORD(ms));
  return true;
}

bool IdleStep(ScriptContext& c, const Args& a, std::string* e) {
  if (!a.empty()) return false;
  if (!c.driver.RunUntilIdle()) {
    *e = "the program does not come to rest";
    return false;
  }
  return true;
}

bool CloseStep(ScriptContext& c, const Args& a, std::string* e) {
  if (!a.empty()) return false;
  HWND top = TopOf(c);
  if (!top) {
    *e = "no window";
    return false;
  }
  c.driver.WithBaton([&] { PostMessage(top, WM_SYSCOMMAND, SC_CLOSE, 0); });
  c.driver.RunUntilIdle();
  return true;
}

bool EchoStep(ScriptContext& c, const Args& a, std::string*) {
  for (size_t i = 0; i < a.size(); ++i) c.out << (i ? " " : "") << a[i];
  c.out << "\n";
  return true;
}

bool PrintStep(ScriptContext& c, const Args& a, std::string*) {
  if (a.empty()) return false;
  std::string k = Lower(a[0]);
  if (k == "windows" && a.size() == 1) {
    for (HWND h : c.driver.TopLevelWindows()) {
      if (c.driver.ClassName(h) == "#32768") continue;
      RECT r = c.driver.WindowRect(h);
      c.out << "  " << Describe(c.driver, h) << " at " << r.left << "," << r.top << " size "
            << (r.right - r.left) << "x" << (r.bottom - r.top)
            << (h == c.driver.ActiveWindow() ? " active" : "") << "\n";
    }
    return true;
  }
  if (k == "title" && a.size() == 1) {
    HWND top = TopOf(c);
    c.out << "title \"" << Utf8(c.driver.Title(top)) << "\"\n";
    return true;
  }
  if (k == "focus" && a.size() == 1) {
    HWND f = c.driver.Focus();
    c.out << "focus " << (f ? Describe(c.driver, f) : std::string("none")) << "\n";
    return true;
  }
  int x, y;
  if (k == "pixel" && a.size() == 3 && Point(a, 1, &x, &y)) {
    COLORREF col = PixelAt(c, x, y);
    c.out << "pixel " << x << "," << y << " " << Hex(col) << "\n";
    return true;
  }
  return false;
}

bool ExpectStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.empty()) return false;
  std::string k = Lower(a[0]);
  if ((k == "title" || k == "window" || k == "nowindow") && a.size() == 2) {
    std::string want;
    if (!Ansi(a[1], &want, e)) return false;
    if (k == "title") {
      std::string got = c.driver.Title(TopOf(c));
      if (got != want) {
        *e = "the title is \"" + Utf8(got) + "\"";
        return false;
      }
      return true;
    }
    bool shown = false;
    for (HWND h : c.driver.TopLevelWindows())
      if (c.driver.Title(h) == want) shown = true;
    if (shown != (k == "window")) {
      *e = shown ? "the window is shown" : "no such window is shown";
      return false;
    }
    return true;
  }
  int x, y;
  if (k == "pixel" && a.size() == 4 && Point(a, 1, &x, &y)) {
    COLORREF col = PixelAt(c, x, y);
    if (Lower(Hex(col)) != Lower(a[3])) {
      *e = "the pixel is " + Hex(col);
      return false;
    }
    return true;
  }
  return false;
}

bool ScreenshotStep(ScriptContext& c, const Args& a, std::string* e) {
  if (a.empty() || a.size() > 2) return false;
  std::string path = PathArg(c, a[0]);
  bool ok;
  if (a.size() == 2 && Lower(a[1]) == "window") {
    HWND top = TopOf(c);
    ok = top && c.driver.SaveWindowScreenshot(top, path);
  } else if (a.size() == 2 && Lower(a[1]) == "pointer") {
    ok = c.driver.SaveScreenshot(path, true);
  } else if (a.size() == 1) {
    ok = c.driver.SaveScreenshot(path, false);
  } else {
    return false;
  }
  if (!ok) *e = "cannot write " + path;
  return ok;
}

const struct {
  const char* name;
  const char* usage;
  bool (*step)(ScriptContext&, const Args&, std::string*);
} kSteps[] = {
    {"use", "use screen | use active | use focus | use title TEXT | use class NAME | use id N",
     UseStep},
    {"move", "move X Y", MoveStep},
    {"click", "click X Y [left|right|middle]", ClickStep},
    {"dblclick", "dblclick X Y [left|right|middle]", DoubleClickStep},
    {"press", "press [left|right|middle]", PressStep},
    {"release", "release [left|right|middle]", ReleaseStep},
    {"drag", "drag X1 Y1 X2 Y2 [left|right|middle]", DragStep},
    {"wheel", "wheel NOTCHES [horizontal] (e.g. wheel -1 scrolls down one line)", WheelStep},
    {"key", "key SPEC... (e.g. key ctrl+n, key alt+f down return)", KeyStep},
    {"keydown", "keydown KEY", KeyDownStep},
    {"keyup", "keyup KEY", KeyUpStep},
    {"type", "type TEXT", TypeStep},
    {"menu", "menu \"Popup/Item\"", MenuStep},
    {"wait", "wait MILLISECONDS", WaitStep},
    {"idle", "idle", IdleStep},
    {"close", "close", CloseStep},
    {"echo", "echo TEXT...", EchoStep},
    {"print", "print windows | print title | print focus | print pixel X Y", PrintStep},
    {"expect",
     "expect title TEXT | expect window TEXT | expect nowindow TEXT | expect pixel X Y RRGGBB",
     ExpectStep},
    {"screenshot", "screenshot FILE [window|pointer]", ScreenshotStep},
};

struct KeyName {
  const char* name;
  WORD vk;
};
const KeyName kKeys[] = {
    {"enter", VK_RETURN},    {"return", VK_RETURN},
    {"esc", VK_ESCAPE},      {"escape", VK_ESCAPE},
    {"tab", VK_TAB},         {"space", VK_SPACE},
    {"backspace", VK_BACK},  {"back", VK_BACK},
    {"delete", VK_DELETE},   {"del", VK_DELETE},
    {"insert", VK_INSERT},   {"ins", VK_INSERT},
    {"home", VK_HOME},       {"end", VK_END},
    {"pageup", VK_PRIOR},    {"pgup", VK_PRIOR},
    {"pagedown", VK_NEXT},   {"pgdn", VK_NEXT},
    {"up", VK_UP},           {"down", VK_DOWN},
    {"left", VK_LEFT},       {"right", VK_RIGHT},
    {"shift", VK_SHIFT},     {"ctrl", VK_CONTROL},
    {"control", VK_CONTROL}, {"alt", VK_MENU},
    {"menu", VK_MENU},       {"capslock", VK_CAPITAL},
    {"pause", VK_PAUSE},
};

}  // namespace

bool ParseKey(const std::string& spec, WORD* vk, int* modifiers) {
  *modifiers = 0;
  std::string s = Lower(spec);
  // Modifiers before the last "+"; "ctrl++" is Ctrl with the plus key.
  for (;;) {
    size_t plus = s.find('+');
    if (plus == std::string::npos || plus + 1 >= s.size()) break;
    std::string m = s.substr(0, plus);
    if (m == "shift")
      *modifiers |= kShift;
    else if (m == "ctrl" || m == "control")
      *modifiers |= kCtrl;
    else if (m == "alt")
      *modifiers |= kAlt;
    else
      return false;
    s = s.substr(plus + 1);
  }
  if (s.size() == 1) {
    char ch = s[0];
    if (std::isalnum(static_cast<unsigned char>(ch))) {
      *vk = WORD(std::toupper(static_cast<unsigned char>(ch)));
      return true;
    }
    bool shift;
    if (backend::KeyForChar(BYTE(ch), vk, &shift)) {
      if (shift) *modifiers |= kShift;
      return true;
    }
    return false;
  }
  if (s.size() >= 2 && s[0] == 'f' && std::isdigit(static_cast<unsigned char>(s[1]))) {
    int n = std::atoi(s.c_str() + 1);
    if (n >= 1 && n <= 16 && s == "f" + std::to_string(n)) {
      *vk = WORD(VK_F1 + n - 1);
      return true;
    }
    return false;
  }
  for (const KeyName& k : kKeys)
    if (s == k.name) {
      *vk = k.vk;
      return true;
    }
  return false;
}

void RegisterBuiltinSteps() {
  static bool done = false;
  if (done) return;
  done = true;
  for (const auto& s : kSteps) RegisterScriptStep(s.name, s.usage, s.step);
  RegisterDialogSteps();
}

}  // namespace platform::testing
