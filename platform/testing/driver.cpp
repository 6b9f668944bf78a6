// The test driver: a program run headless and worked through the input
// path of the system.
#include "platform/testdriver.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/backend.h"
#include "platform/backends.h"
#include "platform/user_debug.h"
#include "screenshot.h"
#include "windows.h"

namespace platform {
namespace {

// An item's label says what it is without "&" and trailing blanks.
bool SameItemText(const std::string& label, const std::string& want) {
  std::string clean;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '&' && i + 1 < label.size()) ++i;
    clean.push_back(label[i]);
  }
  while (!clean.empty() && clean.back() == ' ') clean.pop_back();
  return lstrcmpi(clean.c_str(), want.c_str()) == 0;
}

std::vector<std::string> Split(const std::string& path) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t slash = path.find('/', start);
    out.push_back(
        path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace

TestDriver::TestDriver(WinMainProc entry) : TestDriver(entry, Options{}) {}

TestDriver::TestDriver(WinMainProc entry, const Options& o)
    : backend_(backend::MakeHeadlessBackend()), idleLimitMs_(o.idleLimitMs) {
  {
    BatonGuard g;
    backend::Install(backend_.get());
    backend::SetScreenSize(o.width, o.height);
    backend::SetClockManual(true);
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
    // The program's loop ends with WM_QUIT. One that did not come to rest
    // has had its time already.
    backend::QuitProgram(t, 0);
    if (!BatonWaitFor([t] { return t->finished; },
                      stuck_ ? std::min(idleLimitMs_, 5000) : idleLimitMs_)) {
      fprintf(stderr, "test driver: the program does not end\n");
      fflush(stderr);
      std::_Exit(3);
    }
  }
  exitCode_ = TaskJoin(t);
  task_ = nullptr;
  if (!backend::EndLoadedPrograms(idleLimitMs_)) {
    fprintf(stderr, "test driver: a program it started does not end\n");
    fflush(stderr);
    std::_Exit(3);
  }
  if (backend::Installed() == backend_.get()) backend::Install(nullptr);
  BatonRelease();
  ReapPerformed(true);
  if (!performing_.empty()) {
    fprintf(stderr, "test driver: a step does not end\n");
    fflush(stderr);
    std::_Exit(3);
  }
  return exitCode_;
}

bool TestDriver::RunUntilIdle() {
  if (!task_) return true;
  BatonAcquire();
  Task* t = task_;
  bool ok = BatonWaitFor([t] { return t->finished || AllTasksIdle(); }, stuck_ ? 0 : idleLimitMs_);
  BatonRelease();
  if (!ok && !stuck_) fprintf(stderr, "test driver: the system did not become idle\n");
  stuck_ = !ok;
  return ok;
}

bool TestDriver::Perform(const std::function<void()>& fn) {
  if (!task_) return false;
  {
    BatonGuard g;
    // A task of no module: GetModuleHandle never finds it.
    performing_.push_back(TaskStart("", "", 0, [fn](Task*) {
      fn();
      return 0;
    }));
  }
  bool ok = RunUntilIdle();
  ReapPerformed(false);
  return ok;
}

// Joins the tasks of Perform that have ended; with wait, waits for the
// others (the program has ended, so their sends come back) up to the limit.
void TestDriver::ReapPerformed(bool wait) {
  BatonGuard g;
  for (auto it = performing_.begin(); it != performing_.end();) {
    Task* p = *it;
    if (!p->finished && !(wait && BatonWaitFor([p] { return p->finished; }, idleLimitMs_))) {
      ++it;
      continue;
    }
    TaskJoin(p);
    it = performing_.erase(it);
  }
}

void TestDriver::AdvanceTime(DWORD ms) {
  while (ms > 0) {
    DWORD step = std::min<DWORD>(ms, 10);
    WithBaton([step] { backend::AdvanceClock(step); });
    RunUntilIdle();
    ms -= step;
  }
}

DWORD TestDriver::Time() const {
  DWORD t = 0;
  WithBaton([&t] { t = backend::Clock(); });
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
  bool done = BatonWaitFor([t] { return t->finished; }, idleLimitMs_);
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
  POINT p{x, y};
  if (IsWindow(hwnd)) ClientToScreen(hwnd, &p);
  return p;
}

void TestDriver::MoveTo(int x, int y) {
  Inject([x, y] { backend::InjectMouseMove(x, y); });
}

void TestDriver::MoveTo(HWND hwnd, int x, int y) {
  POINT p;
  WithBaton([&] { p = ToScreen(hwnd, x, y); });
  MoveTo(p.x, p.y);
}

void TestDriver::Press(Button b) {
  Inject([b] { backend::InjectButton(int(b), true); });
}

void TestDriver::Release(Button b) {
  Inject([b] { backend::InjectButton(int(b), false); });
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
  for (int i = 1; i <= steps; ++i) MoveTo(x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps);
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

void TestDriver::Wheel(int notches, bool horizontal) {
  Inject([=] { backend::InjectWheel(notches, horizontal); });
}

POINT TestDriver::CursorPos() const {
  POINT p;
  WithBaton([&] { GetCursorPos(&p); });
  return p;
}

// --- Keyboard ------------------------------------------------------------------------

void TestDriver::KeyDown(WORD vk) {
  Inject([vk] { backend::InjectKey(vk, true); });
}

void TestDriver::KeyUp(WORD vk) {
  Inject([vk] { backend::InjectKey(vk, false); });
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
    bool key = false;
    WithBaton([&] { key = backend::KeyForChar(BYTE(c), &vk, &shift); });
    if (key)
      Key(vk, shift ? kShift : 0);
    else
      Inject([c] { backend::InjectChar(BYTE(c)); });
  }
}

// --- Menus ----------------------------------------------------------------------------

namespace {

// The middle of the item that says name, of the menu bar (bar) or of the
// innermost open pop-up; separators are no items of a pop-up.
bool ItemPoint(HWND hwnd, bool bar, const std::string& name, POINT* at) {
  std::vector<debug::MenuItemPlace> items =
      bar ? debug::MenuBarItems(hwnd) : debug::OpenPopupItems();
  for (const debug::MenuItemPlace& it : items)
    if ((bar || !it.separator) && SameItemText(it.label, name)) {
      *at = POINT{(it.rect.left + it.rect.right) / 2, (it.rect.top + it.rect.bottom) / 2};
      return true;
    }
  return false;
}

}  // namespace

bool TestDriver::ChooseMenu(HWND hwnd, const std::string& path) {
  std::vector<std::string> parts = Split(path);
  POINT at;
  bool found = false;
  WithBaton([&] { found = ItemPoint(hwnd, true, parts[0], &at); });
  if (!found) return false;
  Click(at.x, at.y);
  for (size_t k = 1; k < parts.size(); ++k) {
    WithBaton([&] { found = ItemPoint(hwnd, false, parts[k], &at); });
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

namespace {

std::string ClassOf(HWND h) {
  char name[256] = {0};
  GetClassName(h, name, sizeof name);
  return name;
}

bool ClassIs(HWND h, const char* className) {
  return !className || lstrcmpi(ClassOf(h).c_str(), className) == 0;
}

// The windows of the desktop, topmost first.
std::vector<HWND> TopLevels() {
  std::vector<HWND> out;
  for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    out.push_back(h);
  return out;
}

bool Shown(HWND h) { return GetWindowLong(h, GWL_STYLE) & WS_VISIBLE; }

HWND FindIn(HWND parent, const std::function<bool(HWND)>& match) {
  for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
    if (match(c)) return c;
    if (HWND d = FindIn(c, match)) return d;
  }
  return HWND();
}

}  // namespace

HWND TestDriver::FindWindow(const char* className, const char* title) const {
  HWND found;
  WithBaton([&] {
    HWND hidden;
    for (HWND h : TopLevels()) {
      if (!ClassIs(h, className)) continue;
      if (title && debug::WindowText(h) != title) continue;
      if (Shown(h)) {
        found = h;
        return;
      }
      if (!hidden) hidden = h;
    }
    found = hidden;
  });
  return found;
}

HWND TestDriver::FindControl(HWND parent, int id) const {
  HWND found;
  WithBaton([&] {
    if (IsWindow(parent))
      found = FindIn(parent, [id](HWND c) {
        return (GetWindowLong(c, GWL_STYLE) & WS_CHILD) && GetWindowWord(c, GWW_ID) == WORD(id);
      });
  });
  return found;
}

HWND TestDriver::FindChild(HWND parent, const char* className, const char* text) const {
  HWND found;
  WithBaton([&] {
    if (IsWindow(parent))
      found = FindIn(parent, [&](HWND c) {
        return ClassIs(c, className) && (!text || debug::WindowText(c) == text);
      });
  });
  return found;
}

std::vector<HWND> TestDriver::TopLevelWindows(bool visibleOnly) const {
  std::vector<HWND> out;
  WithBaton([&] {
    for (HWND h : TopLevels())
      if (!visibleOnly || Shown(h)) out.push_back(h);
  });
  return out;
}

HWND TestDriver::ActiveWindow() const {
  HWND h;
  WithBaton([&] { h = GetActiveWindow(); });
  return h;
}

HWND TestDriver::Focus() const {
  HWND h;
  WithBaton([&] { h = GetFocus(); });
  return h;
}

std::string TestDriver::Title(HWND hwnd) const {
  std::string s;
  WithBaton([&] { s = debug::WindowText(hwnd); });
  return s;
}

std::string TestDriver::ClassName(HWND hwnd) const {
  std::string s;
  WithBaton([&] {
    if (IsWindow(hwnd)) s = ClassOf(hwnd);
  });
  return s;
}

RECT TestDriver::WindowRect(HWND hwnd) const {
  RECT r{0, 0, 0, 0};
  WithBaton([&] {
    if (IsWindow(hwnd)) GetWindowRect(hwnd, &r);
  });
  return r;
}

RECT TestDriver::ClientRectOnScreen(HWND hwnd) const {
  RECT r{0, 0, 0, 0};
  WithBaton([&] {
    if (!IsWindow(hwnd)) return;
    GetClientRect(hwnd, &r);
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    OffsetRect(&r, o.x, o.y);
  });
  return r;
}

bool TestDriver::Visible(HWND hwnd) const {
  bool v = false;
  WithBaton([&] { v = IsWindowVisible(hwnd); });
  return v;
}

// --- Pixels ----------------------------------------------------------------------------

static COLORREF ToColorRef(uint32_t p) { return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF); }

COLORREF TestDriver::ScreenPixel(int x, int y, bool withPointer) const {
  COLORREF c = COLORREF(0xFFFFFFFF);
  WithBaton([&] {
    Surface s;
    backend::ComposeScreen(s, withPointer);
    if (x >= 0 && y >= 0 && x < s.width && y < s.height) c = ToColorRef(s.Row32(y)[x]);
  });
  return c;
}

COLORREF TestDriver::ClientPixel(HWND hwnd, int x, int y) const {
  COLORREF c = COLORREF(0xFFFFFFFF);
  WithBaton([&] { c = debug::WindowSurfacePixel(hwnd, x, y); });
  return c;
}

bool TestDriver::SaveScreenshot(const std::string& pngPath, bool withPointer) const {
  bool ok = false;
  WithBaton([&] {
    Surface s;
    backend::ComposeScreen(s, withPointer);
    ok = testing::WritePng(s, RECT{0, 0, s.width, s.height}, pngPath);
  });
  return ok;
}

bool TestDriver::SaveWindowScreenshot(HWND hwnd, const std::string& pngPath) const {
  bool ok = false;
  WithBaton([&] {
    if (!IsWindow(hwnd)) return;
    // The window as the screen shows it: what lies over it is included.
    RECT r;
    GetWindowRect(hwnd, &r);
    Surface s;
    backend::ComposeScreen(s, false);
    ok = testing::WritePng(s, r, pngPath);
  });
  return ok;
}

}  // namespace platform
