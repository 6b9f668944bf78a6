// The backend contract: the one interface between the system and the host
// that shows it to a user. A backend gives the system its input, its time,
// the host's clipboard, beeps and frames on a screen; the system gives the
// backend the composed screen and whether it changed, the title of the
// active window, the text programs put on the clipboard and the pointer's
// jumps. Two backends implement it (platform/backends.h): sdl2, a real
// window, and headless, the desktop in memory, which the test driver and
// the script runner work. A backend needs no header of the system but
// the public ones; docs/backends.md tells the whole story.
//
// Threads: the system runs one task at a time, under the baton
// (platform/task.h). Every function here is called with the baton held
// (BatonGuard on a thread that is no task). The Backend's methods are
// called with the baton held too, on whatever task caused them; a backend
// whose host wants one thread (SDL's) notes the wish there and acts on it
// in its own event pump.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/task.h"
#include "wintypes.h"

namespace platform::backend {

// --- What the system asks of the host -----------------------------------------

class Backend {
 public:
  virtual ~Backend() = default;
  // A MessageBeep of the MB_ type (the system has counted it already).
  virtual void Beep(WORD type) { (void)type; }
  // Whether the host has a clipboard of its own that programs' text (and
  // bitmaps) go to. Only then are ClipboardText and ClipboardImage called
  // (and a promised CF_TEXT or CF_BITMAP rendered for them); without one
  // the clipboard stays the system's own.
  virtual bool HostClipboard() const { return false; }
  // A program closed the clipboard with CF_TEXT on it (a promised CF_TEXT
  // is rendered by its owner first): the text, as the host's (UTF-8, LF).
  virtual void ClipboardText(const std::string& hostText) { (void)hostText; }
  // A program closed the clipboard after changing it: the pixels of the
  // CF_BITMAP it holds (one bit per pixel for a monochrome bitmap, else 32),
  // or null when it holds none. Comes before ClipboardText when both do.
  // True when the host takes images: its clipboard then holds what the
  // program put, and no longer the text it had.
  virtual bool ClipboardImage(std::shared_ptr<const Surface> image) {
    (void)image;
    return false;
  }
  // SetCursorPos or ClipCursor moved the system's pointer: the host's may
  // follow (screen point).
  virtual void PointerWarped(POINT screen) { (void)screen; }
  // Runs the host's event pump on the main thread, with the baton free,
  // until the program's task has ended. Its result: 0 when the program ran
  // to its end, else the exit code that the host's failure gives (the
  // message is printed).
  virtual int Run(Task* program) = 0;
};

// The backend the system tells (null: none, and nothing is told). The two
// backends themselves are made by platform/backends.h.
void Install(Backend* backend);
Backend* Installed();

// --- Input: what the host's keyboard and mouse do ------------------------------

// Events wait in one system queue, in the order they happened; the task
// that owns the window an event is for turns it into messages when it next
// looks at its queue. Points are screen points.
void InjectMouseMove(int x, int y);
// button: 0 left, 1 right, 2 middle, as the system's buttons (a backend
// swaps the host's when SwapMouseButton has swapped them, see
// GetSystemMetrics(SM_SWAPBUTTON)).
void InjectButton(int button, bool down);
// The mouse wheel turned by notches (positive: away from the user) at the
// pointer. The window under the pointer with a scroll bar (itself or its
// nearest ancestor) gets the messages its scroll bar would send for as
// many clicks on an arrow, one line each: up or down, or with horizontal
// (Shift held) left or right, each followed by SB_ENDSCROLL.
void InjectWheel(int notches, bool horizontal);
// A key by its virtual-key code; the keyboard is the US layout.
void InjectKey(WORD vk, bool down);
// A Windows-1252 character that no key gives (WM_CHAR on its own).
void InjectChar(BYTE ch);
// Text from the host (UTF-8) whose characters no key gives; false (nothing
// injected) when Windows-1252 cannot hold it.
bool InjectText(const std::string& utf8);
// The host took the keyboard away (Alt+Tab on the host): a held Alt let go
// afterwards is no tap that selects the menu bar.
void KeyboardLost();
// Whether injected events wait to be taken.
bool InputPending();
// The key of the system's (US) keyboard that gives ch, and whether Shift
// is needed; false when no key gives it.
bool KeyForChar(BYTE ch, WORD* vk, bool* shift);

// --- Files dropped on the host window ----------------------------------------------

// Files (host paths, UTF-8) dropped on the host window at a screen point
// (or none, when the host does not tell where): the window under the point
// that accepts files (DragAcceptFiles), or its nearest parent that does,
// else the active window when it does, hears WM_DROPFILES with their DOS
// names. False, and nothing is posted, when no such window takes input
// there (a modal dialog disables the window under it) or no name can be
// written in the code page.
bool InjectDropFiles(const std::vector<std::string>& hostPaths, std::optional<POINT> screen);

// --- Time ----------------------------------------------------------------------

// The message clock (GetMessageTime, timers, double clicks, the caret's
// blink) in milliseconds. The sdl2 backend lets it follow real time;
// headless it is manual and moves only by AdvanceClock, so that a run is
// the same each time.
void SetClockManual(bool manual);
void AdvanceClock(DWORD ms);
DWORD Clock();

// --- The host's clipboard ------------------------------------------------------

// The host's clipboard text (UTF-8, LF) comes in as CF_TEXT owned by no
// window, as when a program empties the clipboard and puts text on it:
// the owner hears WM_DESTROYCLIPBOARD, the viewer chain WM_DRAWCLIPBOARD.
// What the host got or gave last, and text the clipboard holds already,
// are not taken again; empty text takes nothing away. Call from a task.
// False while a program has the clipboard open: try again later.
bool PutHostClipboardText(const std::string& hostText);
// The host's image (32 bits per pixel, or one) comes in as CF_BITMAP, a
// monochrome bitmap when every pixel is black or white, else a colour one;
// with CF_TEXT too when hostText is not empty. Owned by no window, as the
// text is. Call from a task. False while a program has the clipboard open.
bool PutHostClipboardImage(const Surface& image, const std::string& hostText);

// --- The screen ----------------------------------------------------------------

// The desktop's size; set before the program starts.
void SetScreenSize(int width, int height);
// The screen as the user sees it: the desktop, the windows, icons, the
// frame of a window being moved, the caret and (withPointer) the pointer.
// out becomes screen-sized, 32 bits per pixel.
void ComposeScreen(Surface& out, bool withPointer);
// The same into a frame the backend keeps from call to call, composing
// again only what changed since the last call: the parts of the screen
// composed, in screen coordinates (the whole screen at the first call,
// for another frame, or after the screen's size changed; none when
// nothing changed). A host that keeps a copy of the frame (a texture)
// brings just those parts up to date.
std::vector<RECT> ComposeScreenChanges(Surface& out, bool withPointer);
// Whether anything visible changed since the last ComposeScreen.
bool ScreenChanged();
// The title of the active window's top-level owner (UTF-8), or "".
std::string ActiveTitle();

// Top-level windows shown, hidden and retitled, as they happen (on the
// task that did it). Observers are called with the window's handle.
enum WindowEvent { kWindowShown = 1, kWindowHidden = 2, kWindowTitle = 3 };
int AddWindowObserver(std::function<void(HWND, WindowEvent)> observer);
void RemoveWindowObserver(int id);

// --- The program ---------------------------------------------------------------

// The host window's close box: the program's main window is asked to close
// (WM_SYSCOMMAND SC_CLOSE); a program without one has its loop ended.
void RequestClose(Task* program);
// The program's message loop ends: its next GetMessage gives WM_QUIT with
// the code (or the one of a PostQuitMessage not yet taken).
void QuitProgram(Task* program, int code);
// The process ends with its program: the programs that the program loader
// started and that still run end too (their loops get WM_QUIT). True when
// all have ended within the time.
bool EndLoadedPrograms(int milliseconds);

}  // namespace platform::backend
