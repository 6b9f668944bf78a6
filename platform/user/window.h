// The window manager's own records: classes, windows and the system-wide
// state of USER (desktop, activation, focus, capture). Internal to the
// platform.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/task.h"
#include "gdi/region.h"
#include "user.h"

namespace platform::user {

// Update and visible regions are GDI's regions, with its rectangle helpers.
using gdi::RectContains;
using gdi::RectEmpty;
using gdi::RectEqual;
using gdi::RectHeight;
using gdi::RectIntersect;
using gdi::RectOffset;
using gdi::RectWidth;
using gdi::Region;

// Every USER entry point holds the baton for its length; a thread that
// does not hold it (a unit test calling the API directly) takes it here.
class ApiLock {
 public:
  ApiLock() : took_(!BatonHeld()) {
    if (took_) BatonAcquire();
  }
  ~ApiLock() {
    if (took_) BatonRelease();
  }
  ApiLock(const ApiLock&) = delete;
  ApiLock& operator=(const ApiLock&) = delete;

 private:
  bool took_;
};
#define USER_LOCK ::platform::user::ApiLock userApiLock_

// --- Classes -----------------------------------------------------------------

struct WindowClass {
  std::string name;
  WORD style = 0;
  WNDPROC proc = nullptr;
  int cbClsExtra = 0;
  int cbWndExtra = 0;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;  // a brush, or a system colour + 1
  std::string menuName;  // empty with menuNumber 0: no menu
  WORD menuNumber = 0;
  bool global = false;  // CS_GLOBALCLASS or a system class: found from any instance
  std::vector<BYTE> extra;
  int liveWindows = 0;
};

// --- Windows -----------------------------------------------------------------

struct ScrollBarInfo {
  int min = 0;
  int max = 0;
  int pos = 0;
};

struct Window {
  HWND hwnd;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  HWND parent;                 // the desktop for top-level windows
  HWND owner;                  // top-level windows: the owner, if any
  std::vector<HWND> children;  // topmost first
  RECT rect{};                 // window rectangle in the parent's client coordinates
  RECT client{};               // client rectangle, same coordinates
  std::string text;
  WORD id = 0;  // child windows
  HMENU menu;   // top-level windows
  HMENU sysMenu;
  HINSTANCE hInstance;
  Task* task = nullptr;
  std::vector<BYTE> extra;

  // Painting: the update region in client coordinates.
  Region update;
  bool erase = false;           // WM_ERASEBKGND is due at the next BeginPaint
  bool ncDirty = false;         // WM_NCPAINT is due
  unsigned paintsAnswered = 0;  // BeginPaint and validations so far
  bool redraw = true;           // WM_SETREDRAW
  bool ncActive = false;        // the frame is drawn active (WM_NCACTIVATE)
  bool sizeMoveSent = false;

  // Minimised and maximised windows remember where they came from.
  RECT restoreRect{};
  POINT iconPos{-1, -1};
  bool restoreToMaximized = false;

  ScrollBarInfo hbar, vbar;

  bool created = false;     // WM_CREATE has succeeded
  bool destroying = false;  // inside DestroyWindow
  bool dead = false;        // destroyed; freed once no procedure of it runs
  int depth = 0;            // calls of its procedure in progress
  HWND lastActivePopup;

  // Top-level windows draw on a surface of their own, the size of their
  // window rectangle; children draw on their top-level window's.
  std::shared_ptr<Surface> surface;

  bool IsChild() const { return style & WS_CHILD; }
};

// The window of a handle (HWND_DESKTOP included), or null.
Window* Win(HWND hwnd);
Window* Desktop();
HWND DesktopHwnd();
bool IsTopLevel(const Window* w);
Window* TopLevelOf(Window* w);
Window* ParentOf(const Window* w);  // null for the desktop

// Coordinates. Screen coordinates are the desktop's client coordinates.
POINT ClientOriginOnScreen(const Window* w);
POINT WindowOriginOnScreen(const Window* w);
RECT WindowRectOnScreen(const Window* w);
RECT ClientRectOnScreen(const Window* w);
int ClientWidth(const Window* w);
int ClientHeight(const Window* w);
// Whether the window and all its parents are shown.
bool Visible(const Window* w);
bool Iconic(const Window* w);

// A new window record with its handle; null when the table is full.
Window* NewWindow();
// Frees a destroyed window's handle; the record goes once unused.
void ReleaseWindow(Window* w);
// Calls the window procedure directly (the caller's task owns it).
LRESULT CallProc(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Calls the window procedure (the task's own window); for another task's
// window, hands the message to that task and waits for its reply.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT Send(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// Every window of the system in z-order (top-level windows first, each
// followed by its descendants).
std::vector<HWND> AllWindows();
// Whether the window belongs to the window tree of root (root included).
bool IsDescendant(const Window* w, const Window* root);

// --- System-wide state ---------------------------------------------------------

struct UserState {
  HWND active;
  HWND focus;
  HWND capture;
  int captureHit = HTCLIENT;  // the area captured for (non-client tracking uses its own loops)
  HWND sysModal;
  Task* activeTask = nullptr;
  POINT cursorPos{0, 0};
  bool clipOn = false;
  RECT clip{};
  // Alt went down and nothing else since: its release opens the menu bar.
  bool altAlone = false;
  int screenWidth = 1024;
  int screenHeight = 768;
};
UserState& State();
// The screen size; set before the first window exists.
void SetScreenSize(int width, int height);

}  // namespace platform::user
