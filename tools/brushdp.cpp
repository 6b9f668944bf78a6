// BRUSHDP: the brush. A stroke is a chain of steps, one per mouse message:
// the dab of the brush shape at the press, then for each move the figure
// that joins the shape at the previous point with the shape at the new one.
// The mouse point is the shape's top-left corner.
#include "limnar.h"

// The stroke (valid while drawing is set).
static HDC hdcStroke;
static HBRUSH hbrStroke;
static HGDIOBJ oldBrush, oldPen;
static POINT prevPt;   // O, the point of the last step
static int brushW, brushH;
static POINT tanPt;    // the circle's flat runs (GetTanPt)
static int axisLock;

static POINT Pt(int x, int y) {
  POINT p;
  p.x = x;
  p.y = y;
  return p;
}

static POINT Add(POINT p, int dx, int dy) {
  return Pt(p.x + dx, p.y + dy);
}

// The octant of the move from o to n, 0 to 7 counter-clockwise from the
// right (y grows downwards).
static int Octant(POINT o, POINT n) {
  BOOL steep = abs(n.y - o.y) >= abs(n.x - o.x);
  if (n.x > o.x) return n.y < o.y ? (steep ? 1 : 0) : (steep ? 6 : 7);
  return n.y < o.y ? (steep ? 2 : 3) : (steep ? 5 : 4);
}

static void Dab(HDC hdc, POINT p) {
  if (theBrush == 1) {
    Ellipse(hdc, p.x, p.y, p.x + brushW + 1, p.y + brushH + 1);
  } else if (theBrush == 4) {
    POINT pts[4] = {Pt(p.x, p.y + brushH), Pt(p.x + 1, p.y + brushH), Pt(p.x + brushH + 1, p.y),
                    Pt(p.x + brushH, p.y)};
    Polygon(hdc, pts, 4);
  } else if (theBrush == 5) {
    POINT pts[4] = {p, Pt(p.x + 1, p.y), Pt(p.x + brushH + 1, p.y + brushH),
                    Pt(p.x + brushH, p.y + brushH)};
    Polygon(hdc, pts, 4);
  } else {
    // The box and both lines (their thin side set to 1).
    Rectangle(hdc, p.x, p.y, p.x + brushW + 1, p.y + brushH + 1);
  }
}

// The circle: the band between the two tangents, then the dab at n.
static void CircleStep(HDC hdc, POINT o, POINT n, int octant) {
  int w = brushW, h = brushH, tx = tanPt.x, ty = tanPt.y;
  static const int sel[8][4] = {
      // a.x, a.y, b.x, b.y as codes: 0 -> 0, 1 -> tx, 2 -> w - tx, 3 -> ty, 4 -> h - ty,
      // 5 -> w, 6 -> h
      {1, 0, 2, 6}, {0, 3, 5, 4}, {5, 3, 0, 4}, {2, 0, 1, 6},
      {2, 6, 1, 0}, {5, 4, 0, 3}, {0, 4, 5, 3}, {1, 6, 2, 0},
  };
  const int value[7] = {0, tx, w - tx, ty, h - ty, w, h};
  const int* s = sel[octant];
  int ax = value[s[0]], ay = value[s[1]], bx = value[s[2]], by = value[s[3]];
  POINT quad[4] = {Add(o, ax, ay), Add(o, bx, by), Add(n, bx, by), Add(n, ax, ay)};
  Polygon(hdc, quad, 4);
  Dab(hdc, n);
}

// The slash and backslash: a hexagon of six of the dab's corners at o and n.
// Corners 0..3 of a point q: slash A, A', B, B'; backslash C, C', D, D'.
static POINT Corner(POINT q, int i) {
  int h = brushH;
  if (theBrush == 4) {
    switch (i) {
      case 0: return Pt(q.x, q.y + h);
      case 1: return Pt(q.x + 1, q.y + h);
      case 2: return Pt(q.x + h + 1, q.y);
      default: return Pt(q.x + h, q.y);
    }
  }
  switch (i) {
    case 0: return q;
    case 1: return Pt(q.x + 1, q.y);
    case 2: return Pt(q.x + h + 1, q.y + h);
    default: return Pt(q.x + h, q.y + h);
  }
}

static void SlantStep(HDC hdc, POINT o, POINT n, int octant) {
  // Each entry: corner index (0 A/C, 1 A'/C', 2 B/D, 3 B'/D') and whether
  // it is taken at n (else at o).
  enum { A = 0, A1 = 1, B = 2, B1 = 3, O = 0, N = 4 };
  static const int slash[8][6] = {
      {A | O, A1 | O, A1 | N, B | N, B1 | N, B1 | O}, {A | O, A1 | O, B | O, B | N, B1 | N, A | N},
      {A1 | O, A | O, A | N, B1 | N, B | N, B | O},   {A1 | O, A | O, A | N, B1 | N, B | N, B | O},
      {B | O, B1 | O, B1 | N, A | N, A1 | N, A1 | O}, {B | O, B1 | O, A | O, A | N, A1 | N, B | N},
      {B1 | O, B | O, B | N, A1 | N, A | N, A | O},   {B1 | O, B | O, B | N, A1 | N, A | N, A | O},
  };
  // The backslash's C, C', D, D' take the places of A, A', B, B'.
  static const int backslash[8][6] = {
      {B1 | O, B | O, B | N, A1 | N, A | N, A | O},   {B1 | O, B | O, B | N, A1 | N, A | N, A | O},
      {B | O, B1 | O, A | O, A | N, A1 | N, B | N},   {B | O, B1 | O, B1 | N, A | N, A1 | N, A1 | O},
      {A1 | O, A | O, A | N, B1 | N, B | N, B | O},   {A1 | O, A | O, A | N, B1 | N, B | N, B | O},
      {A | O, A1 | O, B | O, B | N, B1 | N, A | N},   {A | O, A1 | O, A1 | N, B | N, B1 | N, B1 | O},
  };
  const int* row = theBrush == 4 ? slash[octant] : backslash[octant];
  POINT hex[6];
  for (int i = 0; i < 6; i++) hex[i] = Corner(row[i] & N ? n : o, row[i] & 3);
  Polygon(hdc, hex, 6);
}

static void Step(HDC hdc, POINT o, POINT n) {
  int octant = Octant(o, n);
  switch (theBrush) {
    case 1: CircleStep(hdc, o, n, octant); break;
    case 4: case 5: SlantStep(hdc, o, n, octant); break;
    default: PolyTo(hdc, o, n, brushW, brushH); break;
  }
}

static void EndStroke(HWND hwnd) {
  if (!drawing) return;
  drawing = 0;
  SelectObject(hdcStroke, oldBrush);
  SelectObject(hdcStroke, oldPen);
  ReleaseDC(hwnd, hdcStroke);
  DeleteObject(hbrStroke);
  hdcStroke = HDC();
  hbrStroke = HBRUSH();
}

static void StartStroke(HWND hwnd, POINT p) {
  if (drawing) return;
  hdcStroke = GetDC(hwnd);
  if (!hdcStroke) return;
  drawing = 1;
  axisLock = AXIS_NONE;
  prevPt = p;
  XorCsr(hdcStroke, csrPt.x, csrPt.y, theBrush);
  oldPen = SelectObject(hdcStroke, GetStockObject(NULL_PEN));
  hbrStroke = CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]);
  if (!hbrStroke) {
    // Nothing is painted; the outline comes back and the stroke is over.
    XorCsr(hdcStroke, csrPt.x, csrPt.y, theBrush);
    SelectObject(hdcStroke, oldPen);
    ReleaseDC(hwnd, hdcStroke);
    hdcStroke = HDC();
    drawing = 0;
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  oldBrush = SelectObject(hdcStroke, hbrStroke);
  BrushSize(&brushW, &brushH);
  if (theBrush == 2) brushH = 1;
  if (theBrush == 3) brushW = 1;
  if (theBrush == 1) GetTanPt(brushW, brushH, &tanPt);
  Dab(hdcStroke, p);
  XorCsr(hdcStroke, csrPt.x, csrPt.y, theBrush);
}

static void StrokeStep(POINT p, WPARAM wParam) {
  XorCsr(hdcStroke, csrPt.x, csrPt.y, theBrush);
  csrPt = p;  // the outline stays under the mouse, off the locked axis
  LockAxis(&axisLock, wParam, prevPt, &p);
  Step(hdcStroke, prevPt, p);
  prevPt = p;
  XorCsr(hdcStroke, csrPt.x, csrPt.y, theBrush);
}

// --- The outline, for the erasers too --------------------------------------------

void MoveOutline(HWND hwnd, POINT p, int shape) {
  HDC hdc = GetDC(hwnd);
  if (!hdc) return;
  XorCsr(hdc, csrPt.x, csrPt.y, shape);
  csrPt = p;
  XorCsr(hdc, csrPt.x, csrPt.y, shape);
  ReleaseDC(hwnd, hdc);
}

void HideOutline(HDC hdc, HWND hwnd, int shape) {
  HideCsr(hdc, hwnd, shape);
  csrPt.x = csrPt.y = -1;
  SetCursorOn();
}

LRESULT BrushDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
      StartStroke(hwnd, MAKEPOINT(lParam));
      break;
    case WM_MOUSEMOVE:
      if (drawing)
        StrokeStep(MAKEPOINT(lParam), wParam);
      else
        MoveOutline(hwnd, MAKEPOINT(lParam), theBrush);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
      EndStroke(hwnd);
      break;
    case WM_PAINT:
      XorCsr(((const PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, theBrush);
      break;
    case PM_HIDECURSOR:
      HideOutline(hdcStroke, hwnd, theBrush);
      break;
    case PM_TERMINATE:
      // Whatever comes next (a write-back, another tool) finds the stroke
      // ended.
      HideOutline(hdcStroke, hwnd, theBrush);
      EndStroke(hwnd);
      break;
    case PM_ENTER:
      csrPt.x = csrPt.y = -1;
      SetCursorOff();
      break;
  }
  return 0;
}
