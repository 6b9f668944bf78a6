// Fonts as objects, text drawing and measuring, and font enumeration.
#include <algorithm>
#include <cstring>
#include <vector>

#include "dither.h"
#include "font.h"
#include "metafile.h"
#include "paint.h"

using namespace platform;
using namespace platform::gdi;

namespace {

// A font handle that GetFont cannot resolve falls back to the stock system font. Callers
// dereference the result without a check, so Realize has to deliver a font for any log passed
// here.
std::shared_ptr<RealFont> FontOf(const DC& dc) {
  FontObject* f = GetFont(dc.st.font);
  return Realize(f ? f->log : StockFontLog(SYSTEM_FONT));
}

// The advance of each character: the font's, the character extra and the
// share of the justification that falls on break characters.
std::vector<int> Advances(const DC& dc, RealFont& font, const char* s, int n, const int* dx) {
  // A negative n is clamped before the cast, which would otherwise turn it into a huge size; the
  // loops below then do nothing.
  std::vector<int> adv(static_cast<size_t>(std::max(n, 0)));
  const TEXTMETRIC& tm = font.Metrics();
  int breaks = 0;
  // breakCount only switches justification on. The divisor used below is the number of break
  // characters found in this string.
  if (!dx && dc.st.breakCount > 0)
    for (int i = 0; i < n; ++i) breaks += uint8_t(s[i]) == tm.tmBreakChar;
  int extraLeft = dc.st.breakExtra, breaksLeft = breaks;
  for (int i = 0; i < n; ++i) {
    const uint8_t c = uint8_t(s[i]);
    // Caller-supplied distances replace the font's advance, the character extra and the
    // justification alike.
    if (dx) {
      adv[size_t(i)] = dx[i];
      continue;
    }
    int a = font.Advance(c) + dc.st.charExtra;
    if (breaksLeft > 0 && c == tm.tmBreakChar) {
      // Dividing what is left by the breaks left spends the extra exactly, with no remainder lost:
      // 10 over 3 breaks gives 3, then 7 / 2 = 3, then 4 / 1 = 4.
      int share = extraLeft / breaksLeft;
      a += share;
      extraLeft -= share;
      --breaksLeft;
    }
    adv[size_t(i)] = a;
  }
  return adv;
}

// Converts a length, not a position: mapping both ends and subtracting cancels the window and
// viewport origins. The absolute value keeps the result positive when the axis is mirrored.
int DeviceToLogicalX(const DCState& st, int w) {
  if (st.mapMode == MM_TEXT) return w;
  POINT a = DPtoLPPoint(st, POINT{0, 0}), b = DPtoLPPoint(st, POINT{w, 0});
  return std::abs(b.x - a.x);
}

// The vertical counterpart; here the absolute value matters in the metric and English modes, whose
// y axis points up.
int DeviceToLogicalY(const DCState& st, int h) {
  if (st.mapMode == MM_TEXT) return h;
  POINT a = DPtoLPPoint(st, POINT{0, 0}), b = DPtoLPPoint(st, POINT{0, h});
  return std::abs(b.y - a.y);
}

BOOL DrawString(DC& dc, int x, int y, WORD options, const RECT* rect, const char* s, int n,
                const int* dx) {
  if (!dc.surface) return FALSE;
  auto font = FontOf(dc);
  const TEXTMETRIC& tm = font->Metrics();
  std::vector<int> adv = Advances(dc, *font, s, n, dx);
  int width = 0;
  for (int a : adv) width += a;
  POINT p;
  const bool updateCP = dc.st.textAlign & TA_UPDATECP;
  p = LPtoDPPoint(dc.st, updateCP ? dc.st.pos : POINT{x, y});
  const WORD h = dc.st.textAlign & (TA_CENTER | TA_RIGHT);
  int left = p.x;
  if (h == TA_CENTER)
    left -= width / 2;
  else if (h == TA_RIGHT)
    left -= width;
  const WORD v = dc.st.textAlign & (TA_BASELINE | TA_BOTTOM);
  int top = p.y;
  if (v == TA_BASELINE)
    top -= tm.tmAscent;
  else if (v == TA_BOTTOM)
    top -= tm.tmHeight;
  if (updateCP) {
    int lw = DeviceToLogicalX(dc.st, width);
    if (h == TA_LEFT) dc.st.pos.x += lw;
    if (h == TA_RIGHT) dc.st.pos.x -= lw;
  }
  RECT dr{};
  if (rect) dr = LPtoDPRect(dc.st, rect->left, rect->top, rect->right, rect->bottom);
  auto limit = [&](Region r) {
    if (rect && (options & ETO_CLIPPED)) r.Intersect(dr);
    return r;
  };
  const Pattern bk = RealizeColor(dc.st.bkColor, dc);
  if (rect && (options & ETO_OPAQUE)) PaintRegion(dc, Region::FromRect(dr), bk, 0xF0);
  if (dc.st.bkMode == OPAQUE && n > 0)
    PaintRegion(dc,
                limit(Region::FromRect(left, top, left + width + tm.tmOverhang, top + tm.tmHeight)),
                bk, 0xF0);
  SpanSet ink(top, top + tm.tmHeight);
  int pen = left;
  for (int i = 0; i < n; ++i) {
    const Glyph& g = font->Get(uint8_t(s[i]));
    for (int gy = 0; gy < g.height; ++gy) {
      const uint8_t* row = g.bits.data() + size_t(gy) * size_t(g.stride);
      int run = -1;
      for (int gx = 0; gx <= g.width; ++gx) {
        bool on = gx < g.width && ((row[gx >> 3] >> (7 - (gx & 7))) & 1);
        if (on && run < 0) run = gx;
        if (!on && run >= 0) {
          ink.Add(top + g.top + gy, pen + g.left + run, pen + g.left + gx);
          run = -1;
        }
      }
    }
    pen += adv[size_t(i)];
  }
  const int thick = std::max(1, tm.tmHeight / 16);
  if (tm.tmUnderlined) {
    int uy = top + tm.tmAscent + std::max(1, tm.tmDescent / 2) - 1;
    for (int k = 0; k < thick; ++k)
      ink.Add(std::min(uy + k, top + tm.tmHeight - 1), left, left + width);
  }
  if (tm.tmStruckOut) {
    int sy = top + tm.tmAscent - (tm.tmAscent - tm.tmInternalLeading) / 3;
    for (int k = 0; k < thick; ++k) ink.Add(sy + k, left, left + width);
  }
  PaintRegion(dc, limit(ink.Build()), RealizeColor(dc.st.textColor, dc), 0xF0);
  return TRUE;
}

void FillEnumRecord(const Face& face, RealFont& font, LOGFONT& lf, TEXTMETRIC& tm) {
  tm = font.Metrics();
  // Clearing the record first also keeps the face name terminated, since strncpy below writes at
  // most 31 of its 32 bytes.
  lf = LOGFONT{};
  lf.lfHeight = short(tm.tmHeight);
  lf.lfWidth = short(tm.tmAveCharWidth);
  lf.lfWeight = short(tm.tmWeight);
  lf.lfItalic = tm.tmItalic;
  lf.lfUnderline = 0;
  lf.lfStrikeOut = 0;
  lf.lfCharSet = tm.tmCharSet;
  lf.lfOutPrecision = face.raster ? OUT_STRING_PRECIS : OUT_STROKE_PRECIS;
  lf.lfClipPrecision = face.raster ? CLIP_DEFAULT_PRECIS : CLIP_STROKE_PRECIS;
  lf.lfQuality = face.raster ? PROOF_QUALITY : DRAFT_QUALITY;
  lf.lfPitchAndFamily = face.pitchAndFamily;
  std::strncpy(lf.lfFaceName, face.family.c_str(), LF_FACESIZE - 1);
}

std::shared_ptr<RealFont> FaceFont(const Face& face, int height) {
  LOGFONT lf{};
  lf.lfHeight = short(height);
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = face.pitchAndFamily;
  std::strncpy(lf.lfFaceName, face.family.c_str(), LF_FACESIZE - 1);
  if (face.family == "System") lf.lfWeight = FW_BOLD;
  return Realize(lf);
}

}  // namespace

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                 BYTE cItalic, BYTE cUnderline, BYTE cStrikeOut, BYTE cCharSet,
                 BYTE cOutputPrecision, BYTE cClipPrecision, BYTE cQuality, BYTE cPitchAndFamily,
                 LPCSTR lpFacename) {
  LOGFONT lf{};
  lf.lfHeight = short(nHeight);
  lf.lfWidth = short(nWidth);
  lf.lfEscapement = short(nEscapement);
  lf.lfOrientation = short(nOrientation);
  lf.lfWeight = short(nWeight);
  lf.lfItalic = cItalic;
  lf.lfUnderline = cUnderline;
  lf.lfStrikeOut = cStrikeOut;
  lf.lfCharSet = cCharSet;
  lf.lfOutPrecision = cOutputPrecision;
  lf.lfClipPrecision = cClipPrecision;
  lf.lfQuality = cQuality;
  lf.lfPitchAndFamily = cPitchAndFamily;
  if (lpFacename) std::strncpy(lf.lfFaceName, lpFacename, LF_FACESIZE - 1);
  return CreateFontIndirect(&lf);
}

HFONT CreateFontIndirect(const LOGFONT* lpLogFont) {
  if (!lpLogFont || Refuse(Kind::Font)) return HFONT();
  auto* f = new FontObject;
  f->log = *lpLogFont;
  // The caller's name may fill all 32 bytes without a terminator, so the copy is cut to 31
  // characters.
  f->log.lfFaceName[LF_FACESIZE - 1] = 0;
  return HFONT(AddObject(f));
}

BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || nCount < 0 || (!lpString && nCount > 0)) return FALSE;
  if (dc->meta) {
    // The record holds the count, the text, then y before x, all still in logical units.
    std::vector<WORD> w{WORD(nCount)};
    AppendText(w, lpString, nCount);
    w.push_back(WORD(y));
    w.push_back(WORD(x));
    return MetaRecordWords(*dc, META_TEXTOUT, w);
  }
  return DrawString(*dc, x, y, 0, nullptr, lpString, nCount, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, WORD wOptions, LPCRECT lpRect, LPCSTR lpString, WORD nCount,
                const int* lpDx) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || (!lpString && nCount > 0)) return FALSE;
  if (dc->meta) {
    std::vector<WORD> w{WORD(y), WORD(x), nCount, wOptions};
    // The rectangle's four words and its option bits are stored together or not at all: without a
    // rectangle, options of 2 (ETO_OPAQUE) are recorded as 0.
    if (lpRect && (wOptions & (ETO_OPAQUE | ETO_CLIPPED))) {
      w.push_back(WORD(lpRect->left));
      w.push_back(WORD(lpRect->top));
      w.push_back(WORD(lpRect->right));
      w.push_back(WORD(lpRect->bottom));
    } else {
      w[3] = WORD(wOptions & ~(ETO_OPAQUE | ETO_CLIPPED));
    }
    AppendText(w, lpString, nCount);
    if (lpDx)
      for (int i = 0; i < nCount; ++i) w.push_back(WORD(lpDx[i]));
    return MetaRecordWords(*dc, META_EXTTEXTOUT, w);
  }
  return DrawString(*dc, x, y, wOptions, lpRect, lpString, nCount, lpDx);
}

DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int nCount) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || nCount < 0 || (!lpString && nCount > 0)) return 0;
  auto font = FontOf(*dc);
  std::vector<int> adv = Advances(*dc, *font, lpString, nCount, nullptr);
  int w = 0;
  for (int a : adv) w += a;
  w += font->Metrics().tmOverhang;
  return DWORD(
      MAKELONG(DeviceToLogicalX(dc->st, w), DeviceToLogicalY(dc->st, font->Metrics().tmHeight)));
}

BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lpMetrics) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !lpMetrics) return FALSE;
  *lpMetrics = FontOf(*dc)->Metrics();
  return TRUE;
}

int GetTextFace(HDC hdc, int nCount, LPSTR lpFacename) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !lpFacename || nCount <= 0) return 0;
  const std::string& name = FontOf(*dc)->FaceName();
  // nCount includes the terminator: room for 4 turns "System" into "Sys" and returns 3.
  int n = std::min(int(name.size()), nCount - 1);
  std::memcpy(lpFacename, name.data(), size_t(n));
  lpFacename[n] = 0;
  return n;
}

BOOL GetCharWidth(HDC hdc, WORD wFirstChar, WORD wLastChar, LPINT lpBuffer) {
  DC* dc = gdi::GetDC(hdc);
  // Both ends are inclusive, so 65 to 90 needs room for 26 ints. The limit of 255 keeps the cast
  // to uint8_t below lossless.
  if (!dc || !lpBuffer || wLastChar < wFirstChar || wLastChar > 255) return FALSE;
  auto font = FontOf(*dc);
  // Widths are converted one by one and leave out character extra and justification, so their sum
  // can differ from GetTextExtent.
  for (int c = wFirstChar; c <= wLastChar; ++c)
    lpBuffer[c - wFirstChar] = DeviceToLogicalX(dc->st, font->Advance(uint8_t(c)));
  return TRUE;
}

int EnumFonts(HDC hdc, LPCSTR lpFacename, FONTENUMPROC lpFontFunc, LPSTR lpData) {
  if (!gdi::GetDC(hdc) || !lpFontFunc) return 0;
  int result = 1;
  LOGFONT lf;
  TEXTMETRIC tm;
  if (!lpFacename || !*lpFacename) {
    // A full enumeration sees the fonts installed since the last one.
    RefreshFaces();
    for (const Face& face : Faces()) {
      int h = 16;
      if (face.raster && !face.files.empty() && face.family != "System") h = 0;
      std::shared_ptr<RealFont> font;
      if (h == 0) {
        // A raster face is shown by its first size.
        LOGFONT probe{};
        probe.lfHeight = 1;
        std::strncpy(probe.lfFaceName, face.family.c_str(), LF_FACESIZE - 1);
        font = Realize(probe);
      } else {
        font = FaceFont(face, h);
      }
      FillEnumRecord(face, *font, lf, tm);
      result = lpFontFunc(&lf, &tm, face.raster ? RASTER_FONTTYPE : 0, lpData);
      if (!result) break;
    }
    return result;
  }
  const Face* face = FindFace(lpFacename);
  if (!face) return result;
  if (!face->raster || face->family == "System") {
    auto font = FaceFont(*face, 16);
    FillEnumRecord(*face, *font, lf, tm);
    return lpFontFunc(&lf, &tm, face->raster ? RASTER_FONTTYPE : 0, lpData);
  }
  // Each height of a raster face once, smallest first: strikes of other
  // sizes (the same face for screens of other resolutions) may come out at
  // a height already given.
  std::vector<int> seen, heights;
  for (const FaceFile& ff : face->files) {
    if (std::find(seen.begin(), seen.end(), ff.pixelSize) != seen.end()) continue;
    seen.push_back(ff.pixelSize);
    LOGFONT probe{};
    probe.lfHeight = short(-ff.pixelSize);
    probe.lfWeight = FW_NORMAL;
    std::strncpy(probe.lfFaceName, face->family.c_str(), LF_FACESIZE - 1);
    auto font = Realize(probe);
    FillEnumRecord(*face, *font, lf, tm);
    if (std::find(heights.begin(), heights.end(), lf.lfHeight) != heights.end()) continue;
    heights.push_back(lf.lfHeight);
    result = lpFontFunc(&lf, &tm, RASTER_FONTTYPE, lpData);
    if (!result) break;
  }
  return result;
}
