// What the pointer looks like over the paint window: a cursor resource of
// the tool, a system cursor, a cursor built from the tool's outline, or
// none while the tool draws its outline itself.
#include "limnar.h"

int SetCursorOff() {
  if (CursorStat & CSR_REAL) return 0;
  cursorHidden = 1;
  return SetCursor(HCURSOR()) ? 1 : 0;
}

int SetCursorOn() {
  if (!cursorHidden) return 0;
  cursorHidden = 0;
  SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
  return 1;
}

LPCSTR szLnCursor(int index) {
  if (index < 0 || index >= (int)(sizeof cuArray / sizeof cuArray[0])) return NULL;
  return cuArray[index];
}

// A system cursor id in the form of a name: IDC_ARROW to IDC_ICON.
static int IsSystemCursor(LPCSTR name) {
  uintptr_t id = (uintptr_t)name;
  return id >= 0x7F00 && id <= 0x7F81;
}

void LnSetCursor(LPCSTR name) {
  HWND paint = limnarWnd[PAINTWND];
  HCURSOR hCursor;

  CursorStat |= CSR_REAL | CSR_NAMED;
  LnCreateCursor(-1, 0);
  if (!name) {
    CursorStat &= ~CSR_NAMED;
    if (SizeCsr(cursTool, theBrush) == 1 && zoomHgt + 10 < 32 && zoomWid + 10 < 32) {
      hCursor = LnCreateCursor(cursTool, theBrush);
    } else {
      // The tool draws its outline itself, over no pointer at all.
      SetClassWord(paint, GCW_HCURSOR, 0);
      SetCursor(HCURSOR());
      CursorStat &= ~CSR_REAL;
      return;
    }
  } else if (IsSystemCursor(name)) {
    hCursor = LoadCursor(HINSTANCE(), name);
  } else {
    hCursor = LoadCursor(hInst, name);
  }
  SetClassWord(paint, GCW_HCURSOR, hCursor);
  if (hCursor) SetCursor(hCursor);
}

// Both masks of a cursor are the bits of one monochrome bitmap: white for
// the AND mask, the outline drawn white on black for the XOR mask, so the
// outline inverts the screen and everything else shows through.
HCURSOR LnCreateCursor(int index, int brush) {
  if (createdCursor) {
    SetCursor(LoadCursor(HINSTANCE(), IDC_ARROW));
    DestroyCursor(createdCursor);
    createdCursor = HCURSOR();
  }
  if (index < 0) return HCURSOR();

  int cx = GetSystemMetrics(SM_CXCURSOR), cy = GetSystemMetrics(SM_CYCURSOR);
  HDC hdc = CreateCompatibleDC(imageDC);
  HBITMAP hbm = CreateBitmap(cx, cy, 1, 1, NULL);
  HANDLE hAnd = HANDLE(), hXor = HANDLE();
  LPSTR andBits = NULL, xorBits = NULL;
  HBITMAP oldBm = HBITMAP();
  BITMAP bm;
  LONG size = 0;

  if (!hdc || !hbm || GetObject(hbm, sizeof bm, &bm) <= 0) goto done;
  size = (LONG)bm.bmWidthBytes * cy;
  oldBm = SelectObject(hdc, hbm);
  if (!oldBm) goto done;

  PatBlt(hdc, 0, 0, cx, cy, WHITENESS);
  hAnd = GlobalAlloc(GHND, size);
  if (!hAnd || !(andBits = GlobalLock(hAnd))) goto done;
  GetBitmapBits(hbm, size, andBits);
  hXor = GlobalAlloc(GHND, size);
  if (!hXor || !(xorBits = GlobalLock(hXor))) goto done;
  PatBlt(hdc, 0, 0, cx, cy, BLACKNESS);
  {
    // The brush outlines have their point at the top left; the others are
    // centred on it.
    int hx = cx / 2, hy = cy / 2;
    if (index == 7 || index == 19) {
      hx = cx / 3;
      hy = cy / 3;
    }
    DrawlnCsr(hdc, hx, hy, index, brush);
    GetBitmapBits(hbm, size, xorBits);
    createdCursor = CreateCursor(hInst, hx, hy, cx, cy, andBits, xorBits);
  }

done:
  if (oldBm) SelectObject(hdc, oldBm);
  if (hdc) DeleteDC(hdc);
  if (hbm) DeleteObject(hbm);
  if (andBits) GlobalUnlock(hAnd);
  if (hAnd) GlobalFree(hAnd);
  if (xorBits) GlobalUnlock(hXor);
  if (hXor) GlobalFree(hXor);
  return createdCursor;
}
