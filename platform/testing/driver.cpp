// The test driver: a program run headless and worked through the input
// path of the system.
#include "platform/testdriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "screenshot.h"
#include "kernel.h"
#include "user.h"
#include "user/compose.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/menu.h"
#include "user/queue.h"

namespace platform {
namespace {

// Real time in which a busy program must come to rest; only a program that
// never waits reaches it.
constexpr int kIdleLimitMs = 60000;

using user::Win;

bool SameItemText(const std::string& itemText, const std::string& want) {
  std::string label, shortcut, clean;
  user::SplitItemText(itemText, &label, &shortcut);
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    clean.push_back(label[i]);
  }
  // Trailing blanks are not part of what an item says.
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return lstrcmpi(clean.c_str(), want.c_str()) == 0;
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace

TestDriver::TestDriver(WinMainProc entry) : TestDriver(entry, Options{}) {}

TestDriver::TestDriver(WinMainProc entry, const Options& o) {
  {
    BatonGuard g;
    user::SetScreenSize(o.width, o.height);
    user::SetClockManual(true);
    task_ = TaskStart(o.modulePath, o.commandLine, o.nCmdShow, [entry](Task* t) {
      std::vector<char> cmd(t->commandLine.begin(), t->commandLine.end());
      cmd.push_back(0);
      return entry(t->hInstance, HINSTANCE(), cmd.data(), t->nCmdShow);
    });
  }
  RunUntilIdle();
}

TestDriver::~TestDriver() { End(); }

int TestDriver::End() {
  if (!task_) return exitCode_;
  BatonAcquire();
  Task* t = task_;
  if (!t->finished) {
    // The program's loop ends with WM_QUIT.
    user::Queue& q = user::QueueOf(t);
    q.quit = true;
    q.quitCode = 0;
    BatonNotify();
    if (!BatonWaitFor([t] { return t->finished; }, kIdleLimitMs)) {
      fprintf(stderr, "test driver: the program does not end\n");
      fflush(stderr);
      std::_Exit(3);
    }
  }
  exitCode_ = TaskJoin(t);
  task_ = nullptr;
  BatonRelease();
  return exitCode_;
}

bool TestDriver::RunUntilIdle() {
  if (!task_) return true;
  BatonAcquire();
  Task* t = task_;
  bool ok = BatonWaitFor([t] { return t->finished || AllTasksIdle(); }, kIdleLimitMs);
  BatonRelease();
  if (!ok) fprintf(stderr, "test driver: the system did not become idle\n");
  return ok;
}

void TestDriver::AdvanceTime(DWORD ms) {
  while (ms > 0) {
    DWORD step = std::min<DWORD>(ms, 10);
    WithBaton([step] { user::AdvanceClock(step); });
    RunUntilIdle();
    ms -= step;
  }
}

DWORD TestDriver::Time() const {
  DWORD t = 0;
  WithBaton([&t] { t = user::Now(); });
  return t;
}

bool TestDriver::Finished() const {
  bool f = false;
  WithBaton([&] { f = !task_ || task_->finished; });
  return f;
}

int TestDriver::WaitForExit() {
  if (!task_) return exitCode_;
  BatonAcquire();
  Task* t = task_;
  bool done = BatonWaitFor([t] { return t->finished; }, kIdleLimitMs);
  int code = done ? t->exitCode : -1;
  BatonRelease();
  return code;
}

HINSTANCE TestDriver::Instance() const { return task_ ? task_->hInstance : HINSTANCE(); }

void TestDriver::WithBaton(const std::function<void()>& fn) const {
  if (BatonHeld()) {
    fn();
    return;
  }
  BatonGuard g;
  fn();
}

void TestDriver::Inject(const std::function<void()>& fn) {
  WithBaton(fn);
  RunUntilIdle();
}

// --- Mouse ---------------------------------------------------------------------------

static POINT ToScreen(HWND hwnd, int x, int y) {
  user::Window* w = Win(hwnd);
  if (!w) return POINT{x, y};
  POINT o = user::ClientOriginOnScreen(w);
  return POINT{o.x + x, o.y + y};
}

void TestDriver::MoveTo(int x, int y) {
  Inject([x, y] { user::InjectMouseMove(x, y); });
}

void TestDriver::MoveTo(HWND hwnd, int x, int y) {
  POINT p;
  WithBaton([&] { p = ToScreen(hwnd, x, y); });
  MoveTo(p.x, p.y);
}

void TestDriver::Press(Button b) {
  Inject([b] { user::InjectButton(int(b), true); });
}

void TestDriver::Release(Button b) {
  Inject([b] { user::InjectButton(int(b), false); });
}

void TestDriver::Click(int x, int y, Button b) {
  AdvanceTime(GetDoubleClickTime() + 1);
  MoveTo(x, y);
  Press(b);
  Release(b);
}

void TestDriver::Click(HWND hwnd, int x, int y, Button b) {
  POINT p;
  WithBaton([&] { p = ToScreen(hwnd, x, y); });
  Click(p.x, p.y, b);
}

void TestDriver::DoubleClick(int x, int y, Button b) {
  Click(x, y, b);
  Press(b);
  Release(b);
}

void TestDriver::DoubleClick(HWND hwnd, int x, int y, Button b) {
  POINT p;
  WithBaton([&] { p = ToScreen(hwnd, x, y); });
  DoubleClick(p.x, p.y, b);
}

void TestDriver::Drag(int x0, int y0, int x1, int y1, Button b, int steps) {
  AdvanceTime(GetDoubleClickTime() + 1);
  MoveTo(x0, y0);
  Press(b);
  steps = std::max(1, steps);
  for (int i = 1; i <= steps; ++i)
    MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
  Release(b);
}

void TestDriver::Drag(HWND hwnd, int x0, int y0, int x1, int y1, Button b, int steps) {
  POINT p0, p1;
  WithBaton([&] {
    p0 = ToScreen(hwnd, x0, y0);
    p1 = ToScreen(hwnd, x1, y1);
  });
  Drag(p0.x, p0.y, p1.x, p1.y, b, steps);
}

POINT TestDriver::CursorPos() const {
  POINT p;
  WithBaton([&] { p = user::State().cursorPos; });
  return p;
}

// --- Keyboard ------------------------------------------------------------------------

void TestDriver::KeyDown(WORD vk) {
  Inject([vk] { user::InjectKey(vk, true); });
}

void TestDriver::KeyUp(WORD vk) {
  Inject([vk] { user::InjectKey(vk, false); });
}

void TestDriver::Key(WORD vk, int modifiers) {
  if (modifiers & kShift) KeyDown(VK_SHIFT);
  if (modifiers & kCtrl) KeyDown(VK_CONTROL);
  if (modifiers & kAlt) KeyDown(VK_MENU);
  KeyDown(vk);
  KeyUp(vk);
  if (modifiers & kAlt) KeyUp(VK_MENU);
  if (modifiers & kCtrl) KeyUp(VK_CONTROL);
  if (modifiers & kShift) KeyUp(VK_SHIFT);
}

void TestDriver::Type(const std::string& text) {
  for (char c : text) {
    WORD vk;
    bool shift;
    if (user::KeyForChar(BYTE(c), &vk, &shift))
      Key(vk, shift ? kShift : 0);
    else
      Inject([c] { user::InjectChar(BYTE(c)); });
  }
}

// --- Menus ----------------------------------------------------------------------------

bool TestDriver::ChooseMenu(HWND hwnd, const std::string& path) {
  std::vector<std::string> parts = Split(path);
  POINT at;
  bool found = false;
  WithBaton([&] {
    user::Window* w = user::TopLevelOf(Win(hwnd));
    if (!w || !user::HasMenuBar(w)) return;
    user::Menu* m = user::MenuOf(w->menu);
    user::MenuBarRect(w);  // lays the bar out
    POINT o = user::WindowOriginOnScreen(w);
    for (const user::MenuItem& it : m->items)
      if (SameItemText(it.text, parts[0])) {
        at = POINT{o.x + (it.rect.left + it.rect.right) / 2, o.y + (it.rect.top + it.rect.bottom) / 2};
        found = true;
        return;
      }
  });
  if (!found) return false;
  Click(at.x, at.y);
  for (size_t k = 1; k < parts.size(); ++k) {
    found = false;
    WithBaton([&] {
      std::vector<user::OpenPopup> open = user::OpenPopups();
      if (open.empty()) return;
      const user::OpenPopup& top = open.back();
      user::Menu* m = user::MenuOf(top.menu);
      user::Window* pw = Win(top.wnd);
      if (!m || !pw) return;
      POINT o = user::WindowOriginOnScreen(pw);
      for (const user::MenuItem& it : m->items)
        if (!it.IsSeparator() && SameItemText(it.text, parts[k])) {
          at = POINT{o.x + (it.rect.left + it.rect.right) / 2, o.y + (it.rect.top + it.rect.bottom) / 2};
          found = true;
          return;
        }
    });
    if (!found) {
      Key(VK_ESCAPE);
      Key(VK_ESCAPE);
      return false;
    }
    Click(at.x, at.y);
  }
  return true;
}

// --- Windows ---------------------------------------------------------------------------

HWND TestDriver::FindWindow(const char* className, const char* title) const {
  HWND found;
  WithBaton([&] {
    HWND hidden;
    for (HWND h : user::Desktop()->children) {
      user::Window* w = Win(h);
      if (!w) continue;
      if (className && !(w->cls && lstrcmpi(w->cls->name.c_str(), className) == 0)) continue;
      if (title && w->text != title) continue;
      if (w->style & WS_VISIBLE) {
        found = h;
        return;
      }
      if (!hidden) hidden = h;
    }
    found = hidden;
  });
  return found;
}

static HWND FindIn(user::Window* p, const std::function<bool(user::Window*)>& match) {
  for (HWND h : p->children) {
    user::Window* c = Win(h);
    if (!c) continue;
    if (match(c)) return h;
    if (HWND d = FindIn(c, match)) return d;
  }
  return HWND();
}

HWND TestDriver::FindControl(HWND parent, int id) const {
  HWND found;
  WithBaton([&] {
    if (user::Window* p = Win(parent))
      found = FindIn(p, [id](user::Window* c) { return c->IsChild() && c->id == WORD(id); });
  });
  return found;
}

HWND TestDriver::FindChild(HWND parent, const char* className, const char* text) const {
  HWND found;
  WithBaton([&] {
    if (user::Window* p = Win(parent))
      found = FindIn(p, [&](user::Window* c) {
        if (className && !(c->cls && lstrcmpi(c->cls->name.c_str(), className) == 0)) return false;
        return !text || c->text == text;
      });
  });
  return found;
}

std::vector<HWND> TestDriver::TopLevelWindows(bool visibleOnly) const {
  std::vector<HWND> out;
  WithBaton([&] {
    for (HWND h : user::Desktop()->children)
      if (user::Window* w = Win(h); w && (!visibleOnly || (w->style & WS_VISIBLE))) out.push_back(h);
  });
  return out;
}

HWND TestDriver::ActiveWindow() const {
  HWND h;
  WithBaton([&] { h = user::State().active; });
  return h;
}

HWND TestDriver::Focus() const {
  HWND h;
  WithBaton([&] { h = user::State().focus; });
  return h;
}

std::string TestDriver::Title(HWND hwnd) const {
  std::string s;
  WithBaton([&] {
    if (user::Window* w = Win(hwnd)) s = w->text;
  });
  return s;
}

std::string TestDriver::ClassName(HWND hwnd) const {
  std::string s;
  WithBaton([&] {
    if (user::Window* w = Win(hwnd); w && w->cls) s = w->cls->name;
  });
  return s;
}

RECT TestDriver::WindowRect(HWND hwnd) const {
  RECT r{0, 0, 0, 0};
  WithBaton([&] {
    if (user::Window* w = Win(hwnd)) r = user::WindowRectOnScreen(w);
  });
  return r;
}

RECT TestDriver::ClientRectOnScreen(HWND hwnd) const {
  RECT r{0, 0, 0, 0};
  WithBaton([&] {
    if (user::Window* w = Win(hwnd)) r = user::ClientRectOnScreen(w);
  });
  return r;
}

bool TestDriver::Visible(HWND hwnd) const {
  bool v = false;
  WithBaton([&] { v = user::Visible(Win(hwnd)); });
  return v;
}

// --- Pixels ----------------------------------------------------------------------------

static COLORREF ToColorRef(uint32_t p) {
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

COLORREF TestDriver::ScreenPixel(int x, int y, bool withPointer) const {
  COLORREF c = COLORREF(0xFFFFFFFF);
  WithBaton([&] {
    Surface s;
    user::ComposeScreen(s, withPointer);
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) c = ToColorRef(s.Row32(y)[x]);
  });
  return c;
}

COLORREF TestDriver::ClientPixel(HWND hwnd, int x, int y) const {
  COLORREF c = COLORREF(0xFFFFFFFF);
  WithBaton([&] {
    user::Window* w = Win(hwnd);
    if (!w) return;
    std::shared_ptr<Surface> s = user::SurfaceOf(w);
    POINT so = user::SurfaceOrigin(w);
    POINT co = user::ClientOriginOnScreen(w);
    int sx = co.x - so.x + x, sy = co.y - so.y + y;
    if (s && sx >= 0 && sy >= 0 && sx < s->width && sy < s->height) c = ToColorRef(s->Row32(sy)[sx]);
  });
  return c;
}

bool TestDriver::SaveScreenshot(const std::string& pngPath, bool withPointer) const {
  bool ok = false;
  WithBaton([&] {
    Surface s;
    user::ComposeScreen(s, withPointer);
    ok = backend::WritePng(s, RECT{0, 0, s.width, s.height}, pngPath);
  });
  return ok;
}

bool TestDriver::SaveWindowScreenshot(HWND hwnd, const std::string& pngPath) const {
  bool ok = false;
  WithBaton([&] {
    user::Window* w = Win(hwnd);
    if (!w) return;
    // The window as the screen shows it: what lies over it is included.
    Surface s;
    user::ComposeScreen(s, false);
    ok = backend::WritePng(s, user::WindowRectOnScreen(w), pngPath);
  });
  return ok;
}

}  // namespace platform
