// LMR files as the program writes them, the headers it accepts and
// refuses, and the MSP import.
#include <string.h>

#include "picture_fixture.h"
#include "platform/kernel_debug.h"

namespace filestest {
namespace {

// The defaults describe a file the loader takes: the corners are inclusive, so right 15 and bottom
// 3 give 16 x 4 pixels, and 16 one-bit pixels fill the two bytes of a line. A test changes the one
// field it is about.
struct Header {
  int manufacturer = 0x0A, version = 3, encoding = 1, bits = 1;
  int left = 0, top = 0, right = 15, bottom = 3;
  int planes = 1, bytesPerLine = 2;
};

// The header is 128 bytes and what is not set stays zero. The rows follow exactly as given:
// neither their coding nor their number is checked against the header, so a test can pass short or
// wrong data.
Bytes LmrFile(const Header& h, const Bytes& rows) {
  Bytes b(128, 0);
  b[0] = BYTE(h.manufacturer);
  b[1] = BYTE(h.version);
  b[2] = BYTE(h.encoding);
  b[3] = BYTE(h.bits);
  // Two-byte fields are stored low byte first: 219 becomes DB 00.
  auto put = [&](size_t at, int v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
  };
  put(4, h.left);
  put(6, h.top);
  put(8, h.right);
  put(10, h.bottom);
  b[65] = BYTE(h.planes);
  put(66, h.bytesPerLine);
  b.resize(128 + rows.size());
  std::copy(rows.begin(), rows.end(), b.begin() + 128);
  return b;
}

class LmrTest : public PictureTest {
 protected:
  // Writes the file, makes it the one to load and returns LoadImg's result. A test that expects a
  // message box must queue its answer before the call.
  int Open(const Bytes& file, const std::string& name = "T.LMR") {
    WriteBytes(Path(name), file);
    LoadName(name);
    return LoadImg(limnarWnd[PARENTWND]);
  }
};

// 100 x 7 pixels make the last column 99 and the last row 6. A line takes (100 + 15) / 16 * 2 = 14
// bytes, since rows are padded to 16 bits.
TEST_F(LmrTest, TheHeaderAsWritten) {
  MakePicture(100, 7, 3);
  SaveName("H.LMR");
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  Bytes b = ReadBytes(HostPath("H.LMR"));
  ASSERT_GE(b.size(), 128u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{0x0A, 3, 1, 1}));
  EXPECT_EQ(U16(b, 4), 0u);
  EXPECT_EQ(U16(b, 6), 0u);
  EXPECT_EQ(U16(b, 8), 99u);
  EXPECT_EQ(U16(b, 10), 6u);
  // The two fields after the corners hold the size of the screen the program runs on, so they are
  // compared with the device and not with constants.
  HDC hdc = GetDC(limnarWnd[PARENTWND]);
  EXPECT_EQ(U16(b, 12), unsigned(GetDeviceCaps(hdc, HORZRES)));
  EXPECT_EQ(U16(b, 14), unsigned(GetDeviceCaps(hdc, VERTRES)));
  ReleaseDC(limnarWnd[PARENTWND], hdc);
  EXPECT_EQ(b[64], 0);
  EXPECT_EQ(b[65], 1);
  EXPECT_EQ(U16(b, 66), 14u);
  for (size_t i : {16u, 40u, 63u, 68u, 100u, 127u}) EXPECT_EQ(b[i], 0) << i;
}

TEST_F(LmrTest, AFileWhoseNameEndsInLmqKeepsItsRowsUncodedAndOpensAgain) {
  MakePicture(16, 3, 5);
  SaveName("RAW.LMQ");
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  Bytes b = ReadBytes(HostPath("RAW.LMQ"));
  EXPECT_EQ(b[2], 2);
  // A 16-pixel row is two bytes behind a two-byte length, so the three rows take 12 bytes after
  // the header.
  ASSERT_EQ(b.size(), 128u + 3 * 4);
  std::vector<Bytes> rows = PatternRows(16, 3, 5);
  for (size_t r = 0; r < 3; r++) {
    EXPECT_EQ(U16(b, 128 + 4 * r), 2u);
    EXPECT_EQ(Bytes(b.begin() + long(130 + 4 * r), b.begin() + long(132 + 4 * r)), rows[r]);
  }
  // A picture of another size takes the place of the saved one, so that the width and rows checked
  // below can come from the file alone.
  AllocImg(20, 10, 1, 1, 1);
  LoadName("RAW.LMQ");
  ASSERT_EQ(LoadImg(limnarWnd[PARENTWND]), 1);
  EXPECT_EQ(imageWid, 16);
  EXPECT_EQ(PictureRows(), rows);
  EXPECT_EQ(Pending(), 0u);
}

struct HeaderCase {
  const char* what;
  Header header;
  Bytes rows;
  int result;
  const char* message;  // "" for none; "%s" stands for the file's name
  // The size tells how far a refused load came: 20 x 10 is the picture from before, 16 x 4 the
  // file's own size, taken before its rows proved bad, and 50 x 50 what is there after a file that
  // is not black and white.
  int width, height;    // the picture afterwards
};

TEST_F(LmrTest, HeadersAcceptedAndRefused) {
  Header v5;
  v5.version = 5;
  Header enc0, enc2, twoPlanes, fourBits, placed, wide;
  enc0.encoding = 0;
  enc2.encoding = 2;
  twoPlanes.planes = 2;
  fourBits.bits = 4;
  placed.left = 10, placed.top = 20, placed.right = 109, placed.bottom = 219;
  placed.bytesPerLine = 14;
  wide.bytesPerLine = 5;  // more than a 16-pixel row holds: read and dropped
  Bytes rows(8, 0x11);
  Bytes wideRows(20, 0x22);
  Bytes rawRows;  // uncoded: each row its length, then its bytes
  for (int r = 0; r < 4; r++) rawRows.insert(rawRows.end(), {2, 0, 0x44, 0x55});
  const HeaderCase cases[] = {
      {"version 5", v5, rows, 1, "", 16, 4},
      {"encoding 0", enc0, rows, 0, "Invalid header in file %s", 20, 10},
      {"encoding 2, uncoded rows", enc2, rawRows, 1, "", 16, 4},
      {"encoding 2, rows of another length", enc2, rows, 0, "Invalid image data in file %s", 16, 4},
      {"two planes", twoPlanes, rows, 0,
       "This version of Limnar \nonly displays black and white images.", 50, 50},
      {"four bits", fourBits, rows, 0,
       "This version of Limnar \nonly displays black and white images.", 50, 50},
      {"left and top are no position", placed, Bytes(14 * 200, 0x33), 1, "", 100, 200},
      {"long lines", wide, wideRows, 1, "", 16, 4},
  };
  for (const auto& c : cases) {
    AllocImg(20, 10, 1, 1, 1);  // the picture before
    if (c.message[0]) Answer("OK");
    EXPECT_EQ(Open(LmrFile(c.header, c.rows)), c.result) << c.what;
    EXPECT_EQ(imageWid, c.width) << c.what;
    EXPECT_EQ(imageHgt, c.height) << c.what;
    if (c.message[0]) {
      std::string want = c.message, name = Path("T.LMR");
      size_t at = want.find("%s");
      if (at != std::string::npos) want.replace(at, 2, name);
      ASSERT_FALSE(Texts().empty()) << c.what;
      EXPECT_EQ(Texts().back(), want) << c.what;
    }
    EXPECT_EQ(Pending(), 0u) << c.what;
    EXPECT_EQ(imageFlag, 0) << c.what;
  }
  // The long lines were read whole: each row is the first two bytes of its line.
  Open(LmrFile(wide, wideRows));
  EXPECT_EQ(PictureRows()[3][0], 0x22);
}

TEST_F(LmrTest, AFileThatEndsEarlyEndsInWhite) {
  Header h;  // 16 x 4 pixels
  // Three of the eight bytes are there: row 0 is whole, row 1 has its first byte, and the rest is
  // filled with 0xFF, which is white. The load still counts as a success.
  ASSERT_EQ(Open(LmrFile(h, {0x00, 0x00, 0x12})), 1);
  std::vector<Bytes> rows = PictureRows();
  EXPECT_EQ(rows[0], (Bytes{0x00, 0x00}));
  EXPECT_EQ(rows[1][0], 0x12);
  EXPECT_EQ(rows[1][1], 0xFF);
  EXPECT_EQ(rows[3], (Bytes{0xFF, 0xFF}));
}

// A header that claims long lines and many rows over a file that ends
// soon after it: the rows past the data are white at once, and the file is
// read a few times in all, not again for every run the lines would take.
TEST_F(LmrTest, RowsPastTheEndOfTheDataCostNoReading) {
  Header coded;
  coded.bottom = 19459;
  coded.bytesPerLine = 65535;
  Header raw = coded;
  raw.encoding = 2;
  struct {
    const char* what;
    Header header;
    Bytes data;
  } cases[] = {
      {"coded rows", coded, Bytes(21, 0x00)},
      {"uncoded rows", raw, Bytes{0xFF, 0xFF, 0x00, 0x00, 0x00}},
  };
  for (const auto& c : cases) {
    uint64_t reads = platform::debug::FileReadCount();
    ASSERT_EQ(Open(LmrFile(c.header, c.data)), 1) << c.what;
    EXPECT_LE(platform::debug::FileReadCount() - reads, 4u) << c.what;
    ASSERT_EQ(imageHgt, 19460) << c.what;
    std::vector<Bytes> rows = PictureRows();
    EXPECT_EQ(rows[0], (Bytes{0x00, 0x00})) << c.what;
    size_t white = 0;
    for (const Bytes& r : rows) white += r == Bytes{0xFF, 0xFF};
    EXPECT_EQ(white, rows.size() - 1) << c.what;
    EXPECT_EQ(Pending(), 0u) << c.what;
  }
}

TEST_F(LmrTest, AMissingOrShortFileLeavesThePictureAsItWas) {
  AllocImg(30, 12, 1, 1, 1);
  Answer("OK");
  LoadName("NONE.LMR");
  EXPECT_EQ(LoadImg(limnarWnd[PARENTWND]), 0);
  Answer("OK");
  EXPECT_EQ(Open(Bytes(50, 0x0A)), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to open " + Path("NONE.LMR"),
                                               "Unable to read header of " + Path("T.LMR")}));
  EXPECT_EQ(imageWid, 30);
}

TEST_F(LmrTest, SavingWhileZoomedOutWritesTheFileButKeepsTitleAndFlag) {
  MakePicture(40, 10, 1);
  SetTitle("BEFORE");
  imageFlag = 1;
  bZoomedOut = 1;
  SaveName("PART.LMR");
  // The rectangle starts at column 8 and row 2 and is 16 x 4 pixels, two bytes a row. The result
  // is 0 although the file is written, so the file itself is examined below.
  EXPECT_EQ(SaveImg(limnarWnd[PARENTWND], 8, 2, 16, 4, 2), 0);
  // Cleared here so that the load further down runs in the ordinary view.
  bZoomedOut = 0;
  EXPECT_EQ(imageFlag, 1);
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - BEFORE");
  Bytes b = ReadBytes(HostPath("PART.LMR"));
  ASSERT_GT(b.size(), 128u);
  // The corners count from the rectangle and not from the picture: 16 - 1 = 15 and 4 - 1 = 3.
  EXPECT_EQ(U16(b, 8), 15u);
  EXPECT_EQ(U16(b, 10), 3u);
  // The rectangle's rows, from column 8.
  LoadName("PART.LMR");
  std::vector<Bytes> all = PatternRows(40, 10, 1);
  ASSERT_EQ(LoadImg(limnarWnd[PARENTWND]), 1);
  std::vector<Bytes> rows = PictureRows();
  // Row r of the file is row r + 2 of the picture, and its first byte is the picture's second,
  // which holds columns 8 to 15.
  for (size_t r = 0; r < 4; r++) EXPECT_EQ(rows[r][0], all[r + 2][1]) << r;
}

// --- MSP ---------------------------------------------------------------------------------

Bytes MspHeader(bool version2, int width, int height) {
  // The header is 32 bytes: four that tell the version, then width and height, low byte first. The
  // rest stays zero.
  Bytes b(32, 0);
  const BYTE v1[] = {0x44, 0x61, 0x6E, 0x4D}, v2[] = {0x4C, 0x69, 0x6E, 0x53};
  memcpy(b.data(), version2 ? v2 : v1, 4);
  b[4] = BYTE(width);
  b[5] = BYTE(width >> 8);
  b[6] = BYTE(height);
  b[7] = BYTE(height >> 8);
  return b;
}

TEST_F(LmrTest, AnMspFileIsTranslatedWhenTheUserAgrees) {
  Bytes file = MspHeader(false, 10, 2);
  // Ten pixels need two bytes, so these are two uncoded rows: AB C0 and 12 40.
  file.insert(file.end(), {0xAB, 0xC0, 0x12, 0x40});
  WriteBytes(Path("OLD.MSP"), file);
  AllocImg(20, 10, 1, 1, 1);
  imageFlag = 0;
  // The name is in a buffer of the test because the loader changes it in place: after the
  // translation it ends in LMR.
  char name[PATHLEN];
  lstrcpy(name, Path("OLD.MSP").c_str());
  namePtr = name;

  Answer("Cancel", "This is an old format; \nTranslate to LMR format?");
  // Refusing must leave name, picture and flag alone, which also lets the second attempt start
  // from the same state.
  EXPECT_EQ(LoadImg(limnarWnd[PARENTWND]), 0);
  EXPECT_EQ(std::string(name), Path("OLD.MSP"));
  EXPECT_EQ(imageWid, 20);
  EXPECT_EQ(imageFlag, 0);

  Answer("OK", "This is an old format; \nTranslate to LMR format?");
  EXPECT_EQ(LoadImg(limnarWnd[PARENTWND]), 1);
  EXPECT_EQ(std::string(name), Path("OLD.LMR"));
  // The flag is set here, while loading an LMR file leaves it at 0.
  EXPECT_EQ(imageFlag, 1);
  EXPECT_EQ(imageWid, 10);
  std::vector<Bytes> rows = PictureRows();
  EXPECT_EQ(rows[0][0], 0xAB);
  // Pixels 8 and 9 are the top two bits of the second byte. The other six are padding and are
  // masked out.
  EXPECT_EQ(rows[0][1] & 0xC0, 0xC0);
  EXPECT_EQ(rows[1][0], 0x12);
  EXPECT_EQ(Pending(), 0u);
}

// A name as the command line gives it keeps its letter case: "old.msp"
// is an MSP picture as much as "OLD.MSP" is, not an LMR file with a wrong
// header.
TEST_F(LmrTest, AnMspNameInLowerCaseIsTranslatedToo) {
  Bytes file = MspHeader(false, 10, 2);
  file.insert(file.end(), {0xAB, 0xC0, 0x12, 0x40});
  WriteBytes(Path("old.msp"), file);
  AllocImg(20, 10, 1, 1, 1);
  char name[PATHLEN];
  lstrcpy(name, Path("old.msp").c_str());
  namePtr = name;

  Answer("OK");  // whichever box comes, so that a wrong one fails the test
  EXPECT_EQ(LoadImg(limnarWnd[PARENTWND]), 1);
  EXPECT_EQ(Texts(), std::vector<std::string>{"This is an old format; \nTranslate to LMR format?"});
  // The extension alone is replaced, in upper case; the rest of the name keeps its letters.
  EXPECT_EQ(std::string(name), Path("old.LMR"));
  EXPECT_EQ(imageWid, 10);
  EXPECT_EQ(PictureRows()[1][0], 0x12);
  EXPECT_EQ(Pending(), 0u);
}

TEST_F(LmrTest, Msp2RowsAreDecodedEachFromItsOwnPlace) {
  // Row 0: the example row; row 1: length 0, white whatever follows; row
  // 2: a code longer than 2000 bytes; row 3 after it.
  const int width = 17000;
  Bytes file = MspHeader(true, width, 4);
  Bytes row2;
  for (int i = 0; i < 2125; i += 125) {
    row2.push_back(125);
    for (int k = 0; k < 125; k++) row2.push_back(BYTE(i / 125 + 1));
  }
  Bytes code0 = {0x00, 0x05, 0x00, 0x02, 0xAA, 0xBB}, code3 = {0x00, 0x10, 0x5A};
  for (size_t n : {code0.size(), size_t(0), row2.size(), code3.size()}) {
    file.push_back(BYTE(n));
    file.push_back(BYTE(n >> 8));
  }
  file.insert(file.end(), code0.begin(), code0.end());
  file.insert(file.end(), row2.begin(), row2.end());
  file.insert(file.end(), code3.begin(), code3.end());
  WriteBytes(Path("NEW.MSP"), file);
  LoadName("NEW.MSP");
  ASSERT_EQ(LoadMSPImg(limnarWnd[PARENTWND]), 1);
  ASSERT_EQ(imageWid, width);
  std::vector<Bytes> rows = PictureRows();
  EXPECT_EQ(Bytes(rows[0].begin(), rows[0].begin() + 8), (Bytes{0, 0, 0, 0, 0, 0xAA, 0xBB, 0xFF}));
  EXPECT_EQ(rows[1], Bytes(rows[1].size(), 0xFF));
  for (int i = 0; i < 2125; i++) ASSERT_EQ(rows[2][size_t(i)], BYTE(i / 125 + 1)) << i;
  EXPECT_EQ(Bytes(rows[3].begin(), rows[3].begin() + 17),
            (Bytes{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                   0x5A, 0x5A, 0x5A, 0xFF}));
  EXPECT_TRUE(Texts().empty());
}

TEST_F(LmrTest, MspRowsOfVersion1AndFilesOfNeitherVersion) {
  Bytes file = MspHeader(false, 8, 3);
  // A row of 8 pixels is a single byte in a version 1 file, without padding to 16 bits.
  file.insert(file.end(), {0x81, 0x42, 0x24});
  WriteBytes(Path("EIGHT.MSP"), file);
  LoadName("EIGHT.MSP");
  ASSERT_EQ(LoadMSPImg(limnarWnd[PARENTWND]), 1);
  std::vector<Bytes> rows = PictureRows();
  EXPECT_EQ(rows[0][0], 0x81);
  EXPECT_EQ(rows[2][0], 0x24);

  // A changed first byte makes the file one of neither version. It is refused before a new picture
  // is made, so the width stays 8.
  file[0] = 'X';
  WriteBytes(Path("NONE.MSP"), file);
  LoadName("NONE.MSP");
  Answer("OK");
  EXPECT_EQ(LoadMSPImg(limnarWnd[PARENTWND]), 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_EQ(Shown()[0].facts.text, "Invalid header in file " + Path("NONE.MSP"));
  EXPECT_EQ(Shown()[0].facts.icon, "hand");
  EXPECT_EQ(imageWid, 8) << "the picture stays";

  // A version 1 file cut short: the picture of its size, cleared.
  file = MspHeader(false, 8, 3);
  // One row of three. Its 0x00 must not survive: the picture is cleared to white when the data
  // falls short.
  file.push_back(0x00);
  WriteBytes(Path("CUT.MSP"), file);
  LoadName("CUT.MSP");
  Answer("OK", "Invalid image data in file %s");
  EXPECT_EQ(LoadMSPImg(limnarWnd[PARENTWND]), 0);
  EXPECT_EQ(imageHgt, 3);
  EXPECT_EQ(PictureRows()[0][0], 0xFF);
}

}  // namespace
}  // namespace filestest
