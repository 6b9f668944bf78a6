// DCs and objects: selection rules, saved states, bitmaps and their bits,
// device capabilities, mapping, clipping, and the counts of live objects.
#include <gtest/gtest.h>

#include <set>

#include "canvas.h"
#include "platform/handles.h"

using platform::Kind;
using platform::LiveCount;

namespace {

struct Counts {
  size_t dcs = LiveCount(Kind::DC), bitmaps = LiveCount(Kind::Bitmap),
         brushes = LiveCount(Kind::Brush), pens = LiveCount(Kind::Pen),
         fonts = LiveCount(Kind::Font), regions = LiveCount(Kind::Region);
  bool operator==(const Counts& o) const {
    return dcs == o.dcs && bitmaps == o.bitmaps && brushes == o.brushes && pens == o.pens &&
           fonts == o.fonts && regions == o.regions;
  }
};

TEST(DCs, MemoryDCStartsWithAOneByOneMonochromeBitmap) {
  GetStockObject(SYSTEM_FONT);  // stock objects are made once, on first use
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP mine = CreateBitmap(10, 10, 1, 1, nullptr);
  HBITMAP first = SelectObject(dc, mine);
  ASSERT_TRUE(first);
  BITMAP bm{};
  ASSERT_EQ(GetObject(first, sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  EXPECT_EQ(bm.bmPlanes, 1);
  EXPECT_EQ(bm.bmBitsPixel, 1);
  // SelectObject hands back the object it displaces, which is how the test reads what was
  // selected. It also frees `mine`, since a bitmap still selected in a DC cannot be deleted.
  EXPECT_EQ(SelectObject(dc, first), mine);
  DeleteObject(mine);
  DeleteDC(dc);
}

TEST(DCs, SelectionRulesAndDeletionOfSelectedObjects) {
  // Has to run before the snapshot: stock objects first made after it would show up as a
  // difference in the final comparison.
  GetStockObject(SYSTEM_FONT);
  Counts before;
  HDC a = CreateCompatibleDC(HDC()), b = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  HBITMAP oldA = SelectObject(a, bm);
  // One DC at a time.
  EXPECT_FALSE(SelectObject(b, bm));
  EXPECT_FALSE(DeleteObject(bm));
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
  HPEN oldPen = SelectObject(a, pen);
  EXPECT_EQ(oldPen, HPEN(WORD(GetStockObject(BLACK_PEN))));
  EXPECT_FALSE(DeleteObject(pen));
  LOGPEN lp{};
  GetObject(pen, sizeof lp, &lp);
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  EXPECT_EQ(SelectObject(a, oldPen), pen);
  EXPECT_TRUE(DeleteObject(pen));
  SelectObject(a, oldA);
  EXPECT_TRUE(SelectObject(b, bm));  // free again
  // `oldA` is selected in `a` again by now, so this relies on the default 1 x 1 bitmap being
  // exempt from the one-DC rule. If the call were refused, `bm` would stay selected and its
  // deletion below would fail.
  SelectObject(b, oldA);
  EXPECT_TRUE(DeleteObject(bm));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_BRUSH)));  // harmless, and it stays
  EXPECT_TRUE(GetObject(GetStockObject(BLACK_BRUSH), 0 + sizeof(LOGBRUSH), &lp));
  DeleteDC(a);
  DeleteDC(b);
  EXPECT_TRUE(Counts() == before);
}

TEST(DCs, SaveAndRestoreBringBackObjectsAndAttributes) {
  Canvas c(8, 8);
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  int level = SaveDC(c.dc());
  EXPECT_EQ(level, 1);
  HBRUSH old = SelectObject(c.dc(), red);
  SetROP2(c.dc(), R2_XORPEN);
  SetBkColor(c.dc(), RGB(1, 1, 1));
  SetWindowOrg(c.dc(), 5, 5);
  // This second state holds the red brush, R2_XORPEN and the moved origin. Restoring with -1 pops
  // it, which undoes R2_NOT but leaves the red brush selected.
  EXPECT_EQ(SaveDC(c.dc()), 2);
  SetROP2(c.dc(), R2_NOT);
  EXPECT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetROP2(c.dc()), R2_XORPEN);
  EXPECT_FALSE(DeleteObject(red));  // still selected
  // Level 1 was saved before the brush, raster operation, colour and origin changed, so all four
  // return to their defaults. Restoring a level also discards it, which leaves the stack empty for
  // the last check.
  EXPECT_TRUE(RestoreDC(c.dc(), level));
  EXPECT_EQ(GetROP2(c.dc()), R2_COPYPEN);
  EXPECT_EQ(GetBkColor(c.dc()), RGB(255, 255, 255));
  EXPECT_EQ(GetWindowOrg(c.dc()), 0u);
  // Selecting the brush over itself changes nothing, but the return value tells which brush was
  // current.
  EXPECT_EQ(SelectObject(c.dc(), old), old);  // the stock brush is back
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_FALSE(RestoreDC(c.dc(), 1));  // nothing saved any more
}

TEST(Bitmaps, BitsInTheOriginalLayout) {
  // 20 pixels: 3 bytes of pixels, padded to 4 (16-bit rows).
  const uint8_t rows[2][4] = {{0x80, 0x00, 0x10, 0xAB}, {0xFF, 0xFF, 0xF0, 0x00}};
  HBITMAP bm = CreateBitmap(20, 2, 1, 1, rows);
  BITMAP info{};
  GetObject(bm, sizeof info, &info);
  EXPECT_EQ(info.bmWidthBytes, 4);
  EXPECT_EQ(info.bmType, 0);
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP old = SelectObject(dc, bm);
  // Leftmost pixel in the most significant bit, 1 = white.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(0, 0, 0));
  // Pixel 19 lies in byte 19 / 8 = 2 of its row, at bit 7 - 3 = 4, which is set in 0xF0. Pixel 20
  // has storage in the padding but is outside the width, so it reads as invalid.
  EXPECT_EQ(GetPixel(dc, 19, 1), RGB(255, 255, 255));
  EXPECT_EQ(GetPixel(dc, 20, 1), CLR_INVALID);
  // A monochrome bitmap stores this near-white as white, so bit 0x40 joins 0x80 and the first byte
  // becomes 0xC0.
  SetPixel(dc, 1, 0, RGB(250, 250, 250));
  uint8_t back[8] = {};
  EXPECT_EQ(GetBitmapBits(bm, sizeof back, back), 8);
  EXPECT_EQ(back[0], 0xC0);
  EXPECT_EQ(back[2], 0x10);
  // Rows are 4 bytes apart, so byte 6 is the third byte of the second row.
  EXPECT_EQ(back[6], 0xF0);
  EXPECT_EQ(GetBitmapBits(bm, 3, back), 3);  // a shorter buffer takes fewer
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(bm);
  // The screen's format: 24 bits per pixel, blue green red.
  HBITMAP c = CreateBitmap(3, 1, 1, 24, nullptr);
  GetObject(c, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 24);
  // Three pixels take 9 bytes, rounded up to an even 10.
  EXPECT_EQ(info.bmWidthBytes, 10);
  const uint8_t px[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 0};
  SetBitmapBits(c, 10, px);
  dc = CreateCompatibleDC(HDC());
  old = SelectObject(dc, c);
  // Pixel 1 is made of bytes 4, 5, 6 in blue, green, red order, hence red 6, green 5, blue 4.
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(6, 5, 4));
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(c);
  EXPECT_FALSE(CreateBitmap(4, 4, 2, 4, nullptr));  // no planar formats
}

TEST(Bitmaps, CompatibleBitmapsFollowTheDC) {
  HDC screen = CreateCompatibleDC(HDC());
  BITMAP info{};
  // A memory DC holding a monochrome bitmap makes monochrome ones.
  HBITMAP m = CreateCompatibleBitmap(screen, 5, 5);
  GetObject(m, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 1);
  Canvas colour(4, 4, 24);
  HBITMAP c = CreateCompatibleBitmap(colour.dc(), 5, 5);
  GetObject(c, sizeof info, &info);
  EXPECT_EQ(info.bmBitsPixel, 24);
  auto surface = platform::CreateSurface(10, 10, 32);
  HDC w = platform::CreateSurfaceDC(surface, POINT{0, 0}, HRGN());
  HBITMAP s = CreateCompatibleBitmap(w, 5, 5);
  GetObject(s, sizeof info, &info);
  // The surface keeps 32 bits per pixel, yet a bitmap made for it reports 24, matching the
  // BITSPIXEL capability.
  EXPECT_EQ(info.bmBitsPixel, 24);
  DeleteObject(m);
  DeleteObject(c);
  DeleteObject(s);
  DeleteDC(w);
  DeleteDC(screen);
}

TEST(DeviceCaps, ScreenAndMemoryDCsDescribeTheScreen) {
  platform::SetScreenSize(1024, 768);
  HDC mem = CreateCompatibleDC(HDC());
  struct {
    int index, value;
  } cases[] = {{HORZRES, 1024},  {VERTRES, 768},  {LOGPIXELSX, 96},
               {LOGPIXELSY, 96}, {BITSPIXEL, 24}, {PLANES, 1},
               {HORZSIZE, 271},  {VERTSIZE, 203}, {TECHNOLOGY, DT_RASDISPLAY}};
  for (auto c : cases) EXPECT_EQ(GetDeviceCaps(mem, c.index), c.value) << c.index;
  EXPECT_TRUE(GetDeviceCaps(mem, RASTERCAPS) & RC_BITBLT);
  EXPECT_TRUE(GetDeviceCaps(mem, RASTERCAPS) & RC_STRETCHBLT);
  platform::SetScreenSize(640, 480);
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 640);
  platform::SetScreenSize(1024, 768);
  // The screen DC answers GETCOLORTABLE.
  int esc = GETCOLORTABLE;
  EXPECT_GT(Escape(mem, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);
  esc = NEXTBAND;
  EXPECT_EQ(Escape(mem, QUERYESCSUPPORT, sizeof esc, reinterpret_cast<LPCSTR>(&esc), nullptr), 0);
  DWORD colour = 0;
  int index = 15;
  EXPECT_GT(Escape(mem, GETCOLORTABLE, sizeof index, reinterpret_cast<LPCSTR>(&index), &colour), 0);
  EXPECT_EQ(colour, RGB(255, 255, 255));
  DeleteDC(mem);
}

TEST(Mapping, AnisotropicWindowAndViewport) {
  Canvas c(100, 100);
  // The mode must come before the extents, because MM_TEXT ignores attempts to set them, as the
  // end of this test shows.
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowOrg(c.dc(), 10, 20);
  SetWindowExt(c.dc(), 100, 50);
  SetViewportOrg(c.dc(), 5, 6);
  SetViewportExt(c.dc(), 200, -100);
  // The first point is the window origin, so it lands on the viewport origin. The second gives x =
  // (60 - 10) * 200 / 100 + 5 = 105 and y = (45 - 20) * -100 / 50 + 6 = -44; the negative extent
  // flips the y axis.
  POINT p[2] = {{10, 20}, {60, 45}};
  LPtoDP(c.dc(), p, 2);
  EXPECT_EQ(p[0].x, 5);
  EXPECT_EQ(p[0].y, 6);
  EXPECT_EQ(p[1].x, 105);
  EXPECT_EQ(p[1].y, -44);
  DPtoLP(c.dc(), p, 2);
  EXPECT_EQ(p[1].x, 60);
  EXPECT_EQ(p[1].y, 45);
  // Drawing goes through the mapping: a logical 10 x 10 box is 20 x 20.
  SetMapMode(c.dc(), MM_ANISOTROPIC);
  SetWindowOrg(c.dc(), 0, 0);
  SetViewportOrg(c.dc(), 0, 0);
  SetWindowExt(c.dc(), 1, 1);
  SetViewportExt(c.dc(), 2, 2);
  SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
  // The doubling applies to position and size: x runs from 6 to 26 and y from 8 to 28, so 20 * 20
  // = 400 pixels turn black.
  PatBlt(c.dc(), 3, 4, 10, 10, PATCOPY);
  EXPECT_EQ(c.BlackBox().left, 6);
  EXPECT_EQ(c.BlackBox().top, 8);
  EXPECT_EQ(c.BlackBox().right, 26);
  EXPECT_EQ(c.Black(), 400);
  SelectObject(c.dc(), GetStockObject(WHITE_BRUSH));
  // In MM_TEXT the extents cannot be changed.
  SetMapMode(c.dc(), MM_TEXT);
  SetWindowExt(c.dc(), 7, 7);
  EXPECT_EQ(GetWindowExt(c.dc()), DWORD(MAKELONG(1, 1)));
}

TEST(Clipping, ClipRegionVisibleRegionAndOrigin) {
  Canvas c(30, 10);
  HRGN r = CreateRectRgn(5, 0, 10, 10);
  SelectClipRgn(c.dc(), r);
  DeleteObject(r);  // the DC has its own copy
  // Narrows the existing clip region instead of replacing it, leaving x 5 to 10 and y 2 to 8, with
  // right and bottom exclusive.
  IntersectClipRect(c.dc(), 0, 2, 30, 8);
  PatBlt(c.dc(), 0, 0, 30, 10, BLACKNESS);
  EXPECT_EQ(c.BlackBox().left, 5);
  EXPECT_EQ(c.BlackBox().right, 10);
  EXPECT_EQ(c.BlackBox().top, 2);
  EXPECT_EQ(c.BlackBox().bottom, 8);
  RECT box;
  EXPECT_EQ(GetClipBox(c.dc(), &box), SIMPLEREGION);
  EXPECT_EQ(box.left, 5);
  SelectClipRgn(c.dc(), HRGN());
  // The null region above removed the clip, so this leaves x 15 to 30 open to drawing. The white
  // fill therefore misses the black box at 5 to 10.
  ExcludeClipRect(c.dc(), 0, 0, 15, 10);
  PatBlt(c.dc(), 0, 0, 30, 10, WHITENESS);
  EXPECT_EQ(c.BlackBox().left, 5);
  EXPECT_EQ(c.BlackBox().right, 10);

  // A window's DC: an origin on its surface and a visible region there.
  auto surface = platform::CreateSurface(50, 40, 32);
  // Empties the dirty record so that what is checked below comes from the fill alone.
  surface->ClearDirty();
  HRGN vis = CreateRectRgn(10, 10, 30, 20);  // surface coordinates
  HDC w = platform::CreateSurfaceDC(surface, POINT{10, 5}, vis);
  DeleteObject(vis);
  RECT all{0, 0, 50, 40};
  // With the origin at (10, 5) the rectangle covers surface x 10 to 60 and y 5 to 45. The visible
  // region cuts it to 10..30 by 10..20, and the dirty rectangle records the cut area, not the
  // requested one.
  FillRect(w, &all, HBRUSH(WORD(GetStockObject(WHITE_BRUSH))));
  EXPECT_TRUE(surface->dirty);
  EXPECT_EQ(surface->dirtyRect.left, 10);
  EXPECT_EQ(surface->dirtyRect.top, 10);
  EXPECT_EQ(surface->dirtyRect.right, 30);
  EXPECT_EQ(surface->dirtyRect.bottom, 20);
  EXPECT_EQ(surface->Row32(9)[15], 0u);
  EXPECT_EQ(surface->Row32(10)[10], 0xFFFFFFu);
  EXPECT_EQ(GetPixel(w, 0, 5), RGB(255, 255, 255));  // surface (10, 10)
  EXPECT_EQ(GetPixel(w, 0, 4), CLR_INVALID);         // not visible
  // Maps to surface (35, 10), beyond the right edge of the region at 30.
  EXPECT_FALSE(PtVisible(w, 25, 5));
  // A null region stands for no restriction, so the whole 50 x 40 surface becomes visible.
  platform::SetSurfaceDCGeometry(w, POINT{0, 0}, HRGN());
  EXPECT_TRUE(PtVisible(w, 45, 35));
  DeleteDC(w);
}

}  // namespace

namespace {

TEST(DCs, ColoursAreReportedAsTheDeviceKeepsThem) {
  // Stepping the background through the colours, as a printing program
  // does to learn a device's colours: a monochrome DC knows two.
  Canvas mono(4, 4), colour(4, 4, 24);
  for (Canvas* c : {&mono, &colour}) {
    std::set<COLORREF> kept;
    COLORREF saved = GetBkColor(c->dc());
    // Each channel takes 18 values, 0 to 255 in steps of 15. SetBkColor returns the previous
    // colour as the DC kept it, so every insertion records the step before. The first returns the
    // initial white, which is also the last colour set, so the set is still complete.
    for (int r = 0; r <= 255; r += 15)
      for (int g = 0; g <= 255; g += 15)
        for (int b = 0; b <= 255; b += 15) kept.insert(SetBkColor(c->dc(), RGB(r, g, b)));
    SetBkColor(c->dc(), saved);
    if (c == &mono)
      EXPECT_EQ(kept, (std::set<COLORREF>{RGB(0, 0, 0), RGB(255, 255, 255)}));
    else
      EXPECT_EQ(kept.size(), 18u * 18u * 18u);
  }
  // This dark grey is kept as black, whereas the near-white in the bitmap test became white.
  SetTextColor(mono.dc(), RGB(100, 100, 100));
  EXPECT_EQ(GetTextColor(mono.dc()), RGB(0, 0, 0));
}

}  // namespace

#include "platform/gdi_debug.h"

namespace {

TEST(Faults, InjectedFailuresRefuseCreationsOfOneKind) {
  // Makes the stock objects before the fault is armed, so that their creation neither uses up the
  // allowance nor gets refused.
  GetStockObject(BLACK_BRUSH);
  // The number is how many more creations of that kind succeed before refusals begin: 1 lets
  // `first` through, while 0, used for the DC below, refuses the very next one.
  platform::debug::FailGdiCreationAfter(Kind::Brush, 1);
  HBRUSH first = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_TRUE(first);
  EXPECT_FALSE(CreateSolidBrush(RGB(1, 2, 3)));
  uint8_t bits[16] = {};
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, bits);  // other kinds still work
  EXPECT_TRUE(bm);
  // A pattern brush counts as Kind::Brush, so it is refused although its bitmap was created
  // normally.
  EXPECT_FALSE(CreatePatternBrush(bm));
  EXPECT_TRUE(GetStockObject(GRAY_BRUSH));
  platform::debug::FailGdiCreationAfter(Kind::DC, 0);
  EXPECT_FALSE(CreateCompatibleDC(HDC()));
  // Faults stay armed until cleared, so they have to be lifted here or creations further on, in
  // this test or later ones, would fail too.
  platform::debug::ClearGdiFaults();
  HDC dc = CreateCompatibleDC(HDC());
  EXPECT_TRUE(dc);
  HBRUSH again = CreateSolidBrush(RGB(1, 2, 3));
  EXPECT_TRUE(again);
  DeleteObject(again);
  DeleteObject(first);
  DeleteObject(bm);
  DeleteDC(dc);
}

}  // namespace
