// SCISSRDP: the scissors, which select a free-form part of the screen
// traced with the mouse. The cut-out is the outline's bounding rectangle
// with the outline's inside painted through masks (FormRgn); it is dragged,
// dropped, cut and copied like the pick's, and flipped and inverted inside
// its outline.
#include "limnar.h"

static HDC hdcScis;       // the window DC of the gesture in progress
static BOOL buttonGuard;  // a trace or a grab is under way
static RECT pickPos;      // the cut-out's place during a drag

static BOOL HaveCutout() { return !IsRectEmpty(&pickRect) && pickDC; }

static void Outline(HDC hdc) { DotPoly(hdc, polyPts, numPts); }

static void EndGestureDC(HWND hwnd) {
  if (hdcScis) ReleaseDC(hwnd, hdcScis);
  hdcScis = HDC();
}

static void ReleaseCutoutCapture() {
  if (!(CursorStat & CSR_CAPTURE)) return;
  ReleaseCapture();
  CursorStat &= ~CSR_CAPTURE;
}

void PlaceScissor(HDC hdc, const RECT* place) {
  if (!saveDC) return;
  int w = pickWid, h = pickHgt;
  BitBlt(tempDC, 0, 0, w, h, saveDC, 0, 0, SRCCOPY);
  COLORREF nb = GETNEARESTBWSOLID(rgbColor[theBackg]);
  if (nb != (COLORREF)-1) {
    // On a black background a transparent drag lets the cut-out's black
    // pixels show the background: only its white ones are painted in.
    if (pickMode == 2 || nb != 0) BitBlt(tempDC, 0, 0, w, h, monoDC, 0, 0, SRCAND);
    BitBlt(tempDC, 0, 0, w, h, comboDC, 0, 0, SRCPAINT);
  }
  BitBlt(hdc, place->left, place->top, w, h, tempDC, 0, 0, SRCCOPY);
}

// --- Tracing the outline ----------------------------------------------------------

static void StartTrace(HWND hwnd, POINT p) {
  hdcScis = GetDC(hwnd);
  if (!hdcScis) return;
  buttonGuard = TRUE;
  drawing = 1;
  SelectObject(hdcScis, GetStockObject(WHITE_PEN));
  SetROP2(hdcScis, R2_XORPEN);
  MoveTo(hdcScis, p.x, p.y);
  numPts = 0;
  polyPts[numPts++] = p;
}

static void Trace(HWND hwnd, POINT p) {
  if (numPts >= MAXPOLYPTS) {
    SendMessage(hwnd, WM_LBUTTONUP, 0, MAKELPARAM(0, 0));  // the outline is full: it closes
    return;
  }
  csrPt = p;
  p.x = max(0, min(p.x, paintWid - 1));
  p.y = max(0, min(p.y, paintHgt - 1));
  LineTo(hdcScis, p.x, p.y);
  polyPts[numPts++] = p;
}

// The trail goes away as it came, one XOR line each, so that the pixels
// where it crossed itself come back too.
static void EraseTrail() {
  for (int i = 0; i + 1 < numPts; i++) {
    MoveTo(hdcScis, polyPts[i].x, polyPts[i].y);
    LineTo(hdcScis, polyPts[i + 1].x, polyPts[i + 1].y);
  }
}

static void CancelTrace(HWND hwnd) {
  drawing = 0;
  EraseTrail();
  EndGestureDC(hwnd);
}

// The hole the cut-out leaves in saveDC: the outline's inside in the
// background pattern, lined up with the picture's.
static void PaintHole(HBRUSH hbr) {
  HGDIOBJ oldPen = SelectObject(saveDC, GetStockObject(NULL_PEN));
  HGDIOBJ oldBrush = SelectObject(saveDC, hbr);
  SetBrushOrg(saveDC, (8 - pickRect.left % 8) % 8, (8 - pickRect.top % 8) % 8);
  SetWindowOrg(saveDC, pickRect.left, pickRect.top);
  Polygon(saveDC, polyPts, numPts);
  SetWindowOrg(saveDC, 0, 0);
  SetBrushOrg(saveDC, 0, 0);
  SelectObject(saveDC, oldBrush);
  SelectObject(saveDC, oldPen);
}

// The button is released: the outline closes and its inside is lifted.
static void EndTrace(HWND hwnd) {
  drawing = 0;
  if (numPts < 2) {
    EndGestureDC(hwnd);
    return;
  }
  PolyRect(polyPts, numPts, &pickRect);
  pickWid = pickRect.right - pickRect.left;
  pickHgt = pickRect.bottom - pickRect.top;
  pickPos = pickRect;
  EraseTrail();
  Outline(hdcScis);
  {
    WaitCursor wait;
    pickRgn = CreatePolygonRgn(polyPts, numPts, ALTERNATE);
  }
  if (!pickRgn) {
    EndGestureDC(hwnd);
    csrPt.x = csrPt.y = -1;
    SendMessage(hwnd, PM_TERMINATE, 0, 0);  // takes the outline away
    return;
  }
  if (!AlocPick(hdcScis)) {
    EndGestureDC(hwnd);
    Terminatewnd();
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  HBRUSH hbr = CREATECOMPATIBLEBWBRUSH(rgbColor[theBackg]);
  if (!hbr) {
    EndGestureDC(hwnd);
    Terminatewnd();
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  Outline(hdcScis);
  BitBlt(pickDC, 0, 0, pickWid, pickHgt, hdcScis, pickRect.left, pickRect.top, SRCCOPY);
  BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdcScis, pickRect.left, pickRect.top, SRCCOPY);
  PaintHole(hbr);
  DeleteObject(hbr);
  // Masks from the start, so that a repaint before the first grab shows
  // the cut-out as it is.
  FormRgn(scissorMode);
  Outline(hdcScis);
  EnableCutMenu(1);
  EndGestureDC(hwnd);
}

// --- Grabbing and dragging --------------------------------------------------------------

static void Grab(HWND hwnd, UINT message, WPARAM wParam, POINT p) {
  if (!pickRgn || !PtInRegion(pickRgn, p.x, p.y)) {
    SendMessage(hwnd, PM_TERMINATE, 0, 0);
    if (message == WM_LBUTTONDOWN) SendMessage(hwnd, WM_LBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
    return;
  }
  hdcScis = GetDC(hwnd);
  if (!hdcScis) return;
  buttonGuard = TRUE;
  moving = 1;
  SetCapture(hwnd);
  CursorStat |= CSR_CAPTURE;
  Outline(hdcScis);
  pickOffs.x = p.x - pickPos.left;
  pickOffs.y = p.y - pickPos.top;
  if (wParam & MK_SHIFT)
    BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdcScis, pickPos.left, pickPos.top, SRCCOPY);
  pickMode = scissorMode = message == WM_LBUTTONDOWN ? 1 : 2;
  FormRgn(pickMode);
}

static void Drag(POINT p, WPARAM wParam) {
  csrPt = p;
  RECT place;
  SetRect(&place, p.x - pickOffs.x, p.y - pickOffs.y, p.x - pickOffs.x + pickWid,
          p.y - pickOffs.y + pickHgt);
  if (wParam & MK_CONTROL)
    BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdcScis, place.left, place.top, SRCCOPY);
  else
    PickMove(hdcScis, &pickPos, &place, pickWid, pickHgt);
  PlaceScissor(hdcScis, &place);
  OffsPoly(polyPts, numPts, place.left - pickPos.left, place.top - pickPos.top);
  pickPos = place;
}

static void EndDrag(HWND hwnd) {
  moving = 0;
  pickMode = 0;
  if (pickRgn) OffsetRgn(pickRgn, pickPos.left - pickRect.left, pickPos.top - pickRect.top);
  pickRect = pickPos;
  Outline(hdcScis);
  EndGestureDC(hwnd);
  ReleaseCutoutCapture();
}

// --- Dropping ------------------------------------------------------------------------------

static void Drop(HWND hwnd) {
  if (drawing && hdcScis) CancelTrace(hwnd);
  if (pickMode && hdcScis) EndDrag(hwnd);
  buttonGuard = FALSE;
  if (!IsRectEmpty(&pickRect)) {
    HDC hdc = GetDC(hwnd);
    if (hdc) {
      Outline(hdc);
      ReleaseDC(hwnd, hdc);
    }
    FreePick();
    SetRectEmpty(&pickRect);
    if (pickRgn) DeleteObject(pickRgn);
    pickRgn = HRGN();
    EnableCutMenu(0);
    ReleaseCutoutCapture();
  }
  pickMode = 0;
}

// --- The clipboard and files ---------------------------------------------------------------

// The image the clipboard and the files get: the bounding rectangle, the
// cut-out inside the outline and the background's black or white outside.
// comboDC holds it afterwards.
static void ComposeImage() {
  FormRgn(2);
  COLORREF nb = GETNEARESTBWSOLID(rgbColor[theBackg]);
  // The opaque masks leave black outside the outline already.
  if (nb != 0) {
    COLORREF old = SetBkColor(comboDC, rgbColor[theBackg]);
    BitBlt(comboDC, 0, 0, pickWid, pickHgt, monoDC, 0, 0, SRCPAINT);
    SetBkColor(comboDC, old);
  }
}

static void CutCopy(HWND hwnd, BOOL cut) {
  if (!HaveCutout() || drawing || moving) return;
  if (!OpenClipboard(hwnd)) return;
  WaitCursor wait;
  HWND parent = limnarWnd[PARENTWND];
  HDC parentDC = GetDC(parent);
  clipbDC = parentDC ? CreateCompatibleDC(parentDC) : HDC();
  if (parentDC) ReleaseDC(parent, parentDC);
  clipbBM = CreateBitmap(pickWid, pickHgt, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HGDIOBJ old = clipbDC && clipbBM ? SelectObject(clipbDC, clipbBM) : HGDIOBJ();
  if (!old) {
    if (clipbDC) DeleteDC(clipbDC);
    if (clipbBM) DeleteObject(clipbBM);
    clipbDC = HDC();
    clipbBM = HBITMAP();
    CloseClipboard();
    return;
  }
  EmptyClipboard();
  ComposeImage();
  BitBlt(clipbDC, 0, 0, pickWid, pickHgt, comboDC, 0, 0, SRCCOPY);
  FormRgn(scissorMode);  // the masks again, for the repaints
  SelectObject(clipbDC, old);
  DeleteDC(clipbDC);
  clipbDC = HDC();
  SetClipboardData(CF_BITMAP, clipbBM);
  clipbBM = HBITMAP();  // the clipboard's now: it frees it when emptied
  CloseClipboard();
  if (cut) {
    HDC hdc = GetDC(hwnd);
    if (hdc) {
      BitBlt(hdc, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
      Outline(hdc);  // for the drop to take away
      ReleaseDC(hwnd, hdc);
    }
    SendMessage(hwnd, PM_TERMINATE, 0, 0);
  }
}

static void CopyTo(HWND hwnd) {
  if (!HaveCutout() || drawing || moving) return;
  wildCard = "*.LMR";
  clipName[0] = 0;
  namePtr = clipName;
  pathPtr = clipPath;
  fileMode = 0;
  TerminateKill = 0;  // the dialog taking the focus must not drop the cut-out
  // The dialog says the cut-out file's kind; the picture keeps its own.
  int pictureKind = wFileType;
  int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  if (result == 1 && comboDC && comboBM) {
    ComposeImage();
    SaveClip(comboDC, comboBM, pickWid, pickHgt);
    FormRgn(scissorMode);
  }
  wFileType = pictureKind;
  TerminateKill = 1;
  UpdateWindow(limnarWnd[PARENTWND]);
}

// --- The Pick menu --------------------------------------------------------------------------

// The flips mirror the pixels and the outline; the hole stays as it was
// cut, and the cut-out is placed over it with its new outline.
static void Flip(HWND hwnd, BOOL vertical) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  WaitCursor wait;
  Outline(hdc);
  if (pickRgn) DeleteObject(pickRgn);
  BitBlt(hdc, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
  BOOL ok = vertical ? StretchBlt(pickDC, 0, pickHgt - 1, pickWid, -pickHgt, pickDC, 0, 0, pickWid,
                                  pickHgt, SRCCOPY)
                     : StretchBlt(pickDC, 0, 0, pickWid, pickHgt, pickDC, pickWid - 1, 0, -pickWid,
                                  pickHgt, SRCCOPY);
  if (ok)
    FlipPoly(polyPts, numPts, vertical, &pickRect);
  else
    CutoutError(IDS_NOTENOUGHMEM);
  pickRgn = CreatePolygonRgn(polyPts, numPts, ALTERNATE);
  FormRgn(scissorMode);
  PlaceScissor(hdc, &pickRect);
  Outline(hdc);
  ReleaseDC(hwnd, hdc);
}

// Inverse turns the pixels inside the outline only.
static void Inverse(HWND hwnd) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  WaitCursor wait;
  Outline(hdc);
  FormRgn(2);  // monoDC: 0 inside the outline, 1 outside
  BitBlt(pickDC, 0, 0, pickWid, pickHgt, monoDC, 0, 0, ROP_DSXN);
  FormRgn(scissorMode);
  PlaceScissor(hdc, &pickRect);
  Outline(hdc);
  ReleaseDC(hwnd, hdc);
}

// --- The draw procedure ------------------------------------------------------------------------

static void ButtonDown(HWND hwnd, UINT message, WPARAM wParam, POINT p) {
  if (buttonGuard || drawing || moving) return;
  if (!IsRectEmpty(&pickRect))
    Grab(hwnd, message, wParam, p);
  else if (message == WM_LBUTTONDOWN)
    StartTrace(hwnd, p);
}

static void MouseMove(HWND hwnd, POINT p, WPARAM wParam) {
  if (drawing)
    Trace(hwnd, p);
  else if (pickMode)
    Drag(p, wParam);
  else
    LnSetCursor(pickRgn && PtInRegion(pickRgn, p.x, p.y) ? szLnCursor(20) : DrawCursor);
}

static void Paint(const PAINTSTRUCT* ps) {
  if (!comboDC || IsRectEmpty(&pickRect)) return;
  PlaceScissor(ps->hdc, moving ? &pickPos : &pickRect);
  if (!moving) Outline(ps->hdc);
  UpdFlag(1);
}

LRESULT ScissrDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p = MAKEPOINT(lParam);
  switch (message) {
    case WM_PAINT: Paint((const PAINTSTRUCT*)lParam); break;
    case WM_MOUSEMOVE: MouseMove(hwnd, p, wParam); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ButtonDown(hwnd, message, wParam, p); break;
    case WM_LBUTTONUP:
      buttonGuard = FALSE;
      if (drawing && hdcScis)
        EndTrace(hwnd);
      else if (pickMode == 1 && hdcScis)
        EndDrag(hwnd);
      break;
    case WM_RBUTTONUP:
      buttonGuard = FALSE;
      if (pickMode == 2 && hdcScis) EndDrag(hwnd);
      break;
    case WM_CUT:
    case WM_COPY: CutCopy(hwnd, message == WM_CUT); break;
    case PM_TERMINATE: Drop(hwnd); break;
    case PM_FLIPHORZ:
    case PM_FLIPVERT:
      if (HaveCutout() && !drawing && !moving) Flip(hwnd, message == PM_FLIPVERT);
      break;
    case PM_INVERSE:
      if (HaveCutout() && !drawing && !moving) Inverse(hwnd);
      break;
    case PM_SHRINKGROW:
    case PM_TILT:
      if (HaveCutout() && !drawing && !moving)
        EnterTransform(message == PM_TILT ? TiltDP : ShrGroDP,
                       message == PM_TILT ? IDM_TILT : IDM_SHRINKGROW);
      break;
    case PM_COPYTO: CopyTo(hwnd); break;
  }
  return 0;
}
