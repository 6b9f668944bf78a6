// DrawText, tabbed text, focus rectangles and wsprintf.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "gdi.h"
#include "user/window.h"

using namespace platform;
using namespace platform::user;

namespace {

// Lays out, measures and paints text, draws the focus frame and formats strings. DrawText splits
// its input into raw lines, wraps them if asked, and turns each piece into one of these records
// through StripPrefix; then it either writes the size back or paints with Output. Extent and
// Output must advance over tabs in the same way, because the widths from Extent decide wrapping,
// alignment and the place of the underline. The two tabbed text functions depend on TabStop in the
// same manner. An underline of -1 means none; otherwise it is an index into text.
struct Line {
  std::string text;  // prefixes removed
  int underline = -1;
};

// tab is a width in pixels; zero or less means tabs are not expanded and the string is measured in
// one piece.
int Extent(HDC hdc, const std::string& s, int tab) {
  if (s.empty()) return 0;
  if (tab <= 0) return LOWORD(GetTextExtent(hdc, s.c_str(), int(s.size())));
  // Tabs go to the next multiple of the tab width.
  int x = 0;
  size_t start = 0;
  // The loop runs one past the end so that the last stretch of text is handled like one before a
  // tab, only without the jump.
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '\t') {
      if (i > start) x += LOWORD(GetTextExtent(hdc, s.c_str() + start, int(i - start)));
      // A tab always moves forward: with a width of 40, x=25 goes to 40 and x=40 goes to 80.
      if (i < s.size()) x = (x / tab + 1) * tab;
      start = i + 1;
    }
  }
  return x;
}

// Tab stops count from x, the start of the line, so centred and right-aligned lines keep the
// spacing Extent measured.
void Output(HDC hdc, int x, int y, const std::string& s, int tab) {
  if (tab <= 0) {
    TextOut(hdc, x, y, s.c_str(), int(s.size()));
    return;
  }
  int cx = 0;
  size_t start = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == '\t') {
      if (i > start) {
        TextOut(hdc, x + cx, y, s.c_str() + start, int(i - start));
        cx += LOWORD(GetTextExtent(hdc, s.c_str() + start, int(i - start)));
      }
      if (i < s.size()) cx = (cx / tab + 1) * tab;
      start = i + 1;
    }
  }
}

// "Save && E&xit" becomes "Save & Exit" with underline 8, the index of the x. Only the first
// mnemonic is kept, and a single "&" at the very end is dropped.
Line StripPrefix(const std::string& s, bool noPrefix) {
  Line l;
  if (noPrefix) {
    l.text = s;
    return l;
  }
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&' && i + 1 < s.size()) {
      ++i;
      if (s[i] != '&' && l.underline < 0) l.underline = int(l.text.size());
    } else if (s[i] == '&') {
      continue;
    }
    l.text.push_back(s[i]);
  }
  return l;
}

}  // namespace

int DrawText(HDC hDC, LPCSTR lpString, int nCount, LPRECT lpRect, WORD wFormat) {
  if (!hDC || !lpString || !lpRect) return 0;
  std::string all = nCount < 0 ? std::string(lpString) : std::string(lpString, size_t(nCount));
  if (nCount >= 0) all = all.substr(0, strnlen(all.c_str(), all.size()));
  TEXTMETRIC tm;
  GetTextMetrics(hDC, &tm);
  int lineH = tm.tmHeight + ((wFormat & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  int tab = 0;
  if (wFormat & DT_EXPANDTABS) {
    int chars = (wFormat & DT_TABSTOP) ? (wFormat >> 8) : 8;
    tab = chars * std::max(1, int(tm.tmAveCharWidth));
  }
  bool noPrefix = wFormat & DT_NOPREFIX;
  int width = lpRect->right - lpRect->left;

  // Split into lines: at line ends, and at blanks where words do not fit.
  std::vector<std::string> raw;
  if (wFormat & DT_SINGLELINE) {
    std::string s;
    for (char c : all)
      if (c != '\r' && c != '\n') s.push_back(c);
    raw.push_back(s);
  } else {
    std::string cur;
    for (size_t i = 0; i < all.size(); ++i) {
      char c = all[i];
      if (c == '\r' || c == '\n') {
        raw.push_back(cur);
        cur.clear();
        if (c == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
      } else {
        cur.push_back(c);
      }
    }
    raw.push_back(cur);
  }
  std::vector<Line> lines;
  for (const std::string& r : raw) {
    if (!(wFormat & DT_WORDBREAK) || (wFormat & DT_SINGLELINE)) {
      lines.push_back(StripPrefix(r, noPrefix));
      continue;
    }
    std::string rest = r;
    while (true) {
      Line whole = StripPrefix(rest, noPrefix);
      if (Extent(hDC, whole.text, tab) <= width || rest.find(' ') == std::string::npos) {
        lines.push_back(whole);
        break;
      }
      // The longest start of the text that ends at a blank and fits.
      size_t cut = std::string::npos;
      for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] != ' ') continue;
        if (Extent(hDC, StripPrefix(rest.substr(0, i), noPrefix).text, tab) <= width)
          cut = i;
        else
          break;
      }
      if (cut == std::string::npos) cut = rest.find(' ');  // a word wider than the rectangle
      lines.push_back(StripPrefix(rest.substr(0, cut), noPrefix));
      size_t next = rest.find_first_not_of(' ', cut);
      if (next == std::string::npos) break;
      rest = rest.substr(next);
    }
  }

  int height = int(lines.size()) * lineH;
  if (wFormat & DT_CALCRECT) {
    int maxW = 0;
    for (const Line& l : lines) maxW = std::max(maxW, Extent(hDC, l.text, tab));
    lpRect->right = lpRect->left + maxW;
    lpRect->bottom = lpRect->top + height;
    return height;
  }
  int y = lpRect->top;
  if (wFormat & DT_SINGLELINE) {
    if (wFormat & DT_VCENTER)
      y = lpRect->top + (lpRect->bottom - lpRect->top - lineH) / 2;
    else if (wFormat & DT_BOTTOM)
      y = lpRect->bottom - lineH;
  }
  bool clip = !(wFormat & DT_NOCLIP);
  if (clip) {
    SaveDC(hDC);
    IntersectClipRect(hDC, lpRect->left, lpRect->top, lpRect->right, lpRect->bottom);
  }
  for (const Line& l : lines) {
    int w = Extent(hDC, l.text, tab);
    int x = lpRect->left;
    if (wFormat & DT_CENTER)
      x = lpRect->left + (width - w) / 2;
    else if (wFormat & DT_RIGHT)
      x = lpRect->right - w;
    Output(hDC, x, y, l.text, tab);
    if (l.underline >= 0 && l.underline < int(l.text.size())) {
      int ux = x + Extent(hDC, l.text.substr(0, size_t(l.underline)), tab);
      int uw = LOWORD(GetTextExtent(hDC, l.text.c_str() + l.underline, 1));
      HBRUSH b = CreateSolidBrush(GetTextColor(hDC));
      RECT u{ux, y + tm.tmAscent + 1, ux + uw, y + tm.tmAscent + 2};
      FillRect(hDC, &u, b);
      DeleteObject(b);
    }
    y += lineH;
  }
  if (clip) RestoreDC(hDC, -1);
  return height;
}

void DrawFocusRect(HDC hDC, LPCRECT lpRect) {
  if (!hDC || !lpRect || RectEmpty(*lpRect)) return;
  // A dotted frame drawn by inverting: drawn twice it is gone.
  static const BYTE pattern[16] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0,
                                   0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, pattern);
  HBRUSH br = CreatePatternBrush(bm);
  COLORREF oldText = SetTextColor(hDC, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(hDC, RGB(255, 255, 255));
  HBRUSH old = SelectObject(hDC, br);
  const RECT& r = *lpRect;
  int w = r.right - r.left, h = r.bottom - r.top;
  PatBlt(hDC, r.left, r.top, w, 1, PATINVERT);
  if (h > 1) PatBlt(hDC, r.left, r.bottom - 1, w, 1, PATINVERT);
  if (h > 2) {
    PatBlt(hDC, r.left, r.top + 1, 1, h - 2, PATINVERT);
    if (w > 1) PatBlt(hDC, r.right - 1, r.top + 1, 1, h - 2, PATINVERT);
  }
  SelectObject(hDC, old);
  SetTextColor(hDC, oldText);
  SetBkColor(hDC, oldBk);
  DeleteObject(br);
  DeleteObject(bm);
}

// The result is always greater than x. defaultTab must be above zero; both callers pass at least
// 8.
static int TabStop(int i, int n, const int* stops, int x, int defaultTab) {
  // Stops at the given positions, then every last-stop distance (or 8 characters).
  if (n == 1 && stops) {
    int t = std::max(1, stops[0]);
    return (x / t + 1) * t;
  }
  // The first stop beyond x wins, so stops must ascend. With stops 30 and 80 and a default of 56,
  // x=30 goes to 80, and x=90 goes to 112.
  for (int k = 0; k < n && stops; ++k)
    if (stops[k] > x) return stops[k];
  (void)i;
  return (x / defaultTab + 1) * defaultTab;
}

DWORD GetTabbedTextExtent(HDC hDC, LPCSTR lpString, int nCount, int nTabPositions,
                          const int* lpnTabStopPositions) {
  if (!hDC || !lpString) return 0;
  TEXTMETRIC tm;
  GetTextMetrics(hDC, &tm);
  int defTab = 8 * std::max(1, int(tm.tmAveCharWidth));
  int x = 0, start = 0;
  for (int i = 0; i <= nCount; ++i) {
    if (i == nCount || lpString[i] == '\t') {
      if (i > start) x += LOWORD(GetTextExtent(hDC, lpString + start, i - start));
      if (i < nCount) x = TabStop(i, nTabPositions, lpnTabStopPositions, x, defTab);
      start = i + 1;
    }
  }
  // The width is in the low word and the height of one line in the high word.
  return DWORD(MAKELONG(x, tm.tmHeight));
}

LONG TabbedTextOut(HDC hDC, int X, int Y, LPCSTR lpString, int nCount, int nTabPositions,
                   const int* lpnTabStopPositions, int nTabOrigin) {
  if (!hDC || !lpString) return 0;
  TEXTMETRIC tm;
  GetTextMetrics(hDC, &tm);
  int defTab = 8 * std::max(1, int(tm.tmAveCharWidth));
  int x = 0, start = 0;
  // Stops count from nTabOrigin, while x counts from X. With X=100, origin 90 and a single stop of
  // 50, x=45 becomes 55, moves to 100 and comes back as 90, which is 190 on the device: two stops
  // from the origin.
  int shift = X - nTabOrigin;
  for (int i = 0; i <= nCount; ++i) {
    if (i == nCount || lpString[i] == '\t') {
      if (i > start) {
        TextOut(hDC, X + x, Y, lpString + start, i - start);
        x += LOWORD(GetTextExtent(hDC, lpString + start, i - start));
      }
      if (i < nCount) x = TabStop(i, nTabPositions, lpnTabStopPositions, x + shift, defTab) - shift;
      start = i + 1;
    }
  }
  return MAKELONG(x, tm.tmHeight);
}

int wsprintf(LPSTR lpOutput, LPCSTR lpFormat, ...) {
  if (!lpOutput || !lpFormat) return 0;
  va_list ap;
  va_start(ap, lpFormat);
  // The original's buffer limit.
  int n = vsnprintf(lpOutput, 1024, lpFormat, ap);
  va_end(ap);
  // vsnprintf returns the length it wanted, so 1500 is reported as the 1023 characters that were
  // stored; a formatting error gives 0.
  return n < 0 ? 0 : std::min(n, 1023);
}
