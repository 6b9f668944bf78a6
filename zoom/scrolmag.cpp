// SCROLMAG: scrolling while zoomed in. The inset's edits go into the store
// before the part moves, so the store and the inset never disagree about a
// part that is no longer shown.
#include "limnar.h"

static int Clamp(int v, int hi) {
  if (v > hi) v = hi;
  return v < 0 ? 0 : v;
}

// The new origin of the part along one axis: its line step is 10 pixels of
// the picture, its page the part's own size.
static int Step(int code, int pos, int position, int size, int range) {
  switch (code) {
    case SB_LINEUP: return Clamp(pos - 10, range);
    case SB_LINEDOWN: return Clamp(pos + 10, range);
    case SB_PAGEUP: return Clamp(pos - size, range);
    case SB_PAGEDOWN: return Clamp(pos + size, range);
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: return Clamp(position, range);
    case SB_TOP: return 0;
    case SB_BOTTOM: return range;
  }
  return Clamp(pos, range);
}

void ScrolMag(HWND hwnd, UINT message, int code, int position) {
  SendMessage(hwnd, PM_ZOOMCOMMIT, 0, 0);
  if (updateFlag) {
    // The store took nothing: the part must not move away from the edits.
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  if (message == WM_VSCROLL) {
    zoomView.top = Step(code, zoomView.top, position, zoomHgt, ZoomRangeY());
    SetScrollPos(hwnd, SB_VERT, zoomView.top, TRUE);
    zoomView.bottom = zoomView.top + zoomHgt;
  } else {
    zoomView.left = Step(code, zoomView.left, position, zoomWid, ZoomRangeX());
    SetScrollPos(hwnd, SB_HORZ, zoomView.left, TRUE);
    zoomView.right = zoomView.left + zoomWid;
  }
  // While a scroll bar is held only the inset follows; the cells are drawn
  // again when it is let go, and after every step of the keyboard or the
  // mouse wheel, which have no end of their own.
  BOOL held = GetKeyState(VK_LBUTTON) < 0;
  if (code == SB_THUMBPOSITION || code == SB_ENDSCROLL || !held)
    SendMessage(hwnd, PM_ZOOMREPAINT, 0, 0);
  else
    SendMessage(hwnd, PM_ZOOMINSET, 0, 0);
}
