// Text images: reading, writing back, and the errors a wrong image gives.
#include <gtest/gtest.h>

#include "rc_test_util.h"
#include "textimage.h"

using namespace platform;
using rc::ReadTextImage;
using rc::WriteTextImage;

namespace {

// The reader is given the name "img.txt", which is why the expected messages further down begin
// with it. A text that reads without an error gives "", so it can never match an expected error.
std::string ErrorOfImage(const std::string& text) {
  try {
    ReadTextImage(text, "img.txt");
  } catch (const rc::Error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(TextImage, ReadsEveryKind) {
  Image mono =
      ReadTextImage("; two by three\nbitmap 2x3 mono\n#.\n\n.#\n; between rows\n##\n", "a.txt");
  EXPECT_EQ(mono.kind, ImageKind::Bitmap);
  EXPECT_EQ(mono.bitsPerPixel, 1);
  EXPECT_EQ(mono.pixels, (std::vector<BYTE>{0, 1, 1, 0, 0, 0}));
  EXPECT_TRUE(mono.mask.empty());
  EXPECT_EQ(mono.ColorAt(1, 0), RGB(255, 255, 255));

  Image colour = ReadTextImage("bitmap 16x1 color\r\n#rgybmc+%RGYBMC.\r\n", "b.txt");
  ASSERT_EQ(colour.bitsPerPixel, 4);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(colour.PixelAt(i, 0), i);
  EXPECT_EQ(colour.ColorAt(9, 0), RGB(255, 0, 0));
  EXPECT_EQ(colour.ColorAt(8, 0), RGB(128, 128, 128));

  // Cursor pixels: AND (mask) and XOR (white) bits.
  Image cur = ReadTextImage("cursor 4x1 hotspot 3,0\n#.-~\n", "c.txt");
  EXPECT_EQ(cur.kind, ImageKind::Cursor);
  EXPECT_EQ(cur.hotSpot.x, 3);
  EXPECT_EQ(cur.pixels, (std::vector<BYTE>{0, 1, 0, 1}));
  EXPECT_EQ(cur.mask, (std::vector<BYTE>{0, 0, 1, 1}));

  Image icon = ReadTextImage("icon 3x1\nR-~\n", "d.txt");
  EXPECT_EQ(icon.kind, ImageKind::Icon);
  EXPECT_EQ(icon.pixels, (std::vector<BYTE>{9, 0, 15}));
  EXPECT_EQ(icon.mask, (std::vector<BYTE>{0, 1, 1}));
}

TEST(TextImage, WritesWhatItReads) {
  // These texts are already in the writer's own form, without comments or blank lines, because the
  // result is compared character by character. The width of 17 goes one past a 16-bit word.
  const char* texts[] = {
      "bitmap 3x2 mono\n#.#\n...\n",
      "bitmap 17x2 color\n#rgybmc+%RGYBMC..\n.CMBYGR%+cmbygr##\n",
      "cursor 5x2 hotspot 4,1\n#.-~#\n-----\n",
      "icon 4x2\n-R~.\n%%--\n",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    Image img = ReadTextImage(text, "x.txt");
    EXPECT_EQ(WriteTextImage(img), text);
    // Each line of the comment needs its own ';', or the reader would take "over two lines" for
    // the header.
    Image again = ReadTextImage(WriteTextImage(img, "a comment\nover two lines"), "y.txt");
    EXPECT_EQ(again.pixels, img.pixels);
    EXPECT_EQ(again.mask, img.mask);
    EXPECT_EQ(again.hotSpot.x, img.hotSpot.x);
    EXPECT_EQ(again.hotSpot.y, img.hotSpot.y);
    EXPECT_EQ(again.kind, img.kind);
  }
  // The comment comes before the header; its 14 characters and the line end make the 15 compared.
  EXPECT_EQ(WriteTextImage(ReadTextImage("icon 1x1\n.\n", "z"), "made by hand").substr(0, 15),
            "; made by hand\n");
}

TEST(TextImage, ErrorsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"", "img.txt:1: error: empty text image"},
      {"; only a comment\n", "img.txt:1: error: empty text image"},
      {"picture 2x2\n", "img.txt:1: error: expected 'bitmap WxH mono'"},
      {"bitmap 2x2\n", "img.txt:1: error: expected 'bitmap WxH mono'"},
      {"bitmap 0x2 mono\n", "img.txt:1: error: expected"},
      {"bitmap 2*2 mono\n", "img.txt:1: error: expected"},
      {"cursor 4x4 hotspot 4,0\n", "img.txt:1: error: hot spot 4,0 lies outside the 4x4 cursor"},
      {"cursor 4x4 hotspot 1\n", "img.txt:1: error: hot spot must be X,Y"},
      {"bitmap 2x2 mono\n##\n#\n", "img.txt:3: error: row is 1 pixels wide, 2 expected"},
      {"bitmap 2x2 mono\n##\n", "img.txt:2: error: image has 1 rows, 2 expected"},
      {"bitmap 2x1 mono\n##\n..\n", "img.txt:3: error: more rows than the height of 1"},
      {"bitmap 2x1 mono\n#R\n",
       "img.txt:2: error: column 2: 'R' is no pixel here (allowed: '#' '.')"},
      {"bitmap 2x1 mono\n#-\n", "img.txt:2: error: column 2: '-' is no pixel here"},
      {"bitmap 2x1 color\n#~\n", "img.txt:2: error: column 2: '~' is no pixel here"},
      {"cursor 2x1 hotspot 0,0\n#R\n", "img.txt:2: error: column 2: 'R' is no pixel here"},
      {"icon 2x1\n#x\n", "img.txt:2: error: column 2: 'x' is no pixel here"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string err = ErrorOfImage(c.text);
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
  }
}

TEST(TextImage, ScriptStatementsCheckTheKind) {
  auto r = rctest::Compile(
      "pick CURSOR \"img/pick.txt\"\nlimnar ICON DISCARDABLE \"img/icon.txt\"\n"
      "pToolboxC BITMAP \"img/tb.txt\"\n",
      {{"img/pick.txt", "cursor 2x2 hotspot 1,1\n#-\n-#\n"},
       {"img/icon.txt", "icon 1x1\nR\n"},
       {"img/tb.txt", "bitmap 1x1 mono\n#\n"}});
  ASSERT_EQ(r.module.resources.size(), 3u);
  EXPECT_EQ(r.module.resources[0].type, 1);
  EXPECT_EQ(r.module.resources[1].type, 3);
  EXPECT_EQ(r.module.resources[2].type, 2);
  EXPECT_EQ(r.module.resources[2].id.name, "PTOOLBOXC");
  EXPECT_EQ(r.imageFiles.size(), 3u);

  std::string err =
      rctest::ErrorOf("\nx BITMAP \"c.txt\"\n", {{"c.txt", "cursor 1x1 hotspot 0,0\n-\n"}});
  EXPECT_EQ(err, "t.rc:2: error: 'c.txt' holds a cursor, BITMAP needs a bitmap");
  // An error inside an image names the image's own file and line.
  err = rctest::ErrorOf("x ICON \"i.txt\"\n", {{"i.txt", "icon 2x1\n#\n"}});
  EXPECT_EQ(err, "i.txt:2: error: row is 1 pixels wide, 2 expected");
}
