// SHRGRODP: Shrink & Grow, a mode of the Pick menu. Each drag stamps a copy
// of the resting cut-out stretched into the dragged rectangle (with Shift
// in the cut-out's proportions); the cut-out itself stays where it is. With
// the Pick menu's Clear checked the cut-out's place is cleared first, so
// that a stamp looks like a move.
#include "limnar.h"

static HDC hdcSG;            // the window DC of the drag
static POINT anchor, endPt;  // the rectangle's corners
static double ratio;         // the cut-out's width / height

void EnterTransform(DRAWPROC dp, WORD item) {
  DrawProc = dp;
  CheckMenuItem(GetMenu(limnarWnd[PARENTWND]), item, MF_CHECKED);
}

void LeaveTransform(WORD item) {
  CheckMenuItem(GetMenu(limnarWnd[PARENTWND]), item, MF_UNCHECKED);
  DrawProc = dpArray[theTool];
}

static void Band() {
  DotRect(hdcSG, min(anchor.x, endPt.x), min(anchor.y, endPt.y), max(anchor.x, endPt.x),
          max(anchor.y, endPt.y));
}

static void EndDragDC(HWND hwnd) {
  if (hdcSG) ReleaseDC(hwnd, hdcSG);
  hdcSG = HDC();
}

static void Cancel(HWND hwnd) {
  if (!drawing || !hdcSG) return;
  drawing = 0;
  Band();
  EndDragDC(hwnd);
}

static void Start(HWND hwnd, POINT p) {
  if (drawing) return;
  hdcSG = GetDC(hwnd);
  if (!hdcSG) return;
  drawing = 1;
  anchor = endPt = p;
  ratio = pickHgt ? (double)pickWid / pickHgt : 1.0;
  Band();
}

static void Move(POINT p, WPARAM wParam) {
  Band();
  p.x = max(0, min(p.x, paintWid));
  p.y = max(0, min(p.y, paintHgt));
  if (wParam & MK_SHIFT) {
    // The smaller extent stays; the other follows from the proportions,
    // on the mouse's side of the anchor.
    int a = abs(p.x - anchor.x), b = abs(p.y - anchor.y);
    if (p.y < anchor.y) a = -a;
    if (p.x < anchor.x) b = -b;
    if (abs(a) > abs(b))
      p.x = anchor.x + (int)(b * ratio);
    else
      p.y = anchor.y + (int)(a / ratio);
  }
  endPt = p;
  Band();
}

// Stretched copies of the free-form cut-out's inside and of its mask,
// through which the stamp goes on the screen. FALSE when a copy fails.
static BOOL StampFreeForm(HDC hdc, int left, int top, int w, int h, BOOL* made) {
  HBITMAP colourBM = CreateBitmap(w, h, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HBITMAP maskBM = CreateBitmap(w, h, 1, 1, NULL);
  HDC colour = CreateCompatibleDC(hdc), mask = CreateCompatibleDC(hdc);
  HGDIOBJ oldColour = colour && colourBM ? SelectObject(colour, colourBM) : HGDIOBJ();
  HGDIOBJ oldMask = mask && maskBM ? SelectObject(mask, maskBM) : HGDIOBJ();
  BOOL ok = FALSE;
  *made = oldColour && oldMask;
  if (*made) {
    DotPoly(hdc, polyPts, numPts);
    if (clearFlag)
      BitBlt(hdc, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
    FormRgn(2);
    ok = StretchBlt(mask, 0, 0, w, h, monoDC, 0, 0, pickWid, pickHgt, SRCCOPY);
    if (ok) {
      SetStretchBltMode(colour, COLORONCOLOR);
      ok = StretchBlt(colour, 0, 0, w, h, pickDC, 0, 0, pickWid, pickHgt, SRCCOPY);
    }
    if (ok) {
      BitBlt(hdc, left, top, w, h, mask, 0, 0, SRCAND);
      BitBlt(colour, 0, 0, w, h, mask, 0, 0, ROP_DSNA);
      BitBlt(hdc, left, top, w, h, colour, 0, 0, SRCPAINT);
    }
    DotPoly(hdc, polyPts, numPts);
  }
  if (oldColour) SelectObject(colour, oldColour);
  if (oldMask) SelectObject(mask, oldMask);
  if (colour) DeleteDC(colour);
  if (mask) DeleteDC(mask);
  if (colourBM) DeleteObject(colourBM);
  if (maskBM) DeleteObject(maskBM);
  return ok;
}

static void Stamp(HWND hwnd) {
  drawing = 0;
  Band();
  int left = min(anchor.x, endPt.x), top = min(anchor.y, endPt.y);
  int w = abs(endPt.x - anchor.x), h = abs(endPt.y - anchor.y);
  // A click without a drag gives no rectangle to stamp into.
  if (w == 0 || h == 0) {
    EndDragDC(hwnd);
    return;
  }
  BOOL ok;
  {
    WaitCursor wait;
    if (theTool != 0) {
      DotRect(hdcSG, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom);
      if (clearFlag)
        BitBlt(hdcSG, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
      SetStretchBltMode(hdcSG, COLORONCOLOR);
      ok = StretchBlt(hdcSG, left, top, w, h, pickDC, 0, 0, pickWid, pickHgt, SRCCOPY);
      DotRect(hdcSG, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom);
    } else {
      BOOL made;
      ok = StampFreeForm(hdcSG, left, top, w, h, &made);
    }
  }
  if (!ok) CutoutError(IDS_NOTENOUGHMEM);
  EndDragDC(hwnd);
}

LRESULT ShrGroDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: Start(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (drawing && hdcSG) Move(MAKEPOINT(lParam), wParam);
      break;
    case WM_LBUTTONUP:
      if (drawing && hdcSG) Stamp(hwnd);
      break;
    case WM_RBUTTONDOWN: Cancel(hwnd); break;
    case PM_HIDECURSOR: HideCsr(hdcSG, hwnd, XS_CROSS); break;
    case PM_TERMINATE:
      Cancel(hwnd);
      LeaveTransform(IDM_SHRINKGROW);
      DrawProc(hwnd, message, wParam, lParam);  // the cut-out is dropped
      break;
    case PM_SHRINKGROW:
      Cancel(hwnd);
      LeaveTransform(IDM_SHRINKGROW);
      break;
    case PM_TILT:
      Cancel(hwnd);
      LeaveTransform(IDM_SHRINKGROW);
      EnterTransform(TiltDP, IDM_TILT);
      break;
  }
  return 0;
}
