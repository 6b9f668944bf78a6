#include "dither.h"

#include <cstring>

#include "dc.h"
#include "objects.h"

namespace platform::gdi {

namespace {

// The classic recursive 8 x 8 ordered-dither matrix: thresholds 0..63,
// spread so that every level is as even a scatter as 64 cells allow.
constexpr uint8_t kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                                  {12, 44, 4, 36, 14, 46, 6, 38}, {60, 28, 52, 20, 62, 30, 54, 22},
                                  {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
                                  {15, 47, 7, 39, 13, 45, 5, 37}, {63, 31, 55, 23, 61, 29, 53, 21}};

constexpr uint8_t kHatch[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

// The rows of each level of white, 0..64, made once: a solid brush is
// realised at every fill and blit.
struct DitherLevels {
  uint8_t rows[65][8];
};

constexpr DitherLevels MakeDitherLevels() {
  DitherLevels t{};
  for (int whites = 0; whites <= 64; ++whites)
    for (int y = 0; y < 8; ++y) {
      uint8_t v = 0;
      for (int x = 0; x < 8; ++x) v = uint8_t((v << 1) | (kBayer[y][x] < whites ? 1 : 0));
      t.rows[whites][y] = v;
    }
  return t;
}

constexpr DitherLevels kDitherLevels = MakeDitherLevels();

}  // namespace

void DitherRows(COLORREF color, uint8_t rows[8]) {
  const int whites = (Brightness(color) * 64 + 127) / 255;  // 0..64
  std::memcpy(rows, kDitherLevels.rows[whites], 8);
}

Pattern RealizeColor(COLORREF color, const DC& dc) {
  if (dc.Mono()) return Pattern::Solid(NearestIsWhite(color));
  return Pattern::SolidColor(ToPixel(color));
}

Pattern RealizeBrush(const BrushObject& b, const DC& dc) {
  Pattern p;
  const bool mono = dc.Mono();
  switch (b.log.lbStyle) {
    case BS_SOLID:
      if (mono)
        DitherRows(b.log.lbColor, p.mono);
      else
        p = Pattern::SolidColor(ToPixel(b.log.lbColor));
      break;
    case BS_HATCHED: {
      const uint8_t* h = kHatch[b.log.lbHatch >= 0 && b.log.lbHatch < 6 ? b.log.lbHatch : 0];
      const bool transparent = dc.st.bkMode == TRANSPARENT;
      if (transparent) {
        p.masked = true;
        std::memcpy(p.mask, h, 8);
      }
      if (mono) {
        const uint8_t line = NearestIsWhite(b.log.lbColor) ? 0xFF : 0x00;
        const uint8_t gap = NearestIsWhite(dc.st.bkColor) ? 0xFF : 0x00;
        for (int y = 0; y < 8; ++y) p.mono[y] = uint8_t((h[y] & line) | (~h[y] & gap));
      } else {
        const uint32_t line = ToPixel(b.log.lbColor), gap = ToPixel(dc.st.bkColor);
        for (int y = 0; y < 8; ++y)
          for (int x = 0; x < 8; ++x) p.color[y * 8 + x] = ((h[y] >> (7 - x)) & 1) ? line : gap;
      }
      break;
    }
    case BS_PATTERN:
      if (b.monoPattern) {
        if (mono) {
          std::memcpy(p.mono, b.monoBits, 8);
        } else {
          const uint32_t zero = ToPixel(dc.st.textColor), one = ToPixel(dc.st.bkColor);
          for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
              p.color[y * 8 + x] = ((b.monoBits[y] >> (7 - x)) & 1) ? one : zero;
        }
      } else {
        if (mono) {
          const uint32_t one = ToPixel(dc.st.bkColor);
          for (int y = 0; y < 8; ++y) {
            uint8_t v = 0;
            for (int x = 0; x < 8; ++x) v = uint8_t((v << 1) | (b.colorBits[y * 8 + x] == one));
            p.mono[y] = v;
          }
        } else {
          std::memcpy(p.color, b.colorBits, sizeof p.color);
        }
      }
      break;
    default: p.null = true; break;
  }
  return p;
}

}  // namespace platform::gdi
