// POLYDP: the empty and the filled polygon, built edge by edge: each drag
// lays an edge from the last vertex, and a double click, a release on the
// first vertex or the thousandth vertex closes it. The vertices live in
// polyPts; the edges stay on the screen as XOR lines until the polygon is
// finished or cancelled.
#include "limnar.h"

static BOOL building;  // a polygon is under construction
static HDC hdcPoly;
static POINT lastPt, bandPt;  // the last vertex and the rubber band's end

void PolyBox(const POINT* pts, int count, RECT* r) {
  SetRect(r, pts[0].x, pts[0].y, pts[0].x, pts[0].y);
  for (int i = 1; i < count; i++) {
    r->left = min(r->left, pts[i].x);
    r->top = min(r->top, pts[i].y);
    r->right = max(r->right, pts[i].x);
    r->bottom = max(r->bottom, pts[i].y);
  }
  r->right++;
  r->bottom++;
}

static void Band() {
  MoveTo(hdcPoly, lastPt.x, lastPt.y);
  LineTo(hdcPoly, bandPt.x, bandPt.y);
}

// The committed edges go away as they came: one XOR line each, so that a
// pixel where edges cross is put back as well.
static void EraseEdges() {
  for (int i = 0; i + 1 < numPts; i++) {
    MoveTo(hdcPoly, polyPts[i].x, polyPts[i].y);
    LineTo(hdcPoly, polyPts[i + 1].x, polyPts[i + 1].y);
  }
}

static void EndConstruction(HWND hwnd) {
  building = FALSE;
  ReleaseDC(hwnd, hdcPoly);
  hdcPoly = HDC();
}

static BOOL FillPolygon() {
  GdiObject<HBRUSH> hbr(CREATECOMPATIBLEBWBRUSH(rgbColor[theForeg]));
  if (!hbr) return FALSE;
  Selection<HBRUSH> brush(hdcPoly, hbr);
  Selection<HGDIOBJ> pen(hdcPoly, GetStockObject(NULL_PEN));
  int oldRop = SetROP2(hdcPoly, R2_COPYPEN);
  Polygon(hdcPoly, polyPts, numPts);
  SetROP2(hdcPoly, oldRop);
  return TRUE;
}

// The closed outline through a mask. FALSE when the pattern brush cannot be
// made (the outline stays black); a mask that cannot be made leaves the
// outline out.
static BOOL OutlinePolygon(BOOL filled) {
  int s = theSize;
  RECT r;
  PolyBox(polyPts, numPts, &r);
  int left = r.left - s, top = r.top - s;
  int w = r.right - r.left + 2 * s, h = r.bottom - r.top + 2 * s;
  OUTLINEMASK mask;
  if (BeginOutline(&mask, hdcPoly, w, h)) {
    SetWindowOrg(mask.dc, left, top);
    Polygon(mask.dc, polyPts, numPts);
    SetWindowOrg(mask.dc, 0, 0);
  }
  return EndOutline(&mask, hdcPoly, left, top, rgbColor[filled ? theBackg : theForeg], FALSE);
}

static void FinishPolygon(HWND hwnd) {
  if (drawing) {
    drawing = 0;
    Band();
  }
  EraseEdges();
  BOOL filled = theTool == 17;
  BOOL ok = TRUE;
  if (filled) ok = FillPolygon();
  if (ok && (!filled || theSize > 0)) ok = OutlinePolygon(filled);
  EndConstruction(hwnd);
  if (!ok) SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
}

static void PolyPress(HWND hwnd, POINT p) {
  if (drawing) return;
  if (building) {
    drawing = 1;
    // The rubber band jumps from the last vertex to the press.
    SendMessage(hwnd, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y));
    return;
  }
  hdcPoly = GetDC(hwnd);
  if (!hdcPoly) return;
  drawing = 1;
  building = TRUE;
  numPts = 1;
  polyPts[0] = lastPt = bandPt = p;
  SelectObject(hdcPoly, GetStockObject(WHITE_PEN));
  SelectObject(hdcPoly, GetStockObject(NULL_BRUSH));
  SetROP2(hdcPoly, R2_XORPEN);
}

static void PolyMove(POINT p, WPARAM wParam) {
  Band();
  if (wParam & MK_SHIFT)
    SnapLine(lastPt, p, &bandPt);
  else
    bandPt = p;
  Band();
}

static void PolyRelease(HWND hwnd, POINT p) {
  drawing = 0;
  if (!building) return;
  if (numPts >= MAXPOLYPTS || (numPts != 0 && p.x == polyPts[0].x && p.y == polyPts[0].y)) {
    Band();
    FinishPolygon(hwnd);
    return;
  }
  // The rubber band stays on the screen as the new edge.
  polyPts[numPts++] = bandPt;
  lastPt = bandPt;
}

static void CancelPolygon(HWND hwnd) {
  if (!building) return;
  if (drawing) {
    drawing = 0;
    Band();
  }
  EraseEdges();
  numPts = 0;
  EndConstruction(hwnd);
}

LRESULT PolyDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: PolyPress(hwnd, MAKEPOINT(lParam)); break;
    case WM_MOUSEMOVE:
      if (building && drawing) PolyMove(MAKEPOINT(lParam), wParam);
      break;
    case WM_LBUTTONUP: PolyRelease(hwnd, MAKEPOINT(lParam)); break;
    case WM_LBUTTONDBLCLK:
      if (building) FinishPolygon(hwnd);
      break;
    case WM_RBUTTONDOWN:
    case PM_TERMINATE: CancelPolygon(hwnd); break;
  }
  return 0;
}
