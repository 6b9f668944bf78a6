// Windows bitmap files: the device-independent file written, the headers
// read, and bitmap files opened as the picture.
#include <string.h>

#include "picture_fixture.h"

namespace filestest {
namespace {

// A one-bit device-independent file; rows given top to bottom, packed.
Bytes Dib(int width, int height, const std::vector<Bytes>& rows, bool topDown = false,
          bool whiteFirst = false, int bits = 1) {
  // Rows are padded to a multiple of 4 bytes. A width of 37 at one bit gives (37 + 31) / 32 = 2
  // words, so 8 bytes a row.
  size_t stride = (size_t(width) * bits + 31) / 32 * 4;
  // 62 bytes are the 14-byte file header, the 40-byte info header and two colours of 4 bytes. The
  // size stays 62 whatever bits is, so with bits = 4 only the header field and the stride change.
  Bytes b(62, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; i++) b[at + size_t(i)] = BYTE(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(2, uint32_t(62 + stride * size_t(height)), 4);
  put(10, 62, 4);
  put(14, 40, 4);
  put(18, uint32_t(width), 4);
  put(22, uint32_t(topDown ? -height : height), 4);
  put(26, 1, 2);
  put(28, uint32_t(bits), 2);
  BYTE* colors = b.data() + 54;
  // One colour becomes white by setting three of its bytes to 0xFF. Its fourth byte and the whole
  // other colour keep the zeros from the start.
  memset(whiteFirst ? colors : colors + 4, 0xFF, 3);
  for (int y = 0; y < height; y++) {
    // The rows are appended in file order. With height 3 and bottom-up, y = 0 takes rows[2];
    // top-down takes rows[0] and is marked by the negative height above.
    const Bytes& r = rows[size_t(topDown ? y : height - 1 - y)];
    Bytes row(stride, 0);
    // A row shorter than the stride is padded with zeros and a longer one is cut, so callers need
    // not pad their rows.
    std::copy(r.begin(), r.begin() + long(std::min(r.size(), stride)), row.begin());
    b.insert(b.end(), row.begin(), row.end());
  }
  return b;
}

Bytes Old16(int width, int height, int widthBytes, const Bytes& bits) {
  Bytes b = {2,
             0x80,
             0,
             0,
             BYTE(width),
             BYTE(width >> 8),
             BYTE(height),
             BYTE(height >> 8),
             BYTE(widthBytes),
             BYTE(widthBytes >> 8),
             1,
             1,
             0,
             0,
             0,
             0};
  b.resize(16 + bits.size());
  std::copy(bits.begin(), bits.end(), b.begin() + 16);
  return b;
}

class BitmapTest : public PictureTest {
 protected:
  // Writes the file, makes it the one to load and returns the loader's own result: 1 when it
  // became the picture, 0 when it was refused.
  int Open(const Bytes& file, const char* name = "T.BMP") {
    WriteBytes(Path(name), file);
    LoadName(name);
    return LoadBitmapFile(limnarWnd[PARENTWND]);
  }
};

TEST_F(BitmapTest, TheFileWrittenIsTheStandardOneBitFile) {
  MakePicture(37, 3, 9);  // rows of 5 bytes, 8 in the file
  SaveName("P.BMP");
  ASSERT_EQ(SaveBitmapFile(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  Bytes b = ReadBytes(HostPath("P.BMP"));
  ASSERT_EQ(b.size(), 62u + 3 * 8);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
  EXPECT_EQ(U32(b, 2), 86u);
  EXPECT_EQ(U32(b, 10), 62u);
  EXPECT_EQ(U32(b, 14), 40u);
  EXPECT_EQ(U32(b, 18), 37u);
  EXPECT_EQ(U32(b, 22), 3u) << "positive: the bottom row first";
  EXPECT_EQ(U16(b, 26), 1u);
  EXPECT_EQ(U16(b, 28), 1u);
  EXPECT_EQ(U32(b, 30), 0u);
  EXPECT_EQ(U32(b, 34), 24u);
  EXPECT_EQ(U32(b, 46), 2u);
  EXPECT_EQ(Bytes(b.begin() + 54, b.begin() + 62), (Bytes{0, 0, 0, 0, 255, 255, 255, 0}));
  std::vector<Bytes> rows = PatternRows(37, 3, 9);
  for (int y = 0; y < 3; y++) {
    // The last picture row comes first in the file: y = 0 is at 62 + 16 = 78, y = 2 at 62.
    size_t at = 62 + 8 * size_t(2 - y);
    for (int i = 0; i < 4; i++) EXPECT_EQ(b[at + size_t(i)], rows[size_t(y)][size_t(i)]) << y;
    // 37 pixels are 4 full bytes and 5 bits, so the mask keeps the top 5 bits and the other 3 must
    // be zero in the file.
    EXPECT_EQ(b[at + 4], rows[size_t(y)][4] & 0xF8) << "pixels past the width are no pixels";
    EXPECT_EQ(Bytes(b.begin() + long(at + 5), b.begin() + long(at + 8)), (Bytes{0, 0, 0}));
  }
}

TEST_F(BitmapTest, BothLayoutsOpenAsThePicture) {
  std::vector<Bytes> rows = {{0xF0, 0x0F, 0xAA}, {0x12, 0x34, 0x56}};
  struct Case {
    const char* what;
    Bytes file;
    bool inverted;
  };
  const Case cases[] = {
      {"bottom-up", Dib(24, 2, rows), false},
      {"top-down", Dib(24, 2, rows, true), false},
      {"white as colour 0", Dib(24, 2, rows, false, true), true},
      {"the 16-byte layout", Old16(24, 2, 4, {0xF0, 0x0F, 0xAA, 0, 0x12, 0x34, 0x56, 0}), false},
  };
  for (const auto& c : cases) {
    ASSERT_EQ(Open(c.file), 1) << c.what;
    ASSERT_EQ(imageWid, 24);
    ASSERT_EQ(imageHgt, 2);
    std::vector<Bytes> got = PictureRows();
    // Where colour 0 is white, a 0 bit in the file means white. The picture has 1 for white, so
    // each byte must come back inverted.
    for (size_t y = 0; y < 2; y++)
      for (size_t i = 0; i < 3; i++)
        EXPECT_EQ(got[y][i], c.inverted ? BYTE(~rows[y][i]) : rows[y][i]) << c.what;
  }
  EXPECT_TRUE(Texts().empty());
}

TEST_F(BitmapTest, HeadersReadAndRefused) {
  std::vector<Bytes> rows(3, Bytes{0});
  WriteBytes(Path("D.BMP"), Dib(7, 3, rows));
  ASSERT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("D.BMP").c_str()), 1);
  EXPECT_EQ(BitmapHeader.width, 7);
  EXPECT_EQ(BitmapHeader.height, 3);
  EXPECT_EQ(BitmapHeader.planes, 1);
  EXPECT_EQ(BitmapHeader.bitsPixel, 1);

  Bytes old = Old16(16, 5, 2, Bytes(10, 0));
  old[1] = 0x33;  // anything
  WriteBytes(Path("O.BMP"), old);
  ASSERT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("O.BMP").c_str()), 1);
  EXPECT_EQ(BitmapHeader.width, 16);
  EXPECT_EQ(BitmapHeader.height, 5);

  // Refused without a word: a first byte of 1, a bits pointer.
  Bytes one = old, pointer = old;
  one[0] = 1;
  pointer[13] = 1;
  for (const Bytes& f : {one, pointer}) {
    WriteBytes(Path("X.BMP"), f);
    EXPECT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("X.BMP").c_str()), 0);
  }
  EXPECT_TRUE(Shown().empty());

  // Too short for a header, and no file at all, are said.
  WriteBytes(Path("S.BMP"), Bytes(10, 2));
  Answer("OK");
  EXPECT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("S.BMP").c_str()), 0);
  Answer("OK");
  EXPECT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("N.BMP").c_str()), 0);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to read header of " + Path("S.BMP"),
                                               "Unable to open " + Path("N.BMP")}));
  EXPECT_EQ(Shown()[0].facts.icon, "exclamation");
}

// A bitmap of more bits whose colours are black and white opens as it is;
// a file of another kind is refused.
TEST_F(BitmapTest, APaletteOfBlackAndWhiteOpensAndAPictureOfAnotherKindIsRefused) {
  // Four bits a pixel, a table of two entries (black, white): 1 is white.
  std::vector<Bytes> rows = {Bytes(4, 0x11), Bytes(4, 0x01)};
  AllocImg(30, 10, 1, 1, 1);
  ASSERT_EQ(Open(Dib(8, 2, rows, false, false, 4)), 1);
  EXPECT_EQ(imageWid, 8);
  EXPECT_EQ(PictureRows()[0][0], 0xFF);
  EXPECT_EQ(PictureRows()[1][0], 0x55);
  EXPECT_TRUE(Shown().empty()) << "no question for black and white";
  Answer("OK");
  EXPECT_EQ(Open(Bytes(40, 7)), 0);
  EXPECT_EQ(Texts().back(), "Invalid header in file " + Path("T.BMP"));
}

// A colour bitmap of 2 x 2 pixels with an information header of the given
// size (12: the oldest, with 16-bit sizes), its colour masks after it when
// the compression says bit fields, as newer writers make them.
Bytes ColourDib(uint32_t headerSize, int bits, uint32_t compression) {
  Bytes b(14 + headerSize, 0);
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n && at + size_t(i) < b.size(); i++) b[at + size_t(i)] = BYTE(v >> (8 * i));
  };
  b[0] = 'B';
  b[1] = 'M';
  put(14, headerSize, 4);
  if (headerSize == 12) {
    put(18, 2, 2);
    put(20, 2, 2);
    put(22, 1, 2);
    put(24, uint32_t(bits), 2);
  } else {
    put(18, 2, 4);
    put(22, 2, 4);
    put(26, 1, 2);
    put(28, uint32_t(bits), 2);
    put(30, compression, 4);
  }
  if (compression == 3 && headerSize >= 52) {
    put(54, 0xFF0000u, 4);
    put(58, 0x00FF00u, 4);
    put(62, 0x0000FFu, 4);
  }
  if (compression == 3 && headerSize < 52) {
    for (uint32_t mask : {0xFF0000u, 0x00FF00u, 0x0000FFu}) {
      b.resize(b.size() + 4);
      put(b.size() - 4, mask, 4);
    }
  }
  // A table of greys for a palette; run-length coded rows (of 8 bits) of
  // index 0x80 each.
  if (bits <= 8)
    for (int i = 0; i < 1 << bits; i++) b.insert(b.end(), {BYTE(i), BYTE(i), BYTE(i), 0});
  put(10, uint32_t(b.size()), 4);
  size_t stride = (size_t(2) * bits + 31) / 32 * 4;
  if (compression == 1)
    b.insert(b.end(), {2, 0x80, 0, 0, 2, 0x80, 0, 1});
  else
    b.resize(b.size() + 2 * stride, 0x80);
  put(2, uint32_t(b.size()), 4);
  return b;
}

// Whatever the size of its header, a colour bitmap opens after the question
// of its conversion, and the information box reads its header.
TEST_F(BitmapTest, AColourBitmapOfEveryHeaderSizeOpensAfterTheQuestion) {
  Setting("Limnar", "convert", "threshold");
  WriteIni();
  struct Case {
    uint32_t headerSize;
    int bits;
    uint32_t compression;
  };
  const Case cases[] = {{12, 24, 0}, {16, 32, 0}, {40, 32, 0},  {40, 32, 3},  {52, 32, 3},
                        {56, 32, 3}, {64, 24, 0}, {108, 32, 3}, {124, 32, 3}, {124, 8, 1}};
  for (const Case& c : cases) {
    std::string what = std::to_string(c.headerSize) + " bytes, " + std::to_string(c.bits) +
                       " bits, compression " + std::to_string(c.compression);
    AllocImg(30, 10, 1, 1, 1);
    dlg::ClearTranscript();
    // Every pixel is a middle grey: the threshold makes it white.
    Answer("OK");
    ASSERT_EQ(Open(ColourDib(c.headerSize, c.bits, c.compression)), 1) << what;
    ASSERT_EQ(Shown().size(), 1u) << what;
    EXPECT_FALSE(Shown()[0].facts.messageBox) << what;
    EXPECT_EQ(imageWid, 2) << what;
    EXPECT_EQ(imageHgt, 2) << what;
    for (const Bytes& row : PictureRows()) EXPECT_EQ(row[0] & 0xC0, 0xC0) << what;
    EXPECT_EQ(GetBitmapFileInfo(limnarWnd[PARENTWND], Path("T.BMP").c_str()), 1) << what;
    EXPECT_EQ(BitmapHeader.width, 2) << what;
    EXPECT_EQ(BitmapHeader.bitsPixel, c.bits) << what;
  }
  EXPECT_EQ(Pending(), 0u);
}

// The file is written and can be opened, yet the result is 0. The picture must then still count as
// changed and the title must keep its old name.
TEST_F(BitmapTest, SavingFromTheZoomedOutViewGivesZero) {
  MakePicture(40, 6, 4);
  SetTitle("BEFORE");
  imageFlag = 1;
  bZoomedOut = 1;
  SaveName("Z.BMP");
  // The part saved begins at pixel 8 of row 1 and is 16 by 3 pixels, 2 bytes a row. Its first byte
  // is therefore byte 1 of pattern row 1, which the last check compares.
  EXPECT_EQ(SaveBitmapFile(limnarWnd[PARENTWND], 8, 1, 16, 3, 2), 0);
  // The flag is a global, so it is cleared before the file is loaded and before other tests run.
  bZoomedOut = 0;
  EXPECT_EQ(imageFlag, 1);
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - BEFORE");
  LoadName("Z.BMP");
  ASSERT_EQ(LoadBitmapFile(limnarWnd[PARENTWND]), 1);
  EXPECT_EQ(imageWid, 16);
  EXPECT_EQ(imageHgt, 3);
  EXPECT_EQ(PictureRows()[0][0], PatternRows(40, 6, 4)[1][1]);
}

}  // namespace
}  // namespace filestest
