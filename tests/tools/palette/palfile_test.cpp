// Palette files: Save Patterns then Get Patterns gives the palette back;
// bad files are refused with their message and change nothing; a file that
// cannot be written leaves an older one of the name as it was.
#include <strings.h>

#include "picture_fixture.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace filestest {
namespace {

namespace dbg = platform::debug;

// A palette file: the mark, the count, 47 zeros, then the entries.
Bytes PaletteFile(const std::vector<COLORREF>& entries, BYTE mark = 0x43, unsigned count = 28) {
  Bytes b(50, 0);
  b[0] = mark;
  b[1] = BYTE(count);
  b[2] = BYTE(count >> 8);
  for (COLORREF c : entries)
    for (BYTE v : {GetRValue(c), GetGValue(c), GetBValue(c), BYTE(0)}) b.push_back(v);
  return b;
}

std::vector<COLORREF> Greys(int first) {
  std::vector<COLORREF> v;
  for (int i = 0; i < 28; i++) v.push_back(RGB(first + 7 * i, first + 7 * i, first + 7 * i));
  return v;
}

class PaletteFiles : public PictureTest {
 protected:
  std::string Dos(const std::string& host) { return *platform::HostToDos(host); }
  std::vector<COLORREF> Palette() { return std::vector<COLORREF>(rgbColor, rgbColor + 28); }
  void SetPalette(const std::vector<COLORREF>& v) { std::copy(v.begin(), v.end(), rgbColor); }
  std::string Said(const char* format, const std::string& name) {
    std::string s = format;
    s.replace(s.find("%s"), 2, name);
    return s;
  }
};

TEST_F(PaletteFiles, SavedThenGotTheyGiveThePaletteBack) {
  lstrcpy(colorPath, Dos(dir_).c_str());
  SetPalette(Greys(10));
  wFileType = 1;  // the picture is a TIFF file: it stays one
  Answer("Save", "", {{"106", "MINE.PAL"}});
  Command(IDM_SAVEPATTERNS);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(ReadBytes(HostPath("MINE.PAL")), PaletteFile(Greys(10)));
  SetPalette(Greys(40));
  Answer("Open", "", {{"106", "mine.pal"}});
  Command(IDM_GETPATTERNS);
  EXPECT_EQ(Palette(), Greys(10));
  EXPECT_TRUE(Texts().empty());
  EXPECT_EQ(wFileType, 1);
  EXPECT_STREQ(colorPath, Dos(dir_).c_str());
  // Saved over, the file is replaced once asked, and nothing else is left.
  SetPalette(Greys(70));
  Answer("Save", "", {{"106", "MINE.PAL"}});
  Answer("Yes", "Overwrite existing *");
  Command(IDM_SAVEPATTERNS);
  EXPECT_EQ(ReadBytes(HostPath("MINE.PAL")), PaletteFile(Greys(70)));
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(strncasecmp(e.path().filename().c_str(), "~LN", 3), 0) << e.path();
}

TEST_F(PaletteFiles, AColouredEntryIsReadAsItsGrey) {
  std::vector<COLORREF> entries = Greys(0);
  entries[0] = RGB(255, 0, 0);  // 30 * 255 / 100 = 76.5
  entries[1] = RGB(0, 255, 0);  // 150.45
  entries[2] = RGB(0, 0, 255);  // 28.05
  entries[3] = RGB(255, 255, 255);
  WriteBytes(Path("c.pal"), PaletteFile(entries));
  ASSERT_EQ(LoadColr(limnarWnd[PARENTWND], Path("c.pal").c_str()), 1);
  EXPECT_EQ(rgbColor[0], RGB(76, 76, 76));
  EXPECT_EQ(rgbColor[1], RGB(150, 150, 150));
  EXPECT_EQ(rgbColor[2], RGB(28, 28, 28));
  EXPECT_EQ(rgbColor[3], RGB(255, 255, 255));
  EXPECT_EQ(rgbColor[27], Greys(0)[27]);
}

struct BadFile {
  const char* name;
  Bytes bytes;  // empty: no file at all
  const char* message;
};

class BadFiles : public PaletteFiles, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadFiles, AreRefusedWithTheirMessageAndChangeNothing) {
  const BadFile& c = GetParam();
  std::string path = Path("bad.pal");
  if (!c.bytes.empty()) WriteBytes(path, c.bytes);
  std::vector<COLORREF> before = Palette();
  Answer("OK");
  EXPECT_EQ(LoadColr(limnarWnd[PARENTWND], path.c_str()), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said(c.message, path)});
  EXPECT_EQ(Palette(), before);
  EXPECT_EQ(dbg::OpenFileCount(), 0u);
}

Bytes Cut(Bytes b, size_t n) {
  b.resize(n);
  return b;
}

INSTANTIATE_TEST_SUITE_P(
    Palette, BadFiles,
    ::testing::Values(
        BadFile{"Missing", {}, "Unable to open %s"},
        BadFile{"Empty", Bytes{0}, "Unable to read header of %s"},
        BadFile{"ShortHeader", Cut(PaletteFile(Greys(0)), 49), "Unable to read header of %s"},
        BadFile{"WrongMark", PaletteFile(Greys(0), 0x44), "Invalid header in file %s"},
        BadFile{"CountTooLarge", PaletteFile(Greys(0), 0x43, 29), "Invalid header in file %s"},
        BadFile{"CountOutOfRange", PaletteFile(Greys(0), 0x43, 0xFFFF),
                "Invalid header in file %s"},
        BadFile{"CountInHighByte", PaletteFile(Greys(0), 0x43, 28 + 256),
                "Invalid header in file %s"},
        BadFile{"HundredBytes", Cut(PaletteFile(Greys(0)), 100), "Invalid image data in file %s"},
        BadFile{"OneByteShort", Cut(PaletteFile(Greys(0)), 161), "Invalid image data in file %s"}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PaletteFiles, ASaveThatFailsSaysWhyAndKeepsTheOldFile) {
  Bytes old = PaletteFile(Greys(3));
  struct Case {
    const char* name;
    void (*fault)(const std::string& dosDir);
    const char* message;
  } cases[] = {
      {"nowhere to create", [](const std::string& d) { dbg::FailCreateIn(d); },
       "Can't create file %s"},
      {"header refused",
       [](const std::string& d) {
         dbg::DiskFullAfter(dbg::FaultTarget::Path(d + "\\~LN0000.TMP"), 0);
       },
       "Can't save header of %s"},
      {"entries refused",
       [](const std::string& d) {
         dbg::DiskFullAfter(dbg::FaultTarget::Path(d + "\\~LN0000.TMP"), 50);
       },
       "Not enough disk space for %s"},
      {"flush refused", [](const std::string& d) { dbg::FailFileFlushIn(d); },
       "Not enough disk space for %s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(Path("keep.pal"), old);
    c.fault(Dos(dir_));
    SetPalette(Greys(90));
    Answer("OK");
    std::string name = Path("keep.pal");
    EXPECT_EQ(SaveColr(limnarWnd[PARENTWND], name.c_str()), 0);
    dbg::ClearFileFaults();
    EXPECT_EQ(Texts(), std::vector<std::string>{Said(c.message, name)});
    EXPECT_EQ(ReadBytes(Path("keep.pal")), old);
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_NE(strncasecmp(e.path().filename().c_str(), "~LN", 3), 0) << e.path();
    platform::BatonGuard baton;
    dlg::ClearTranscript();
  }
}

}  // namespace
}  // namespace filestest
