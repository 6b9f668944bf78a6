// Metafiles: what is recorded plays back as the drawing itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "canvas.h"
#include "platform/handles.h"

using platform::Kind;
using platform::LiveCount;

namespace {

void Scene(HDC dc, HDC picture) {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 0));
  HBRUSH brush = CreateSolidBrush(RGB(128, 128, 128));
  HPEN oldPen = SelectObject(dc, pen);
  HBRUSH oldBrush = SelectObject(dc, brush);
  Rectangle(dc, 2, 2, 30, 20);
  SelectObject(dc, GetStockObject(NULL_PEN));
  Ellipse(dc, 20, 10, 50, 38);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  POINT pts[] = {{1, 39}, {25, 25}, {55, 39}};
  Polyline(dc, pts, 3);
  SetROP2(dc, R2_XORPEN);
  MoveTo(dc, 0, 30);
  LineTo(dc, 60, 30);
  SetROP2(dc, R2_COPYPEN);
  SetBkMode(dc, TRANSPARENT);
  TextOut(dc, 33, 0, "Ab", 2);
  BitBlt(dc, 40, 24, 8, 8, picture, 0, 0, SRCINVERT);
  StretchBlt(dc, 52, 2, 8, 16, picture, 0, 0, 4, 8, SRCCOPY);
  PatBlt(dc, 0, 36, 10, 4, DSTINVERT);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(pen);
  DeleteObject(brush);
}

struct Picture {
  Canvas c{8, 8};
  Picture() {
    for (int i = 0; i < 8; ++i) c.SetBit(i, i, false), c.SetBit(7 - i, i, false);
  }
};

TEST(MetaFiles, PlaybackDrawsWhatWasRecorded) {
  Picture pic;
  Canvas direct(60, 40);
  Scene(direct.dc(), pic.c.dc());

  size_t files = LiveCount(Kind::MetaFile), pens = LiveCount(Kind::Pen),
         brushes = LiveCount(Kind::Brush), dcs = LiveCount(Kind::DC);
  HDC rec = CreateMetaFile(nullptr);
  ASSERT_TRUE(rec);
  Scene(rec, pic.c.dc());
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  EXPECT_EQ(LiveCount(Kind::MetaFile), files + 1);

  Canvas played(60, 40);
  HGDIOBJ brushBefore = SelectObject(played.dc(), GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(PlayMetaFile(played.dc(), mf));
  EXPECT_EQ(played.Text(), direct.Text());
  // Playing leaves the DC's own objects selected and nothing behind.
  EXPECT_EQ(SelectObject(played.dc(), brushBefore), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(LiveCount(Kind::Pen), pens);
  EXPECT_EQ(LiveCount(Kind::Brush), brushes);
  // Played twice into a second picture: the same again.
  Canvas again(60, 40);
  PlayMetaFile(again.dc(), mf);
  EXPECT_EQ(again.Text(), direct.Text());
  EXPECT_TRUE(DeleteMetaFile(mf));
  EXPECT_FALSE(DeleteMetaFile(mf));
  EXPECT_EQ(LiveCount(Kind::MetaFile), files);
  EXPECT_EQ(LiveCount(Kind::DC), dcs + 2);  // the two canvases
}

// The records the first scene leaves out: regions and clipping, polygons,
// text with a box and spacing, the mapping, saved states, pixels and fills,
// a pattern brush and a font.
void SecondScene(HDC dc, HBITMAP pattern) {
  int saved = SaveDC(dc);
  SetWindowOrg(dc, -2, -1);
  HRGN oval = CreateEllipticRgn(0, 0, 30, 24);
  HRGN box = CreateRectRgn(28, 2, 58, 14);
  CombineRgn(box, box, oval, RGN_OR);
  HBRUSH black = HBRUSH(WORD(GetStockObject(BLACK_BRUSH)));
  FrameRgn(dc, box, black, 2, 1);
  InvertRgn(dc, oval);
  HBRUSH hatch = CreatePatternBrush(pattern);
  HBRUSH oldBrush = SelectObject(dc, hatch);
  PaintRgn(dc, box);
  SelectObject(dc, oldBrush);
  FillRgn(dc, oval, black);
  RestoreDC(dc, saved);
  SelectClipRgn(dc, oval);
  OffsetClipRgn(dc, 20, 10);
  ExcludeClipRect(dc, 30, 15, 36, 21);
  IntersectClipRect(dc, 0, 0, 48, 36);
  POINT star[] = {{22, 12}, {44, 34}, {24, 28}, {46, 14}, {34, 36}};
  SetPolyFillMode(dc, WINDING);
  Polygon(dc, star, 5);
  SelectClipRgn(dc, HRGN());
  POINT two[] = {{2, 26}, {12, 26}, {7, 36}, {48, 26}, {58, 26}, {58, 36}};
  int counts[] = {3, 3};
  PolyPolygon(dc, two, counts, 2);
  RoundRect(dc, 40, 30, 59, 39, 6, 6);
  SetPixel(dc, 1, 1, RGB(0, 0, 0));
  FloodFill(dc, 50, 34, RGB(0, 0, 0));
  LOGFONT lf{};
  lf.lfHeight = 10;
  HFONT font = CreateFontIndirect(&lf);
  HFONT oldFont = SelectObject(dc, font);
  RECT r{14, 28, 40, 40};
  int dx[] = {7, 7, 7};
  SetBkColor(dc, RGB(0, 0, 0));
  SetTextColor(dc, RGB(255, 255, 255));
  ExtTextOut(dc, 15, 29, ETO_OPAQUE | ETO_CLIPPED, &r, "a1Z", 3, dx);
  SelectObject(dc, oldFont);
  for (HGDIOBJ o : {HGDIOBJ(oval), HGDIOBJ(box), HGDIOBJ(hatch), HGDIOBJ(font)}) DeleteObject(o);
}

TEST(MetaFiles, EveryKindOfRecordPlaysBackAsDrawn) {
  HBITMAP pattern = CreateBitmap(8, 8, 1, 1, nullptr);
  WORD rows[8];
  for (int i = 0; i < 8; ++i) rows[i] = WORD(0x5555 << (i & 1));
  SetBitmapBits(pattern, sizeof rows, rows);
  Canvas direct(60, 40);
  SecondScene(direct.dc(), pattern);
  size_t regions = LiveCount(Kind::Region), brushes = LiveCount(Kind::Brush),
         fonts = LiveCount(Kind::Font);
  HDC rec = CreateMetaFile(nullptr);
  SecondScene(rec, pattern);
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  Canvas played(60, 40);
  EXPECT_TRUE(PlayMetaFile(played.dc(), mf));
  EXPECT_EQ(played.Text(), direct.Text());
  EXPECT_GT(direct.Black(), 200);
  EXPECT_EQ(LiveCount(Kind::Region), regions);
  EXPECT_EQ(LiveCount(Kind::Brush), brushes);
  EXPECT_EQ(LiveCount(Kind::Font), fonts);
  DeleteMetaFile(mf);
  DeleteObject(pattern);
}

TEST(MetaFiles, DiskMetafilesRoundTrip) {
  std::string dir = testing::TempDir() + "gdi_meta_" + std::to_string(::getpid());
  std::filesystem::create_directories(dir);
  std::string path = dir + "/scene.wmf";
  Picture pic;
  HDC rec = CreateMetaFile(path.c_str());
  Scene(rec, pic.c.dc());
  HMETAFILE mf = CloseMetaFile(rec);
  ASSERT_TRUE(mf);
  ASSERT_TRUE(std::filesystem::exists(path));
  HMETAFILE loaded = GetMetaFile(path.c_str());
  ASSERT_TRUE(loaded);
  Canvas a(60, 40), b(60, 40);
  PlayMetaFile(a.dc(), mf);
  PlayMetaFile(b.dc(), loaded);
  EXPECT_EQ(a.Text(), b.Text());
  EXPECT_GT(a.Black(), 0);
  DeleteMetaFile(mf);
  DeleteMetaFile(loaded);
  EXPECT_FALSE(GetMetaFile((dir + "/missing.wmf").c_str()));
  std::filesystem::remove_all(dir);
}

TEST(MetaFiles, MetafileDCsDoNotDraw) {
  HDC rec = CreateMetaFile(nullptr);
  EXPECT_EQ(GetDeviceCaps(rec, TECHNOLOGY), DT_METAFILE);
  HBITMAP bm = CreateBitmap(4, 4, 1, 1, nullptr);
  EXPECT_FALSE(SelectObject(rec, bm));  // no bitmaps in metafiles
  EXPECT_TRUE(DeleteObject(bm));
  DeleteMetaFile(CloseMetaFile(rec));
}

}  // namespace

namespace {

// A metafile from outside whose SaveDC and RestoreDC do not pair up: it
// neither leaves saved states (holding its own objects and the picture)
// behind, nor takes the caller's.
HMETAFILE UnpairedSaves(int restore) {
  HDC rec = CreateMetaFile(nullptr);
  SaveDC(rec);
  HBRUSH brush = CreateSolidBrush(RGB(0, 0, 0));
  SelectObject(rec, brush);
  SaveDC(rec);
  SetBkMode(rec, OPAQUE);
  PatBlt(rec, 0, 0, 4, 4, PATCOPY);
  if (restore) RestoreDC(rec, restore);
  DeleteObject(brush);
  return CloseMetaFile(rec);
}

TEST(MetaFiles, SavedStatesOfTheMetafileStayWithinItsPlayback) {
  // Two saves left open: the picture and the brush must not stay held.
  HMETAFILE open = UnpairedSaves(0);
  ASSERT_TRUE(open);
  size_t bitmaps = LiveCount(Kind::Bitmap), brushes = LiveCount(Kind::Brush);
  {
    Canvas c(8, 8);
    ASSERT_TRUE(PlayMetaFile(c.dc(), open));
    EXPECT_FALSE(c.Bit(1, 1)) << "the metafile did not play";
    EXPECT_FALSE(RestoreDC(c.dc(), -1)) << "a saved state of the metafile is left";
  }
  EXPECT_EQ(LiveCount(Kind::Bitmap), bitmaps) << "the picture is held by a saved state";
  EXPECT_EQ(LiveCount(Kind::Brush), brushes) << "the metafile's brush is held by a saved state";
  DeleteMetaFile(open);

  // A restore of three levels, one more than the metafile saved: the
  // caller's own saved state stays.
  HMETAFILE deep = UnpairedSaves(-3);
  ASSERT_TRUE(deep);
  Canvas c(8, 8);
  SetBkMode(c.dc(), TRANSPARENT);
  ASSERT_EQ(SaveDC(c.dc()), 1);
  ASSERT_TRUE(PlayMetaFile(c.dc(), deep));
  ASSERT_TRUE(RestoreDC(c.dc(), -1));
  EXPECT_EQ(GetBkMode(c.dc()), TRANSPARENT) << "the caller's saved state was taken";
  DeleteMetaFile(deep);
}

}  // namespace
