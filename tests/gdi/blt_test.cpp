// Raster operations, conversions between formats, patterns and brush
// origins, dithering, and stretching.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "canvas.h"
#include "gdi/mono_rop.h"

namespace {

// The Boolean definition of a ternary operation for one bit of each input.
int RopBit(int rop, int p, int s, int d) { return (rop >> (p * 4 + s * 2 + d)) & 1; }
// Applies RopBit to each of the 24 colour bits on its own; the top byte of the result stays 0. The
// operation number is a truth table indexed by p * 4 + s * 2 + d: 0xCC has bits 2, 3, 6 and 7 set,
// exactly those where s is 1, so it copies the source.
uint32_t RopWord(int rop, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int b = 0; b < 24; ++b)
    r |= uint32_t(RopBit(rop, (p >> b) & 1, (s >> b) & 1, (d >> b) & 1)) << b;
  return r;
}
// Puts the truth table where a raster operation code has it, in bits 16 to 23: 0xCC becomes
// 0x00CC0000. The low word stays zero, unlike in SRCCOPY (0x00CC0020), so the tests also need the
// operation to be found from the table alone.
DWORD Code(int rop) { return DWORD(rop) << 16; }

// The fixed seed gives the same bytes in every run, so a failure can be repeated.
std::vector<uint8_t> RandomBytes(size_t n, unsigned seed) {
  std::mt19937 g(seed);
  std::vector<uint8_t> v(n);
  for (auto& b : v) b = uint8_t(g());
  return v;
}

HBRUSH MonoPatternBrush(const uint8_t rows[8]) {
  uint8_t bits[16];
  // Rows of a bitmap start at even bytes, so each 8-pixel row is followed by a byte of padding.
  for (int y = 0; y < 8; ++y) bits[2 * y] = rows[y], bits[2 * y + 1] = 0;
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);
  HBRUSH b = CreatePatternBrush(bm);
  // The bitmap goes before the brush is ever used, so the brush must hold the pattern itself. The
  // caller deletes only the brush.
  DeleteObject(bm);
  return b;
}

// The masks repeat the pattern every 8 pixels both ways. The leftmost pixel is bit 7, so for a row
// of 0x80 only x = 0, 8, 16 and so on are set.
bool PatBit(const uint8_t rows[8], int x, int y) { return (rows[y & 7] >> (7 - (x & 7))) & 1; }

// A pattern brush of the top-left 8 x 8 pixels of a colour DC, made through
// a colour bitmap of its own (bm: to delete after the brush).
HBRUSH ColourPatternBrush(HDC from, HBITMAP* bm) {
  *bm = CreateCompatibleBitmap(from, 8, 8);
  HDC dc = CreateCompatibleDC(from);
  HBITMAP old = SelectObject(dc, *bm);
  BitBlt(dc, 0, 0, 8, 8, from, 0, 0, SRCCOPY);
  // The bitmap is taken out of the DC before the DC is deleted and before the brush is made from
  // it; GDI does not want a bitmap handled elsewhere while it is selected.
  SelectObject(dc, old);
  DeleteDC(dc);
  return CreatePatternBrush(*bm);
}

// Runs f with the monochrome kernels of every instruction set the
// processor runs.
template <class F>
void ForEachRasterIsa(F&& f) {
  using platform::gdi::RasterIsa;
  const RasterIsa before = platform::gdi::CurrentRasterIsa();
  for (RasterIsa isa : {RasterIsa::Scalar, RasterIsa::Avx2, RasterIsa::Avx512}) {
    if (!platform::gdi::RasterIsaRuns(isa)) continue;
    platform::gdi::SetRasterIsa(isa);
    SCOPED_TRACE("instruction set " + std::to_string(int(isa)));
    f();
  }
  platform::gdi::SetRasterIsa(before);
}

TEST(RasterOps, All256OnMonochromeRowsAtEveryAlignment) {
  ForEachRasterIsa([] {
    const int W = 83, H = 9;
    Canvas dst(W, H), src(W, H);
    auto dbits = RandomBytes(size_t(dst.surface().stride) * H, 1);
    auto sbits = RandomBytes(size_t(src.surface().stride) * H, 2);
    SetBitmapBits(src.bitmap(), DWORD(sbits.size()), sbits.data());
    uint8_t pat[8];
    for (int i = 0; i < 8; ++i) pat[i] = uint8_t(RandomBytes(8, 3)[size_t(i)]);
    HBRUSH brush = MonoPatternBrush(pat);
    HBRUSH old = SelectObject(dst.dc(), brush);
    SetBrushOrg(dst.dc(), 3, 6);
    // Offsets that differ within a byte (the source is shifted either way),
    // aligned ones, and widths with partial words at one or both ends.
    struct Case {
      int dx, sx, w;
    };
    for (Case c : {Case{3, 13, 69}, Case{0, 0, 64}, Case{8, 1, 70}, Case{7, 0, 76}, Case{13, 3, 1}})
      for (int rop = 0; rop < 256; ++rop) {
        const int dx = c.dx, dy = 1, sx = c.sx, sy = 2, w = c.w, h = 7;
        SetBitmapBits(dst.bitmap(), DWORD(dbits.size()), dbits.data());
        ASSERT_TRUE(BitBlt(dst.dc(), dx, dy, w, h, src.dc(), sx, sy, Code(rop)));
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < W; ++x) {
            int d = (dbits[size_t(y) * dst.surface().stride + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            int expect = d;
            if (x >= dx && x < dx + w && y >= dy && y < dy + h)
              expect = RopBit(rop, PatBit(pat, x + 3, y + 6), src.Bit(x - dx + sx, y - dy + sy), d);
            ASSERT_EQ(int(dst.Bit(x, y)), expect) << "rop " << rop << " at " << x << "," << y;
          }
      }
    SelectObject(dst.dc(), old);
    DeleteObject(brush);
  });
}

// Every bit offset 0..63 of destination and source against each other,
// spans from one bit to many of the widest words, ending inside a row and
// at its end, rows narrower than a word, a source starting in its first
// byte, plain and transparent patterns: the kernels of every instruction
// set against the Boolean definition, for operations of each shape (source
// only, source and destination, all three, pattern only, destination only).
TEST(RasterOps, EveryBitOffsetOfSourceAndDestination) {
  const int rops[] = {0xCC, 0x33, 0x66, 0x22, 0xB8, 0xE2, 0x5A, 0x55, 0xF0};
  const uint8_t hatch[8] = {0x08, 0x08, 0x08, 0x08, 0xFF, 0x08, 0x08, 0x08};  // HS_CROSS
  struct Case {
    int width, w1, w2;
    bool transparent;
  };
  // Canvas widths; spans of w1 and w2 bits and to the row's end, in turn.
  for (Case c : {Case{1400, 9, 777, false}, Case{1400, 513, 65, true}, Case{40, 1, 13, false}})
    ForEachRasterIsa([&] {
      const int W = c.width, H = 4;
      Canvas dst(W, H), src(W, H);
      const size_t stride = size_t(dst.surface().stride);
      const auto dbits = RandomBytes(stride * H, 21), sbits = RandomBytes(stride * H, 22);
      SetBitmapBits(src.bitmap(), DWORD(sbits.size()), sbits.data());
      uint8_t pat[8];
      for (int i = 0; i < 8; ++i) pat[i] = RandomBytes(8, 23)[size_t(i)];
      HBRUSH brush =
          c.transparent ? CreateHatchBrush(HS_CROSS, RGB(0, 0, 0)) : MonoPatternBrush(pat);
      HBRUSH old = SelectObject(dst.dc(), brush);
      SetBkMode(dst.dc(), c.transparent ? TRANSPARENT : OPAQUE);
      SetBrushOrg(dst.dc(), 5, 3);
      std::vector<uint8_t> got(dbits.size()), want;
      auto bit = [](const std::vector<uint8_t>& b, size_t row, int x) {
        return (b[row + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
      };
      const int most = std::min(W, 64);
      for (int dx = 0; dx < most; ++dx)
        for (int sx = 0; sx < most; ++sx) {
          const int room = W - std::max(dx, sx);
          const int spans[] = {c.w1, c.w2, room};
          const int w = std::min(spans[(dx + sx) % 3], room);
          const int dy = 1, sy = (dx + sx) % 3, h = 2;
          for (int rop : rops) {
            SetBitmapBits(dst.bitmap(), DWORD(dbits.size()), dbits.data());
            ASSERT_TRUE(BitBlt(dst.dc(), dx, dy, w, h, src.dc(), sx, sy, Code(rop)));
            GetBitmapBits(dst.bitmap(), LONG(got.size()), got.data());
            want = dbits;
            for (int y = dy; y < dy + h; ++y)
              for (int x = dx; x < dx + w; ++x) {
                const int d = bit(dbits, y * stride, x),
                          s = bit(sbits, (y - dy + sy) * stride, x - dx + sx);
                const int px = (x + 5) & 7, py = (y + 3) & 7;
                int r;
                const bool usesPattern = ((rop >> 4) ^ rop) & 0x0F;
                if (c.transparent && usesPattern)  // black lines, nothing between them
                  r = (hatch[py] >> (7 - px)) & 1 ? RopBit(rop, 0, s, d) : d;
                else
                  r = RopBit(rop, PatBit(pat, px, py), s, d);
                uint8_t& b = want[y * stride + size_t(x >> 3)];
                b = uint8_t(r ? b | (0x80 >> (x & 7)) : b & ~(0x80 >> (x & 7)));
              }
            ASSERT_EQ(got, want) << "rop " << rop << ", destination at " << dx << ", source at "
                                 << sx << ", " << w << " wide on a canvas of " << W;
          }
        }
      SelectObject(dst.dc(), old);
      DeleteObject(brush);
    });
}

// Copies between the formats, whose rows are converted in runs of whole
// bytes with the pixels before and after them one by one: every offset of
// a byte on either side and lengths around the runs' sizes, in every
// instruction set.
TEST(RasterOps, CopiesBetweenFormatsAtEveryOffsetAndLength) {
  ForEachRasterIsa([] {
    const int W = 300;
    Canvas mono(W, 2), colour(W, 2, 24), back(W, 2);
    const auto bits = RandomBytes(size_t(mono.surface().stride) * 2, 31);
    SetBitmapBits(mono.bitmap(), DWORD(bits.size()), bits.data());
    const COLORREF text = RGB(10, 20, 30), bk = RGB(200, 100, 50);
    SetTextColor(colour.dc(), text);
    SetBkColor(colour.dc(), bk);
    const uint32_t textPixel = 0x0A141E, bkPixel = 0xC86432;
    for (int sx = 0; sx < 16; ++sx)
      for (int dx = 0; dx < 16; ++dx)
        for (int w : {1, 7, 8, 9, 17, 63, 64, 65, 127, 129, 200, 257}) {
          FillRect(colour.dc(), std::data({RECT{0, 0, W, 2}}), HBRUSH(GetStockObject(BLACK_BRUSH)));
          ASSERT_TRUE(BitBlt(colour.dc(), dx, 0, w, 2, mono.dc(), sx, 0, SRCCOPY));
          PatBlt(back.dc(), 0, 0, W, 2, BLACKNESS);
          ASSERT_TRUE(BitBlt(back.dc(), sx, 0, w, 2, colour.dc(), dx, 0, SRCCOPY));
          for (int y = 0; y < 2; ++y)
            for (int x = 0; x < W; ++x) {
              const bool inside = x >= dx && x < dx + w;
              const uint32_t want = inside ? (mono.Bit(x - dx + sx, y) ? bkPixel : textPixel) : 0;
              ASSERT_EQ(colour.Pixel(x, y), want)
                  << sx << " to " << dx << ", " << w << " wide, at " << x;
              // Back: the background colour is white, the rest black.
              const bool there = x >= sx && x < sx + w;
              ASSERT_EQ(back.Bit(x, y), there && mono.Bit(x, y))
                  << dx << " to " << sx << ", " << w << " wide, at " << x;
            }
        }
  });
}

TEST(RasterOps, All256OnColourPixels) {
  const int W = 12, H = 10;
  Canvas dst(W, H, 24), src(W, H, 24);
  // Only W * H * 3 = 360 bytes are passed on; the 64 more are slack at the end of the arrays.
  auto dbits = RandomBytes(size_t(W) * H * 3 + 64, 4);
  auto sbits = RandomBytes(size_t(W) * H * 3 + 64, 5);
  auto pbits = RandomBytes(8 * 8 * 3, 6);
  SetBitmapBits(src.bitmap(), DWORD(W * H * 3), sbits.data());
  HBITMAP pbm = CreateBitmap(8, 8, 1, 24, pbits.data());
  HBRUSH brush = CreatePatternBrush(pbm);
  Canvas pc(8, 8, 24);
  // Reading the pattern, the source and the old destination back through Pixel makes the
  // expectation independent of how a pixel's bytes are stored.
  SelectObject(pc.dc(), pbm);  // to read the pattern's pixels back
  HBRUSH old = SelectObject(dst.dc(), brush);
  std::vector<uint32_t> before(size_t(W * H));
  for (int rop = 0; rop < 256; ++rop) {
    SetBitmapBits(dst.bitmap(), DWORD(W * H * 3), dbits.data());
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) before[size_t(y * W + x)] = dst.Pixel(x, y);
    ASSERT_TRUE(BitBlt(dst.dc(), 1, 2, 9, 7, src.dc(), 2, 1, Code(rop)));
    for (int y = 2; y < 9; ++y)
      for (int x = 1; x < 10; ++x) {
        // The copy goes from 2, 1 to 1, 2, so a destination pixel has its source one column to the
        // right and one row up.
        uint32_t expect = RopWord(rop, pc.Pixel(x & 7, y & 7), src.Pixel(x + 1, y - 1),
                                  before[size_t(y * W + x)]);
        ASSERT_EQ(dst.Pixel(x, y), expect) << "rop " << rop;
      }
    // The corner lies outside the rectangle and must be untouched.
    ASSERT_EQ(dst.Pixel(0, 0), before[0]);
  }
  SelectObject(dst.dc(), old);
  DeleteObject(brush);
  // pbm has to leave the DC before it is deleted, so the canvas gets its own bitmap back.
  SelectObject(pc.dc(), pc.bitmap());
  DeleteObject(pbm);
}

TEST(RasterOps, MonochromeToColourTakesTheDestinationsTextAndBackgroundColours) {
  Canvas src(16, 4), dst(16, 4, 24, RGB(1, 2, 3));
  auto bits = RandomBytes(size_t(src.surface().stride) * 4, 7);
  SetBitmapBits(src.bitmap(), DWORD(bits.size()), bits.data());
  const COLORREF text = RGB(200, 10, 30), bk = RGB(5, 150, 250);
  SetTextColor(dst.dc(), text);
  SetBkColor(dst.dc(), bk);
  for (int rop : {0xCC, 0x88, 0xEE, 0x66, 0x22, 0xBB}) {
    std::vector<uint32_t> before;
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) before.push_back(dst.Pixel(x, y));
    BitBlt(dst.dc(), 0, 0, 16, 4, src.dc(), 0, 0, Code(rop));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 16; ++x) {
        uint32_t s = src.Bit(x, y)
                         ? ((GetRValue(bk) << 16) | (GetGValue(bk) << 8) | GetBValue(bk))
                         : ((GetRValue(text) << 16) | (GetGValue(text) << 8) | GetBValue(text));
        ASSERT_EQ(dst.Pixel(x, y), RopWord(rop, 0, s, before[size_t(y * 16 + x)])) << rop;
      }
  }
}

TEST(RasterOps, ColourToMonochromeMakesTheSourceBackgroundWhite) {
  Canvas src(20, 3, 24), dst(20, 3);
  const COLORREF colours[] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(9, 9, 9), RGB(40, 50, 60)};
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 3; ++y) SetPixel(src.dc(), x, y, colours[(x + y) % 4]);
  for (COLORREF bk : colours) {
    SetBkColor(src.dc(), bk);
    // Starting from black, every white pixel checked below must have come from the copy.
    PatBlt(dst.dc(), 0, 0, 20, 3, BLACKNESS);
    BitBlt(dst.dc(), 0, 0, 20, 3, src.dc(), 0, 0, SRCCOPY);
    // Only an exact match with the source's background turns white. RGB(9, 9, 9) is there because
    // it is close to black but not equal to it.
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 3; ++y) ASSERT_EQ(dst.Bit(x, y), colours[(x + y) % 4] == bk);
  }
}

TEST(RasterOps, PatternsConvertLikeSources) {
  const uint8_t rows[8] = {0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x81, 0x7E};
  HBRUSH mono = MonoPatternBrush(rows);
  Canvas colour(8, 8, 24);
  SetTextColor(colour.dc(), RGB(255, 0, 0));
  SetBkColor(colour.dc(), RGB(0, 0, 255));
  HBRUSH old = SelectObject(colour.dc(), mono);
  PatBlt(colour.dc(), 0, 0, 8, 8, PATCOPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      ASSERT_EQ(colour.Pixel(x, y), PatBit(rows, x, y) ? 0x0000FFu : 0xFF0000u);
  SelectObject(colour.dc(), old);
  // A colour pattern on a monochrome surface: the background colour is white.
  HBITMAP cbm;
  HBRUSH cb = ColourPatternBrush(colour.dc(), &cbm);
  Canvas m(8, 8);
  SetBkColor(m.dc(), RGB(0, 0, 255));
  HBRUSH mold = SelectObject(m.dc(), cb);
  PatBlt(m.dc(), 0, 0, 8, 8, PATCOPY);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) ASSERT_EQ(m.Bit(x, y), PatBit(rows, x, y));
  SelectObject(m.dc(), mold);
  DeleteObject(cb);
  DeleteObject(cbm);
  DeleteObject(mono);
}

// Every operation across the two formats: a monochrome source and pattern
// on a colour destination take its text (0) and background (1) colours; a
// colour source gives 1 where it has its own background colour, and a
// colour pattern where it has the destination's.
TEST(RasterOps, All256AcrossFormats) {
  const int W = 21, H = 5;
  auto rgb = [](COLORREF c) {
    return uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
  };
  const COLORREF text = RGB(200, 10, 30), bk = RGB(5, 150, 250);
  const uint8_t rows[8] = {0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x81, 0x7E};

  // Monochrome source and pattern onto colour.
  Canvas mono(W, H), colour(W, H, 24);
  auto mbits = RandomBytes(size_t(mono.surface().stride) * H, 8);
  SetBitmapBits(mono.bitmap(), DWORD(mbits.size()), mbits.data());
  auto cbits = RandomBytes(size_t(W) * H * 3 + 64, 9);
  SetTextColor(colour.dc(), text);
  SetBkColor(colour.dc(), bk);
  HBRUSH monoBrush = MonoPatternBrush(rows);
  HBRUSH old = SelectObject(colour.dc(), monoBrush);
  for (int rop = 0; rop < 256; ++rop) {
    SetBitmapBits(colour.bitmap(), DWORD(W * H * 3), cbits.data());
    std::vector<uint32_t> before;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) before.push_back(colour.Pixel(x, y));
    ASSERT_TRUE(BitBlt(colour.dc(), 0, 0, W, H, mono.dc(), 0, 0, Code(rop)));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        uint32_t s = mono.Bit(x, y) ? rgb(bk) : rgb(text);
        uint32_t pt = PatBit(rows, x, y) ? rgb(bk) : rgb(text);
        ASSERT_EQ(colour.Pixel(x, y), RopWord(rop, pt, s, before[size_t(y * W + x)]))
            << "rop " << rop << " at " << x << "," << y;
      }
  }
  SelectObject(colour.dc(), old);

  // Colour source and pattern onto monochrome.
  const COLORREF inks[] = {bk, RGB(0, 0, 0), RGB(255, 255, 255), text};
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) SetPixel(colour.dc(), x, y, inks[(x * 7 + y * 3) % 4]);
  SetBkColor(colour.dc(), bk);
  Canvas patColour(8, 8, 24);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      SetPixel(patColour.dc(), x, y, PatBit(rows, x, y) ? text : inks[(x + y) % 4]);
  HBITMAP pbm;
  HBRUSH colourBrush = ColourPatternBrush(patColour.dc(), &pbm);
  SetBkColor(mono.dc(), text);  // the pattern's white
  old = SelectObject(mono.dc(), colourBrush);
  for (int rop = 0; rop < 256; ++rop) {
    SetBitmapBits(mono.bitmap(), DWORD(mbits.size()), mbits.data());
    std::vector<int> before;
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) before.push_back(mono.Bit(x, y));
    ASSERT_TRUE(BitBlt(mono.dc(), 0, 0, W, H, colour.dc(), 0, 0, Code(rop)));
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        int s = colour.Pixel(x, y) == rgb(bk);
        int pt = PatBit(rows, x, y) || inks[(x + y) % 4] == text;
        ASSERT_EQ(int(mono.Bit(x, y)), RopBit(rop, pt, s, before[size_t(y * W + x)]))
            << "rop " << rop << " at " << x << "," << y;
      }
  }
  SelectObject(mono.dc(), old);
  DeleteObject(colourBrush);
  DeleteObject(pbm);
  DeleteObject(monoBrush);
}

TEST(RasterOps, NamedPatBltOperationsAndRectangleFills) {
  Canvas c(24, 4);
  const uint8_t rows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
  HBRUSH b = MonoPatternBrush(rows);
  HBRUSH old = SelectObject(c.dc(), b);
  PatBlt(c.dc(), 0, 0, 24, 4, BLACKNESS);
  // The canvas has 24 * 4 = 96 pixels, and a checkerboard blackens half of them.
  EXPECT_EQ(c.Black(), 96);
  PatBlt(c.dc(), 0, 0, 24, 4, WHITENESS);
  EXPECT_EQ(c.Black(), 0);
  PatBlt(c.dc(), 0, 0, 24, 4, PATCOPY);
  EXPECT_EQ(c.Black(), 48);
  // The pattern is already on the canvas, so XOR with itself gives 0 everywhere, which is black.
  PatBlt(c.dc(), 0, 0, 24, 4, PATINVERT);  // pattern XOR pattern
  EXPECT_EQ(c.Black(), 96);
  // Only the left 12 columns are inverted: 48 black pixels become white and 48 stay.
  PatBlt(c.dc(), 0, 0, 12, 4, DSTINVERT);
  EXPECT_EQ(c.Black(), 48);
  EXPECT_FALSE(PatBlt(c.dc(), 0, 0, 4, 4, SRCCOPY));  // a source is needed
  // With the null brush the pattern operations draw nothing; the others do.
  SelectObject(c.dc(), GetStockObject(NULL_BRUSH));
  // The call still reports success, although nothing is drawn.
  EXPECT_TRUE(PatBlt(c.dc(), 0, 0, 24, 4, PATCOPY));
  EXPECT_EQ(c.Black(), 48);
  PatBlt(c.dc(), 0, 0, 24, 4, BLACKNESS);
  EXPECT_EQ(c.Black(), 96);
  SelectObject(c.dc(), old);
  DeleteObject(b);

  PatBlt(c.dc(), 0, 0, 24, 4, WHITENESS);
  RECT r{2, 1, 10, 3};
  FillRect(c.dc(), &r, HBRUSH(WORD(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(c.BlackBox().left, 2);
  EXPECT_EQ(c.BlackBox().right, 10);
  // The right and bottom edges do not belong to the rectangle: 8 columns by 2 rows are 16 pixels.
  EXPECT_EQ(c.Black(), 16);
  InvertRect(c.dc(), &r);
  EXPECT_EQ(c.Black(), 0);
  RECT f{0, 0, 6, 4};
  FrameRect(c.dc(), &f, HBRUSH(WORD(GetStockObject(BLACK_BRUSH))));
  // The frame is one pixel wide: two full rows of 6, and the two sides in the 2 rows between, so
  // no corner is counted twice.
  EXPECT_EQ(c.Black(), 6 + 6 + 2 + 2);
  EXPECT_TRUE(c.Bit(2, 1));
}

TEST(RasterOps, OverlappingCopyWithinOneBitmapMovesThePicture) {
  Canvas c(40, 20);
  auto bits = RandomBytes(size_t(c.surface().stride) * 20, 8);
  SetBitmapBits(c.bitmap(), DWORD(bits.size()), bits.data());
  auto bit = [&](int x, int y) {
    return (bits[size_t(y) * c.surface().stride + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
  };
  for (auto [dx, dy] : {std::pair{3, 2}, std::pair{-5, -1}, std::pair{11, 0}}) {
    SetBitmapBits(c.bitmap(), DWORD(bits.size()), bits.data());
    BitBlt(c.dc(), 6 + dx, 6 + dy, 20, 10, c.dc(), 6, 6, SRCCOPY);
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x) ASSERT_EQ(int(c.Bit(6 + dx + x, 6 + dy + y)), bit(6 + x, 6 + y));
  }
}

// Monochrome blits between DCs with origins on their surfaces, window
// origins and viewports, clip rectangles and regions and visible regions,
// the rectangle reaching past either surface on every side and given with
// negative extents: against the definition pixel by pixel, the dirty
// rectangle exactly what the blit may have touched.
TEST(RasterOps, MonochromeBlitsClipToBothSurfacesAndTheDestinationsClip) {
  auto empty = [](const RECT& r) { return r.right <= r.left || r.bottom <= r.top; };
  const int DW = 70, DH = 30;
  auto surface = platform::CreateSurface(DW, DH, 1);
  const size_t stride = size_t(surface->stride);
  const auto dbits = RandomBytes(stride * DH, 41);
  Canvas src(45, 25);
  const auto sbits = RandomBytes(size_t(src.surface().stride) * 25, 42);
  SetBitmapBits(src.bitmap(), DWORD(sbits.size()), sbits.data());
  SetWindowOrg(src.dc(), -4, 3);  // source logical (x, y) is device (x + 4, y - 3)
  struct Case {
    POINT origin;    // of the destination DC on its surface
    RECT visible;    // surface coordinates; empty: the whole surface
    RECT clip;       // logical; empty: none
    bool roundClip;  // the clip an ellipse instead (no rectangle)
    POINT viewport;  // the destination's viewport origin
    int x, y, w, h, xSrc, ySrc;
    int rop;
  };
  const Case cases[] = {
      {{0, 0}, {}, {}, false, {0, 0}, 5, 3, 40, 20, 1, 4, 0xCC},      // inside both
      {{0, 0}, {}, {}, false, {0, 0}, -6, -2, 30, 12, 0, 5, 0x66},    // past the destination's top
                                                                      // left
      {{0, 0}, {}, {}, false, {0, 0}, 50, 20, 40, 40, 2, 6, 0x66},    // past its bottom right
      {{0, 0}, {}, {}, false, {0, 0}, 3, 2, 60, 28, -9, -1, 0xCC},    // past the source's top left
      {{0, 0}, {}, {}, false, {0, 0}, 1, 1, 60, 28, 20, 10, 0xEE},    // past its bottom right
      {{0, 0}, {}, {}, false, {0, 0}, 40, 25, -30, -20, 3, 7, 0xCC},  // negative extents
      {{9, 4}, {}, {}, false, {0, 0}, -12, -7, 50, 20, 0, 3, 0x66},   // an origin on the surface
      {{9, 4}, {12, 6, 50, 22}, {}, false, {3, -2}, 0, 0, 60, 25, 0, 3, 0xCC},  // and a visible
                                                                                // part
      {{0, 0}, {}, {7, 5, 33, 19}, false, {2, 1}, 0, 0, 64, 30, 0, 3, 0x66},    // a clip rectangle
      {{9, 4}, {12, 6, 50, 22}, {0, 0, 30, 12}, false, {0, 0}, 0, 0, 60, 25, 0, 3, 0xCC},
      {{5, 2}, {}, {4, 2, 40, 24}, true, {0, 0}, 0, 0, 60, 25, 0, 3, 0x66},  // a clip of no
                                                                             // rectangle
      {{0, 0}, {}, {}, false, {0, 0}, 80, 3, 10, 10, 0, 3, 0xCC},            // nothing left
  };
  for (const Case& c : cases) {
    std::memcpy(surface->bits.data(), dbits.data(), dbits.size());
    surface->ClearDirty();
    HRGN vis = empty(c.visible) ? HRGN() : CreateRectRgnIndirect(&c.visible);
    HDC dc = platform::CreateSurfaceDC(surface, c.origin, vis);
    if (vis) DeleteObject(vis);
    SetViewportOrg(dc, c.viewport.x, c.viewport.y);
    HRGN clip = HRGN();
    if (!empty(c.clip)) {
      // Clip regions are in device coordinates.
      const RECT d{c.clip.left + c.viewport.x, c.clip.top + c.viewport.y,
                   c.clip.right + c.viewport.x, c.clip.bottom + c.viewport.y};
      clip = c.roundClip ? CreateEllipticRgnIndirect(&d) : CreateRectRgnIndirect(&d);
      SelectClipRgn(dc, clip);
    }
    ASSERT_TRUE(BitBlt(dc, c.x, c.y, c.w, c.h, src.dc(), c.xSrc, c.ySrc, Code(c.rop)));
    RECT touched{DW, DH, 0, 0};
    const int x0 = std::min(c.x, c.x + c.w), y0 = std::min(c.y, c.y + c.h);
    const int sx0 = std::min(c.xSrc, c.xSrc + c.w), sy0 = std::min(c.ySrc, c.ySrc + c.h);
    for (int Y = 0; Y < DH; ++Y)
      for (int X = 0; X < DW; ++X) {
        const int dxv = X - c.origin.x, dyv = Y - c.origin.y;        // device
        const int lx = dxv - c.viewport.x, ly = dyv - c.viewport.y;  // logical
        const int sx = lx - x0 + sx0 + 4, sy = ly - y0 + sy0 - 3;    // source surface
        bool inside = lx >= x0 && lx < x0 + std::abs(c.w) && ly >= y0 && ly < y0 + std::abs(c.h) &&
                      sx >= 0 && sx < 45 && sy >= 0 && sy < 25;
        if (!empty(c.visible))
          inside = inside && X >= c.visible.left && X < c.visible.right && Y >= c.visible.top &&
                   Y < c.visible.bottom;
        if (clip) inside = inside && PtInRegion(clip, dxv, dyv);
        const int d = (dbits[size_t(Y) * stride + size_t(X >> 3)] >> (7 - (X & 7))) & 1;
        const int want = inside ? RopBit(c.rop, 0, src.Bit(sx, sy), d) : d;
        ASSERT_EQ((surface->Row1(Y)[X >> 3] >> (7 - (X & 7))) & 1, want)
            << "case at " << c.x << "," << c.y << ", surface point " << X << "," << Y;
        if (inside && !c.roundClip)
          touched = RECT{std::min<int>(touched.left, X), std::min<int>(touched.top, Y),
                         std::max<int>(touched.right, X + 1), std::max<int>(touched.bottom, Y + 1)};
      }
    if (clip) DeleteObject(clip);
    DeleteDC(dc);
    if (c.roundClip) continue;  // (marked by the region's box)
    if (empty(touched)) {
      EXPECT_FALSE(surface->dirty) << "case at " << c.x << "," << c.y;
      continue;
    }
    ASSERT_TRUE(surface->dirty) << "case at " << c.x << "," << c.y;
    const RECT& got = surface->dirtyRect;
    EXPECT_TRUE(got.left == touched.left && got.top == touched.top && got.right == touched.right &&
                got.bottom == touched.bottom)
        << "case at " << c.x << "," << c.y;
  }
}

// --- Brushes ---------------------------------------------------------------

std::vector<uint8_t> PatternOf(HBRUSH brush, int x = 0, int y = 0, POINT org = {0, 0}) {
  Canvas c(x + 8, y + 8);
  SetBrushOrg(c.dc(), org.x, org.y);
  HBRUSH old = SelectObject(c.dc(), brush);
  PatBlt(c.dc(), 0, 0, x + 8, y + 8, PATCOPY);
  SelectObject(c.dc(), old);
  std::vector<uint8_t> rows(8);
  for (int j = 0; j < 8; ++j)
    for (int i = 0; i < 8; ++i)
      rows[size_t(j)] = uint8_t((rows[size_t(j)] << 1) | c.Bit(x + i, y + j));
  return rows;
}

int Whites(const std::vector<uint8_t>& rows) {
  int n = 0;
  for (uint8_t r : rows) n += __builtin_popcount(r);
  return n;
}

TEST(Brushes, PatternFollowsTheBrushOrigin) {
  const uint8_t rows[8] = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  HBRUSH b = MonoPatternBrush(rows);
  // At origin 7, 2 the pixel 0, 0 shows the pattern's column 7 of row 2.
  for (POINT org : {POINT{0, 0}, POINT{3, 0}, POINT{0, 5}, POINT{7, 2}}) {
    Canvas c(19, 13);
    SetBrushOrg(c.dc(), org.x, org.y);
    // In Windows a brush that has been realized may keep the alignment of an earlier origin.
    // Unrealizing it makes the next SelectObject align it anew, so this must come after the origin
    // is set and before the brush is selected.
    UnrealizeObject(b);
    HBRUSH old = SelectObject(c.dc(), b);
    PatBlt(c.dc(), 0, 0, 19, 13, PATCOPY);
    SelectObject(c.dc(), old);
    for (int y = 0; y < 13; ++y)
      for (int x = 0; x < 19; ++x) ASSERT_EQ(c.Bit(x, y), PatBit(rows, x + org.x, y + org.y));
  }
  // A DC whose device origin lies inside its surface aligns the pattern to
  // its own coordinates.
  auto surface = platform::CreateSurface(40, 20, 1);
  // Pixel 0, 0 of this DC is pixel 5, 3 of the surface. The pattern must start at the DC's corner,
  // so surface column 5 shows pattern column 0.
  HDC w = platform::CreateSurfaceDC(surface, POINT{5, 3}, HRGN());
  HBRUSH old = SelectObject(w, b);
  PatBlt(w, 0, 0, 16, 8, PATCOPY);
  SelectObject(w, old);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) {
      int sx = x + 5, sy = y + 3;
      // The bits are read from the surface directly, to check where the pixels really lie and not
      // only what the DC says.
      ASSERT_EQ(bool((surface->Row1(sy)[sx >> 3] >> (7 - (sx & 7))) & 1), PatBit(rows, x, y));
    }
  DeleteDC(w);
  DeleteObject(b);
}

TEST(Brushes, SolidColoursDitherByBrightnessOnMonochrome) {
  const int levels[28] = {0,  255, 9,  128, 18, 137, 27, 146, 37,  155, 46,  164, 55,  173,
                          63, 182, 73, 191, 82, 201, 92, 212, 101, 222, 110, 231, 119, 245};
  std::vector<int> sorted(levels, levels + 28);
  std::sort(sorted.begin(), sorted.end());
  std::set<std::vector<uint8_t>> patterns;
  int lastWhites = -1;
  for (int level : sorted) {
    HBRUSH b = CreateSolidBrush(RGB(level, level, level));
    std::vector<uint8_t> p = PatternOf(b);
    // The same colour gives the same pattern wherever it is used.
    EXPECT_EQ(PatternOf(b, 16, 8), p) << level;
    DeleteObject(b);
    patterns.insert(p);
    EXPECT_GT(Whites(p), lastWhites) << level;
    lastWhites = Whites(p);
  }
  EXPECT_EQ(patterns.size(), 28u);
  HBRUSH black = CreateSolidBrush(RGB(0, 0, 0)), white = CreateSolidBrush(RGB(255, 255, 255));
  EXPECT_EQ(Whites(PatternOf(black)), 0);
  EXPECT_EQ(Whites(PatternOf(white)), 64);
  DeleteObject(black);
  DeleteObject(white);
}

TEST(Brushes, DarkGreyStockBrushIsTheDitherOf64) {
  HBRUSH dk = HBRUSH(WORD(GetStockObject(DKGRAY_BRUSH)));
  HBRUSH same = CreateSolidBrush(RGB(64, 64, 64));
  std::vector<uint8_t> p = PatternOf(dk);
  EXPECT_EQ(p, PatternOf(same));
  // A level of 64 is about a quarter of 255, or 16 of 64 pixels; the bounds leave room on both
  // sides for the dither to choose its exact count.
  EXPECT_GT(Whites(p), 8);
  EXPECT_LT(Whites(p), 24);
  // Scattered dots: no two white pixels side by side.
  for (int y = 0; y < 8; ++y) EXPECT_EQ(p[size_t(y)] & (p[size_t(y)] << 1) & 0xFF, 0) << y;
  DeleteObject(same);
  // On the colour screen a solid brush is its colour.
  Canvas c(4, 4, 24);
  HBRUSH g = CreateSolidBrush(RGB(64, 64, 64));
  RECT r{0, 0, 4, 4};
  FillRect(c.dc(), &r, g);
  // 0x40 is 64 in each component: on a colour surface there is no dithering.
  EXPECT_EQ(c.Pixel(3, 3), 0x404040u);
  DeleteObject(g);
}

// --- Stretching ------------------------------------------------------------

TEST(Stretch, NegativeExtentsMirror) {
  const int W = 13, H = 7;
  Canvas src(W, H), dst(W, H);
  auto bits = RandomBytes(size_t(src.surface().stride) * H, 9);
  SetBitmapBits(src.bitmap(), DWORD(bits.size()), bits.data());
  // Horizontally: the source counted back from its right-most column.
  StretchBlt(dst.dc(), 0, 0, W, H, src.dc(), W - 1, 0, -W, H, SRCCOPY);
  // The source starts at column 12 with an extent of -13 and so covers 12 down to 0: destination
  // column 0 takes source column 12.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(dst.Bit(x, y), src.Bit(W - 1 - x, y));
  // Vertically: the destination counted up from its bottom row.
  StretchBlt(dst.dc(), 0, H - 1, W, -H, src.dc(), 0, 0, W, H, SRCCOPY);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(dst.Bit(x, y), src.Bit(x, H - 1 - y));
  // In place, as a cut-out is flipped: twice gives the picture back.
  BitBlt(dst.dc(), 0, 0, W, H, src.dc(), 0, 0, SRCCOPY);
  // Source and destination are the same pixels, so each row must be read completely before it is
  // overwritten. A blit that reads pixels it has already written would not give the picture back.
  for (int i = 0; i < 2; ++i) StretchBlt(dst.dc(), 0, 0, W, H, dst.dc(), W - 1, 0, -W, H, SRCCOPY);
  EXPECT_EQ(dst.Text(), src.Text());
  // A third flip, from the restored picture, must give the mirror image; two calls that did
  // nothing would have passed the check above.
  StretchBlt(dst.dc(), 0, 0, W, H, dst.dc(), W - 1, 0, -W, H, SRCCOPY);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) ASSERT_EQ(dst.Bit(x, y), src.Bit(W - 1 - x, y));
}

// StretchBlt of a monochrome source against a plain model: each destination
// pixel takes the source pixels k * sn / dn up to (k + 1) * sn / dn of each
// axis (at least one), combined by the stretch mode, in every direction, onto
// monochrome and colour, partly off the source, with a pattern operation.
TEST(Stretch, MonochromeSourcesAgainstTheModel) {
  std::mt19937 g(11);
  auto pick = [&](int lo, int hi) { return lo + int(g() % unsigned(hi - lo + 1)); };
  const COLORREF text = RGB(10, 20, 30), bk = RGB(200, 210, 220);
  const uint8_t rows[8] = {0xF0, 0x0F, 0xAA, 0x55, 0xFF, 0x00, 0x81, 0x7E};
  HBRUSH brush = MonoPatternBrush(rows);
  for (int trial = 0; trial < 300; ++trial) {
    const int SW = pick(1, 70), SH = pick(1, 20), DW = pick(1, 70), DH = pick(1, 20);
    const bool colour = trial % 3 == 0;
    Canvas src(SW, SH), dst(DW, DH, colour ? 24 : 1, colour ? bk : RGB(255, 255, 255));
    auto sbits = RandomBytes(size_t(src.surface().stride) * SH, unsigned(trial));
    SetBitmapBits(src.bitmap(), DWORD(sbits.size()), sbits.data());
    const int mode =
        std::array{BLACKONWHITE, WHITEONBLACK, COLORONCOLOR}[size_t(trial % 3 + trial / 3) % 3];
    const int rop =
        trial % 4 == 1 ? 0xB8 : 0xCC;  // (pattern and source) or destination... or a copy
    SetStretchBltMode(dst.dc(), mode);
    SetTextColor(dst.dc(), text);
    SetBkColor(dst.dc(), bk);
    HBRUSH old = SelectObject(dst.dc(), brush);
    // Extents and origins: either sign, the source partly off its bitmap.
    const int w = pick(1, DW) * (g() % 2 ? 1 : -1), h = pick(1, DH) * (g() % 2 ? 1 : -1);
    const int sw = pick(1, SW + 4) * (g() % 2 ? 1 : -1), sh = pick(1, SH + 2) * (g() % 2 ? 1 : -1);
    const int x = w > 0 ? pick(0, DW - w) : pick(-w - 1, DW - 1),
              y = h > 0 ? pick(0, DH - h) : pick(-h - 1, DH - 1);
    const int sx = pick(-3, SW), sy = pick(-2, SH);
    std::vector<uint32_t> before;
    for (int yy = 0; yy < DH; ++yy)
      for (int xx = 0; xx < DW; ++xx)
        before.push_back(colour ? dst.Pixel(xx, yy) : dst.Bit(xx, yy));
    ASSERT_TRUE(StretchBlt(dst.dc(), x, y, w, h, src.dc(), sx, sy, sw, sh, Code(rop)));
    SelectObject(dst.dc(), old);
    auto span = [](int o, int n) {
      return n > 0 ? std::pair{o, o + n} : std::pair{o + n + 1, o + 1};
    };
    const auto [dl, dr] = span(x, w);
    const auto [dt, db] = span(y, h);
    const auto [sl, sr] = span(sx, sw);
    const auto [st, sb] = span(sy, sh);
    const bool mx = (w < 0) != (sw < 0), my = (h < 0) != (sh < 0);
    const int adw = dr - dl, adh = db - dt, asw = sr - sl, ash = sb - st;
    for (int yy = 0; yy < DH; ++yy)
      for (int xx = 0; xx < DW; ++xx) {
        const uint32_t was = before[size_t(yy * DW + xx)];
        uint32_t want = was;
        if (xx >= dl && xx < dr && yy >= dt && yy < db) {
          const int kx = mx ? adw - 1 - (xx - dl) : xx - dl,
                    ky = my ? adh - 1 - (yy - dt) : yy - dt;
          const int ax = int((long long)kx * asw / adw),
                    bx = std::max(ax + 1, int((long long)(kx + 1) * asw / adw));
          const int ay = int((long long)ky * ash / adh),
                    by = std::max(ay + 1, int((long long)(ky + 1) * ash / adh));
          int v = -1;  // -1: no source pixel on the bitmap
          for (int j = ay; j < (mode == COLORONCOLOR ? ay + 1 : by); ++j)
            for (int i = ax; i < (mode == COLORONCOLOR ? ax + 1 : bx); ++i) {
              const int cx = sl + i, cy = st + j;
              if (cx < 0 || cx >= SW || cy < 0 || cy >= SH) continue;
              const int p = src.Bit(cx, cy);
              v = v < 0 ? p : mode == WHITEONBLACK ? (v | p) : (v & p);
            }
          if (v >= 0) {
            const int pbit = PatBit(rows, xx, yy);
            if (colour) {
              auto rgb = [](COLORREF c) {
                return uint32_t(GetRValue(c)) << 16 | GetGValue(c) << 8 | GetBValue(c);
              };
              want = RopWord(rop, pbit ? rgb(bk) : rgb(text), v ? rgb(bk) : rgb(text), was);
            } else {
              want = uint32_t(RopBit(rop, pbit, v, int(was)));
            }
          }
        }
        const uint32_t got = colour ? dst.Pixel(xx, yy) : dst.Bit(xx, yy);
        ASSERT_EQ(got, want) << "trial " << trial << " at " << xx << "," << yy << ": " << SW << "x"
                             << SH << " -> " << DW << "x" << DH << " (" << x << "," << y << " " << w
                             << "x" << h << " from " << sx << "," << sy << " " << sw << "x" << sh
                             << ") mode " << mode;
      }
  }
  DeleteObject(brush);
}

TEST(Stretch, EnlargesByRepetitionAndShrinksByStretchMode) {
  Canvas src(4, 2), big(12, 6);
  // One black pixel in each row, at different columns, shows up swapped rows as well as swapped
  // columns.
  src.SetBit(1, 0, false);
  src.SetBit(3, 1, false);
  StretchBlt(big.dc(), 0, 0, 12, 6, src.dc(), 0, 0, 4, 2, SRCCOPY);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 12; ++x) ASSERT_EQ(big.Bit(x, y), src.Bit(x / 3, y / 3));
  // Shrinking 12 x 6 to 2 x 1: each destination pixel merges 6 x 6.
  Canvas one(12, 6);
  // Columns 6 to 11 go into the right destination pixel. The black one at 7, 4 is not the first of
  // them, so COLORONCOLOR passes over it, BLACKONWHITE keeps it and WHITEONBLACK loses it among
  // the white ones.
  one.SetBit(7, 4, false);  // a single black pixel in the right half
  Canvas small(2, 1);
  struct Case {
    int mode;
    bool right;  // the right pixel stays white?
  } cases[] = {{BLACKONWHITE, false}, {WHITEONBLACK, true}, {COLORONCOLOR, true}};
  for (const Case& c : cases) {
    SetStretchBltMode(small.dc(), c.mode);
    // The target starts black, so the white results must have been written by the stretch.
    PatBlt(small.dc(), 0, 0, 2, 1, BLACKNESS);
    StretchBlt(small.dc(), 0, 0, 2, 1, one.dc(), 0, 0, 12, 6, SRCCOPY);
    EXPECT_TRUE(small.Bit(0, 0)) << c.mode;
    EXPECT_EQ(small.Bit(1, 0), c.right) << c.mode;
  }
}

}  // namespace
