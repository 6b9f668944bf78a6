// The caret: one in the system, drawn by the compositor (inverting the
// window's pixels) and blinking on the message clock.
#include "gdi.h"
#include "user/internal.h"
#include "user/overlay.h"
#include "user/queue.h"

namespace platform::user {

// A caret whose handle no longer resolves is dropped too, so a destroyed window leaves nothing for
// the compositor to look up.
void CaretWindowGone(Window* w) {
  Overlay& o = TheOverlay();
  Window* cw = Win(o.caretWnd);
  if (o.caretWnd && (!cw || IsDescendant(cw, w))) {
    o.caretWnd = HWND();
    OverlayChanged();
  }
}

Region CaretClip(Window* w) {
  Region vis = VisibleRegion(w, true, true);
  Window* top = TopLevelOf(w);
  POINT so = SurfaceOrigin(w);
  // The top-level windows above the caret's (pop-up menus among them)
  // cover it as they cover the window's own pixels.
  for (HWND h : Desktop()->children) {
    if (top && h == top->hwnd) break;
    Window* t = Win(h);
    if (t && (t->style & WS_VISIBLE)) vis.Subtract(RectOffset(WindowRectOnScreen(t), -so.x, -so.y));
  }
  return vis;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// Replaces whatever caret there was. The hide count starts at 1, so one ShowCaret makes it appear.
void CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  Overlay& o = TheOverlay();
  o.caretWnd = hWnd;
  o.caretPos = POINT{0, 0};
  o.caretHide = 1;
  // Handle value 1 is no bitmap but asks for a gray caret, of which DrawCaret inverts every other
  // pixel.
  o.caretGray = WORD(hBitmap) == 1;
  o.caretShape.clear();
  o.caretStart = Now();
  if (hBitmap && WORD(hBitmap) != 1) {
    BITMAP bm{};
    if (GetObject(hBitmap, sizeof bm, &bm) && bm.bmWidth > 0 && bm.bmHeight > 0 &&
        bm.bmPlanes == 1 && bm.bmBitsPixel == 1) {
      std::vector<BYTE> bits(size_t(bm.bmWidthBytes) * bm.bmHeight);
      GetBitmapBits(hBitmap, LONG(bits.size()), bits.data());
      o.caretW = bm.bmWidth;
      o.caretH = bm.bmHeight;
      o.caretShape.resize(size_t(o.caretW) * o.caretH);
      // Unpacks to one byte per pixel. Rows lie bmWidthBytes apart with the leftmost pixel in the
      // high bit: x = 10 reads byte 1 of its row, shifted right by 5.
      for (int y = 0; y < o.caretH; ++y)
        for (int x = 0; x < o.caretW; ++x)
          o.caretShape[size_t(y) * o.caretW + x] =
              (bits[size_t(y) * bm.bmWidthBytes + size_t(x / 8)] >> (7 - x % 8)) & 1;
      OverlayChanged();
      return;
    }
  }
  // The shape stays empty here, which DrawCaret takes as a solid block.
  o.caretW = nWidth > 0 ? nWidth : GetSystemMetrics(SM_CXBORDER);
  o.caretH = nHeight > 0 ? nHeight : GetSystemMetrics(SM_CYBORDER);
  OverlayChanged();
}

void DestroyCaret() {
  USER_LOCK;
  TheOverlay().caretWnd = HWND();
  OverlayChanged();
}

void HideCaret(HWND hWnd) {
  USER_LOCK;
  Overlay& o = TheOverlay();
  if (!o.caretWnd || (hWnd && hWnd != o.caretWnd)) return;
  ++o.caretHide;
  OverlayChanged();
}

// Hides nest: after CreateCaret and two HideCaret calls the count is 3 and takes three ShowCaret
// calls. It stops at 0, so surplus shows aren't saved up. Reaching 0 restarts the blink in its
// visible phase.
void ShowCaret(HWND hWnd) {
  USER_LOCK;
  Overlay& o = TheOverlay();
  if (!o.caretWnd || (hWnd && hWnd != o.caretWnd)) return;
  if (o.caretHide > 0 && --o.caretHide == 0) o.caretStart = Now();
  OverlayChanged();
}

void SetCaretPos(int X, int Y) {
  USER_LOCK;
  Overlay& o = TheOverlay();
  if (!o.caretWnd) return;
  o.caretPos = POINT{X, Y};
  o.caretStart = Now();  // a caret that moves shows at once
  OverlayChanged();
}

void GetCaretPos(LPPOINT lpPoint) {
  USER_LOCK;
  if (lpPoint) *lpPoint = TheOverlay().caretPos;
}

void SetCaretBlinkTime(WORD wMSeconds) {
  USER_LOCK;
  TheOverlay().blinkTime = wMSeconds ? wMSeconds : 500;
}

WORD GetCaretBlinkTime() {
  USER_LOCK;
  return TheOverlay().blinkTime;
}
