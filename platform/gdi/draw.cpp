// Lines and figures: MoveTo, LineTo, Polyline, Polygon, Rectangle,
// RoundRect and Ellipse, with thin, styled and wide pens.
#include <algorithm>
#include <cmath>
#include <vector>

#include "dither.h"
#include "metafile.h"
#include "paint.h"
#include "shapes.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// The selected pen resolved for drawing, with its width already in device pixels. The defaults
// describe a null pen, so an early return from CurrentPen draws nothing.
struct Pen {
  bool null = true;
  int style = PS_SOLID;
  int width = 1;  // device pixels
  COLORREF color = 0;
};

Pen CurrentPen(const DC& dc) {
  Pen p;
  PenObject* o = GetPen(dc.st.pen);
  if (!o || o->log.lopnStyle == PS_NULL) return p;
  p.null = false;
  p.style = o->log.lopnStyle;
  // A width of 0, or one that scales to less than a pixel, still draws one pixel wide.
  p.width = std::max(1, LPtoDPWidth(dc.st, o->log.lopnWidth.x));
  p.color = o->log.lopnColor;
  if (p.width > 1 && p.style != PS_INSIDEFRAME) p.style = PS_SOLID;  // wide pens are solid
  return p;
}

// Rasterise only around what the DC may touch (a margin keeps figure
// edges that fall just outside from showing as edges inside).
Limit ClipLimit(const DC& dc) {
  RECT b;
  // Without a single clip rectangle the bounding box of the whole clip region is used. That may be
  // larger than needed, but PaintRegion clips exactly later.
  if (!DeviceClipRect(dc, &b)) b = DeviceClip(dc).Box();
  Limit l;
  l.left = b.left - 2;
  l.top = b.top - 2;
  l.right = b.right + 2;
  l.bottom = b.bottom + 2;
  return l;
}

bool Styled(const Pen& p) { return p.width <= 1 && p.style >= PS_DASH && p.style <= PS_DASHDOTDOT; }

// On/off run lengths of the styles, in pixels.
const std::vector<int>& StyleRuns(int style) {
  static const std::vector<int> dash{6, 2}, dot{1, 1}, dashdot{6, 2, 1, 2},
      dashdotdot{6, 2, 1, 2, 1, 2};
  switch (style) {
    case PS_DASH: return dash;
    case PS_DOT: return dot;
    case PS_DASHDOT: return dashdot;
    default: return dashdotdot;
  }
}

// A thin line's pixels in drawing order, split into the pen's dashes and
// the gaps between them (the style runs on along a path).
class StyledPath {
 public:
  // The rows run from top up to but not including bottom, and must cover every y that is later
  // plotted.
  StyledPath(const Pen& pen, int top, int bottom)
      : runs_(Styled(pen) ? &StyleRuns(pen.style) : nullptr), on_(top, bottom), off_(top, bottom) {}
  void Segment(POINT a, POINT b) {
    ThinLine(a, b, [&](int x, int y) { Plot(x, y); });
  }
  void Plot(int x, int y) {
    bool on = true;
    if (runs_) {
      // With the runs {6, 2}, pixels 0 to 5 are on, 6 and 7 are off, and pixel 8 starts the next
      // dash. The counters are members and are not reset per segment, which carries the pattern
      // round corners.
      on = (run_ % 2) == 0;
      if (++count_ >= (*runs_)[size_t(run_)]) {
        count_ = 0;
        run_ = (run_ + 1) % int(runs_->size());
      }
    }
    (on ? on_ : off_).Add(y, x, x + 1);
  }
  Region On() { return on_.Build(); }
  Region Off() { return off_.Build(); }

 private:
  const std::vector<int>* runs_;
  int run_ = 0, count_ = 0;
  SpanSet on_, off_;
};

void PaintPen(DC& dc, const Pen& pen, Region on, Region off) {
  const uint8_t rop = Rop2ToRop3(dc.st.rop2);
  PaintRegion(dc, on, RealizeColor(pen.color, dc), rop);
  if (dc.st.bkMode == OPAQUE && !off.Empty())
    PaintRegion(dc, off, RealizeColor(dc.st.bkColor, dc), rop);
}

std::vector<FPoint> Offset(const std::vector<POINT>& pts, double o) {
  std::vector<FPoint> f;
  f.reserve(pts.size());
  for (POINT p : pts) f.push_back(FPoint{p.x + o, p.y + o});
  return f;
}

// Draws a path of device points with the pen; returns the pen's pixels.
Region DrawPath(DC& dc, const Pen& pen, const std::vector<POINT>& pts, bool closed) {
  if (pen.null || pts.empty()) return Region();
  Region on, off;
  if (pen.width > 1) {
    // A wide stroke has no gaps, so off stays empty on this branch.
    on = Stroke(Offset(pts, PathOffset(pen.width)), closed, pen.width, ClipLimit(dc));
  } else {
    // A line between two points stays within their rows, so the extent of the points bounds all
    // the rows needed. The bottom is passed plus one because the range is half open.
    int top = pts[0].y, bottom = pts[0].y;
    for (POINT p : pts) {
      top = std::min(top, p.y);
      bottom = std::max(bottom, p.y);
    }
    StyledPath sp(pen, top, bottom + 1);
    for (size_t i = 0; i + 1 < pts.size(); ++i) sp.Segment(pts[i], pts[i + 1]);
    if (closed && pts.size() > 1) sp.Segment(pts.back(), pts[0]);
    on = sp.On();
    off = sp.Off();
  }
  // The union has to be taken before PaintPen, since both regions are moved from in that call.
  Region all = Region::Combine(on, off, RGN_OR);
  PaintPen(dc, pen, std::move(on), std::move(off));
  return all;
}

std::vector<POINT> ToDevice(const DC& dc, const POINT* p, int n) {
  std::vector<POINT> v;
  // A negative count must not reach the size_t cast, where it would turn into an enormous
  // reservation. The loop then adds nothing.
  v.reserve(size_t(std::max(n, 0)));
  for (int i = 0; i < n; ++i) v.push_back(LPtoDPPoint(dc.st, p[i]));
  return v;
}

// Rectangle, RoundRect and Ellipse: the box in device coordinates, the
// corner ellipse (the whole box for an ellipse).
void DrawFigure(DC& dc, RECT box, int ew, int eh, bool ellipse) {
  Pen pen = CurrentPen(dc);
  Pattern brush = CurrentBrush(dc);
  const uint8_t rop = Rop2ToRop3(dc.st.rop2);
  if (box.right - box.left <= 0 || box.bottom - box.top <= 0) return;
  if (pen.null) {
    // Without a pen the figure is one pixel smaller: the pen's place on
    // the right and bottom stays empty.
    RECT in{box.left, box.top, box.right - 1, box.bottom - 1};
    if (ellipse) ew = in.right - in.left, eh = in.bottom - in.top;
    if (!brush.null) PaintRegion(dc, RoundRectFill(in, ew, eh, ClipLimit(dc)), brush, rop);
    return;
  }
  if (pen.style == PS_INSIDEFRAME && pen.width > 1) {
    int k = pen.width / 2;
    box = RECT{box.left + k, box.top + k, box.right - k, box.bottom - k};
    if (box.right <= box.left) box.right = box.left + 1;
    if (box.bottom <= box.top) box.bottom = box.top + 1;
  }
  if (ellipse) ew = box.right - box.left, eh = box.bottom - box.top;
  const Limit lim = ClipLimit(dc);
  Region outline, interior;
  if (pen.width > 1) {
    std::vector<FPoint> path = RoundRectPath(box, ew, eh, pen.width);
    outline = Stroke(path, true, pen.width, lim);
    interior = Region::Combine(PolygonFill({path}, false, lim), outline, RGN_DIFF);
    if (!brush.null) PaintRegion(dc, interior, brush, rop);
    PaintPen(dc, pen, outline, Region());
    return;
  }
  Region fill = RoundRectFill(box, ew, eh, lim);
  if (!Styled(pen)) {
    outline = Boundary(fill);
    interior = Region::Combine(fill, outline, RGN_DIFF);
    if (!brush.null) PaintRegion(dc, interior, brush, rop);
    PaintPen(dc, pen, outline, Region());
    return;
  }
  // A styled outline needs its pixels in order: walk the figure's edge.
  std::vector<POINT> pts;
  if (ew < 2 || eh < 2) {
    pts = {{box.left, box.top},
           {box.right - 1, box.top},
           {box.right - 1, box.bottom - 1},
           {box.left, box.bottom - 1}};
  } else {
    for (FPoint p : RoundRectPath(box, ew, eh, 1)) {
      POINT q{int(std::floor(p.x)), int(std::floor(p.y))};
      if (pts.empty() || pts.back().x != q.x || pts.back().y != q.y) pts.push_back(q);
    }
  }
  Region drawn = DrawPath(dc, pen, pts, true);
  (void)drawn;
  if (!brush.null) PaintRegion(dc, Region::Combine(fill, Boundary(fill), RGN_DIFF), brush, rop);
}

}  // namespace

DWORD MoveTo(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) {
    // Metafile records take their parameters last to first, so y comes before x, each cut to 16
    // bits. The recording DC's position is not updated here, and 0 is returned.
    MetaRecord(*dc, META_MOVETO, {WORD(y), WORD(x)});
    return 0;
  }
  // Packs x into the low word and y into the high word, so (10, 3) returns 0x0003000A.
  DWORD old = DWORD(MAKELONG(dc->st.pos.x, dc->st.pos.y));
  dc->st.pos = POINT{x, y};
  return old;
}

DWORD GetCurrentPosition(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  return dc ? DWORD(MAKELONG(dc->st.pos.x, dc->st.pos.y)) : 0;
}

BOOL LineTo(HDC hdc, int x, int y) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRecord(*dc, META_LINETO, {WORD(y), WORD(x)});
  if (!dc->surface) return FALSE;
  // Both ends are mapped before the position is overwritten, since the old position is the start
  // of the line. It is stored in logical units, so a later mapping change also affects where the
  // next line starts.
  POINT a = LPtoDPPoint(dc->st, dc->st.pos), b = LPtoDPPoint(dc->st, POINT{x, y});
  dc->st.pos = POINT{x, y};
  DrawPath(*dc, CurrentPen(*dc), {a, b}, false);
  return TRUE;
}

// Draws separately from the current position: it neither starts there nor moves it.
BOOL Polyline(HDC hdc, const POINT* lpPoints, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || nCount < 2 || !lpPoints) return FALSE;
  if (dc->meta) return MetaPoly(*dc, META_POLYLINE, lpPoints, nCount);
  if (!dc->surface) return FALSE;
  DrawPath(*dc, CurrentPen(*dc), ToDevice(*dc, lpPoints, nCount), false);
  return TRUE;
}

namespace {

BOOL DrawPolygons(HDC hdc, const POINT* pts, const int* counts, int n) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !pts || !counts || n < 1) return FALSE;
  if (!dc->surface) return FALSE;
  Pen pen = CurrentPen(*dc);
  Pattern brush = CurrentBrush(*dc);
  const uint8_t rop = Rop2ToRop3(dc->st.rop2);
  const bool winding = dc->st.polyFillMode == WINDING;
  std::vector<std::vector<POINT>> polys;
  int total = 0;
  for (int i = 0; i < n; ++i) {
    if (counts[i] < 0) return FALSE;
    polys.push_back(ToDevice(*dc, pts + total, counts[i]));
    total += counts[i];
  }
  // The outline first as a set, so that the fill leaves its pixels alone
  // and each pixel is drawn once.
  const Limit lim = ClipLimit(*dc);
  Region outline;
  if (!pen.null) {
    for (auto& p : polys) {
      if (p.size() < 2) continue;
      if (pen.width > 1)
        outline = Region::Combine(
            outline, Stroke(Offset(p, PathOffset(pen.width)), true, pen.width, lim), RGN_OR);
      else
        outline = Region::Combine(outline, ThinPath(p, true, lim), RGN_OR);
    }
  }
  if (!brush.null) {
    std::vector<std::vector<FPoint>> fp;
    for (auto& p : polys)
      if (p.size() >= 3) fp.push_back(Offset(p, 0.0));
    Region fill = PolygonFill(fp, winding, lim);
    if (!pen.null) fill = Region::Combine(fill, outline, RGN_DIFF);
    PaintRegion(*dc, fill, brush, rop);
  }
  if (!pen.null) {
    if (Styled(pen)) {
      for (auto& p : polys)
        if (p.size() >= 2) DrawPath(*dc, pen, p, true);
    } else {
      PaintPen(*dc, pen, outline, Region());
    }
  }
  return TRUE;
}

}  // namespace

BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || nCount < 2 || !lpPoints) return FALSE;
  if (dc->meta) return MetaPoly(*dc, META_POLYGON, lpPoints, nCount);
  return DrawPolygons(hdc, lpPoints, &nCount, 1);
}

BOOL PolyPolygon(HDC hdc, const POINT* lpPoints, const int* lpPolyCounts, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaPolyPolygon(*dc, lpPoints, lpPolyCounts, nCount);
  return DrawPolygons(hdc, lpPoints, lpPolyCounts, nCount);
}

BOOL Rectangle(HDC hdc, int x1, int y1, int x2, int y2) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRecord(*dc, META_RECTANGLE, {WORD(y2), WORD(x2), WORD(y1), WORD(x1)});
  if (!dc->surface) return FALSE;
  DrawFigure(*dc, LPtoDPRect(dc->st, x1, y1, x2, y2), 0, 0, false);
  return TRUE;
}

BOOL RoundRect(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta)
    return MetaRecord(*dc, META_ROUNDRECT,
                      {WORD(y3), WORD(x3), WORD(y2), WORD(x2), WORD(y1), WORD(x1)});
  if (!dc->surface) return FALSE;
  RECT c = LPtoDPRect(dc->st, 0, 0, x3, y3);
  DrawFigure(*dc, LPtoDPRect(dc->st, x1, y1, x2, y2), c.right - c.left, c.bottom - c.top, false);
  return TRUE;
}

BOOL Ellipse(HDC hdc, int x1, int y1, int x2, int y2) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRecord(*dc, META_ELLIPSE, {WORD(y2), WORD(x2), WORD(y1), WORD(x1)});
  if (!dc->surface) return FALSE;
  // The zero corner sizes are placeholders; DrawFigure replaces them with the box's own size for
  // an ellipse.
  DrawFigure(*dc, LPtoDPRect(dc->st, x1, y1, x2, y2), 0, 0, true);
  return TRUE;
}
