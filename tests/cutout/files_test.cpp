// Copy To and Paste From: every kind of cut-out file written from a cut-out
// and read back, the names that choose the kind, the layouts, and the
// failures of both.
#include "cutout_fixture.h"
#include "files_fixture.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace cutouttest {
namespace {

using filestest::Bytes;
using filestest::ReadBytes;
using filestest::U16;
using filestest::U32;
using filestest::WriteBytes;
namespace fs = std::filesystem;

// 17 x 5, nothing symmetric, the last byte of each row half used.
const Text kShape = {"#####...........#", "#..............##", "##.#.#.#.#.#.#..#",
                     "#...#...#...#....", "................#"};

class FilesTest : public CutoutTest {
 protected:
  void SetUp() override {
    CutoutTest::SetUp();
    picture_ = Pasted(Blank(120, 100), kShape, 10, 10);
    DrawPicture(120, 100, picture_);
  }
  void SelectShape() { PickSelect({10, 10}, {27, 15}); }
  // The cut-out pasted from a file: at the top left, its bitmap.
  Text PastedBits(const std::string& name) {
    if (!PasteFrom(name)) return {};
    return CutoutBits();
  }
  Text picture_;
};

TEST_F(FilesTest, EveryKindWrittenIsPastedBackWithTheSamePixels) {
  struct Case {
    const char* name;
    int button;
    const char* file;  // as it lands on the disk
  };
  for (Case c : {Case{"cut.lmr", 0, "cut.lmr"}, Case{"cut.tif", 0, "cut.tif"},
                 Case{"raw.tif", IDC_KINDTIFFRAW, "raw.tif"}, Case{"cut.bmp", 0, "cut.bmp"},
                 Case{"cut.bm2", 0, "cut.bm2"}, Case{"cut.bm4", 0, "cut.bm4"}}) {
    SelectShape();
    ASSERT_TRUE(CopyTo(c.name, c.button)) << c.name;
    EXPECT_TRUE(Messages().empty()) << c.name;
    EXPECT_TRUE(HaveCutout()) << c.name << ": Copy To keeps the cut-out";
    ASSERT_TRUE(fs::exists(Host(c.file))) << c.name;
    Accept();
    EXPECT_EQ(PastedBits(c.name), kShape) << c.name;
    RECT r = CutRect();
    EXPECT_EQ(r.left, 0) << c.name;
    EXPECT_EQ(r.right, 17) << c.name;
    EXPECT_TRUE(MenuEnabled(IDM_COPY) && MenuEnabled(IDM_CUT) && MenuEnabled(IDM_COPYTO));
    EXPECT_EQ(Screen(1, 1, 15, 3), Crop(kShape, 1, 1, 15, 3)) << c.name << ": shown";
    Accept();
    DrawPicture(120, 100, picture_);
  }
}

// The picture's own kind (here TIFF) stays, whatever kind of cut-out file
// the dialog chose, so that Save writes the picture as its name says.
TEST_F(FilesTest, ThePictureKeepsItsOwnKindOfFile) {
  Baton([] { wFileType = 1; });
  SelectShape();
  ASSERT_TRUE(CopyTo("kind.lmr"));
  EXPECT_EQ(Global(wFileType), 1);
  Trace({{10, 10}, {27, 10}, {10, 15}});
  ASSERT_TRUE(CopyTo("free.bmp"));
  EXPECT_EQ(Global(wFileType), 1);
  Accept();
  ASSERT_TRUE(PasteFrom("kind.lmr"));
  EXPECT_EQ(Global(wFileType), 1);
  EXPECT_TRUE(HaveCutout());
}

TEST_F(FilesTest, TheNameChoosesTheKindAndTheTiffButtonsTheCompression) {
  SelectShape();
  struct Case {
    const char* typed;
    int button;
    const char* file;
    std::string magic;  // the file's first bytes
  };
  for (Case c :
       {Case{"a.tif", IDC_KINDTIFF, "a.tif", "II"}, Case{"b.tif", IDC_KINDTIFFRAW, "b.tif", "II"},
        Case{"c.TiF", 0, "c.tif", "II"}, Case{"d.xyz", 0, "d.xyz", "\x0a\x03\x01"},
        Case{"e", 0, "e.lmr", "\x0a\x03\x01"}, Case{"f.bmp", 0, "f.bmp", "BM"},
        Case{"g.ico", 0, "g.ico", std::string("\0\0\1\0", 4)},
        Case{"h.cur", 0, "h.cur", std::string("\0\0\2\0", 4)}}) {
    ASSERT_TRUE(CopyTo(c.typed, c.button)) << c.typed;
    Bytes b = ReadBytes(Host(c.file));
    ASSERT_GE(b.size(), c.magic.size()) << c.typed;
    EXPECT_EQ(std::string(b.begin(), b.begin() + long(c.magic.size())), c.magic) << c.typed;
  }
  // Compression (tag 259) is the writer's for TIFF, none for Uncompressed TIFF.
  auto compression = [&](const char* file) {
    Bytes b = ReadBytes(Host(file));
    size_t ifd = U32(b, 4);
    for (size_t i = 0, n = U16(b, ifd); i < n; i++)
      if (U16(b, ifd + 2 + 12 * i) == 259) return U16(b, ifd + 2 + 12 * i + 8);
    return 0u;
  };
  EXPECT_NE(compression("a.tif"), 1u);
  EXPECT_EQ(compression("b.tif"), 1u);
}

TEST_F(FilesTest, AnLmrCutoutHasTheHeaderOfItsOwnSize) {
  // A free-form cut-out: the bounding rectangle, white outside the outline.
  std::vector<POINT> outline = {{10, 10}, {30, 10}, {10, 16}};
  Trace(outline);
  ASSERT_TRUE(CopyTo("free.lmr"));
  Bytes b = ReadBytes(Host("free.lmr"));
  ASSERT_GE(b.size(), 128u);
  EXPECT_EQ(b[0], 0x0A);
  EXPECT_EQ(b[2], 1);
  EXPECT_EQ(b[3], 1) << "bits per pixel";
  EXPECT_EQ(b[65], 1) << "planes";
  EXPECT_EQ(U16(b, 8), 20u) << "right";
  EXPECT_EQ(U16(b, 10), 6u) << "bottom";
  EXPECT_EQ(U16(b, 66), 4u) << "bytes per line of 21 pixels, not of the composing bitmap";
  Accept();
  Text inside = PolygonMask(outline, 10, 10, 21, 7);
  EXPECT_EQ(PastedBits("free.lmr"), Through(Blank(21, 7), Crop(picture_, 10, 10, 21, 7), inside));
}

TEST_F(FilesTest, IconsAndCursorsHoldTheTopLeftOfTheCutout) {
  Text big = Blank(100, 80);
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 100; x++)
      if ((x * 7 + y * 3) % 11 < 4 || x == 63 || y == 63) big[size_t(y)][size_t(x)] = '#';
  DrawPicture(120, 100, big);
  PickSelect({0, 0}, {100, 80});
  ASSERT_TRUE(CopyTo("big.ico"));
  ASSERT_TRUE(CopyTo("big.cur"));
  Bytes ico = ReadBytes(Host("big.ico")), cur = ReadBytes(Host("big.cur"));
  EXPECT_EQ(U16(ico, 2), 1u);
  EXPECT_EQ(U16(cur, 2), 2u);
  EXPECT_EQ(ico[6], 64);
  EXPECT_EQ(cur[6], 32);
  EXPECT_EQ(U16(cur, 10), 16u) << "the hot spot";
  EXPECT_EQ(ico.size(), 6u + 16 + 40 + 8 + 2 * 64 * 8);
  EXPECT_EQ(cur.size(), 6u + 16 + 40 + 8 + 2 * 32 * 4);
  Accept();
  EXPECT_EQ(PastedBits("big.ico"), Crop(big, 0, 0, 64, 64));
  Accept();
  EXPECT_EQ(PastedBits("big.cur"), Crop(big, 0, 0, 32, 32));
  Accept();
  // A cut-out smaller than the icon: transparent around it, which pastes white.
  DrawPicture(120, 100, picture_);
  SelectShape();
  ASSERT_TRUE(CopyTo("small.ico"));
  Accept();
  EXPECT_EQ(PastedBits("small.ico"), Pasted(Blank(64, 64), kShape, 0, 0));
}

TEST_F(FilesTest, AFileWithRowsMissingPastesThemWhite) {
  // A one-row cut-out's file gives the first row of a taller one.
  DrawPicture(120, 100, Pasted(Blank(120, 100), {kShape[0]}, 10, 10));
  PickSelect({10, 10}, {27, 11});
  ASSERT_TRUE(CopyTo("row.lmr"));
  Accept();
  Bytes b = ReadBytes(Host("row.lmr"));
  b[10] = 4;  // five rows
  WriteBytes(Host("short.lmr"), b);
  EXPECT_EQ(PastedBits("short.lmr"), Pasted(Blank(17, 5), {kShape[0]}, 0, 0));
}

TEST_F(FilesTest, FilesThatCannotBePastedSayWhyAndChangeNothing) {
  SelectShape();
  ASSERT_TRUE(CopyTo("good.lmr"));
  Accept();
  Bytes good = ReadBytes(Host("good.lmr"));
  Bytes header = good;
  header[0] = 0x0B;
  Bytes colour = good;
  colour[65] = 4;
  Bytes badRuns = good;
  badRuns.resize(128);
  WriteBytes(Host("badhdr.lmr"), header);
  WriteBytes(Host("colour.lmr"), colour);
  WriteBytes(Host("tiny.lmr"), Bytes(10, 0x0A));
  WriteBytes(Host("notbmp.bmp"), Bytes(40, 7));
  WriteBytes(Host("nottiff.tif"), Bytes(40, 7));
  WriteBytes(Host("png.ico"), {0, 0, 1, 0,  1, 0, 16, 16,   0,   0,   1,   0,  32, 0,  60,
                               0, 0, 0, 22, 0, 0, 0,  0x89, 'P', 'N', 'G', 13, 10, 26, 10});
  struct Case {
    const char* name;
    const char* message;
  };
  Counts before = Alive();
  for (Case c :
       {Case{"badhdr.lmr", "Invalid header in file BADHDR.LMR"},
        Case{"colour.lmr", "This version of Limnar \nonly displays black and white images."},
        Case{"tiny.lmr", "Unable to read header of TINY.LMR"},
        Case{"notbmp.bmp", "File NOTBMP.BMP is not a bitmap"},
        Case{"nottiff.tif", "Unable to read header of NOTTIFF.TIF"},
        Case{"png.ico", "Invalid header in file PNG.ICO"}}) {
    ASSERT_TRUE(PasteFrom(c.name)) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.name;
    EXPECT_FALSE(HaveCutout()) << c.name;
    EXPECT_EQ(Screen(0, 0, 120, 100), picture_) << c.name;
    EXPECT_EQ(Alive(), before) << c.name;
  }
}

TEST_F(FilesTest, AFailedCopyToSaysSoAndLeavesTheFileThatWasThere) {
  WriteBytes(Host("old.lmr"), {1, 2, 3});
  SelectShape();
  // The file is written beside the old one first, under a temporary name.
  std::string temp = Dos("~LN0000.TMP");
  Baton([&] { platform::debug::DiskFullAfter(platform::debug::FaultTarget::Path(temp), 40); });
  ASSERT_TRUE(FileDialog("Edit/Copy To...", "old.lmr", 0));
  // The dialog asks before it overwrites.
  EXPECT_EQ(TakeMessageBox(), "Overwrite existing old.LMR?");
  d_->RunUntilIdle();
  EXPECT_EQ(Messages(), std::vector<std::string>{"Not enough disk space for OLD.LMR"});
  EXPECT_EQ(ReadBytes(Host("old.lmr")), (Bytes{1, 2, 3}));
  EXPECT_TRUE(HaveCutout());
  for (const auto& e : fs::directory_iterator(root_))
    EXPECT_NE(e.path().extension(), ".tmp") << "no temporary file stays: " << e.path();
  // A folder in which nothing can be made.
  Baton([&] { platform::debug::ClearFileFaults(); });
  std::string dir = *platform::HostToDos(root_.string());
  Baton([&] { platform::debug::FailCreateIn(dir); });
  ASSERT_TRUE(CopyTo("new.lmr"));
  EXPECT_EQ(Messages(), std::vector<std::string>{"Can't create file NEW.LMR"});
  Baton([&] { platform::debug::ClearFileFaults(); });
  EXPECT_FALSE(fs::exists(Host("new.lmr")));
  EXPECT_TRUE(HaveCutout());
}

}  // namespace
}  // namespace cutouttest

namespace cutouttest {
namespace {

// The zoomed-out view's paste: a file straight into the picture store.
TEST_F(FilesTest, TheZoomedOutLoadersWriteIntoThePictureLeavingOutWhatLiesOutside) {
  SelectShape();
  for (const char* name : {"z.lmr", "z.tif", "z.bmp", "z.ico"}) ASSERT_TRUE(CopyTo(name));
  Accept();
  Text shapeIcon = Pasted(Blank(64, 64), kShape, 0, 0);
  struct Case {
    const char* name;
    int kind;
    int x, y, skipX, skipY;
  };
  for (Case c : {Case{"z.lmr", 0, 110, 97, 0, 0}, Case{"z.lmr", 0, 0, 0, 5, 2},
                 Case{"z.tif", 1, 110, 97, 0, 0}, Case{"z.tif", 1, 3, 4, 5, 2},
                 Case{"z.bmp", 3, 110, 97, 5, 2}, Case{"z.ico", 0, 100, 90, 2, 1}}) {
    NewPicture(120, 100);
    std::string dos = Dos(c.name);

    int result = 0;
    Baton([&] {
      lstrcpy(clipName, dos.c_str());
      namePtr = clipName;
      wFileType = c.kind;
      result = c.kind == 1   ? ZLoadTiffClip(parent_, c.x, c.y, c.skipX, c.skipY)
               : c.kind == 3 ? ZLoadBitmapClip(parent_, c.x, c.y)
                             : ZLoadClip(parent_, c.x, c.y, c.skipX, c.skipY);
    });
    EXPECT_EQ(result, 1) << c.name << " at " << c.x;
    const Text& file = c.name == std::string("z.ico") ? shapeIcon : kShape;
    // A bitmap file goes in whole: it has nothing to leave out.
    int sx = c.kind == 3 ? 0 : c.skipX, sy = c.kind == 3 ? 0 : c.skipY;
    Text part = Crop(file, sx, sy, int(file[0].size()) - sx, int(file.size()) - sy);
    EXPECT_EQ(Picture(0, 0, 120, 100), Pasted(Blank(120, 100), part, c.x, c.y))
        << c.name << " at " << c.x << Show(Picture(c.x, c.y, 10, 3));
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.name;
  }
  int w = 0, h = 0;
  std::string ico = Dos("z.ico");
  Baton([&] {
    wFileType = 0;
    EXPECT_TRUE(ClipFileSize(ico.c_str(), &w, &h));
  });
  EXPECT_EQ(w, 64);
  EXPECT_EQ(h, 64);
}

}  // namespace
}  // namespace cutouttest

namespace cutouttest {
namespace {

// Systems before version 3 get the older 16-byte bitmap layout, which
// Paste From reads as well.
TEST_F(FilesTest, TheOlderBitmapLayoutIsWrittenAndRead) {
  std::string dos = Dos("old.bmp");
  Baton([&] {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(17, 5, 1, 1, NULL);
    HGDIOBJ old = SelectObject(dc, bm);
    PageIn(dc, 0, 0, 17, 5, 10, 10, SRCCOPY);
    ASSERT_TRUE(AllocTemp(17, 1, 1, 1));
    OFSTRUCT of;
    HFILE h = OpenFile(dos.c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    LNSTREAM stream;
    LnStreamOpen(&stream, h, "wb");
    BITMAP info;
    GetObject(bm, sizeof info, &info);
    EXPECT_EQ(SaveBitmap1Clip(dc, &info, 17, 5, CLIP_BMP, &stream), 0);
    EXPECT_EQ(LnStreamClose(&stream), 0);
    FreeTemp();
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  });
  Bytes b = ReadBytes(Host("old.bmp"));
  ASSERT_EQ(b.size(), 16u + 5 * 4);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(b[1], 0x80);
  EXPECT_EQ(U16(b, 4), 17u);
  EXPECT_EQ(U16(b, 6), 5u);
  EXPECT_EQ(U16(b, 8), 4u) << "bytes per row, even";
  EXPECT_EQ(b[10], 1);
  EXPECT_EQ(b[11], 1);
  EXPECT_EQ(PastedBits("old.bmp"), kShape);
}

}  // namespace
}  // namespace cutouttest

namespace cutouttest {
namespace {

namespace dbg = platform::debug;

// Copy To over a file that is there, in each kind, with each fault of the
// disk: what it says, the old file kept (but for a directory flush that
// fails after the rename), no temporary file left, nothing held.
TEST_F(FilesTest, EveryFailedCopyToSaysWhyKeepsTheOldFileAndHoldsNothing) {
  Text big = Blank(100, 80);
  for (int y = 0; y < 80; y++)
    for (int x = 0; x < 100; x++)
      if ((x * 7 + y * 3 + x * y) % 11 < 4) big[size_t(y)][size_t(x)] = '#';
  DrawPicture(120, 100, big);
  PickSelect({0, 0}, {100, 80});
  const Bytes old(1000, 0x5A);
  WriteBytes(Host("warm.lmr"), old);
  ASSERT_TRUE(CopyTo("warm.lmr"));  // the first box makes what the system keeps
  Messages();
  std::string dir = *platform::HostToDos(root_.string());
  std::string temp = Dos("~LN0000.TMP");
  enum Says { kDiskFull, kCannotCreate, kHeaderThenDiskFull, kHeader };
  // A PNG of this cut-out is some 200 bytes: its rows come sooner.
  int rowsAt = 300;
  struct Fault {
    const char* what;
    std::function<void()> set;
    Says says;
    Says bitmapSays;  // a bitmap file flushes its header first
    Says pngSays;     // so does a PNG, whose writer says so alone
    bool keepsOld;    // false: the new file took the name before the fault
  };
  const Fault faults[] = {
      {"nothing can be created", [&] { dbg::FailCreateIn(dir); }, kCannotCreate, kCannotCreate,
       kCannotCreate, true},
      {"a full disk before the header",
       [&] { dbg::DiskFullAfter(dbg::FaultTarget::Path(temp), 10); }, kDiskFull,
       kHeaderThenDiskFull, kHeader, true},
      {"a full disk in the rows", [&] { dbg::DiskFullAfter(dbg::FaultTarget::Path(temp), rowsAt); },
       kDiskFull, kDiskFull, kDiskFull, true},
      {"a flush that fails", [&] { dbg::FailFileFlushIn(dir); }, kDiskFull, kDiskFull, kDiskFull,
       true},
      {"a directory flush that fails", [&] { dbg::FailDirectoryFlush(dir); }, kDiskFull, kDiskFull,
       kDiskFull, false},
  };
  Counts before = Alive();
  size_t files = 0;
  Baton([&] { files = dbg::OpenFileCount(); });
  for (std::string name : {"old.lmr", "old.tif", "old.bmp", "old.ico", "old.png", "old.pbm"}) {
    std::string upper = name, ext = name.substr(3);
    for (char& ch : upper) ch = char(toupper(ch));
    for (char& ch : ext) ch = char(toupper(ch));
    rowsAt = ext == ".PNG" ? 100 : 300;
    for (const Fault& f : faults) {
      WriteBytes(Host(name), old);
      Baton([&] { f.set(); });
      ASSERT_TRUE(FileDialog("Edit/Copy To...", name, ext == ".TIF" ? IDC_KINDTIFF : 0)) << name;
      EXPECT_EQ(TakeMessageBox(), "Overwrite existing old" + ext + "?");
      std::vector<std::string> said = Messages();
      Baton([] { dbg::ClearFileFaults(); });
      Says says = ext == ".BMP" ? f.bitmapSays : ext == ".PNG" ? f.pngSays : f.says;
      std::vector<std::string> want = {"Not enough disk space for " + upper};
      if (says == kCannotCreate) want = {"Can't create file " + upper};
      if (says == kHeaderThenDiskFull) want.insert(want.begin(), "Can't save header of " + upper);
      if (says == kHeader) want = {"Can't save header of " + upper};
      EXPECT_EQ(said, want) << name << ", " << f.what;
      if (f.keepsOld) {
        EXPECT_EQ(ReadBytes(Host(name)), old) << name << ", " << f.what;
      }
      for (const auto& e : fs::directory_iterator(root_))
        EXPECT_NE(e.path().extension(), ".tmp") << name << ", " << f.what << ": " << e.path();
      EXPECT_TRUE(HaveCutout()) << name << ", " << f.what;
      EXPECT_EQ(Alive(), before) << name << ", " << f.what;
      size_t open = 0;
      Baton([&] { open = dbg::OpenFileCount(); });
      EXPECT_EQ(open, files) << name << ", " << f.what;
    }
  }
}

}  // namespace
}  // namespace cutouttest
