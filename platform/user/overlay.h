// What the compositor draws over the windows: the frame that shows where a
// window being moved or sized will go, and the caret.
#pragma once

#include "user/window.h"

namespace platform::user {

struct Overlay {
  bool frameOn = false;
  RECT frame{};  // screen coordinates
  int thickness = 1;

  HWND caretWnd;         // the caret's window, or null
  POINT caretPos{0, 0};  // client coordinates
  int caretW = 0, caretH = 0;
  bool caretGray = false;
  int caretHide = 1;     // shown while 0
  DWORD caretStart = 0;  // blinking starts here (message clock)
  WORD blinkTime = 500;
  std::vector<BYTE> caretShape;  // from a bitmap: w x h, 1 where the caret inverts
};

Overlay& TheOverlay();
// Where the caret of window w may show, in its top-level surface's
// coordinates: what of its client area nothing covers.
Region CaretClip(Window* w);
// Something the compositor shows has changed.
void OverlayChanged();

}  // namespace platform::user
