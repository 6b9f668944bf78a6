// The coders on their own, byte by byte: the LMR row code, PackBits and LZW.
#include <string.h>

#ifdef LIMNAR_HAVE_LIBTIFF
#include <tiffio.h>
#endif

#include "files_fixture.h"

namespace filestest {
namespace {

// --- LMR row code ------------------------------------------------------------------

struct Geometry {
  int byteWid;  // fileByteWid: one plane line of the row buffer
  int filePlanes;
  int imagePlanes;
};

void SetGeometry(const Geometry& g) {
  fileByteWid = g.byteWid;
  filePlanes = g.filePlanes;
  imagePlanes = g.imagePlanes;
}

// One row of the buffer encoded as PackBuff writes it.
Bytes Pack(const Bytes& buff, const Geometry& g, int bytesPerLine) {
  // The file goes into a directory of its own, which is removed with its contents on return, after
  // the bytes have been read.
  TempDir dir;
  std::string name = dir.File("row.lmr");
  OFSTRUCT of;
  HFILE h = OpenFile(name.c_str(), &of, OF_CREATE | OF_WRITE);
  EXPECT_NE(h, HFILE_ERROR);
  LNSTREAM s;
  LnStreamOpen(&s, h, "wb");
  // The coder takes its line width and plane counts from globals, so they must be set before
  // PackBuff is called.
  SetGeometry(g);
  EXPECT_TRUE(PackBuff(buff.data(), 0, bytesPerLine, &s));
  // The file is read back only after the stream is closed, so that everything written is in it.
  EXPECT_EQ(LnStreamClose(&s), 0);
  return ReadBytes(name);
}

// rows rows decoded from code, each the whole row buffer.
std::vector<Bytes> Unpack(const Bytes& code, const Geometry& g, int bytesPerLine, int rows) {
  TempDir dir;
  std::string name = dir.File("rows.lmr");
  WriteBytes(name, code);
  OFSTRUCT of;
  HFILE h = OpenFile(name.c_str(), &of, OF_READ);
  EXPECT_NE(h, HFILE_ERROR);
  LNSTREAM s;
  LnStreamOpen(&s, h, "rb");
  SetGeometry(g);
  // The row buffer is sized by the picture's planes, not the file's, as decoding gives bitmap
  // planes.
  int planes = std::max(g.imagePlanes, 1);
  std::vector<Bytes> out;
  for (int r = 0; r < rows; r++) {
    // Each row starts from a fresh fill of 0x5A, so a byte the decoder leaves alone shows up as
    // 0x5A and cannot pass as data of the row before.
    Bytes buff(size_t(g.byteWid) * planes, 0x5A);
    EXPECT_TRUE(UnpkBuff(buff.data(), 0, bytesPerLine, &s)) << "row " << r;
    out.push_back(buff);
  }
  LnStreamClose(&s);
  return out;
}

struct PackCase {
  const char* what;
  Bytes line;
  Bytes code;
};

// A run is 0xC0 plus its count, then the byte. 80 zeros are 63 (0xFF) and 17 (0xD1); with 64 the
// one left over is written plain. A lone byte from 0xC0 up would read as a count, so 0xC5 needs a
// run of 1.
TEST(LmrRowCode, EncodesRunsOfAtMost63AndLoneBytesBelowC0AsThemselves) {
  const PackCase cases[] = {
      {"80 zero bytes", Bytes(80, 0x00), {0xFF, 0x00, 0xD1, 0x00}},
      {"64 zero bytes: one left over", Bytes(64, 0x00), {0xFF, 0x00, 0x00}},
      {"126 zero bytes", Bytes(126, 0x00), {0xFF, 0x00, 0xFF, 0x00}},
      {"a lone 0xC5", {0xC5}, {0xC1, 0xC5}},
      {"a lone 0xBF", {0xBF}, {0xBF}},
      {"mixed", {0x01, 0x02, 0x02, 0xC0, 0x03}, {0x01, 0xC2, 0x02, 0xC1, 0xC0, 0x03}},
  };
  for (const auto& c : cases) {
    // The line width is rounded up to an even number: 5 bytes give 6, 80 stay 80.
    int byteWid = int(c.line.size() + 1) & ~1;
    Bytes buff = c.line;
    buff.resize(size_t(byteWid), 0xEE);  // bytes past the line are not written
    EXPECT_EQ(Pack(buff, {byteWid, 1, 1}, int(c.line.size())), c.code) << c.what;
  }
}

TEST(LmrRowCode, NoRunCrossesAPlaneLine) {
  // Two plane lines of the same byte: each gets runs of its own.
  Bytes buff(8, 0x00);
  // One run over both lines would be 0xC8 0x00. The expected code has two runs of 4 instead.
  EXPECT_EQ(Pack(buff, {4, 2, 2}, 4), (Bytes{0xC4, 0x00, 0xC4, 0x00}));
}

struct UnpackCase {
  const char* what;
  Geometry g;
  int bytesPerLine;
  Bytes code;
  std::vector<Bytes> rows;
};

TEST(LmrRowCode, DecodesRunsAcrossPlaneLinesButNotAcrossRows) {
  const UnpackCase cases[] = {
      {"a run goes on in the next plane line of the row",
       {4, 2, 2},
       4,
       {0xC8, 0xAA, 1, 2, 3, 4, 5, 6, 7, 8},
       {{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}, {1, 2, 3, 4, 5, 6, 7, 8}}},
      {"what is left of a run at the end of a row is dropped",
       {4, 1, 1},
       4,
       {0xC6, 0x55, 0x11, 0x22, 0x33, 0x44},
       {{0x55, 0x55, 0x55, 0x55}, {0x11, 0x22, 0x33, 0x44}}},
      {"a count of 0 takes its byte and gives nothing",
       {4, 1, 1},
       4,
       {0xC0, 0x99, 1, 2, 3, 4},
       {{1, 2, 3, 4}}},
      {"a file that ends early ends in white",
       {4, 1, 1},
       4,
       {0x01, 0x02},
       {{0x01, 0x02, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF, 0xFF}}},
      {"bytes per line beyond the buffer's line are read and dropped",
       {4, 1, 1},
       6,
       {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
       {{1, 2, 3, 4}, {7, 8, 9, 10}}},
      {"three planes: file plane i is bitmap plane 2 - i",
       {2, 3, 3},
       2,
       {0x11, 0x11, 0x22, 0x22, 0x33, 0x33},
       {{0x33, 0x33, 0x22, 0x22, 0x11, 0x11}}},
      {"four planes: file planes 0 and 2 change places",
       {2, 4, 4},
       2,
       {0x11, 0x11, 0x22, 0x22, 0x33, 0x33, 0x44, 0x44},
       {{0x33, 0x33, 0x22, 0x22, 0x11, 0x11, 0x44, 0x44}}},
      {"a one-plane file fills every plane of the picture",
       {2, 1, 2},
       2,
       {0x12, 0x34},
       {{0x12, 0x34, 0x12, 0x34}}},
      {"extra planes of the file are read and thrown away",
       {2, 2, 1},
       2,
       {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC},
       {{0x12, 0x34}, {0x9A, 0xBC}}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Unpack(c.code, c.g, c.bytesPerLine, int(c.rows.size())), c.rows) << c.what;
}

TEST(LmrRowCode, RowsOfFourPlanesComeBackAsTheyWere) {
  Geometry g{40, 4, 4};
  Bytes row = RandomBytes(160, 7);
  // Bytes 20 to 89 cover parts of three plane lines, with the borders at 40 and 80. The encoder
  // has to split them into runs of 20, 40 and 10.
  for (size_t i = 20; i < 90; i++) row[i] = 0xC3;  // runs, across a plane line too
  Bytes code = Pack(row, g, 40);
  // The decoder swaps planes 0 and 2 when there are four, so the row comes back unchanged only if
  // the encoder writes them in that same order.
  EXPECT_EQ(Unpack(code, g, 40, 1)[0], row);
}

// --- PackBits ------------------------------------------------------------------------

struct PackBitsCase {
  const char* what;
  Bytes data;
  Bytes code;
};

Bytes Compress(const Bytes& data) {
  // This is room for the worst case, where nothing repeats: one count byte for each 128 literal
  // bytes. 1000 bytes get 1009, and 1008 are needed.
  Bytes out(data.size() + data.size() / 128 + 2);
  out.resize(COMPPACKBITS(out.data(), data.data(), DWORD(data.size())));
  return out;
}

TEST(PackBits, EncodesTheExamples) {
  Bytes ff200(200, 0xFF);
  const PackBitsCase cases[] = {
      {"200 bytes 0xFF: 127 and 73", ff200, {0x82, 0xFF, 0xB8, 0xFF}},
      {"a literal, then three equal bytes",
       {0x41, 0x42, 0x43, 0x43, 0x43},
       {0x01, 0x41, 0x42, 0xFE, 0x43}},
      {"two equal bytes", {0x41, 0x41}, {0xFF, 0x41}},
      {"a pair without a third stays in the literal",
       {0x41, 0x42, 0x42, 0x43},
       {0x03, 0x41, 0x42, 0x42, 0x43}},
      {"a lone last byte", {0x41}, {0x00, 0x41}},
      {"a lone byte after a run", {0x42, 0x42, 0x42, 0x43}, {0xFE, 0x42, 0x00, 0x43}},
  };
  for (const auto& c : cases) EXPECT_EQ(Compress(c.data), c.code) << c.what;
}

// Every code of a PackBits stream: false when it holds 0x80 or a piece
// longer than allowed.
bool WellFormed(const Bytes& code) {
  for (size_t i = 0; i < code.size();) {
    // The count must be read as signed. A literal of h + 1 bytes takes h + 2 with its count, a run
    // always takes 2.
    int h = (signed char)code[i];
    if (h == -128) return false;
    i += h >= 0 ? size_t(h) + 2 : 2;
    // A piece that reaches past the end means the stream was cut or a count is wrong.
    if (i > code.size()) return false;
  }
  return true;
}

// Rows with runs of every length, literals, and pairs at awkward places.
std::vector<Bytes> Rows() {
  std::vector<Bytes> rows = {
      RandomBytes(1000, 3), Bytes(300, 0x00), {1, 2, 2, 3, 3, 4}, {5, 5}, {6}};
  Bytes mixed;
  for (int len = 1; len < 140; len++) {
    mixed.insert(mixed.end(), size_t(len), BYTE(len));
    Bytes lit = RandomBytes(size_t(len % 7 + 1), uint32_t(len));
    mixed.insert(mixed.end(), lit.begin(), lit.end());
  }
  rows.push_back(mixed);
  Bytes pairs;
  for (int i = 0; i < 400; i++) pairs.push_back(BYTE(i / 2 * 37));  // equal pairs in a row
  rows.push_back(pairs);
  return rows;
}

TEST(PackBits, BothEncodersRoundTripWithoutTheNoOpCode) {
  TempDir dir;
  for (const Bytes& row : Rows()) {
    Bytes code = Compress(row);
    EXPECT_TRUE(WellFormed(code));
    Bytes back(row.size());
    EXPECT_EQ(UNCOMPPACKBITS(back.data(), DWORD(back.size()), code.data(), DWORD(code.size())),
              long(row.size()));
    EXPECT_EQ(back, row);

    // The encoder without a buffer writes straight to a file.
    std::string name = dir.File("direct.bin");
    OFSTRUCT of;
    HFILE h = OpenFile(name.c_str(), &of, OF_CREATE | OF_WRITE);
    ASSERT_NE(h, HFILE_ERROR);
    long written = PACKBITSDIRECT(h, row.data(), DWORD(row.size()));
    _lclose(h);
    Bytes direct = ReadBytes(name);
    EXPECT_EQ(written, long(direct.size()));
    EXPECT_TRUE(WellFormed(direct));
    Bytes back2(row.size());
    EXPECT_EQ(
        UNCOMPPACKBITS(back2.data(), DWORD(back2.size()), direct.data(), DWORD(direct.size())),
        long(row.size()));
    EXPECT_EQ(back2, row);
  }
}

struct UnpackBitsCase {
  const char* what;
  Bytes code;
  size_t room;
  long result;
  Bytes out;
};

// The refusals follow from the counts: 0x05 asks for 6 literal bytes where 2 are left, and 0xFD
// makes 4 copies where the strip has room for 3. A strip that merely ends early is no error and
// gives its length.
TEST(PackBits, DecoderTreats0x80AsNoCodeAndStaysInsideItsBuffers) {
  const UnpackBitsCase cases[] = {
      {"0x80 is skipped", {0x80, 0x01, 0x41, 0x42}, 2, 2, {0x41, 0x42}},
      {"a literal longer than the data", {0x05, 0x41, 0x42}, 6, -1, {}},
      {"a run without its byte", {0xFE}, 3, -1, {}},
      {"a run past the strip", {0xFD, 0x41}, 3, -1, {}},
      {"a literal past the strip", {0x02, 0x41, 0x42, 0x43}, 2, -1, {}},
      {"bytes after the full strip are not read", {0x01, 0x41, 0x42, 0x07}, 2, 2, {0x41, 0x42}},
      {"a short strip gives what it holds", {0xFE, 0x41}, 5, 3, {0x41, 0x41, 0x41}},
  };
  for (const auto& c : cases) {
    Bytes out(c.room + 4, 0xEE);  // the guard bytes must stay
    long got = UNCOMPPACKBITS(out.data(), DWORD(c.room), c.code.data(), DWORD(c.code.size()));
    EXPECT_EQ(got, c.result) << c.what;
    // A refused strip gives -1 and has no output to compare; only its guard bytes are checked.
    if (got > 0) {
      EXPECT_EQ(Bytes(out.begin(), out.begin() + got), c.out) << c.what;
    }
    for (size_t i = c.room; i < out.size(); i++) EXPECT_EQ(out[i], 0xEE) << c.what;
  }
}

// --- LZW -----------------------------------------------------------------------------

// The width of code i (1-based) counted from a Clear code.
int Width(int i) { return i <= 254 ? 9 : i <= 766 ? 10 : i <= 1790 ? 11 : 12; }

// The codes of an LZW stream, read by the width rule.
std::vector<int> Codes(const Bytes& data) {
  std::vector<int> codes;
  size_t bit = 0;
  int i = 0;
  // The loop ends when fewer bits are left than the next code needs, so a stream without an end
  // code does not read past the data.
  while (bit + size_t(Width(i + 1)) <= data.size() * 8) {
    int w = Width(i + 1), code = 0;
    // Codes are packed with the highest bit first, so bit 0 of the stream is the top bit of byte
    // 0.
    for (int k = 0; k < w; k++, bit++) code = code << 1 | (data[bit / 8] >> (7 - bit % 8) & 1);
    codes.push_back(code);
    // A Clear code sets the count back to 0, so the code after it is again the first and 9 bits
    // wide.
    i = code == 256 ? 0 : i + 1;
    // Reading stops at the end code, so the bits that fill up the last byte are not taken for a
    // code.
    if (code == 257) break;
  }
  return codes;
}

// An LZW stream of the given codes, packed by the width rule.
Bytes Stream(const std::vector<int>& codes) {
  Bytes out;
  uint64_t acc = 0;
  int bits = 0, i = 0;
  for (int code : codes) {
    int w = Width(i + 1);
    // Old bits may run off the top of acc without harm. At most 7 bits wait from before and a code
    // adds at most 12, so only the low 19 matter.
    acc = acc << w | unsigned(code);
    bits += w;
    while (bits >= 8) out.push_back(BYTE(acc >> (bits -= 8)));
    i = code == 256 ? 0 : i + 1;
  }
  // The rest is moved to the top of a last byte and filled with zeros. Three 9-bit codes are 27
  // bits: 3 bytes and 3 bits, which are shifted left by 5.
  if (bits) out.push_back(BYTE(acc << (8 - bits)));
  return out;
}

// The decoder's table is opened once for each test and serves all its Decode calls, so a strip
// that was refused must not spoil the next one. The encoder gets a new state in each Encode.
class Lzw : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(LZWDEOPEN(32767, &table_), 0); }
  void TearDown() override { LZWDECLOSE(table_); }

  Bytes Encode(const Bytes& data) {
    HANDLE state, out;
    EXPECT_EQ(LZWCMOPEN(&state, DWORD(data.size()), &out), 0);
    DWORD len = 0;
    EXPECT_EQ(LZWCMSTRIP(state, DWORD(data.size()), data.data(), &len), 0);
    // The code is copied out of the locked memory, up to the length the encoder gave, before the
    // state that came from the same open is closed.
    BYTE* p = (BYTE*)GlobalLock(out);
    Bytes code(p, p + len);
    GlobalUnlock(out);
    LZWCMCLOSE(state);
    return code;
  }
  int Decode(const Bytes& code, Bytes* out, size_t expected) {
    // Four guard bytes follow the strip. The decoder is told only the expected size, so a write
    // past it would change them.
    out->assign(expected + 4, 0xEE);
    return LZWDECHUNK(code.data(), DWORD(code.size()), table_, DWORD(expected), out->data());
  }

  HANDLE table_;
};

TEST_F(Lzw, EncoderOutputDecodes) {
  Bytes text;
  for (int i = 0; i < 3000; i++) text.push_back(BYTE("the rain in spain "[i % 18]));
  // The inputs range from random bytes, which hardly compress, to one long run and repeated text.
  // The empty strip must still give a Clear code and an end code.
  const Bytes inputs[] = {RandomBytes(32767, 1), Bytes(32767, 0x00), text, {0x42}, {}};
  for (const Bytes& data : inputs) {
    Bytes code = Encode(data), back;
    ASSERT_EQ(Decode(code, &back, data.size()), 0) << data.size() << " bytes";
    EXPECT_EQ(Bytes(back.begin(), back.begin() + long(data.size())), data);
    std::vector<int> codes = Codes(code);
    EXPECT_EQ(codes.front(), 256);
    EXPECT_EQ(codes.back(), 257);
  }
}

TEST_F(Lzw, After3836NewCodesTheEncoderSendsThePendingByteAndClears) {
  // Random bytes make a new string at almost every code.
  Bytes data = RandomBytes(12000, 9);
  std::vector<int> codes = Codes(Encode(data));
  // This makes sure the indexes used below exist before they are read.
  ASSERT_GT(codes.size(), 3840u);
  EXPECT_EQ(codes[0], 256);
  // Index 0 is the first Clear and indexes 1 to 3836 are the codes that each make a new string.
  // The pending byte follows at 3837 and the next Clear at 3838.
  for (size_t i = 1; i < 3838; i++) ASSERT_NE(codes[i], 256) << i;
  EXPECT_LT(codes[3837], 256);  // the byte that began the next string
  EXPECT_EQ(codes[3838], 256);
  Bytes back;
  ASSERT_EQ(Decode(Encode(data), &back, data.size()), 0);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + long(data.size())), data);
}

TEST_F(Lzw, AStripOf32768BytesOrMoreCannotBeOpened) {
  HANDLE state, out;
  EXPECT_EQ(LZWCMOPEN(&state, 32768, &out), 2);
  // 32767 is the largest size accepted. Only this second open gave a state, so only this one is
  // closed.
  ASSERT_EQ(LZWCMOPEN(&state, 32767, &out), 0);
  LZWCMCLOSE(state);
}

TEST_F(Lzw, DecoderRefusesStripsThatAreNotExactlyRight) {
  Bytes data = RandomBytes(500, 4), code = Encode(data), out;
  EXPECT_EQ(Decode(code, &out, 500), 0);
  EXPECT_EQ(Decode(code, &out, 501), 3) << "one byte short of the strip";
  EXPECT_EQ(Decode(code, &out, 499), 3) << "one byte more than the strip";
  EXPECT_EQ(out[499], 0xEE) << "nothing written past the strip";
  // The end code and the fill bits after it take less than 3 bytes, so cutting 3 bytes surely
  // removes the end code.
  Bytes cut(code.begin(), code.end() - 3);
  EXPECT_EQ(Decode(cut, &out, 500), 3) << "no end code";
  EXPECT_EQ(Decode(Stream({65, 257}), &out, 1), 4) << "no Clear code first";
  EXPECT_EQ(Decode(Stream({256, 256, 65, 257}), &out, 1), 0) << "Clear codes repeated";
  EXPECT_EQ(Decode(Stream({256, 300, 257}), &out, 1), 3) << "no single byte after Clear";
  // After a single 65 the next string to be made is 258, so 260 cannot be known yet.
  EXPECT_EQ(Decode(Stream({256, 65, 260, 257}), &out, 3), 3) << "a code not yet made";
  // The code being made right now: the previous string and its first byte.
  ASSERT_EQ(Decode(Stream({256, 65, 258, 257}), &out, 3), 0);
  EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{65, 65, 65}));
}

TEST_F(Lzw, A3838thCodeWithoutClearIsTooWide) {
  std::vector<int> codes = {256};
  codes.insert(codes.end(), 3836, 65);
  codes.push_back(257);
  Bytes out;
  EXPECT_EQ(Decode(Stream(codes), &out, 3836), 0);  // the end code is the 3837th
  codes.back() = 65;
  codes.push_back(257);
  EXPECT_EQ(Decode(Stream(codes), &out, 3837), 3);
}

#ifdef LIMNAR_HAVE_LIBTIFF
// One strip of 8-bit samples (a row of data.size() pixels) written by
// libtiff with LZW: its raw code. With ours, our code is written as the raw
// strip instead, and libtiff decodes it into *decoded.
Bytes LibtiffStrip(const std::string& path, const Bytes& data, const Bytes* ours = nullptr,
                   Bytes* decoded = nullptr) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  EXPECT_TRUE(tif);
  if (!tif) return {};
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(data.size()));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, 1u);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1u);
  if (ours)
    TIFFWriteRawStrip(tif, 0, const_cast<BYTE*>(ours->data()), tsize_t(ours->size()));
  else
    TIFFWriteEncodedStrip(tif, 0, const_cast<BYTE*>(data.data()), tsize_t(data.size()));
  TIFFClose(tif);
  tif = TIFFOpen(path.c_str(), "r");
  EXPECT_TRUE(tif);
  if (!tif) return {};
  Bytes raw(size_t(TIFFRawStripSize(tif, 0)));
  TIFFReadRawStrip(tif, 0, raw.data(), tsize_t(raw.size()));
  if (decoded) {
    decoded->assign(data.size(), 0);
    EXPECT_EQ(TIFFReadEncodedStrip(tif, 0, decoded->data(), tsize_t(decoded->size())),
              tsize_t(data.size()));
  }
  TIFFClose(tif);
  return raw;
}

// Each fixture through both coders both ways: what libtiff encodes we
// decode, what we encode libtiff decodes, each to the bytes put in; the
// strips of the LZW files of the fuzz corpus decode to what libtiff makes
// of them.
TEST_F(Lzw, AgainstLibtiffOnEveryFixture) {
  TempDir dir;
  Bytes text, page, grey, runs;
  for (int i = 0; i < 5000; i++) text.push_back(BYTE("the rain in spain stays mainly "[i % 31]));
  for (int i = 0; i < 32000; i++)
    page.push_back(i % 250 < 200 ? 0xFF : BYTE(0xF0 >> (i % 5)));  // a bilevel page
  for (int i = 0; i < 30000; i++) grey.push_back(BYTE(i % 2048 / 8 + (i % 7 == 0)));
  for (int i = 0; i < 20000; i++) runs.push_back(BYTE(i / 700 % 2 ? 0x00 : 0xFF));
  Bytes all(256);
  for (int i = 0; i < 256; i++) all[size_t(i)] = BYTE(i);
  struct Fixture {
    const char* what;
    Bytes data;
  };
  const Fixture fixtures[] = {
      {"random", RandomBytes(32767, 3)},
      {"random, many clears", RandomBytes(20000, 5)},
      {"text", text},
      {"a scanned page", page},
      {"a grey ramp", grey},
      {"long runs", runs},
      {"every byte once", all},
      {"one byte", {0x42}},
      {"two bytes", {0x42, 0x42}},
      {"zeros", Bytes(32767, 0)},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.what);
    Bytes theirs = LibtiffStrip(dir.File("theirs.tif"), f.data), back;
    ASSERT_EQ(Decode(theirs, &back, f.data.size()), 0);
    EXPECT_EQ(Bytes(back.begin(), back.begin() + long(f.data.size())), f.data);
    Bytes ours = Encode(f.data), decoded;
    LibtiffStrip(dir.File("ours.tif"), f.data, &ours, &decoded);
    EXPECT_EQ(decoded, f.data);
  }

  const fs::path corpus = fs::path(LIMNAR_SOURCE_DIR) / "fuzz/files/corpus/tiff";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    TIFF* tif = TIFFOpen(entry.path().c_str(), "r");
    if (!tif) continue;
    uint16_t compression = 0, predictor = 1;
    TIFFGetField(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tif, TIFFTAG_PREDICTOR, &predictor);
    // (libtiff undoes a predictor after the LZW code; the code is compared.)
    if (compression == COMPRESSION_LZW && predictor == 1) {
      SCOPED_TRACE(entry.path().filename().string());
      ++files;
      for (tstrip_t k = 0; k < TIFFNumberOfStrips(tif); k++) {
        Bytes raw(size_t(TIFFRawStripSize(tif, k))), theirs(size_t(TIFFStripSize(tif))), ours;
        TIFFReadRawStrip(tif, k, raw.data(), tsize_t(raw.size()));
        const tsize_t n = TIFFReadEncodedStrip(tif, k, theirs.data(), tsize_t(theirs.size()));
        if (n < 0) continue;  // libtiff refuses it as well
        EXPECT_EQ(Decode(raw, &ours, size_t(n)), 0) << "strip " << k;
        EXPECT_EQ(Bytes(ours.begin(), ours.begin() + n), Bytes(theirs.begin(), theirs.begin() + n));
      }
    }
    TIFFClose(tif);
  }
  EXPECT_GE(files, 3) << "the corpus's LZW files";
}
#endif

}  // namespace
}  // namespace filestest
