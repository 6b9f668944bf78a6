// Laying out and drawing menu bars and pop-up menus.
#include <algorithm>

#include "gdi.h"
#include "user/internal.h"
#include "user/look.h"
#include "user/menu.h"

namespace platform::user {
namespace {

int Pad() { return SystemFontAvgWidth(); }
// One less than the metric because LayoutBar adds a pixel for the line under the bar; a bar of one
// row is then exactly SM_CYMENU high.
int BarRowHeight() { return GetSystemMetrics(SM_CYMENU) - 1; }
int PopupItemHeight() { return SystemFontHeight() + 2; }
// A font height of 16 gives items of 18 and separators of 9 pixels.
int SeparatorHeight() { return std::max(6, PopupItemHeight() / 2); }
int CheckWidth() { return SystemFontAvgWidth() * 2; }

int TextWidth(HDC hdc, const std::string& s) {
  return s.empty() ? 0 : LabelWidth(hdc, s.c_str(), int(s.size()), false);
}

// Width of the bitmap or the label, without padding. The shortcut is left out, as bars do not show
// it and LayoutPopup measures it for the column as a whole.
int ItemWidth(HDC hdc, const MenuItem& it) {
  if (it.flags & MF_BITMAP) {
    BITMAP bm{};
    if (it.bitmap && GetObject(it.bitmap, sizeof bm, &bm)) return bm.bmWidth;
    return 0;
  }
  std::string label, shortcut;
  SplitItemText(it.text, &label, &shortcut);
  return TextWidth(hdc, label);
}

void DrawItemText(HDC hdc, const MenuItem& it, const RECT& r, int x, bool selected, bool bar) {
  COLORREF text = GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
  // Gray is applied last and so wins over the highlight colour.
  if (it.flags & MF_GRAYED) text = GetSysColor(COLOR_GRAYTEXT);
  if (it.flags & MF_BITMAP) {
    if (!it.bitmap) return;
    HDC mem = CreateCompatibleDC(hdc);
    HGDIOBJ old = SelectObject(mem, HGDIOBJ(it.bitmap));
    BITMAP bm{};
    GetObject(it.bitmap, sizeof bm, &bm);
    BitBlt(hdc, x, r.top + (RectHeight(r) - bm.bmHeight) / 2, bm.bmWidth, bm.bmHeight, mem, 0, 0,
           selected ? NOTSRCCOPY : SRCCOPY);
    // The bitmap is taken out of the memory DC before that DC is deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    return;
  }
  std::string label, shortcut;
  SplitItemText(it.text, &label, &shortcut);
  int y = r.top + (RectHeight(r) - SystemFontHeight()) / 2;
  DrawLabel(hdc, x, y, label.c_str(), int(label.size()), text, false);
  if (!shortcut.empty() && !bar) {
    // Shortcuts end one pad before the item's right edge, which lines them up on the right within
    // a column.
    int sw = TextWidth(hdc, shortcut);
    DrawLabel(hdc, r.right - Pad() - sw, y, shortcut.c_str(), int(shortcut.size()), text, false);
  }
}

}  // namespace

int LayoutBar(Menu* m, HDC hdc, int x0, int y0, int width) {
  int rowH = BarRowHeight();
  int x = x0, y = y0;
  int right = x0 + width;
  size_t rowStart = 0;
  auto finishRow = [&](size_t end) {
    // Items from an MF_HELP item on stand at the right end of their row.
    size_t help = end;
    for (size_t i = rowStart; i < end; ++i)
      if (m->items[i].flags & MF_HELP) {
        help = i;
        break;
      }
    if (help < end) {
      int shift = right - m->items[end - 1].rect.right;
      if (shift > 0)
        for (size_t i = help; i < end; ++i)
          m->items[i].rect = RectOffset(m->items[i].rect, shift, 0);
    }
  };
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    int w = ItemWidth(hdc, it) + 2 * Pad();
    bool brk = i > 0 && (it.flags & (MF_MENUBARBREAK | MF_MENUBREAK));
    if (brk || (x + w > right && x > x0)) {
      finishRow(i);
      rowStart = i;
      x = x0;
      y += rowH;
    }
    it.rect = RECT{x, y, x + w, y + rowH};
    x += w;
  }
  finishRow(m->items.size());
  return (y - y0) + rowH + 1;
}

// Works in two passes: the items are first cut into columns, then each column is measured and its
// items placed at a common width.
void LayoutPopup(Menu* m, HDC hdc) {
  int pad = Pad();
  struct Column {
    size_t first, last;  // [first, last)
    bool bar;            // a line on its left
  };
  std::vector<Column> cols;
  size_t start = 0;
  for (size_t i = 0; i <= m->items.size(); ++i) {
    bool end = i == m->items.size();
    // The loop runs one past the last item to close the final column. A break flag on the item
    // that starts the current column is ignored, so no empty column arises.
    if (!end && !(i > start && (m->items[i].flags & (MF_MENUBARBREAK | MF_MENUBREAK)))) continue;
    bool bar = start < m->items.size() && start > 0 && (m->items[start].flags & MF_MENUBARBREAK);
    cols.push_back(Column{start, i, bar});
    start = i;
  }
  int x = 1, height = 0;
  for (const Column& c : cols) {
    if (c.bar) x += 2;  // the line between columns, and a pixel of room
    int labelW = 0, shortW = 0;
    for (size_t i = c.first; i < c.last; ++i) {
      const MenuItem& it = m->items[i];
      // Separators do not affect the width, but get a rectangle as wide as the column below.
      if (it.IsSeparator()) continue;
      std::string label, shortcut;
      SplitItemText(it.text, &label, &shortcut);
      labelW = std::max(labelW, ItemWidth(hdc, it));
      shortW = std::max(shortW, TextWidth(hdc, shortcut));
    }
    // With an average character of 8, a label of 40 and a shortcut of 48: 16 + 40 + (16 + 48) + 16
    // = 136. Without shortcuts in the column the middle part falls away.
    int w = CheckWidth() + labelW + (shortW ? 2 * pad + shortW : 0) + 2 * pad;
    int y = 1;
    for (size_t i = c.first; i < c.last; ++i) {
      MenuItem& it = m->items[i];
      int h = it.IsSeparator() ? SeparatorHeight() : PopupItemHeight();
      it.rect = RECT{x, y, x + w, y + h};
      y += h;
    }
    height = std::max(height, y);
    x += w;
  }
  if (cols.empty()) height = 1;
  // Layout began at 1 to leave room for the border; the added pixel is the border on the far side.
  m->size = POINT{x + 1, height + 1};
}

// Needs the rectangles and size from LayoutPopup. The background and border are painted here as
// well, so the window needs no erasing or frame of its own.
void DrawPopupItems(Menu* m, HDC hdc, int selected) {
  FillSys(hdc, RECT{1, 1, m->size.x - 1, m->size.y - 1}, COLOR_MENU);
  FrameColor(hdc, RECT{0, 0, m->size.x, m->size.y}, GetSysColor(COLOR_WINDOWFRAME));
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (i > 0 && (it.flags & MF_MENUBARBREAK))
      FillColor(hdc, RECT{it.rect.left - 2, 1, it.rect.left - 1, m->size.y - 1},
                GetSysColor(COLOR_WINDOWFRAME));
    if (it.IsSeparator()) {
      int y = (it.rect.top + it.rect.bottom) / 2;
      FillColor(hdc, RECT{it.rect.left, y, it.rect.right, y + 1}, GetSysColor(COLOR_MENUTEXT));
      continue;
    }
    bool sel = int(i) == selected;
    if (sel) FillSys(hdc, it.rect, COLOR_HIGHLIGHT);
    COLORREF c = GetSysColor(sel ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
    if (it.flags & MF_GRAYED) c = GetSysColor(COLOR_GRAYTEXT);
    if (it.flags & MF_CHECKED)
      DrawCheckMark(hdc, it.rect.left + 3, it.rect.top, RectHeight(it.rect), c);
    DrawItemText(hdc, it, it.rect, it.rect.left + CheckWidth(), sel, false);
    if (it.IsPopup()) {
      // The arrow sits in a box as wide as the item is high, ending two pixels before the right
      // edge.
      int s = RectHeight(it.rect);
      DrawArrow(hdc, RECT{it.rect.right - s, it.rect.top, it.rect.right - 2, it.rect.bottom},
                Arrow::Right, c);
    }
  }
}

void DrawBarItem(Menu* m, HDC hdc, int index, bool selected) {
  if (index < 0 || size_t(index) >= m->items.size()) return;
  const MenuItem& it = m->items[size_t(index)];
  bool sel = selected || (it.flags & MF_HILITE);
  FillSys(hdc, it.rect, sel ? COLOR_HIGHLIGHT : COLOR_MENU);
  DrawItemText(hdc, it, it.rect, it.rect.left + Pad(), sel, true);
}

// Measures by really laying out the bar in a memory DC, which also leaves the item rectangles in
// window coordinates. Returns 0 when the window has no valid menu.
int MenuBarHeight(Window* w, int width) {
  Menu* m = MenuOf(w->menu);
  if (!m) return 0;
  HDC hdc = CreateCompatibleDC(HDC());
  POINT f = FrameSize(w);
  // A caption overlaps the frame by one pixel; without one the sum is simply f.y.
  int top = f.y - 1 + (HasCaption(w) ? GetSystemMetrics(SM_CYCAPTION) : 1);
  int h = LayoutBar(m, hdc, f.x, top, width);
  DeleteDC(hdc);
  return h;
}

void DrawMenuBarInto(Window* w, HDC hdc, const RECT& r) {
  Menu* m = MenuOf(w->menu);
  FillSys(hdc, r, COLOR_MENU);
  if (!m) return;
  // Laid out again for the origin of r, so that the items are drawn where this DC expects them.
  LayoutBar(m, hdc, r.left, r.top, RectWidth(r));
  for (size_t i = 0; i < m->items.size(); ++i) DrawBarItem(m, hdc, int(i), false);
}

}  // namespace platform::user
