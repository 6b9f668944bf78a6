// The test driver: runs a program on the headless backend inside a test
// and works it as a user would, through the backend contract
// (platform/backend.h), the same input path as the real window's.
//
//   platform::TestDriver d(WinMain);            // started, run until idle
//   HWND main = d.FindWindow(nullptr, "Demo");
//   d.Click(main, 20, 30);                       // client coordinates
//   d.Key(VK_F5);  d.Key('N', platform::kCtrl);  d.Type("hello");
//   EXPECT_EQ(d.ClientPixel(main, 20, 30), RGB(0, 0, 0));
//
// Every step runs the system until it is idle: every task waits and none
// has anything to do. Time is the system's message clock, which only
// AdvanceTime moves, so double clicks, blinking and repeats are exact.
// One driver exists at a time in a process. The test's own thread may call
// the API (with WithBaton or without) but creates no windows while the
// program runs: its windows would have no message loop to answer them.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "platform/program.h"
#include "platform/task.h"
#include "wintypes.h"

namespace platform {

namespace backend {
class Backend;
}

enum Modifiers { kShift = 1, kCtrl = 2, kAlt = 4 };
enum class Button { Left = 0, Right = 1, Middle = 2 };

class TestDriver {
 public:
  struct Options {
    int width = 1024;
    int height = 768;
    std::string commandLine;
    int nCmdShow = 1;         // SW_SHOWNORMAL
    std::string modulePath;   // the program file (names its resources)
    int idleLimitMs = 60000;  // real time in which the system must come to rest
  };
  explicit TestDriver(WinMainProc entry);
  TestDriver(WinMainProc entry, const Options& options);
  // Ends the program if it still runs (End).
  ~TestDriver();
  // Ends the program if it still runs (its loop gets WM_QUIT), waits for it
  // and returns its exit code. The driver's steps cannot be used afterwards.
  int End();
  TestDriver(const TestDriver&) = delete;
  TestDriver& operator=(const TestDriver&) = delete;

  // --- Running ------------------------------------------------------------------
  // False when the system did not become idle within a real-time limit
  // (Options::idleLimitMs, a minute; a program that never waits). Once it has not, the driver is
  // Stuck(): each later step looks once and goes on at once, instead of
  // waiting out the limit again, until the system is idle again.
  bool RunUntilIdle();
  bool Stuck() const { return stuck_; }
  // Runs fn on a task of its own, with the baton, as a program's code runs,
  // then the system until idle. When fn's SendMessage is held up by a box
  // that the message opened (the program waits for an answer before it
  // replies), Perform returns all the same and leaves the box to the next
  // steps; fn goes on once the box has been answered. False when the system
  // does not come to rest.
  bool Perform(const std::function<void()>& fn);
  // Moves the message clock on, in small steps, running until idle after each.
  void AdvanceTime(DWORD ms);
  DWORD Time() const;
  bool Finished() const;
  // Waits for the program to end (up to a real-time limit); its exit code,
  // or -1 if it is still running.
  int WaitForExit();
  Task* ProgramTask() const { return task_; }
  HINSTANCE Instance() const;
  // Runs fn with the baton held (to read the system's state).
  void WithBaton(const std::function<void()>& fn) const;

  // --- Mouse (screen coordinates, or a window's client coordinates) ---------------
  void MoveTo(int x, int y);
  void MoveTo(HWND hwnd, int x, int y);
  void Press(Button b = Button::Left);
  void Release(Button b = Button::Left);
  // Click waits a double-click time first, so two Clicks are never a double click.
  void Click(int x, int y, Button b = Button::Left);
  void Click(HWND hwnd, int x, int y, Button b = Button::Left);
  void DoubleClick(int x, int y, Button b = Button::Left);
  void DoubleClick(HWND hwnd, int x, int y, Button b = Button::Left);
  void Drag(int x0, int y0, int x1, int y1, Button b = Button::Left, int steps = 8);
  void Drag(HWND hwnd, int x0, int y0, int x1, int y1, Button b = Button::Left, int steps = 8);
  // The wheel turned at the pointer by notches: positive up (or left with
  // horizontal), negative down (right), as the host's wheel does.
  void Wheel(int notches, bool horizontal = false);
  POINT CursorPos() const;

  // --- Keyboard --------------------------------------------------------------------
  void KeyDown(WORD vk);
  void KeyUp(WORD vk);
  // The key pressed and released with modifiers held (kShift | kCtrl | kAlt).
  void Key(WORD vk, int modifiers = 0);
  // Types text (Windows-1252) key by key; characters no key gives arrive as WM_CHAR.
  void Type(const std::string& text);

  // --- Menus -----------------------------------------------------------------------
  // Chooses "File/Open..." (item texts without "&" and shortcut, any letter
  // case) from the window's menu bar with mouse clicks. False when an item
  // is missing.
  bool ChooseMenu(HWND hwnd, const std::string& path);

  // --- Windows ---------------------------------------------------------------------
  // A top-level window by class and/or title (null: any); shown ones first.
  HWND FindWindow(const char* className, const char* title) const;
  // A descendant of parent by control id, or by class and/or text.
  HWND FindControl(HWND parent, int id) const;
  HWND FindChild(HWND parent, const char* className, const char* text) const;
  std::vector<HWND> TopLevelWindows(bool visibleOnly = true) const;
  HWND ActiveWindow() const;
  HWND Focus() const;
  std::string Title(HWND hwnd) const;
  std::string ClassName(HWND hwnd) const;
  RECT WindowRect(HWND hwnd) const;  // screen
  RECT ClientRectOnScreen(HWND hwnd) const;
  bool Visible(HWND hwnd) const;

  // --- Pixels ----------------------------------------------------------------------
  // The screen as composed (with or without the pointer); 0xFFFFFFFF outside.
  COLORREF ScreenPixel(int x, int y, bool withPointer = false) const;
  // A pixel of the window's own surface: what the window drew, whatever
  // covers it on the screen.
  COLORREF ClientPixel(HWND hwnd, int x, int y) const;
  bool SaveScreenshot(const std::string& pngPath, bool withPointer = false) const;
  bool SaveWindowScreenshot(HWND hwnd, const std::string& pngPath) const;

 private:
  void Inject(const std::function<void()>& fn);
  void ReapPerformed(bool wait);
  std::unique_ptr<backend::Backend> backend_;  // the headless backend
  Task* task_ = nullptr;
  std::vector<Task*> performing_;  // Perform's tasks that have not ended
  int idleLimitMs_ = 60000;
  bool stuck_ = false;
  int exitCode_ = 0;
};

// --- The script runner -------------------------------------------------------------

struct ScriptContext {
  TestDriver& driver;
  std::ostream& out;    // what the program shows, and what steps print
  HWND target;          // the window coordinates refer to (null: the screen)
  std::string baseDir;  // the script's directory (for file arguments)
};

// A step: false with *error set when it failed (the script stops there).
using ScriptStep = std::function<bool(ScriptContext& ctx, const std::vector<std::string>& args,
                                      std::string* error)>;
// Adds a step to the runner (parts of the platform add their own).
void RegisterScriptStep(const std::string& name, const std::string& usage, ScriptStep step);
// Runs the steps of a script, one per line; returns 0 when all succeeded.
int RunScript(TestDriver& driver, std::istream& script, const std::string& baseDir,
              std::ostream& out, std::ostream& err);

}  // namespace platform
