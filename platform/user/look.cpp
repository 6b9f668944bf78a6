/*
 * Draws the basic shapes and labels of the look straight onto the caller's DC with solid brushes.
 * The rectangle fillers sit at the bottom: boxes and arrow buttons are built from them, while
 * triangles and ticks are painted as rows or columns one pixel thick. Brushes created here are
 * deleted in the same function, and the text routines put back the font, colours and background
 * mode they change, so a caller's DC keeps its state. Measuring and drawing text share one prefix
 * parser, which keeps their widths equal.
 */
#include "user/look.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "gdi.h"
#include "user/internal.h"

namespace platform::user {

void FillColor(HDC hdc, const RECT& r, COLORREF c) {
  if (RectEmpty(r)) return;
  HBRUSH b = CreateSolidBrush(c);
  FillRect(hdc, &r, b);
  DeleteObject(b);
}

void FillSys(HDC hdc, const RECT& r, int colorIndex) {
  if (RectEmpty(r)) return;
  // The brush comes from SysColorBrush and is not deleted here, unlike the one FillColor creates
  // for itself.
  FillRect(hdc, &r, SysColorBrush(colorIndex));
}

void FrameColor(HDC hdc, const RECT& r, COLORREF c) {
  if (RectEmpty(r)) return;
  HBRUSH b = CreateSolidBrush(c);
  FrameRect(hdc, &r, b);
  DeleteObject(b);
}

void Face3D(HDC hdc, const RECT& r, bool pressed) {
  FillSys(hdc, r, COLOR_BTNFACE);
  int w = RectWidth(r), h = RectHeight(r);
  // The face is already filled at this point; a box under two pixels either way just gets no
  // edges.
  if (w < 2 || h < 2) return;
  if (pressed) {
    FillSys(hdc, RECT{r.left, r.top, r.right, r.top + 1}, COLOR_BTNSHADOW);
    FillSys(hdc, RECT{r.left, r.top, r.left + 1, r.bottom}, COLOR_BTNSHADOW);
    return;
  }
  // The shadow is two pixels thick from 16 by 16 upward; a box of 16 by 15 gets one.
  int shadow = (w >= 16 && h >= 16) ? 2 : 1;
  // The highlight stops a pixel short of the right and bottom ends, leaving those corners to the
  // shadow.
  FillSys(hdc, RECT{r.left, r.top, r.right - 1, r.top + 1}, COLOR_BTNHIGHLIGHT);
  FillSys(hdc, RECT{r.left, r.top, r.left + 1, r.bottom - 1}, COLOR_BTNHIGHLIGHT);
  for (int i = 0; i < shadow; ++i) {
    // Line i starts i pixels further in, which cuts the corner where shadow meets highlight
    // diagonally.
    FillSys(hdc, RECT{r.left + i, r.bottom - 1 - i, r.right, r.bottom - i}, COLOR_BTNSHADOW);
    FillSys(hdc, RECT{r.right - 1 - i, r.top + i, r.right - i, r.bottom}, COLOR_BTNSHADOW);
  }
}

// The row count follows the shorter side: 16 by 16 gives 16 * 3 / 10 + 1 = 5 rows, 1 to 9 pixels
// wide. Up and Left grow from the tip; Down and Right count k down from n - 1 to start with the
// widest row.
void DrawArrow(HDC hdc, const RECT& r, Arrow dir, COLORREF c) {
  int w = RectWidth(r), h = RectHeight(r);
  int side = std::min(w, h);
  // A triangle of n rows: 1, 3, 5, ... pixels.
  int n = std::max(2, (side * 3) / 10 + 1);
  HBRUSH b = CreateSolidBrush(c);
  int cx = r.left + w / 2, cy = r.top + h / 2;
  for (int i = 0; i < n; ++i) {
    RECT row;
    switch (dir) {
      case Arrow::Up: {
        int y = cy - n / 2 + i;
        row = RECT{cx - i, y, cx + i + 1, y + 1};
        break;
      }
      case Arrow::Down: {
        int y = cy - n / 2 + i;
        int k = n - 1 - i;
        row = RECT{cx - k, y, cx + k + 1, y + 1};
        break;
      }
      case Arrow::Left: {
        int x = cx - n / 2 + i;
        row = RECT{x, cy - i, x + 1, cy + i + 1};
        break;
      }
      case Arrow::Right: {
        int x = cx - n / 2 + i;
        int k = n - 1 - i;
        row = RECT{x, cy - k, x + 1, cy + k + 1};
        break;
      }
    }
    FillRect(hdc, &row, b);
  }
  DeleteObject(b);
}

void DrawArrowButton(HDC hdc, const RECT& r, Arrow dir, bool pressed, bool enabled) {
  FrameColor(hdc, r, GetSysColor(COLOR_WINDOWFRAME));
  RECT in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  Face3D(hdc, in, pressed);
  RECT a = in;
  if (pressed) a = RectOffset(a, 1, 1);
  DrawArrow(hdc, a, dir, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
}

// Removes "&" marks and reports the index of the underlined character in the result, not in text.
// "E&xit" gives "Exit" and 1; "A&&B" gives "A&B" and -1. A lone "&" at the very end is kept.
static std::string StripPrefix(const char* text, int len, int* underline) {
  std::string out;
  *underline = -1;
  for (int i = 0; i < len; ++i) {
    if (text[i] == '&' && i + 1 < len) {
      ++i;
      if (text[i] != '&' && *underline < 0) *underline = int(out.size());
    }
    out.push_back(text[i]);
  }
  return out;
}

int LabelWidth(HDC hdc, const char* text, int len, bool noPrefix) {
  if (len < 0) len = int(strlen(text));
  HGDIOBJ old = SelectObject(hdc, HGDIOBJ(SystemFont()));
  int u;
  std::string s = noPrefix ? std::string(text, size_t(len)) : StripPrefix(text, len, &u);
  int w = LOWORD(GetTextExtent(hdc, s.c_str(), int(s.size())));
  SelectObject(hdc, old);
  return w;
}

int DrawLabel(HDC hdc, int x, int y, const char* text, int len, COLORREF color, bool noPrefix) {
  if (len < 0) len = int(strlen(text));
  int u = -1;
  std::string s = noPrefix ? std::string(text, size_t(len)) : StripPrefix(text, len, &u);
  HGDIOBJ old = SelectObject(hdc, HGDIOBJ(SystemFont()));
  int oldMode = SetBkMode(hdc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(hdc, color);
  TextOut(hdc, x, y, s.c_str(), int(s.size()));
  int w = LOWORD(GetTextExtent(hdc, s.c_str(), int(s.size())));
  if (u >= 0 && u < int(s.size())) {
    // With u at 0 nothing precedes the underlined character, so no text is measured.
    int ux = x + (u ? LOWORD(GetTextExtent(hdc, s.c_str(), u)) : 0);
    int uw = LOWORD(GetTextExtent(hdc, s.c_str() + u, 1));
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    int uy = y + tm.tmAscent + 1;
    FillColor(hdc, RECT{ux, uy, ux + uw, uy + 1}, color);
  }
  SetTextColor(hdc, oldColor);
  SetBkMode(hdc, oldMode);
  SelectObject(hdc, old);
  return w;
}

void DrawCheckMark(HDC hdc, int x, int y, int h, COLORREF c) {
  // The classic tick: a short stroke down to the right, a long one up.
  HBRUSH b = CreateSolidBrush(c);
  // For h = 16, s is 7 and the turning point lies at y + 10. The columns go down from y + 8 to y +
  // 10, then climb to y + 6.
  int s = std::max(7, h * 7 / 16);
  int bottom = y + h / 2 + s / 3;
  for (int i = 0; i < s; ++i) {
    int px = x + i;
    int py = i < s / 3 ? bottom - (s / 3 - i) : bottom - (i - s / 3);
    RECT r{px, py - 2, px + 1, py + 1};
    FillRect(hdc, &r, b);
  }
  DeleteObject(b);
}

}  // namespace platform::user
