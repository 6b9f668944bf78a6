// PICKDP: the pick, which selects a rectangle of the screen as a cut-out.
// The cut-out floats above the picture: the left button drags it with its
// background-coloured pixels transparent, the right button opaque; a press
// outside drops it where it is. It also goes to and comes from the
// clipboard, is flipped and inverted, and hands itself to the Pick menu's
// modes.
#include "limnar.h"

static HDC hdcPick;          // the window DC of the gesture in progress
static POINT anchor, endPt;  // the selection's corners
static BOOL buttonGuard;     // a grab is under way: the other button starts none
static BOOL handShown;       // the hand cursor is up
static RECT pickPos;         // the cut-out's place during a drag

static BOOL HaveCutout() { return !IsRectEmpty(&pickRect) && pickDC; }

void CutoutError(int id) {
  int kill = TerminateKill;
  TerminateKill = 0;
  LimnarOkError(id, MB_SYSTEMMODAL | MB_ICONHAND);
  TerminateKill = kill;
}

void EnableCutMenu(int enable) {
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  WORD state = enable ? MF_ENABLED : MF_GRAYED;
  EnableMenuItem(hMenu, IDM_CUT, state);
  EnableMenuItem(hMenu, IDM_COPY, state);
  EnableMenuItem(hMenu, IDM_COPYTO, state);
}

// The frame of the selection, whichever way it was dragged.
static void SelectionFrame() {
  DotRect(hdcPick, min(anchor.x, endPt.x), min(anchor.y, endPt.y), max(anchor.x, endPt.x),
          max(anchor.y, endPt.y));
}

static void PickFrame(HDC hdc) {
  DotRect(hdc, pickRect.left, pickRect.top, pickRect.right, pickRect.bottom);
}

static void EndGestureDC(HWND hwnd) {
  if (hdcPick) ReleaseDC(hwnd, hdcPick);
  hdcPick = HDC();
}

static void ReleaseCutoutCapture() {
  if (!(CursorStat & CSR_CAPTURE)) return;
  ReleaseCapture();
  CursorStat &= ~CSR_CAPTURE;
}

// The hole a lifted cut-out leaves: the solid background colour, its
// halftone lined up with the picture's around it.
static void BackgroundFill(HDC hdc, int w, int h, int screenX, int screenY) {
  HBRUSH hbr = CreateSolidBrush(rgbColor[theBackg]);
  if (!hbr) return;
  SetBrushOrg(hdc, (8 - screenX % 8) % 8, (8 - screenY % 8) % 8);
  HBRUSH old = SelectObject(hdc, hbr);
  PatBlt(hdc, 0, 0, w, h, PATCOPY);
  SelectObject(hdc, old);
  SetBrushOrg(hdc, 0, 0);
  DeleteObject(hbr);
}

// --- Selecting -------------------------------------------------------------------

static void StartSelection(HWND hwnd, POINT p) {
  hdcPick = GetDC(hwnd);
  if (!hdcPick) return;
  drawing = 1;
  anchor = endPt = p;
  // The frame of no size, so that the first move takes away what it drew.
  SelectionFrame();
}

static void MoveSelection(POINT p, WPARAM wParam) {
  SelectionFrame();
  p.x = max(0, min(p.x, paintWid));
  p.y = max(0, min(p.y, paintHgt));
  if (wParam & MK_SHIFT) {
    // A square: the longer side cut to the shorter, on the mouse's side.
    int dx = abs(p.x - anchor.x), dy = abs(p.y - anchor.y);
    if (dx > dy)
      p.x = anchor.x + (p.x < anchor.x ? -dy : dy);
    else
      p.y = anchor.y + (p.y < anchor.y ? -dx : dx);
  }
  endPt = p;
  SelectionFrame();
}

static void CancelSelection(HWND hwnd) {
  drawing = 0;
  SelectionFrame();
  EndGestureDC(hwnd);
}

// The button is released: the rectangle becomes the cut-out, lifted from
// the screen, with a hole of the background colour under it.
static void EndSelection(HWND hwnd) {
  drawing = 0;
  // A rectangle without width or height holds nothing to select.
  if (endPt.x == anchor.x || endPt.y == anchor.y) {
    SelectionFrame();
    EndGestureDC(hwnd);
    return;
  }
  SetRect(&pickRect, min(anchor.x, endPt.x), min(anchor.y, endPt.y), max(anchor.x, endPt.x),
          max(anchor.y, endPt.y));
  pickWid = pickRect.right - pickRect.left;
  pickHgt = pickRect.bottom - pickRect.top;
  pickPos = pickRect;
  if (!AlocPick(hdcPick)) {
    EndGestureDC(hwnd);
    Terminatewnd();  // takes the frame away
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return;
  }
  SelectionFrame();
  BitBlt(pickDC, 0, 0, pickWid, pickHgt, hdcPick, pickRect.left, pickRect.top, SRCCOPY);
  BackgroundFill(saveDC, pickWid, pickHgt, pickRect.left, pickRect.top);
  PickFrame(hdcPick);
  EnableCutMenu(1);
  EndGestureDC(hwnd);
}

// --- Drawing the cut-out -----------------------------------------------------------

void DrawPick(HDC hdc, const RECT* place, int mode) {
  if (!pickDC) return;
  if (mode != 1) {
    BitBlt(hdc, place->left, place->top, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
    return;
  }
  // Transparent: the picture under the place, with the cut-out's pixels
  // that differ from the background put in.
  HBITMAP scratch =
      CreateBitmap(pickWid + 16, pickHgt + 1, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HDC dc = scratch ? CreateCompatibleDC(pickDC) : HDC();
  HGDIOBJ old = dc ? SelectObject(dc, scratch) : HGDIOBJ();
  if (!old) {
    if (dc) DeleteDC(dc);
    if (scratch) DeleteObject(scratch);
    CutoutError(IDS_NOTENOUGHMEM);
    return;
  }
  BitBlt(dc, 0, 0, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
  COLORREF c = GETNEARESTBWSOLID(rgbColor[theBackg]);
  if (c != (COLORREF)-1) {
    if (c != 0)
      BitBlt(dc, 0, 0, pickWid, pickHgt, monoDC, 0, 0, SRCAND);  // its black pixels
    else
      BitBlt(dc, 0, 0, pickWid, pickHgt, monoDC, 0, 0, SRCPAINT);  // its white pixels
  }
  BitBlt(hdc, place->left, place->top, pickWid, pickHgt, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(scratch);
}

void RmvPick(HWND hwnd, int redraw) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  PickFrame(hdc);
  BitBlt(hdc, pickRect.left, pickRect.top, pickWid, pickHgt, saveDC, 0, 0, SRCCOPY);
  if (redraw) PickFrame(hdc);
  ReleaseDC(hwnd, hdc);
}

// --- Grabbing and dragging -----------------------------------------------------------

// A press while a cut-out rests: inside it starts a drag, outside it drops
// the cut-out (and the left button starts a new selection there).
static void Grab(HWND hwnd, UINT message, WPARAM wParam, POINT p) {
  if (!PtInRect(&pickRect, p)) {
    SendMessage(hwnd, PM_TERMINATE, 0, 0);
    if (message == WM_LBUTTONDOWN) SendMessage(hwnd, WM_LBUTTONDOWN, wParam, MAKELPARAM(p.x, p.y));
    return;
  }
  hdcPick = GetDC(hwnd);
  if (!hdcPick) return;
  buttonGuard = TRUE;
  moving = 1;
  SetCapture(hwnd);
  CursorStat |= CSR_CAPTURE;
  PickFrame(hdcPick);
  pickOffs.x = p.x - pickPos.left;
  pickOffs.y = p.y - pickPos.top;
  // With Shift the cut-out leaves a copy of itself where it was.
  if (wParam & MK_SHIFT)
    BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdcPick, pickPos.left, pickPos.top, SRCCOPY);
  if (message == WM_LBUTTONDOWN) {
    BitBlt(comboDC, 0, 0, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
    pickMode = 1;
    COLORREF old = SetBkColor(pickDC, rgbColor[theBackg]);
    BitBlt(monoDC, 0, 0, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
    SetBkColor(pickDC, old);
    BitBlt(comboDC, 0, 0, pickWid, pickHgt, monoDC, 0, 0, ROP_DSNA);
  } else {
    pickMode = 2;
  }
}

static void Drag(POINT p, WPARAM wParam) {
  // The transparent drag makes its scratch at each step instead.
  if (tempDC) DeleteDC(tempDC);
  if (tempBM) DeleteObject(tempBM);
  tempDC = HDC();
  tempBM = HBITMAP();
  RECT place;
  SetRect(&place, p.x - pickOffs.x, p.y - pickOffs.y, p.x - pickOffs.x + pickWid,
          p.y - pickOffs.y + pickHgt);
  if (wParam & MK_CONTROL)  // a sweep: copies stay behind
    BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdcPick, place.left, place.top, SRCCOPY);
  else
    PickMove(hdcPick, &pickPos, &place, pickWid, pickHgt);
  DrawPick(hdcPick, &place, pickMode);
  pickPos = place;
}

static void EndDrag(HWND hwnd) {
  moving = 0;
  pickMode = 0;
  pickRect = pickPos;
  PickFrame(hdcPick);
  EndGestureDC(hwnd);
  ReleaseCutoutCapture();
}

static void HandCursor(POINT p) {
  BOOL inside = PtInRect(&pickRect, p);
  if (inside && !handShown) {
    LnSetCursor(szLnCursor(20));
    handShown = TRUE;
  } else if (!inside && handShown) {
    LnSetCursor(DrawCursor);
    handShown = FALSE;
  }
}

// --- Dropping --------------------------------------------------------------------------

// Whatever runs ends first: a selection is cancelled, a drag ends where
// the cut-out is. Then the cut-out stays on the screen as it was last
// drawn; only its bookkeeping goes.
static void Drop(HWND hwnd) {
  if (drawing && hdcPick) CancelSelection(hwnd);
  if (pickMode && hdcPick) EndDrag(hwnd);
  buttonGuard = FALSE;
  if (!IsRectEmpty(&pickRect)) {
    HDC hdc = GetDC(hwnd);
    if (hdc) {
      PickFrame(hdc);
      ReleaseDC(hwnd, hdc);
    }
    SetRectEmpty(&pickRect);
    ReleaseCutoutCapture();
  }
  FreePick();
  if (handShown) {
    LnSetCursor(DrawCursor);
    handShown = FALSE;
  }
  if (!bZoomedOut) EnableCutMenu(0);
}

// --- The clipboard -------------------------------------------------------------------------

static void CutCopy(HWND hwnd, BOOL cut) {
  if (!HaveCutout() || drawing || moving) return;
  if (!OpenClipboard(hwnd)) return;
  WaitCursor wait;
  clipbDC = CreateCompatibleDC(HDC());
  clipbBM = CreateBitmap(pickWid, pickHgt, (BYTE)imagePlanes, (BYTE)imagePixels, NULL);
  HGDIOBJ old = clipbDC && clipbBM ? SelectObject(clipbDC, clipbBM) : HGDIOBJ();
  if (!old) {
    if (clipbDC) DeleteDC(clipbDC);
    if (clipbBM) DeleteObject(clipbBM);
    clipbDC = HDC();
    clipbBM = HBITMAP();
    CloseClipboard();
    CutoutError(IDS_COPYFAILED);
    return;
  }
  EmptyClipboard();
  BitBlt(clipbDC, 0, 0, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
  SelectObject(clipbDC, old);
  DeleteDC(clipbDC);
  clipbDC = HDC();
  SetClipboardData(CF_BITMAP, clipbBM);
  clipbBM = HBITMAP();  // the clipboard's now: it frees it when emptied
  CloseClipboard();
  if (cut) {
    RmvPick(hwnd, 1);
    SendMessage(hwnd, PM_TERMINATE, 0, 0);  // the hole stays
  }
}

// A clipboard bitmap too large for a cut-out goes straight into the
// picture's top left, if the user wants that.
static void PasteOversized(HWND hwnd) {
  char text[128];
  if (LoadString(hInst, IDS_OVERSIZEDCLIP, text, sizeof text) <= 0) return;
  if (MessageBox(limnarWnd[PARENTWND], text, NULL, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  WaitCursor wait;
  PageOut(0, 0, min(pickWid, imageWid), min(pickHgt, imageHgt), clipbDC, 0, 0);
  imageFlag = 1;  // the picture now differs from its file
  InvalidateRect(hwnd, NULL, FALSE);
}

static BOOL PasteBitmap(HWND hwnd, HBITMAP hbm) {
  BITMAP bm;
  if (GetObject(hbm, sizeof bm, &bm) <= 0) return FALSE;
  BOOL made = FALSE;
  HGDIOBJ old = HGDIOBJ();
  {
    WaitCursor wait;
    pickWid = bm.bmWidth;
    pickHgt = bm.bmHeight;
    HDC hdc = GetDC(hwnd);
    clipbDC = hdc ? CreateCompatibleDC(hdc) : HDC();
    old = clipbDC ? SelectObject(clipbDC, hbm) : HGDIOBJ();
    if (old) made = AlocPick(hdc);
    if (hdc) ReleaseDC(hwnd, hdc);
  }
  if (made)
    BitBlt(pickDC, 0, 0, pickWid, pickHgt, clipbDC, 0, 0, SRCCOPY);
  else if (old)
    PasteOversized(hwnd);
  if (old) SelectObject(clipbDC, old);
  if (clipbDC) DeleteDC(clipbDC);
  clipbDC = HDC();
  return made;
}

// A metafile picture is played into a cut-out of the paint window's size,
// over the background colour.
static BOOL PasteMetafile(HWND hwnd, HANDLE hmfp) {
  METAFILEPICT* mfp = hmfp ? (METAFILEPICT*)GlobalLock(hmfp) : NULL;
  if (!mfp) return FALSE;
  BOOL made;
  {
    WaitCursor wait;
    pickWid = paintWid;
    pickHgt = paintHgt;
    HDC hdc = GetDC(hwnd);
    made = hdc && AlocPick(hdc);
    if (hdc) ReleaseDC(hwnd, hdc);
  }
  if (made) {
    BackgroundFill(pickDC, pickWid, pickHgt, 0, 0);
    int saved = SaveDC(pickDC);
    SetMapMode(pickDC, mfp->mm);
    if (mfp->mm == MM_ISOTROPIC || mfp->mm == MM_ANISOTROPIC)
      SetViewportExt(pickDC, pickWid, pickHgt);
    PlayMetaFile(pickDC, mfp->hMF);
    RestoreDC(pickDC, saved);
  } else {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
  }
  GlobalUnlock(hmfp);
  return made;
}

static void Paste(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return;
  // A cut-out that is still there is dropped first: its bitmaps are
  // about to be made anew.
  if (pickDC || !IsRectEmpty(&pickRect)) Drop(hwnd);
  BOOL made;
  if (IsClipboardFormatAvailable(CF_BITMAP)) {
    made = PasteBitmap(hwnd, (HBITMAP)GetClipboardData(CF_BITMAP));
  } else if (IsClipboardFormatAvailable(CF_METAFILEPICT)) {
    made = PasteMetafile(hwnd, GetClipboardData(CF_METAFILEPICT));
  } else {
    CloseClipboard();
    return;
  }
  CloseClipboard();
  SendMessage(hwnd, made ? PM_PASTEDONE : PM_TERMINATE, 0, 0);
}

// A cut-out just filled (pasted, or read from a file) shows at the top
// left, floating above the picture.
static void PasteDone(HWND hwnd) {
  if (!pickDC) return;
  SetRect(&pickRect, 0, 0, pickWid, pickHgt);
  pickPos = pickRect;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  BitBlt(saveDC, 0, 0, pickWid, pickHgt, hdc, 0, 0, SRCCOPY);
  BitBlt(hdc, 0, 0, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
  PickFrame(hdc);
  ReleaseDC(hwnd, hdc);
  EnableCutMenu(1);
  // What is pasted reaches the picture with the next write-back, without a
  // press in the picture that would mark it changed.
  imageFlag = 1;
  UpdFlag(1);
}

// --- The Pick menu ----------------------------------------------------------------------------

static void Transform(HWND hwnd, UINT message) {
  if (!HaveCutout() || drawing || moving) return;
  WaitCursor wait;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  PickFrame(hdc);
  BOOL ok = TRUE;
  if (message == PM_FLIPHORZ)
    ok = StretchBlt(pickDC, 0, 0, pickWid, pickHgt, pickDC, pickWid - 1, 0, -pickWid, pickHgt,
                    SRCCOPY);
  else if (message == PM_FLIPVERT)
    ok = StretchBlt(pickDC, 0, pickHgt - 1, pickWid, -pickHgt, pickDC, 0, 0, pickWid, pickHgt,
                    SRCCOPY);
  else
    ok = PatBlt(pickDC, 0, 0, pickWid, pickHgt, PATINVERT);  // the DC's white brush
  if (!ok) CutoutError(IDS_NOTENOUGHMEM);
  BitBlt(hdc, pickRect.left, pickRect.top, pickWid, pickHgt, pickDC, 0, 0, SRCCOPY);
  PickFrame(hdc);
  ReleaseDC(hwnd, hdc);
}

static void CopyTo(HWND hwnd) {
  if (!HaveCutout() || drawing || moving) return;
  TerminateKill = 0;  // the dialog taking the focus must not drop the cut-out
  // The dialog says the cut-out file's kind; the picture keeps its own.
  int pictureKind = wFileType;
  int result = LnDialogBox(hwnd, IDD_FILESAVE, lpFileDlg);
  if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  if (result == 1 && pickDC && pickBM) SaveClip(pickDC, pickBM, pickWid, pickHgt);
  wFileType = pictureKind;
  TerminateKill = 1;
  UpdateWindow(limnarWnd[PARENTWND]);
}

// --- The draw procedure ---------------------------------------------------------------------

static void ButtonDown(HWND hwnd, UINT message, WPARAM wParam, POINT p) {
  if (!IsRectEmpty(&pickRect)) {
    if (!buttonGuard && !drawing && !moving) Grab(hwnd, message, wParam, p);
  } else if (message == WM_LBUTTONDOWN) {
    if (!drawing) StartSelection(hwnd, p);
  } else if (drawing) {
    CancelSelection(hwnd);  // the right button
  }
}

static void MouseMove(POINT p, WPARAM wParam) {
  if (drawing)
    MoveSelection(p, wParam);
  else if (pickMode)
    Drag(p, wParam);
  else
    HandCursor(p);
}

// The store has been paged in: the cut-out goes back on top, opaque, where
// it is now; its frame shows while it rests.
static void Paint(const PAINTSTRUCT* ps) {
  if (!saveDC || IsRectEmpty(&pickRect)) return;
  DrawPick(ps->hdc, moving ? &pickPos : &pickRect, 2);
  if (!moving) PickFrame(ps->hdc);
  UpdFlag(1);
}

LRESULT PickDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  POINT p = MAKEPOINT(lParam);
  switch (message) {
    case WM_PAINT: Paint((const PAINTSTRUCT*)lParam); break;
    case WM_MOUSEMOVE: MouseMove(p, wParam); break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: ButtonDown(hwnd, message, wParam, p); break;
    case WM_LBUTTONUP:
      buttonGuard = FALSE;
      if (drawing && hdcPick)
        EndSelection(hwnd);
      else if (pickMode == 1 && hdcPick)
        EndDrag(hwnd);
      break;
    case WM_RBUTTONUP:
      buttonGuard = FALSE;
      if (pickMode == 2 && hdcPick) EndDrag(hwnd);
      break;
    case WM_CUT:
    case WM_COPY: CutCopy(hwnd, message == WM_CUT); break;
    case WM_PASTE: Paste(hwnd); break;
    case PM_TERMINATE: Drop(hwnd); break;
    case PM_FLIPHORZ:
    case PM_FLIPVERT:
    case PM_INVERSE: Transform(hwnd, message); break;
    case PM_SHRINKGROW:
    case PM_TILT:
      if (HaveCutout() && !drawing && !moving)
        EnterTransform(message == PM_TILT ? TiltDP : ShrGroDP,
                       message == PM_TILT ? IDM_TILT : IDM_SHRINKGROW);
      break;
    case PM_COPYTO: CopyTo(hwnd); break;
    case PM_PASTEDONE: PasteDone(hwnd); break;
  }
  return 0;
}
