// BRUSHDLG: the Brush Shapes dialog. Six user buttons show the shapes; a
// frame marks the one that OK would choose.
#include "limnar.h"

static int hiliteShape;  // the framed shape
// Set when the dialog opens and cleared by the first Hilite, which then has no old frame to erase.
static BOOL noFrame;     // no frame drawn yet

static HWND ShapeButton(HWND hDlg, int shape) { return GetDlgItem(hDlg, IDC_SHAPEFIRST + shape); }

static void DrawFrame(HWND hBtn, int pen) {
  WindowDC hdc(hBtn);
  if (!hdc) return;
  RECT rc;
  GetClientRect(hBtn, &rc);
  Selection<HGDIOBJ> framePen(hdc, GetStockObject(pen));
  Selection<HGDIOBJ> brush(hdc, GetStockObject(NULL_BRUSH));
  int oldRop = SetROP2(hdc, R2_COPYPEN);
  Rectangle(hdc, 1, 1, rc.right - 1, rc.bottom - 1);
  SetROP2(hdc, oldRop);
}

// The old frame has to go before hiliteShape changes, as nothing else records which button carries
// it.
static void Hilite(HWND hDlg, int shape) {
  if (!noFrame) DrawFrame(ShapeButton(hDlg, hiliteShape), WHITE_PEN);
  hiliteShape = shape;
  noFrame = FALSE;
  DrawFrame(ShapeButton(hDlg, shape), BLACK_PEN);
}

static void PaintShape(HWND hDlg, HWND hBtn, int shape) {
  if (shape == hiliteShape)
    SendMessage(hDlg, WM_COMMAND, IDC_SHAPEFIRST + shape, MAKELPARAM(WORD(hBtn), BN_HILITE));
  WindowDC hdc(hBtn);
  if (!hdc) return;
  RECT rc;
  GetClientRect(hBtn, &rc);
  int w3 = rc.right / 3, h3 = rc.bottom / 3;
  Selection<HGDIOBJ> brush(hdc, GetStockObject(BLACK_BRUSH));
  switch (shape) {
    case 0: Rectangle(hdc, w3, h3, 2 * w3, 2 * h3); break;
    case 1: Ellipse(hdc, w3, h3, 2 * w3, 2 * h3); break;
    case 2:
      MoveTo(hdc, w3, (3 * h3) >> 1);
      LineTo(hdc, 2 * w3, (3 * h3) >> 1);
      break;
    case 3:
      MoveTo(hdc, (3 * w3) >> 1, h3);
      LineTo(hdc, (3 * w3) >> 1, 2 * h3);
      break;
    case 4:
      MoveTo(hdc, w3, 2 * h3);
      LineTo(hdc, 2 * w3, h3);
      break;
    case 5:
      MoveTo(hdc, w3, h3);
      LineTo(hdc, 2 * w3, 2 * h3);
      break;
  }
}

static void ShapeCommand(HWND hDlg, int shape, HWND hBtn, int code) {
  switch (code) {
    case BN_PAINT: PaintShape(hDlg, hBtn, shape); break;
    case BN_HILITE: Hilite(hDlg, shape); break;
    case BN_DOUBLECLICKED:
      theBrush = shape;
      EndDialog(hDlg, 1);
      break;
  }
}

BOOL BrushDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      hiliteShape = theBrush;
      noFrame = TRUE;
      return TRUE;
    case WM_COMMAND: {
      int id = (int)wParam;
      if (id >= IDC_SHAPEFIRST && id <= IDC_SHAPELAST) {
        ShapeCommand(hDlg, id - IDC_SHAPEFIRST, HWND(LOWORD(lParam)), HIWORD(lParam));
      } else if (id == IDOK) {
        theBrush = hiliteShape;
        EndDialog(hDlg, 1);
      } else if (id == IDCANCEL) {
        EndDialog(hDlg, 1);
      } else if (id == IDC_HELP) {
        HELPBOX(hDlg, 72);
      }
      return TRUE;
    }
  }
  return FALSE;
}
