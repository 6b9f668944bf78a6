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
