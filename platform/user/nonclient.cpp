// The non-client area: frame, caption, buttons, menu bar and scroll bars;
// its geometry, hit testing and painting in the Windows 3.0 look.
#include <algorithm>

#include "gdi.h"
#include "user/internal.h"
#include "user/look.h"
#include "user/scrollbar.h"

namespace platform::user {
namespace {

int W(const Window* w) { return RectWidth(w->rect); }
int H(const Window* w) { return RectHeight(w->rect); }

// The top of what lies under the caption (window coordinates).
int BelowCaption(const Window* w) {
  // The caption height counts one row shared with the frame's inner line, hence the minus 1. With
  // f.y 4 and SM_CYCAPTION 20 the result is 23: the caption fills rows 4 to 21, its separating
  // line is row 22, and the menu bar or client area starts at 23.
  POINT f = FrameSize(w);
  if (!HasCaption(w)) return f.y;
  return f.y - 1 + GetSystemMetrics(SM_CYCAPTION);
}

// All rectangles are in window coordinates. A part the window does not have stays all zero, which
// callers test with RectEmpty.
struct Layout {
  RECT client;  // window coordinates
  RECT vbar, hbar, sizeBox;
  RECT menu;
};

// Works inwards from the outer size: frame, caption, menu bar, then scroll bars, and what remains
// is the client area. The size is a parameter, not read from w->rect, so that NcCalcClient can lay
// out a rectangle the window does not have yet.
Layout Compute(Window* w, int width, int height) {
  Layout l{};
  if (Iconic(w)) {
    l.client = RECT{0, 0, width, height};
    return l;
  }
  POINT f = FrameSize(w);
  RECT c{f.x, BelowCaption(w), width - f.x, height - f.y};
  if (HasMenuBar(w)) {
    int mh = MenuBarHeight(w, std::max(0, width - 2 * f.x));
    // The last of the mh rows is left out of the menu rectangle: NcPaint draws the separating line
    // there, at l.menu.bottom.
    l.menu = RECT{f.x, c.top, width - f.x, c.top + mh - 1};
    c.top += mh;
  }
  // True when a frame, caption or menu bar ends in a line just above the client area. The vertical
  // bar then starts one row higher, so that its top edge falls on that line instead of doubling
  // it.
  bool lineAbove = f.y > 0 || HasCaption(w) || HasMenuBar(w);
  int cxv = GetSystemMetrics(SM_CXVSCROLL), cyh = GetSystemMetrics(SM_CYHSCROLL);
  bool v = w->style & WS_VSCROLL, h = w->style & WS_HSCROLL;
  if (v) {
    // With a frame, the bar also covers the frame's inner line. For width 200, f.x 4 and a 17
    // pixel bar, right is 197 and the client ends at 180, so the bar takes columns 180 to 196, and
    // 196 is the inner line.
    int right = f.x > 0 ? width - f.x + 1 : width;
    c.right = right - cxv;
    l.vbar = RECT{c.right, c.top - (lineAbove ? 1 : 0), right, 0};
  }
  if (h) {
    int bottom = f.y > 0 ? height - f.y + 1 : height;
    c.bottom = bottom - cyh;
    l.hbar = RECT{c.left - (f.x > 0 ? 1 : 0), c.bottom, 0, bottom};
  }
  // These ends wait until both bars are placed, because each depends on the other. Where both
  // exist, each runs one pixel past the client edge to meet the other's border line, and the size
  // box starts just after that pixel.
  if (v) l.vbar.bottom = h ? c.bottom + 1 : (f.y > 0 ? height - f.y + 1 : height);
  if (h) l.hbar.right = v ? c.right + 1 : (f.x > 0 ? width - f.x + 1 : width);
  if (v && h) l.sizeBox = RECT{c.right + 1, c.bottom + 1, l.vbar.right, l.hbar.bottom};
  // A window smaller than its own frame and bars would give a negative client size; it is cut to
  // zero here, while the bar rectangles keep the values computed above.
  if (c.right < c.left) c.right = c.left;
  if (c.bottom < c.top) c.bottom = c.top;
  l.client = c;
  return l;
}

COLORREF Frame() { return GetSysColor(COLOR_WINDOWFRAME); }

void HLine(HDC hdc, int x0, int x1, int y, COLORREF c) {
  FillColor(hdc, RECT{x0, y, x1, y + 1}, c);
}
void VLine(HDC hdc, int x, int y0, int y1, COLORREF c) {
  FillColor(hdc, RECT{x, y0, x + 1, y1}, c);
}

void DrawSysMenuBox(HDC hdc, const RECT& box) {
  // A grey box with the bar that stands for the space key.
  FillSys(hdc, RECT{box.left, box.top, box.right - 1, box.bottom}, COLOR_BTNFACE);
  VLine(hdc, box.right - 1, box.top, box.bottom, Frame());
  int bw = RectWidth(box) - 1;
  // The bar takes two thirds of the face but at least 5 pixels. A box 18 wide has a 17 pixel face,
  // so the bar is 11 wide and starts 3 pixels in.
  int barW = std::max(5, bw * 2 / 3), barH = 3;
  int x = box.left + (bw - barW) / 2, y = box.top + RectHeight(box) / 2 - 1;
  // Painted back to front: the shadow one pixel down and right, the bar over it in the frame
  // colour, then the highlight inside, which leaves a one pixel outline.
  FillColor(hdc, RECT{x + 1, y + 1, x + barW + 1, y + barH + 1}, GetSysColor(COLOR_BTNSHADOW));
  FillColor(hdc, RECT{x, y, x + barW, y + barH}, Frame());
  FillColor(hdc, RECT{x + 1, y + 1, x + barW - 1, y + barH - 1}, GetSysColor(COLOR_BTNHIGHLIGHT));
}

void DrawCaptionButton(HDC hdc, const RECT& box, int kind, bool pressed) {
  // kind 0: minimise, 1: maximise, 2: restore. The separator line is at the left.
  VLine(hdc, box.left, box.top, box.bottom, Frame());
  RECT face{box.left + 1, box.top, box.right, box.bottom};
  Face3D(hdc, face, pressed);
  // The arrow moves one pixel down and right with the pressed face.
  RECT a = pressed ? RectOffset(face, 1, 1) : face;
  COLORREF c = GetSysColor(COLOR_BTNTEXT);
  if (kind == 0) {
    DrawArrow(hdc, a, Arrow::Down, c);
  } else if (kind == 1) {
    DrawArrow(hdc, a, Arrow::Up, c);
  } else {
    // The two arrows get slightly overlapping halves. At height 18 the upper one has rows 1 to 9
    // and the lower one rows 8 to 16.
    int hh = RectHeight(a) / 2;
    DrawArrow(hdc, RECT{a.left, a.top + 1, a.right, a.top + hh + 1}, Arrow::Up, c);
    DrawArrow(hdc, RECT{a.left, a.top + hh - 1, a.right, a.bottom - 1}, Arrow::Down, c);
  }
}

}  // namespace

bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION && !Iconic(w); }
bool HasThickFrame(const Window* w) { return (w->style & WS_THICKFRAME) && !Iconic(w); }
bool HasDlgFrame(const Window* w) {
  if (HasThickFrame(w) || Iconic(w)) return false;
  return (w->exStyle & WS_EX_DLGMODALFRAME) ||
         (w->style & (WS_DLGFRAME | WS_BORDER)) == WS_DLGFRAME;
}
bool HasMenuBar(const Window* w) { return !w->IsChild() && w->menu && !Iconic(w); }

POINT FrameSize(const Window* w) {
  if (Iconic(w)) return POINT{0, 0};
  if (HasThickFrame(w)) return POINT{GetSystemMetrics(SM_CXFRAME), GetSystemMetrics(SM_CYFRAME)};
  if (HasDlgFrame(w))
    return POINT{GetSystemMetrics(SM_CXDLGFRAME), GetSystemMetrics(SM_CYDLGFRAME)};
  if (w->style & WS_BORDER) return POINT{1, 1};
  return POINT{0, 0};
}

// The window procedure has the say: WM_NCCALCSIZE carries the window rectangle in and the client
// rectangle out through the same RECT. Without a procedure, or once the window is dead, the
// standard layout is used directly. The result is in the coordinates of r.
RECT NcCalcClient(Window* w, const RECT& r) {
  RECT rr = r;
  if (w->proc && !w->dead)
    Send(w, WM_NCCALCSIZE, 0, LPARAM(&rr));
  else {
    Layout l = Compute(w, RectWidth(r), RectHeight(r));
    rr = RectOffset(l.client, r.left, r.top);
  }
  return rr;
}

// DefWindowProc's WM_NCCALCSIZE.
void DefNcCalcSize(Window* w, RECT* r) {
  Layout l = Compute(w, RectWidth(*r), RectHeight(*r));
  *r = RectOffset(l.client, r->left, r->top);
}

// The bottom leaves out the separating line, which NcPaint draws at cap.bottom. The box rectangles
// below are cut from this one, so they are empty whenever there is no caption.
RECT CaptionRect(Window* w) {
  if (!HasCaption(w)) return RECT{0, 0, 0, 0};
  POINT f = FrameSize(w);
  return RECT{f.x, f.y, W(w) - f.x, f.y - 1 + GetSystemMetrics(SM_CYCAPTION) - 1};
}

RECT SysMenuBoxRect(Window* w) {
  RECT c = CaptionRect(w);
  if (RectEmpty(c) || !(w->style & WS_SYSMENU)) return RECT{0, 0, 0, 0};
  return RECT{c.left, c.top, c.left + GetSystemMetrics(SM_CXSIZE), c.bottom};
}

RECT MaxBoxRect(Window* w) {
  RECT c = CaptionRect(w);
  if (RectEmpty(c) || !(w->style & WS_MAXIMIZEBOX)) return RECT{0, 0, 0, 0};
  return RECT{c.right - GetSystemMetrics(SM_CXSIZE), c.top, c.right, c.bottom};
}

RECT MinBoxRect(Window* w) {
  RECT c = CaptionRect(w);
  if (RectEmpty(c) || !(w->style & WS_MINIMIZEBOX)) return RECT{0, 0, 0, 0};
  // The minimise box sits left of the maximise box, or takes its place when there is none. With
  // c.right 196 and SM_CXSIZE 18 it spans 160 to 178 in the first case and 178 to 196 in the
  // second.
  int right = (w->style & WS_MAXIMIZEBOX) ? c.right - GetSystemMetrics(SM_CXSIZE) : c.right;
  return RECT{right - GetSystemMetrics(SM_CXSIZE), c.top, right, c.bottom};
}

RECT MenuBarRect(Window* w) {
  if (!HasMenuBar(w)) return RECT{0, 0, 0, 0};
  return Compute(w, W(w), H(w)).menu;
}

bool ScrollBarShown(const Window* w, int bar) {
  if (Iconic(w)) return false;
  return w->style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL);
}

RECT ScrollBarRect(Window* w, int bar) {
  if (!ScrollBarShown(w, bar)) return RECT{0, 0, 0, 0};
  Layout l = Compute(w, W(w), H(w));
  return bar == SB_VERT ? l.vbar : l.hbar;
}

bool IsActiveFrame(const Window* w) { return w->ncActive; }

// The point s is in screen coordinates and is made relative to the window before the tests. Their
// order matters, because scroll bars and size box overlap the frame's inner line: they are asked
// first, so the shared pixels belong to them and not to the frame.
LRESULT NcHitTest(Window* w, POINT s) {
  RECT wr = WindowRectOnScreen(w);
  if (!RectContains(wr, s.x, s.y)) return HTNOWHERE;
  if (Iconic(w)) return HTCAPTION;
  POINT p{s.x - wr.left, s.y - wr.top};
  Layout l = Compute(w, W(w), H(w));
  if (RectContains(l.client, p.x, p.y)) return HTCLIENT;
  if (RectContains(l.sizeBox, p.x, p.y)) return HasThickFrame(w) ? HTSIZE : HTNOWHERE;
  if (RectContains(l.vbar, p.x, p.y)) return HTVSCROLL;
  if (RectContains(l.hbar, p.x, p.y)) return HTHSCROLL;
  POINT f = FrameSize(w);
  int width = W(w), height = H(w);
  bool inFrame = p.x < f.x || p.y < f.y || p.x >= width - f.x || p.y >= height - f.y;
  if (inFrame) {
    if (!HasThickFrame(w)) return HTBORDER;
    // The corner zones reach the same distance along both axes. With SM_CXSIZE 18 and f.x 4 it is
    // 22 pixels, so a point in the top band at x 21 sizes diagonally and one at x 22 sizes only
    // upwards.
    int corner = GetSystemMetrics(SM_CXSIZE) + f.x;
    bool left = p.x < corner, right = p.x >= width - corner;
    bool top = p.y < corner, bottom = p.y >= height - corner;
    if (p.y < f.y) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (p.y >= height - f.y) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (p.x < f.x) return top ? HTTOPLEFT : bottom ? HTBOTTOMLEFT : HTLEFT;
    return top ? HTTOPRIGHT : bottom ? HTBOTTOMRIGHT : HTRIGHT;
  }
  // BelowCaption takes in the separating line, which the box rectangles leave out, so a hit on
  // that line counts as caption.
  if (HasCaption(w) && p.y < BelowCaption(w)) {
    if (RectContains(SysMenuBoxRect(w), p.x, p.y)) return HTSYSMENU;
    if (RectContains(MinBoxRect(w), p.x, p.y)) return HTREDUCE;
    if (RectContains(MaxBoxRect(w), p.x, p.y)) return HTZOOM;
    return HTCAPTION;
  }
  // The extra row is the line under the menu bar.
  if (RectContains(RECT{l.menu.left, l.menu.top, l.menu.right, l.menu.bottom + 1}, p.x, p.y))
    return HTMENU;
  return HTNOWHERE;
}

// pressedHit is a hit test code: HTREDUCE or HTZOOM shows that button pressed, and another value,
// such as HTNOWHERE from NcPaint, shows both released.
void DrawCaptionButtons(Window* w, HDC hdc, int pressedHit) {
  RECT mn = MinBoxRect(w), mx = MaxBoxRect(w);
  if (!RectEmpty(mn)) DrawCaptionButton(hdc, mn, 0, pressedHit == HTREDUCE);
  if (!RectEmpty(mx))
    DrawCaptionButton(hdc, mx, (w->style & WS_MAXIMIZE) ? 2 : 1, pressedHit == HTZOOM);
}

// The parts are painted from the frame inwards. The scroll bars come after the frame because they
// cover its inner line.
void NcPaint(Window* w, bool active) {
  if (!Visible(w) || Iconic(w)) return;
  HDC hdc = MakeFrameDC(w);
  if (!hdc) return;
  int width = W(w), height = H(w);
  POINT f = FrameSize(w);
  COLORREF frame = Frame();
  if (HasThickFrame(w)) {
    FrameColor(hdc, RECT{0, 0, width, height}, frame);
    int band = active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER;
    // The band fills the rings between the two frame lines. With f.x 4 the outer line is ring 0,
    // the band rings 1 and 2, and the inner line ring 3.
    for (int i = 1; i < f.x - 1; ++i) {
      RECT r{i, i, width - i, height - i};
      HBRUSH b = SysColorBrush(band);
      FrameRect(hdc, &r, b);
    }
    FrameColor(hdc, RECT{f.x - 1, f.y - 1, width - f.x + 1, height - f.y + 1}, frame);
    // The notches that mark where the corners size both ways.
    int corner = GetSystemMetrics(SM_CXSIZE) + f.x;
    // Each notch lies on the first pixel past a corner zone of NcHitTest, which computes corner
    // with the same formula; change both together.
    HLine(hdc, 0, f.x, corner, frame);
    HLine(hdc, width - f.x, width, corner, frame);
    HLine(hdc, 0, f.x, height - corner - 1, frame);
    HLine(hdc, width - f.x, width, height - corner - 1, frame);
    VLine(hdc, corner, 0, f.y, frame);
    VLine(hdc, width - corner - 1, 0, f.y, frame);
    VLine(hdc, corner, height - f.y, height, frame);
    VLine(hdc, width - corner - 1, height - f.y, height, frame);
  } else if (HasDlgFrame(w)) {
    FrameColor(hdc, RECT{0, 0, width, height}, frame);
    int band = active ? COLOR_ACTIVECAPTION : COLOR_INACTIVEBORDER;
    for (int i = 1; i < f.x - 1; ++i) {
      RECT r{i, i, width - i, height - i};
      FrameRect(hdc, &r, SysColorBrush(band));
    }
    FrameColor(hdc, RECT{f.x - 1, f.y - 1, width - f.x + 1, height - f.y + 1}, frame);
  } else if (w->style & WS_BORDER) {
    FrameColor(hdc, RECT{0, 0, width, height}, frame);
  }
  if (HasCaption(w)) {
    RECT cap = CaptionRect(w);
    FillSys(hdc, cap, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
    HLine(hdc, f.x, width - f.x, cap.bottom, frame);
    RECT sys = SysMenuBoxRect(w);
    if (!RectEmpty(sys)) DrawSysMenuBox(hdc, sys);
    DrawCaptionButtons(w, hdc, HTNOWHERE);
    int left = RectEmpty(sys) ? cap.left : sys.right;
    RECT mn = MinBoxRect(w), mx = MaxBoxRect(w);
    // The title ends at the leftmost button present, or at the caption's edge.
    int right = !RectEmpty(mn) ? mn.left : !RectEmpty(mx) ? mx.left : cap.right;
    if (!w->text.empty() && right > left) {
      int tw = LabelWidth(hdc, w->text.c_str(), int(w->text.size()), true);
      // Centred in the free space: from 22 to 160 a text 100 wide starts at 41. A text too wide
      // starts at left and is clipped at the right.
      int x = left + std::max(0, (right - left - tw) / 2);
      int y = cap.top + (RectHeight(cap) - SystemFontHeight()) / 2;
      // The clip must be undone before the menu bar and scroll bars are drawn with the same DC, as
      // they lie outside the caption.
      SaveDC(hdc);
      IntersectClipRect(hdc, left + 1, cap.top, right - 1, cap.bottom);
      DrawLabel(hdc, x, y, w->text.c_str(), int(w->text.size()),
                GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT), true);
      RestoreDC(hdc, -1);
    }
  }
  Layout l = Compute(w, width, height);
  if (HasMenuBar(w) && !RectEmpty(l.menu)) {
    DrawMenuBarInto(w, hdc, l.menu);
    HLine(hdc, l.menu.left, l.menu.right, l.menu.bottom, frame);
  }
  bool enabled = !(w->style & WS_DISABLED);
  if (ScrollBarShown(w, SB_VERT))
    DrawScrollBar(hdc, l.vbar, true, w->vbar.min, w->vbar.max, w->vbar.pos, SbPart::None, enabled);
  if (ScrollBarShown(w, SB_HORZ))
    DrawScrollBar(hdc, l.hbar, false, w->hbar.min, w->hbar.max, w->hbar.pos, SbPart::None, enabled);
  if (!RectEmpty(l.sizeBox)) FillSys(hdc, l.sizeBox, COLOR_BTNFACE);
  ReleaseDC(w->hwnd, hdc);
}

// Goes straight to NcPaint instead of sending WM_NCPAINT, so the window procedure is not asked.
void RedrawFrame(Window* w) {
  if (Visible(w)) NcPaint(w, w->ncActive);
}

}  // namespace platform::user
