// Scroll bars: layout, hit testing, drawing and mouse tracking, shared by
// the window scroll bars (WS_HSCROLL, WS_VSCROLL) and the scroll bar control.
//
// The scroll bar control answers the private messages below, through which
// SetScrollPos, GetScrollPos, SetScrollRange and GetScrollRange reach it
// with SB_CTL.
#pragma once

#include <functional>

#include "user/window.h"

#define SBM_SETPOS 0x00E0          // wParam position, lParam redraw; returns the old position
#define SBM_GETPOS 0x00E1          // returns the position
#define SBM_SETRANGE 0x00E2        // wParam min, lParam max; not redrawn
#define SBM_GETRANGE 0x00E3        // wParam LPINT min, lParam LPINT max
#define SBM_SETRANGEREDRAW 0x00E6  // as SBM_SETRANGE, redrawn

namespace platform::user {

enum class SbPart { None, LineUp, PageUp, Thumb, PageDown, LineDown };

struct SbLayout {
  RECT arrow1{};  // up or left
  RECT arrow2{};  // down or right
  RECT shaft{};   // between the arrows (sharing their frame lines)
  RECT thumb{};   // empty when there is no thumb
};

// r is the whole bar, frame lines included, in any coordinates. thumbPos
// overrides the position (tracking); pass info.pos otherwise.
SbLayout ScrollBarLayout(const RECT& r, bool vertical, int min, int max, int thumbPos);
SbPart ScrollBarHit(const SbLayout& l, POINT p, bool vertical);
// The position that puts the thumb's leading edge at coordinate c.
int ScrollBarPosFromThumb(const RECT& r, bool vertical, int min, int max, int c);
void DrawScrollBar(HDC hdc, const RECT& r, bool vertical, int min, int max, int thumbPos,
                   SbPart pressed, bool enabled);

// Tracks a press on a scroll bar until the button is released, sending the
// WM_HSCROLL/WM_VSCROLL codes to notify: arrows and the page areas repeat
// while held (after a delay, on the message clock), the thumb sends
// SB_THUMBTRACK while dragged and SB_THUMBPOSITION where it is let go;
// SB_ENDSCROLL ends every press. lParam: LOWORD the position (thumb codes),
// HIWORD the control's window (0 for a window's own scroll bar).
struct ScrollTrack {
  HWND capture;  // the window that holds the mouse meanwhile
  HWND notify;   // receives the scroll messages
  UINT msg;      // WM_HSCROLL or WM_VSCROLL
  HWND control;  // the scroll bar control, or null
  bool vertical = false;
  std::function<RECT()> screenRect;  // the bar on the screen now
  std::function<ScrollBarInfo()> info;
  // Redraws the bar with a part pressed and the thumb at a position.
  std::function<void(SbPart pressed, int thumbPos)> draw;
};
void TrackScrollBar(const ScrollTrack& t, POINT screen);

}  // namespace platform::user
