// MAKETEXT: text in the outline and shadow styles, built from the glyphs of
// a character DC; TEXTBLT: the black pixels of a glyph mask painted in a
// palette pattern.
#include "limnar.h"

#define ROP_PDNA 0x00500325UL  // pattern AND NOT destination

// The pattern keeps the phase it has on the window whatever the mask's
// place: a character painted alone and the same character in a line
// redrawn later show the same pixels.
BOOL TEXTBLT(HDC hdc, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY,
             COLORREF colour) {
  GdiObject<HBRUSH> brush(CREATECOMPATIBLEBWBRUSH(colour));
  if (!brush) return FALSE;
  DWORD oldOrg = SetBrushOrg(hdcSrc, (x - srcX) & 7, (y - srcY) & 7);
  UnrealizeObject(HBRUSH(brush));
  BOOL ok;
  {
    Selection<HBRUSH> selected(hdcSrc, brush);
    // The destination under black source pixels turns black; in the source
    // those pixels take the pattern and all others turn black; ORed in, the
    // pattern lands where the glyphs are and nothing else changes.
    ok = bool(selected) && BitBlt(hdc, x, y, width, height, hdcSrc, srcX, srcY, SRCAND) &&
         BitBlt(hdcSrc, srcX, srcY, width, height, hdcSrc, srcX, srcY, ROP_PDNA) &&
         BitBlt(hdc, x, y, width, height, hdcSrc, srcX, srcY, SRCPAINT);
  }
  SetBrushOrg(hdcSrc, LOWORD(oldOrg), HIWORD(oldOrg));
  return ok;
}

// The size of the bitmap selected into a DC.
static BOOL SelectedBitmapSize(HDC hdc, int* w, int* h) {
  GdiObject<HBITMAP> probe(CreateBitmap(1, 1, 1, 1, NULL));
  if (!probe) return FALSE;
  HBITMAP bm = SelectObject(hdc, HBITMAP(probe));
  if (!bm) return FALSE;
  BITMAP info;
  int got = GetObject(bm, sizeof info, &info);
  SelectObject(hdc, bm);
  if (!got) return FALSE;
  *w = info.bmWidth;
  *h = info.bmHeight;
  return TRUE;
}

// A strip of w x h compatible with hdc, white.
class Strip {
 public:
  Strip(HDC hdc, int w, int h)
      : dc_(hdc), bm_(dc_ ? CreateCompatibleBitmap(hdc, w, h) : HBITMAP()), selected_(dc_, bm_) {
    ok_ = bool(selected_) && PatBlt(dc_, 0, 0, w, h, WHITENESS);
  }
  operator HDC() const { return dc_; }
  explicit operator bool() const { return ok_; }

 private:
  MemoryDC dc_;
  GdiObject<HBITMAP> bm_;
  Selection<HBITMAP> selected_;
  BOOL ok_;
};

// The glyphs side by side in the text strip, each advanced as the text
// tool advances it.
static BOOL GatherGlyphs(HDC text, HDC hdcChar, int cw, int ch, int orgX, int orgY, LPCSTR s,
                         int count, int e, int overhang) {
  int total = 0;
  for (int i = 0; i < count; i++) {
    if (!PatBlt(hdcChar, 0, 0, cw, ch, WHITENESS) || !TextOut(hdcChar, orgX, orgY, s + i, 1) ||
        !BitBlt(text, total, 0, cw, ch, hdcChar, 0, 0, SRCAND))
      return FALSE;
    total += LOWORD(GetTextExtent(hdcChar, s + i, 1)) + e - overhang;
  }
  return TRUE;
}

// The copies of the glyphs that make the edge: the shadow's diagonal, or
// the ring of the outline.
static BOOL BuildEdge(HDC edge, HDC text, int w, int h) {
  if (shadow) {
    for (int n = 0; n <= 4; n++)
      if (!BitBlt(edge, n, 4 - n, w, h, text, 0, 0, SRCAND)) return FALSE;
    return TRUE;
  }
  for (int i = 0; i <= 2; i++)
    for (int j = 0; j <= 2; j++)
      if ((i != 1 || j != 1) && !BitBlt(edge, i, j, w, h, text, 0, 0, SRCAND)) return FALSE;
  return TRUE;
}

int MAKETEXT(HDC hdc, int x, int y, int orgX, int orgY, HDC hdcChar, LPCSTR text, int count,
             int overhang) {
  if (count < 1) return 1;
  TEXTMETRIC tm;
  int cw, ch;
  if (!GetTextMetrics(hdcChar, &tm) || !SelectedBitmapSize(hdcChar, &cw, &ch)) return 0;
  int e = shadow ? 4 : 2;
  if ((tm.tmPitchAndFamily & 0xF0) == FF_SCRIPT) e = 0;
  // Room for every glyph, and for the edge, which reaches 4 pixels past
  // the last one's ink (a script face adds no spacing to hold it).
  int w = (cw + 1) / 2 * (count - 1) + e * count + cw + 4;
  int ok;
  {
    Strip glyphs(hdcChar, w, ch), edge(hdcChar, w, ch);
    ok = glyphs && edge &&
         GatherGlyphs(glyphs, hdcChar, cw, ch, orgX, orgY, text, count, e, overhang) &&
         BuildEdge(edge, glyphs, w, ch) &&
         TEXTBLT(hdc, x - orgX, y - orgY, w, ch, edge, 0, 0, rgbColor[theBackg]) &&
         TEXTBLT(hdc, x - orgX + (shadow ? 3 : 1), y - orgY + 1, w, ch, glyphs, 0, 0,
                 rgbColor[theForeg]);
  }
  if (!PatBlt(hdcChar, 0, 0, cw, ch, WHITENESS)) ok = 0;
  return ok;
}
