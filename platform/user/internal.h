// Functions that the parts of USER call across their files. Internal.
#pragma once

#include "user/window.h"

namespace platform::user {

// --- The system's end (state.cpp) ------------------------------------------------

// Names how USER's objects (windows, menus, cursors and icons) go when the
// system ends; every creation calls it.
void SetUserReleasers();

// --- Windows (window.cpp) -------------------------------------------------------

// Called with every window about to be destroyed (the clipboard forgets it).
void AddWindowDestroyHook(void (*hook)(HWND));
void DestroyTaskWindows(Task* task);

// --- Painting (paint.cpp, dcs.cpp) ---------------------------------------------

// Adds to the update region (client coordinates). Children that the region
// touches are invalidated too unless the window clips its children.
void InvalidateClient(Window* w, const Region& rgn, bool erase, bool children);
void InvalidateWhole(Window* w, bool erase);  // client, frame and children
// A part of the parent's client area (parent client coordinates) was
// uncovered: the parent and the siblings under it repaint it.
void InvalidateUncovered(Window* parent, const RECT& r, Window* except);
void ValidateClient(Window* w, const Region& rgn);
bool NeedsPaint(const Window* w);
// Sends WM_PAINT; a procedure that neither began painting nor validated
// is taken to have painted everything, or it would be asked again at
// once. What it invalidated after BeginPaint waits for the next WM_PAINT.
// dispatched: from the task's own queue (DispatchMessage), else sent.
LRESULT SendPaint(Window* w, bool dispatched, WPARAM wParam, LPARAM lParam);
HWND FindPaintWindow(Task* task, HWND filter);
// What the window may draw on, in its top-level surface's coordinates.
Region VisibleRegion(Window* w, bool clientArea, bool clipChildren);
// The DCs handed out for a window follow its moves.
void UpdateDCs(Window* w);
void ReleaseDCsOf(Window* w);
HDC MakeWindowDC(Window* w, bool clientArea, bool clipChildren, const Region* limit);
// A DC on the window's frame: the window DC without the client area.
HDC MakeFrameDC(Window* w);
std::shared_ptr<Surface> SurfaceOf(Window* w);
// Screen point of the top-left of the top-level window's surface.
POINT SurfaceOrigin(Window* w);
void PaintDesktopBackground(HDC hdc);
// A client rectangle of w (client coordinates) in surface coordinates.
RECT ClientToSurface(Window* w, const RECT& r);

// --- Scrolling (scrollwindow.cpp) ----------------------------------------------------

// Moves the pixels of region area (surface coordinates) by (dx, dy) on the
// surface, copying only pixels from src. Returns the destination pixels
// that got a copy.
Region MovePixels(Surface& s, const Region& area, const Region& src, int dx, int dy);

// --- Non-client area (nonclient.cpp) ------------------------------------------------

// The client rectangle for a window rectangle (both parent coordinates).
RECT NcCalcClient(Window* w, const RECT& windowRect);
LRESULT NcHitTest(Window* w, POINT screen);
void DefNcCalcSize(Window* w, RECT* r);
// Draws the minimise and maximise boxes, one of them pressed (HTREDUCE, HTZOOM).
void DrawCaptionButtons(Window* w, HDC hdc, int pressedHit);
void NcPaint(Window* w, bool active);
bool HasCaption(const Window* w);
bool HasThickFrame(const Window* w);
bool HasMenuBar(const Window* w);
bool HasDlgFrame(const Window* w);
// The frame's width and height on each side, without caption and menu.
POINT FrameSize(const Window* w);
RECT CaptionRect(Window* w);     // window coordinates
RECT SysMenuBoxRect(Window* w);  // window coordinates
RECT MinBoxRect(Window* w);
RECT MaxBoxRect(Window* w);
RECT MenuBarRect(Window* w);             // window coordinates
RECT ScrollBarRect(Window* w, int bar);  // window coordinates; empty when none
bool ScrollBarShown(const Window* w, int bar);
bool IsActiveFrame(const Window* w);
void RedrawFrame(Window* w);

// --- Position (winpos.cpp) ---------------------------------------------------------

// Moves, sizes, shows or hides a window with the original message sequence.
void SetPos(Window* w, HWND after, int x, int y, int cx, int cy, WORD flags);
void SendSizeMove(Window* w);
void ZOrderTop(Window* w);
RECT DefaultPlacement(Window* w, int x, int y, int cx, int cy);
void MinMaxInfo(Window* w, MINMAXINFO* mmi);
void ArrangeIcons();

// --- Activation and focus (focus.cpp) ---------------------------------------------

void Activate(Window* w, int how, bool focus);
// The window is going away or hidden: activation, focus and capture move on.
void WindowGoing(Window* w);
Window* NextActivationCandidate(Window* except);
void SetFocusWindow(Window* w);

// --- Menus (menu*.cpp) -------------------------------------------------------------

int MenuBarHeight(Window* w, int width);
void DrawMenuBarInto(Window* w, HDC hdc, const RECT& r);
// Runs the menu loop for the window: from a mouse press on the menu bar
// (screen point), from the keyboard (key 0: Alt or F10; a character: its
// mnemonic; ' ': the system menu).
void TrackMenuBarMouse(Window* w, POINT screen);
void TrackMenuBarKey(Window* w, BYTE ch);
void TrackSystemMenu(Window* w, bool fromMouse);
HMENU MakeSystemMenu(Window* w);
// Grays what the system menu cannot do for the window as it is now.
void UpdateSysMenuStates(Window* w, HMENU menu);
void DestroyMenuTree(HMENU menu);

// --- Scroll bars (scrollbar.cpp) -----------------------------------------------------

void TrackWindowScrollBar(Window* w, int bar, POINT screen);

// --- Moving and sizing (track.cpp) ----------------------------------------------------

void TrackMoveSize(Window* w, WORD sc, POINT screen, bool fromMouse);

// --- Cursors and the caret (cursor.cpp, caret.cpp) -----------------------------------

HCURSOR SystemCursor(WORD id);
void CaretWindowGone(Window* w);

// --- System metrics -----------------------------------------------------------------

HFONT SystemFont();
int SystemFontHeight();
int SystemFontAvgWidth();
HBRUSH SysColorBrush(int index);
bool MouseButtonsSwapped();
// The backend moves the host's pointer to the system's (SetCursorPos).
void WarpHostPointer();
// A class brush or a system colour + 1, as a brush to fill with.
HBRUSH BackgroundBrush(HBRUSH classBrush);

// --- Observers of what the program shows (the script runner listens) -----------------

void NotifyShown(Window* w, bool shown);
void NotifyTitle(Window* w);

}  // namespace platform::user
