// BRUSHDP: the brush. A stroke is a chain of steps, one per mouse message:
// the dab of the brush shape at the press, then for each move the figure
// that joins the shape at the previous point with the shape at the new one.
// The mouse point is the shape's top-left corner.
#include "limnar.h"

static STROKE stroke;  // prev is O, the point of the last step
static int brushW, brushH;
static POINT tanPt;  // the circle's flat runs (GetTanPt)

static POINT Pt(int x, int y) {
  POINT p;
  p.x = x;
  p.y = y;
  return p;
}

static POINT Add(POINT p, int dx, int dy) { return Pt(p.x + dx, p.y + dy); }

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
      {B1 | O, B | O, B | N, A1 | N, A | N, A | O}, {B1 | O, B | O, B | N, A1 | N, A | N, A | O},
      {B | O, B1 | O, A | O, A | N, A1 | N, B | N}, {B | O, B1 | O, B1 | N, A | N, A1 | N, A1 | O},
      {A1 | O, A | O, A | N, B1 | N, B | N, B | O}, {A1 | O, A | O, A | N, B1 | N, B | N, B | O},
      {A | O, A1 | O, B | O, B | N, B1 | N, A | N}, {A | O, A1 | O, A1 | N, B | N, B1 | N, B1 | O},
  };
  const int* row = theBrush == 4 ? slash[octant] : backslash[octant];
  POINT hex[6];
  for (int i = 0; i < 6; i++) hex[i] = Corner(row[i] & N ? n : o, row[i] & 3);
  Polygon(hdc, hex, 6);
}

static BOOL Step(HDC hdc, POINT o, POINT n) {
  int octant = Octant(o, n);
  switch (theBrush) {
    case 1: CircleStep(hdc, o, n, octant); break;
    case 4:
    case 5: SlantStep(hdc, o, n, octant); break;
    default: PolyTo(hdc, o, n, brushW, brushH); break;
  }
  return TRUE;
}

static void StartStroke(HWND hwnd, POINT p, WPARAM) {
  if (!OpenStroke(&stroke, hwnd, p)) return;
  if (!StrokeBrush(&stroke, rgbColor[theForeg])) {
    // Nothing is painted and the stroke is over.
    CloseStroke(&stroke, hwnd);
    SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
    return;
  }
  BrushSize(&brushW, &brushH);
  if (theBrush == 2) brushH = 1;
  if (theBrush == 3) brushW = 1;
  if (theBrush == 1) GetTanPt(brushW, brushH, &tanPt);
  XorCsr(stroke.hdc, csrPt.x, csrPt.y, theBrush);
  Dab(stroke.hdc, p);
  XorCsr(stroke.hdc, csrPt.x, csrPt.y, theBrush);
}

// The outline stays under the mouse, off the locked axis.
static const STROKETOOL brushTool = {StartStroke, Step, TRUE};

LRESULT BrushDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  OutlineStroke(&stroke, &brushTool, theBrush, hwnd, message, wParam, lParam);
  return 0;
}

// --- The stroke, for the airbrush and the erasers too -----------------------------

BOOL OpenStroke(STROKE* s, HWND hwnd, POINT p) {
  if (drawing) return FALSE;
  s->hdc = GetDC(hwnd);
  if (!s->hdc) return FALSE;
  drawing = 1;
  s->hbr = HBRUSH();
  s->axisLock = AXIS_NONE;
  s->prev = p;
  return TRUE;
}

BOOL StrokeBrush(STROKE* s, COLORREF rgb) {
  s->hbr = CREATECOMPATIBLEBWBRUSH(rgb);
  if (!s->hbr) return FALSE;
  s->oldBrush = SelectObject(s->hdc, s->hbr);
  s->oldPen = SelectObject(s->hdc, GetStockObject(NULL_PEN));
  return TRUE;
}

BOOL CloseStroke(STROKE* s, HWND hwnd) {
  if (!drawing) return FALSE;
  drawing = 0;
  if (s->hbr) {
    SelectObject(s->hdc, s->oldPen);
    SelectObject(s->hdc, s->oldBrush);
  }
  ReleaseDC(hwnd, s->hdc);
  if (s->hbr) DeleteObject(s->hbr);
  s->hdc = HDC();
  s->hbr = HBRUSH();
  return TRUE;
}

// One step to p: the outline comes off, p keeps to the locked axis, the tool
// paints from the last point, and the outline goes on again.
static void OutlineStep(STROKE* s, const STROKETOOL* tool, int shape, POINT p, WPARAM wParam) {
  XorCsr(s->hdc, csrPt.x, csrPt.y, shape);
  POINT mouse = p;
  LockAxis(&s->axisLock, wParam, s->prev, &p);
  BOOL ok = tool->step(s->hdc, s->prev, p);
  s->prev = p;
  csrPt = tool->atMouse ? mouse : p;
  XorCsr(s->hdc, csrPt.x, csrPt.y, shape);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);  // the stroke goes on
}

void OutlineStroke(STROKE* s, const STROKETOOL* tool, int shape, HWND hwnd, UINT message,
                   WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: tool->start(hwnd, MAKEPOINT(lParam), wParam); break;
    case WM_MOUSEMOVE:
      if (drawing)
        OutlineStep(s, tool, shape, MAKEPOINT(lParam), wParam);
      else
        MoveOutline(hwnd, MAKEPOINT(lParam), shape);
      break;
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN: CloseStroke(s, hwnd); break;
    case WM_PAINT: XorCsr(((const PAINTSTRUCT FAR*)lParam)->hdc, csrPt.x, csrPt.y, shape); break;
    case PM_HIDECURSOR: HideOutline(s->hdc, hwnd, shape); break;
    case PM_TERMINATE:
      // Whatever comes next (a write-back, another tool) finds the stroke
      // ended.
      HideOutline(s->hdc, hwnd, shape);
      CloseStroke(s, hwnd);
      break;
    case PM_ENTER:
      csrPt.x = csrPt.y = -1;
      SetCursorOff();
      break;
  }
}

// --- The outline, for the erasers too --------------------------------------------

void MoveOutline(HWND hwnd, POINT p, int shape) {
  WindowDC hdc(hwnd);
  if (!hdc) return;
  XorCsr(hdc, csrPt.x, csrPt.y, shape);
  csrPt = p;
  XorCsr(hdc, csrPt.x, csrPt.y, shape);
}

void HideOutline(HDC hdc, HWND hwnd, int shape) {
  HideCsr(hdc, hwnd, shape);
  csrPt.x = csrPt.y = -1;
  SetCursorOn();
}
