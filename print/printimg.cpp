// PRINTIMG: a print job. The picture rectangle is stretched into the page
// rectangle band by band as the driver hands the bands out; copies are
// made by the driver when it can, else by printing the page again. The
// job can be cancelled from its dialog; whatever goes wrong ends the
// document cleanly, and the picture is only read.
#include <math.h>

#include "limnar.h"

HWND abortWnd;
int abortFlag;
int printing;
static int closeAfterPrint;

void CloseAfterPrint() {
  abortFlag = 1;
  closeAfterPrint = 1;
}
RECT imageRect;
RECT partialRect;
int partialcopies, partialquality;

static int Supports(HDC hdc, int escape) {
  return Escape(hdc, QUERYESCSUPPORT, sizeof escape, (LPCSTR)&escape, NULL) > 0;
}

// The driver's scaling factor (powers of two), or (0, 0).
static POINT ScalingFactor(HDC hdc) {
  POINT factor = {0, 0};
  if (!Supports(hdc, GETSCALINGFACTOR) || Escape(hdc, GETSCALINGFACTOR, 0, NULL, &factor) <= 0)
    factor.x = factor.y = 0;
  return factor;
}

void InitPrint(HDC hdc, LPRECT page) {
  SetMapMode(hdc, MM_TEXT);
  SetWindowOrg(hdc, 0, 0);
  SetViewportOrg(hdc, 0, 0);
  SetROP2(hdc, R2_COPYPEN);
  SelectObject(hdc, GetStockObject(BLACK_PEN));
  POINT factor = ScalingFactor(hdc);
  if ((factor.x || factor.y) && page->right > 0 && page->bottom > 0) {
    SetMapMode(hdc, MM_ANISOTROPIC);
    SetWindowExt(hdc, page->right, page->bottom);
    SetViewportExt(hdc, page->right << factor.x, page->bottom << factor.y);
  }
}

void PrintEscSupport(HDC hdc) {
  HWND parent = limnarWnd[PARENTWND];
  HDC screen = GetDC(parent);
  if (!screen) return;
  if (Supports(hdc, SETCOLORTABLE) && Supports(screen, GETCOLORTABLE)) {
    int colours = GetDeviceCaps(screen, NUMCOLORS);
    for (int i = 0; i < colours; i++) {
      COLORTABLE_STRUCT entry;
      DWORD rgb = 0;
      int index = i;
      if (Escape(screen, GETCOLORTABLE, sizeof index, (LPCSTR)&index, &rgb) <= 0) continue;
      entry.Index = (WORD)i;
      entry.rgb = rgb;
      COLORREF set;
      Escape(hdc, SETCOLORTABLE, sizeof entry, (LPCSTR)&entry, &set);
    }
  }
  ReleaseDC(parent, screen);
}

int setcopies(HDC hdc, int n) {
  if (!Supports(hdc, SETCOPYCOUNT)) return 1;
  int granted = 0;
  if (Escape(hdc, SETCOPYCOUNT, sizeof n, (LPCSTR)&n, &granted) <= 0) return 1;
  return granted < 1 ? 1 : min(granted, n);
}

// An escape's failure that the driver did not tell the user about.
static void ReportFailure(int result) {
  if (result >= 0 || !(result & SP_NOTREPORTED)) return;
  switch (result) {
    case SP_APPABORT:
    case SP_USERABORT: return;  // cancelled, not failed
    case SP_OUTOFDISK: LimnarOkError(IDS_PRINTNODISK, MB_ICONEXCLAMATION); return;
    case SP_OUTOFMEMORY: LimnarOkError(IDS_PRINTNOMEM, MB_ICONEXCLAMATION); return;
    default: LimnarOkError(IDS_PRINTFAILED, MB_ICONEXCLAMATION); return;
  }
}

// While the job runs the picture cannot change: the paint window and the
// menu bar take nothing.
static void HoldProgram(int hold) {
  HWND parent = limnarWnd[PARENTWND];
  HMENU hMenu = GetMenu(parent);
  EnableWindow(limnarWnd[PAINTWND], !hold);
  for (int i = 0; i <= 7; i++) {
    int enable = !hold && (i != 6 || theTool == 0 || theTool == 1);
    EnableMenuItem(hMenu, i, MF_BYPOSITION | (enable ? MF_ENABLED : MF_GRAYED));
  }
  DrawMenuBar(parent);
}

// The pages: copies made by the driver, the rest by printing the page
// again; each page band by band. The last escape's result.
static int PrintPages(HDC hdc, HDC m1, HDC m2, LPRECT src, LPRECT dst, int copies) {
  const double sx = (double)(src->right - src->left) / (dst->right - dst->left);
  const double sy = (double)(src->bottom - src->top) / (dst->bottom - dst->top);
  const double ox = src->left - dst->left * sx, oy = src->top - dst->top * sy;
  int result = 1;
  while (copies > 0 && !abortFlag && result > 0) {
    copies -= setcopies(hdc, copies);
    // An empty band ends the page; the next band begins a new one.
    for (;;) {
      RECT band = {0, 0, 1, 1};
      result = Escape(hdc, NEXTBAND, 0, NULL, &band);
      if (result <= 0 || IsRectEmpty(&band)) break;
      InitPrint(hdc, dst);
      DPtoLP(hdc, (LPPOINT)&band, 2);
      AbortPrt(hdc, 0);
      RECT part;
      if (IntersectRect(&part, &band, dst)) {
        RECT picture = {(int)floor(part.left * sx + ox + 0.5), (int)floor(part.top * sy + oy + 0.5),
                        (int)floor(part.right * sx + ox + 0.5),
                        (int)floor(part.bottom * sy + oy + 0.5)};
        PrtStrBltIn(hdc, m1, m2, &part, &picture, 0, sy);
      }
      AbortPrt(hdc, 0);
      if (abortFlag) break;
    }
  }
  return result;
}

void PrintImg(LPRECT src, LPRECT dst, int draft, int copies) {
  (void)draft;  // Draft and Proof print alike
  // One job at a time: the messages a job lets through must not start one.
  if (copies <= 0 || printing) return;
  // An empty rectangle on either side has nothing to scale.
  if (IsRectEmpty(src) || IsRectEmpty(dst)) return;
  abortWnd = HWND();
  abortFlag = 0;
  HDC hdc = GetPrtDC();
  if (!hdc) {
    LimnarOkError(IDS_NOPRINTER, MB_ICONEXCLAMATION);
    return;
  }
  WaitCursor wait;
  printing = 1;
  InitPrint(hdc, dst);
  DLGPROC lpAbortDlg = MakeProcInstance(AbortDlg, hInst);
  ABORTPROC lpAbortPrt = MakeProcInstance(AbortPrt, hInst);
  HDC m1 = CreateCompatibleDC(hdc), m2 = CreateCompatibleDC(hdc);
  int started = 0, result = 0;
  if (lpAbortDlg && lpAbortPrt && m1 && m2) {
    HoldProgram(1);
    abortWnd =
        CreateDialog(hInst, MAKEINTRESOURCE(IDD_PRINTCANCEL), limnarWnd[PARENTWND], lpAbortDlg);
    if (Supports(hdc, SETABORTPROC)) Escape(hdc, SETABORTPROC, 0, (LPCSTR)(void*)lpAbortPrt, NULL);
    LPCSTR name = fileName[0] ? fileName : noFile;
    result = Escape(hdc, STARTDOC, lstrlen(name), name, NULL);
    if (result > 0) {
      started = 1;
      AbortPrt(hdc, 0);
      PrintEscSupport(hdc);
      AbortPrt(hdc, 0);
      if (!abortFlag) result = PrintPages(hdc, m1, m2, src, dst, copies);
    }
  }
  if (abortFlag) {
    Escape(hdc, ABORTDOC, 0, NULL, NULL);
    if (started) Escape(hdc, ENDDOC, 0, NULL, NULL);
  } else if (started && result <= 0) {
    // The driver failed: the document ends without its rest.
    Escape(hdc, ABORTDOC, 0, NULL, NULL);
    ReportFailure(result);
  } else if (started) {
    ReportFailure(Escape(hdc, ENDDOC, 0, NULL, NULL));
  } else {
    ReportFailure(result);
  }
  if (lpAbortDlg && lpAbortPrt && m1 && m2) HoldProgram(0);
  if (abortWnd) DestroyWindow(abortWnd);
  abortWnd = HWND();
  if (m1) DeleteDC(m1);
  if (m2) DeleteDC(m2);
  DeleteDC(hdc);
  FreeProcInstance(lpAbortDlg);
  FreeProcInstance(lpAbortPrt);
  printing = 0;
  if (closeAfterPrint) {
    closeAfterPrint = 0;
    PostMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
  }
}
