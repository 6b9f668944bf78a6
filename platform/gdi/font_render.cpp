// Realised fonts: FreeType renders the glyphs as one-bit bitmaps.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <strings.h>
#include <tuple>

#include "font.h"

namespace platform::gdi {

// Only bytes 0x80 to 0x9F go through the table; the others are their own code points. A zero entry
// means that the byte has no character, and Index then makes no Unicode lookup for it.
uint32_t CodePoint1252(uint8_t ch) {
  static const uint16_t k80[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                   0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                   0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                   0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
  if (ch >= 0x80 && ch < 0xA0) return k80[ch - 0x80];
  return ch;
}

namespace {

// One FreeType library serves every font here. A failed start leaves it null for good, since the
// initialiser runs once, and fonts then work without a face.
FT_Library Library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l)) l = nullptr;
    return l;
  }();
  return lib;
}

class FtFont : public RealFont {
 public:
  explicit FtFont(const FontSpec& s) : spec_(s) {
    face_ = s.face ? s.face->family : "System";
    raster_ = s.face ? s.face->raster : true;
    if (s.file && Library() &&
        FT_New_Face(Library(), s.file->path.c_str(), s.file->index, &ft_) == 0) {
      if (FT_IS_SCALABLE(ft_)) {
        FT_Set_Pixel_Sizes(ft_, FT_UInt(s.xem > 0 ? s.xem : s.em), FT_UInt(s.em));
      } else if (ft_->num_fixed_sizes > 0) {
        FT_Select_Size(ft_, 0);
      }
      symbolMap_ = s.face && s.face->charSet == SYMBOL_CHARSET;
      if (symbolMap_) FT_Select_Charmap(ft_, FT_ENCODING_MS_SYMBOL);
    } else {
      ft_ = nullptr;
    }
    ComputeMetrics();
  }
  ~FtFont() override {
    if (ft_) FT_Done_Face(ft_);
  }

  // Glyphs are rendered on first use and kept. The flag is separate from the glyph, so an empty
  // one, such as a space, is not rendered again; the array never moves, so the reference holds as
  // long as the font.
  const Glyph& Get(uint8_t ch) override {
    Glyph& g = glyphs_[ch];
    if (!loaded_[ch]) {
      loaded_[ch] = true;
      g = Render(ch);
    }
    return g;
  }

 private:
  // Zero is FreeType's missing glyph. A symbol face is also tried at 0xF000 plus the byte, so 0x41
  // is looked up as 0x41, then as 0xF041, and last as the bare byte.
  FT_UInt Index(uint8_t ch) const {
    if (!ft_) return 0;
    uint32_t cp = CodePoint1252(ch);
    FT_UInt i = cp ? FT_Get_Char_Index(ft_, cp) : 0;
    if (!i && symbolMap_) i = FT_Get_Char_Index(ft_, 0xF000u | ch);
    if (!i && symbolMap_) i = FT_Get_Char_Index(ft_, ch);
    return i;
  }

  // The glyph as FreeType draws it, scaled and styled, without the cell.
  Glyph Raw(uint8_t ch) {
    Glyph g;
    if (!ft_) {
      // No font file at all (gone or damaged since it was listed): a box
      // on the baseline for each character but the blank, so that text
      // still shows.
      g.advance = std::max(3, baseEm_ / 2);
      if (ch == ' ') return g;
      g.width = g.advance - 1;
      g.height = std::max(3, baseline_ * 2 / 3);
      g.top = baseline_ - g.height;
      g.stride = (g.width + 7) / 8;
      g.bits.assign(size_t(g.stride) * size_t(g.height), 0);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          if (y == 0 || y == g.height - 1 || x == 0 || x == g.width - 1)
            g.bits[size_t(y) * size_t(g.stride) + size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
      return g;
    }
    FT_UInt idx = Index(ch);
    if (!idx && ch != tm_.tmDefaultChar) return Raw(uint8_t(tm_.tmDefaultChar));
    if (FT_Load_Glyph(ft_, idx, FT_LOAD_RENDER | FT_LOAD_MONOCHROME | FT_LOAD_TARGET_MONO))
      return g;
    FT_GlyphSlot slot = ft_->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO))
      return g;
    const FT_Bitmap& bm = slot->bitmap;
    const int k = spec_.scale;
    g.advance = int((slot->advance.x + 32) >> 6) * k;
    g.width = int(bm.width) * k;
    g.height = int(bm.rows) * k;
    g.left = slot->bitmap_left * k;
    g.top = baseline_ - slot->bitmap_top * k;
    g.stride = (g.width + 7) / 8;
    g.bits.assign(size_t(g.stride) * size_t(g.height), 0);
    for (int y = 0; y < int(bm.rows); ++y) {
      const uint8_t* src = bm.buffer + y * bm.pitch;
      for (int x = 0; x < int(bm.width); ++x) {
        bool on;
        if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
          on = (src[x >> 3] >> (7 - (x & 7))) & 1;
        else
          on = src[x] >= 128;
        if (!on) continue;
        for (int dy = 0; dy < k; ++dy)
          for (int dx = 0; dx < k; ++dx) {
            int X = x * k + dx, Y = y * k + dy;
            g.bits[size_t(Y) * size_t(g.stride) + size_t(X >> 3)] |= uint8_t(0x80 >> (X & 7));
          }
      }
    }
    return g;
  }

  // Bold and italic that the face lacks are made from the regular glyph.
  Glyph Render(uint8_t ch) {
    Glyph g = Raw(ch);
    // The lead must be in top before the slant, which measures rows from the top of the cell.
    g.top += lead_;
    if (spec_.synthItalic && g.height > 0) {
      const int extra = italicShift_;
      Glyph o = g;
      o.width = g.width + extra;
      o.stride = (o.width + 7) / 8;
      o.bits.assign(size_t(o.stride) * size_t(o.height), 0);
      for (int y = 0; y < g.height; ++y) {
        int cellY = g.top + y;
        // One pixel of shift for each three rows above the cell's bottom: in a 16-row cell, row 0
        // moves by 5 and row 15 by 0. The clamp keeps rows outside the cell within the widened
        // bitmap.
        int shift = std::clamp((tm_.tmHeight - 1 - cellY) / 3, 0, extra);
        for (int x = 0; x < g.width; ++x)
          if ((g.bits[size_t(y) * size_t(g.stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1) {
            int X = x + shift;
            o.bits[size_t(y) * size_t(o.stride) + size_t(X >> 3)] |= uint8_t(0x80 >> (X & 7));
          }
      }
      g = std::move(o);
    }
    if (spec_.synthBold && g.height > 0) {
      Glyph o = g;
      o.width = g.width + 1;
      o.stride = (o.width + 7) / 8;
      o.bits.assign(size_t(o.stride) * size_t(o.height), 0);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          if ((g.bits[size_t(y) * size_t(g.stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1)
            for (int X : {x, x + 1})
              o.bits[size_t(y) * size_t(o.stride) + size_t(X >> 3)] |= uint8_t(0x80 >> (X & 7));
      g = std::move(o);
    }
    return g;
  }

  void ComputeMetrics() {
    TEXTMETRIC& t = tm_;
    int asc = 0, desc = 0, gap = 0, nominal = spec_.em;
    if (ft_) {
      if (FT_IS_SCALABLE(ft_)) {
        // The cell of the Windows metrics where the face has them.
        TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft_, FT_SFNT_OS2));
        double upem = ft_->units_per_EM ? ft_->units_per_EM : 1000;
        double a = os2 && os2->usWinAscent ? os2->usWinAscent : ft_->ascender;
        double d = os2 && os2->usWinDescent ? os2->usWinDescent : -ft_->descender;
        asc = int(std::ceil(a * spec_.em / upem - 0.01));
        desc = int(std::ceil(d * spec_.em / upem - 0.01));
        gap = std::max(0, int(std::lround(ft_->height * spec_.em / upem)) - asc - desc);
      } else {
        asc = int((ft_->size->metrics.ascender + 32) >> 6);
        desc = int((-ft_->size->metrics.descender + 32) >> 6);
        if (ft_->num_fixed_sizes > 0) nominal = int((ft_->available_sizes[0].y_ppem + 32) >> 6);
      }
    } else {
      asc = spec_.em * 13 / 16;
      desc = spec_.em - asc;
    }
    const int k = spec_.scale;
    ascentRaw_ = asc;
    asc *= k;
    desc *= k;
    nominal *= k;
    baseEm_ = nominal;
    // A cell asked for by height: the difference goes above the glyphs.
    lead_ = 0;
    if (spec_.cell > 0 && spec_.cell != asc + desc) {
      lead_ = spec_.cell - (asc + desc);
      if (lead_ < 0) {
        // Shrink from below first, keeping the baseline's room.
        int cut = -lead_;
        int fromDesc = std::min(cut, std::max(0, desc - 1));
        desc -= fromDesc;
        asc -= cut - fromDesc;
        lead_ = 0;
      }
    }
    baseline_ = asc;
    t.tmAscent = asc + lead_;
    t.tmDescent = desc;
    t.tmHeight = t.tmAscent + t.tmDescent;
    t.tmInternalLeading = std::max(0, t.tmHeight - nominal);
    t.tmExternalLeading = gap;
    t.tmWeight = spec_.weight;
    t.tmItalic = spec_.italic ? 1 : 0;
    t.tmUnderlined = spec_.underline ? 1 : 0;
    t.tmStruckOut = spec_.strike ? 1 : 0;
    t.tmFirstChar = 32;
    t.tmLastChar = 255;
    t.tmDefaultChar = '?';
    t.tmBreakChar = ' ';
    BYTE pf = spec_.face ? spec_.face->pitchAndFamily : BYTE(FF_SWISS | VARIABLE_PITCH);
    t.tmPitchAndFamily = BYTE((pf & 0xF0) | ((pf & 3) == FIXED_PITCH ? 0 : TMPF_FIXED_PITCH) |
                              (raster_ ? 0 : TMPF_VECTOR));
    t.tmCharSet = spec_.face ? spec_.face->charSet : ANSI_CHARSET;
    italicShift_ = spec_.synthItalic ? std::max(1, (t.tmHeight - 1) / 3) : 0;
    t.tmOverhang = (spec_.synthBold ? 1 : 0) + italicShift_;
    t.tmDigitizedAspectX = 96;
    t.tmDigitizedAspectY = 96;
    if (spec_.cellOnly) return;
    // The widest cell holds the ink of every glyph too: faces whose
    // flourishes reach past their advance (script faces) still fit it.
    int maxw = 0, sum = 0, n = 0;
    for (int c = 32; c < 256; ++c) {
      int ink = 0;
      int a = AdvanceOf(uint8_t(c), &ink);
      maxw = std::max(maxw, std::max(a, ink));
      if (c >= 'a' && c <= 'z') {
        sum += a;
        ++n;
      }
    }
    t.tmMaxCharWidth = maxw + (spec_.synthBold ? 1 : 0);
    t.tmAveCharWidth = n ? (sum + n / 2) / n : maxw;
    if ((pf & 3) == FIXED_PITCH) t.tmAveCharWidth = AdvanceOf('x');
  }

  // A character's advance without rendering it, and how far right of the
  // pen its ink reaches.
  int AdvanceOf(uint8_t ch, int* inkRight = nullptr) {
    if (!ft_) return std::max(3, baseEm_ / 2);
    FT_UInt idx = Index(ch);
    if (!idx) idx = Index(uint8_t(tm_.tmDefaultChar));
    if (FT_Load_Glyph(ft_, idx, FT_LOAD_TARGET_MONO)) return 0;
    const FT_Glyph_Metrics& m = ft_->glyph->metrics;
    if (inkRight) *inkRight = int((m.horiBearingX + m.width + 63) >> 6) * spec_.scale;
    return int((ft_->glyph->advance.x + 32) >> 6) * spec_.scale;
  }

  FontSpec spec_;
  FT_Face ft_ = nullptr;
  bool symbolMap_ = false;
  int ascentRaw_ = 0, baseline_ = 0, lead_ = 0, baseEm_ = 16, italicShift_ = 0;
  std::array<Glyph, 256> glyphs_;
  std::array<bool, 256> loaded_{};
};
}  // namespace

std::shared_ptr<RealFont> MakeFont(const FontSpec& spec) { return std::make_shared<FtFont>(spec); }

// Builds a throwaway font for its height and remembers the result by path, index and em, since
// Choose asks again and again while searching for an em. Synthesised styles play no part in the
// result.
int CellHeight(const FaceFile& ff, int em) {
  static std::map<std::tuple<std::string, int, int>, int> cells;
  auto key = std::make_tuple(ff.path, ff.index, em);
  auto it = cells.find(key);
  if (it != cells.end()) return it->second;
  FontSpec s;
  s.file = &ff;
  s.em = em;
  s.cellOnly = true;
  FtFont f(s);
  return cells[key] = f.Metrics().tmHeight;
}

}  // namespace platform::gdi
