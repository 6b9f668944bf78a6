// The TIFF reader and writer on files: the layout we write, the files
// libtiff writes, and the files that must be refused.
#include <map>

#include "platform/kernel_debug.h"
#include "tiff_files.h"

#ifdef LIMNAR_HAVE_LIBTIFF
#include <tiffio.h>
#endif

namespace filestest {
namespace {

// The directory of a file we wrote: tag -> (type, count, value field).
struct Ifd {
  // field holds the four value bytes as one little-endian number, so a SHORT stands in its low 16
  // bits and the tests mask it with 0xFFFF. A value that does not fit leaves an offset there
  // instead.
  struct Entry {
    unsigned type;
    uint32_t count, field;
  };
  // Reading a missing tag with [] inserts a zeroed entry, so a test for presence has to use
  // count(). If a tag came twice, the later entry would replace the earlier one.
  std::map<unsigned, Entry> entries;
  // The map sorts its tags, so their order in the file has to be kept apart to be checked.
  std::vector<unsigned> order;
};

// Follows the offset at byte 4 to the directory: a two-byte count, then 12 bytes for each entry.
// With the directory at 8, entry 9 begins at 8 + 2 + 108 = 118. Nothing is checked against the
// size of the file, so b must be a whole little-endian TIFF.
Ifd ReadIfd(const Bytes& b) {
  Ifd ifd;
  size_t at = U32(b, 4);
  unsigned n = U16(b, at);
  for (unsigned i = 0; i < n; i++) {
    size_t e = at + 2 + 12 * i;
    ifd.entries[U16(b, e)] = {U16(b, e + 2), U32(b, e + 4), U32(b, e + 8)};
    ifd.order.push_back(U16(b, e));
  }
  return ifd;
}

// --- Layout --------------------------------------------------------------------------

TEST(TiffWriter, ABilevelPictureOfHeight1IsOneStripAt186) {
  TempDir dir;
  std::string name = dir.File("one.tif");
  Image im = RandomImage(40, 1, 1, 1);
  ASSERT_EQ(WriteWithOurs(name, im, {}), 0);
  Bytes b = ReadBytes(name);
  ASSERT_GT(b.size(), 186u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 8), (Bytes{'I', 'I', 42, 0, 8, 0, 0, 0}));
  Ifd ifd = ReadIfd(b);
  const std::vector<unsigned> tags = {254, 256, 257, 258, 259, 262, 273,
                                      277, 278, 279, 282, 283, 296};
  EXPECT_EQ(ifd.order, tags);
  EXPECT_EQ(U32(b, 10 + 12 * 13), 0u) << "no further directory";
  EXPECT_EQ(ifd.entries[273].field, 186u);
  EXPECT_EQ(ifd.entries[279].type, 3u);
  EXPECT_EQ(ifd.entries[279].field & 0xFFFF, 5u);
  EXPECT_EQ(ifd.entries[259].field & 0xFFFF, 1u);
  EXPECT_EQ(ifd.entries[262].field & 0xFFFF, 1u) << "black is zero";
  EXPECT_EQ(ifd.entries[282].field, 170u);
  EXPECT_EQ(ifd.entries[283].field, 178u);
  EXPECT_EQ(U32(b, 170), 300u);
  EXPECT_EQ(U32(b, 174), 1u);
  EXPECT_EQ(U32(b, 178), 200u);
  EXPECT_EQ(b.size(), 191u);
  EXPECT_EQ(Bytes(b.begin() + 186, b.end()), im.rows[0]);
}

TEST(TiffWriter, TheStripTablesFollowTheResolutionsAndTheStripsThem) {
  TempDir dir;
  for (int height : {2, 3, 7}) {
    std::string name = dir.File("h" + std::to_string(height) + ".tif");
    Image im = RandomImage(16, height, 1, uint32_t(height));
    ASSERT_EQ(WriteWithOurs(name, im, {}), 0);
    Bytes b = ReadBytes(name);
    Ifd ifd = ReadIfd(b);
    EXPECT_EQ(ifd.entries[273].count, uint32_t(height));
    EXPECT_EQ(ifd.entries[273].field, 186u);
    // Two SHORT byte counts fit into their entry; more stand after the offsets.
    size_t first = height == 2 ? 186 + 8 : 186 + 6 * size_t(height);
    if (height > 2) {
      EXPECT_EQ(ifd.entries[279].field, 186u + 4 * height);
    }
    for (int k = 0; k < height; k++) {
      EXPECT_EQ(U32(b, 186 + 4 * size_t(k)), first + 2 * size_t(k))
          << height << " rows, strip " << k;
      size_t countAt = height == 2 ? 10 + 12 * 9 + 8 : 186 + 4 * size_t(height);
      EXPECT_EQ(U16(b, countAt + 2 * size_t(k)), 2u);
    }
    EXPECT_EQ(b.size(), first + 2 * size_t(height));
  }
}

TEST(TiffWriter, RowsAtABitmapsStrideAreWrittenWithoutTheirPadding) {
  TempDir dir;
  for (int width : {9, 17}) {
    std::string name = dir.File("w" + std::to_string(width) + ".tif");
    Image im = RandomImage(width, 4, 1, uint32_t(width));
    WriterOptions o;
    o.spaced = true;
    ASSERT_EQ(WriteWithOurs(name, im, o), 0);
    Bytes b = ReadBytes(name);
    size_t rowSize = im.RowSize();  // 2 and 3
    size_t first = 186 + 6 * 4;
    EXPECT_EQ(b.size(), first + 4 * rowSize);
    for (int y = 0; y < 4; y++)
      EXPECT_EQ(
          Bytes(b.begin() + long(first + y * rowSize), b.begin() + long(first + (y + 1) * rowSize)),
          im.rows[size_t(y)])
          << "width " << width << " row " << y;
  }
}

TEST(TiffWriter, KindsOfEntryFollowTheImage) {
  TempDir dir;
  std::string name = dir.File("kinds.tif");
  // {true} sets only compress, the first member of WriterOptions; the palette stays empty and each
  // row is its own strip.
  ASSERT_EQ(WriteWithOurs(name, RandomImage(33000, 2, 1, 5), {true}), 0);
  Ifd ifd = ReadIfd(ReadBytes(name));
  EXPECT_EQ(ifd.entries[256].type, 4u) << "a width above 32767 is LONG";
  EXPECT_EQ(ifd.entries[257].type, 3u);
  EXPECT_EQ(ifd.entries[259].field & 0xFFFF, 32773u) << "bilevel compressed: PackBits";

  WriterOptions grey;
  grey.compress = true;
  grey.paletteSize = 256;
  grey.grey = true;
  ASSERT_EQ(WriteWithOurs(name, RandomImage(10, 2, 8, 5), grey), 0);
  // The same name is written again for each kind, so the directory has to be read anew after every
  // write.
  ifd = ReadIfd(ReadBytes(name));
  EXPECT_EQ(ifd.entries[259].field & 0xFFFF, 5u) << "more than one bit compressed: LZW";
  EXPECT_EQ(ifd.entries[262].field & 0xFFFF, 1u);
  // Tags 290 and 291 are the grey response unit and its curve, which has one value for each of the
  // 256 palette indexes.
  EXPECT_EQ(ifd.entries[290].field & 0xFFFF, 3u);
  EXPECT_EQ(ifd.entries[291].count, 256u);
  // count() is needed here, since [] would create the entry it is looking for.
  EXPECT_TRUE(ifd.entries.count(321));

  WriterOptions none;
  none.paletteSize = 0;
  ASSERT_EQ(WriteWithOurs(name, RandomImage(10, 2, 4, 5), none), 0);
  ifd = ReadIfd(ReadBytes(name));
  EXPECT_EQ(ifd.entries[262].field & 0xFFFF, 3u) << "colour without a palette";
  // The zero holds for a colour map entry with no values as well as for a missing one, which []
  // creates zeroed.
  EXPECT_EQ(ifd.entries[320].count, 0u);
}

TEST(TiffWriter, GreyPaletteHoldsOpticalDensities) {
  TempDir dir;
  std::string name = dir.File("grey.tif");
  WriterOptions grey;
  grey.paletteSize = 256;
  grey.grey = true;
  ASSERT_EQ(WriteWithOurs(name, RandomImage(8, 1, 8, 2), grey), 0);
  Bytes b = ReadBytes(name);
  // 256 SHORTs take 512 bytes, far more than an entry's four, so the field is the offset of the
  // curve.
  uint32_t at = ReadIfd(b).entries[291].field;
  // WriteWithOurs gives index i the grey i * 65535 / 255: level i.
  EXPECT_EQ(U16(b, at), 1277u);
  // The offsets count bytes of two-byte values: 200 is index 100, 256 is index 128 and 510 is
  // index 255. The values fall from 1277 to 104 as the grey gets lighter, because a darker tone
  // has the higher density.
  EXPECT_EQ(U16(b, at + 200), 468u);
  EXPECT_EQ(U16(b, at + 256), 376u);
  EXPECT_EQ(U16(b, at + 510), 104u);
}

// --- Read by libtiff --------------------------------------------------------------------

#ifdef LIMNAR_HAVE_LIBTIFF
TEST(TiffWriter, LibtiffReadsWhatWeWriteWithTheSamePixels) {
  TempDir dir;
  std::string name = dir.File("ours.tif");
  // The widths lie on both sides of a byte's edge: 7 leaves one spare bit, 9 and 17 use one bit of
  // their last byte, 640 fills whole bytes, and 4099 makes a long row with 3 bits over.
  for (int width : {1, 7, 9, 17, 640, 4099}) {
    for (bool compress : {false, true}) {
      for (bool spaced : {false, true}) {
        // Two byte counts stand in their entry, as libtiff expects them.
        Image im = RandomImage(width, spaced ? 2 : 5, 1, uint32_t(width)), back;
        WriterOptions o;
        o.compress = compress;
        o.spaced = spaced;
        ASSERT_EQ(WriteWithOurs(name, im, o), 0);
        ASSERT_TRUE(LibtiffRead(name, &back));
        EXPECT_TRUE(SamePixels(im, back)) << width << (compress ? " PackBits" : " none");
      }
    }
  }
}

TEST(TiffWriter, LibtiffDecodesOurLzwInImagesOfMoreBits) {
  TempDir dir;
  std::string name = dir.File("lzw.tif");
  struct Case {
    int bits;
    DWORD palette;
    bool grey;
    int width, rowsPerStrip;
  };
  // Wide rows make long strips: the table is cleared in them.
  const Case cases[] = {{8, 256, true, 3000, 4}, {4, 16, false, 301, 3}, {8, 0, true, 20, 1}};
  // The 9 rows do not always divide evenly: strips of 4 give 4, 4 and 1 rows, strips of 3 come out
  // even. A strip of 4 x 3000 random bytes fills the 4096 codes of a 12-bit LZW table more than
  // once, while 301 pixels of 4 bits end in half a byte.
  for (const auto& c : cases) {
    Image im = RandomImage(c.width, 9, c.bits, uint32_t(c.width)), back;
    WriterOptions o;
    o.compress = true;
    o.paletteSize = c.palette;
    o.grey = c.grey;
    o.rowsPerStrip = c.rowsPerStrip;
    ASSERT_EQ(WriteWithOurs(name, im, o), 0);
    EXPECT_EQ(ReadIfd(ReadBytes(name)).entries[259].field & 0xFFFF, 5u);
    ASSERT_TRUE(LibtiffRead(name, &back)) << c.bits << " bits";
    EXPECT_TRUE(SamePixels(im, back)) << c.bits << " bits";
    // Both readers get the same file. Ours alone would not notice a mistake that our writer and
    // reader share, and libtiff alone would say nothing about our decoder.
    ASSERT_EQ(ReadWithOurs(name, &back), 0);
    EXPECT_TRUE(SamePixels(im, back)) << c.bits << " bits, our reader";
  }
}

TEST(TiffWriter, WithoutAWorkBufferPackBitsGoesStraightToTheFile) {
  TempDir dir;
  std::string name = dir.File("direct.tif");
  // 300 pixels need 38 bytes and leave 4 bits unused; SamePixels does not compare those.
  Image im = RandomImage(300, 6, 1, 11), back;
  WriterOptions o;
  o.compress = true;
  o.spaced = true;
  o.dropWorkBuffer = true;
  ASSERT_EQ(WriteWithOurs(name, im, o), 0);
  ASSERT_TRUE(LibtiffRead(name, &back));
  EXPECT_TRUE(SamePixels(im, back));
}

// --- Files libtiff writes ------------------------------------------------------------

TEST(TiffReader, ReadsWhatLibtiffWrites) {
  TempDir dir;
  std::string name = dir.File("theirs.tif");
  for (bool big : {false, true})
    for (int compression : {1, 5, 32773})
      for (int photometric : {0, 1})
        for (int rps : {1, 3, 0}) {
          // The rows per strip also change the width, to 101, 103 or 100, so the last byte is
          // filled differently each time. Strips of 3 rows make the tenth row a short strip of its
          // own.
          Image im = RandomImage(100 + rps, 10, 1, uint32_t(compression + rps)), back;
          LibtiffOptions o{big, compression, photometric, rps};
          ASSERT_TRUE(LibtiffWrite(name, im, o));
          std::string what = std::string(big ? "MM" : "II") + " compression " +
                             std::to_string(compression) + " photometric " +
                             std::to_string(photometric) + " rows per strip " + std::to_string(rps);
          // Stops at the first failure, since back would otherwise be compared without a picture
          // from this file in it.
          ASSERT_EQ(ReadWithOurs(name, &back), 0) << what;
          EXPECT_TRUE(SamePixels(im, back)) << what;
        }
}

TEST(TiffReader, AnImageInOneUncompressedStripIsReadRowByRow) {
  TempDir dir;
  std::string name = dir.File("single.tif");
  Image im = RandomImage(17, 12, 1, 3), back;
  // Little-endian, uncompressed, black is zero, and 0 for the whole image in one strip.
  ASSERT_TRUE(LibtiffWrite(name, im, {false, 1, 1, 0}));
  OFSTRUCT of;
  // The header reader works on the global ts and takes its file from ts.hFile, so the file must be
  // open and the handle stored before the call.
  ts.hFile = OpenFile(name.c_str(), &of, OF_READ);
  ASSERT_EQ(READTIFFHEADER(&ts), 0);
  // The file has one strip of 12 rows, but the reader presents it as 12 strips of one row. 17
  // pixels are 3 bytes, so row 5 begins 5 * 3 = 15 bytes after row 0.
  EXPECT_EQ(ts.rowsPerStrip, 1u);
  EXPECT_EQ(ts.stripsPerPlane, 12u);
  EXPECT_EQ(ts.rowSize, 3u);
  EXPECT_EQ(ts.offsets[5], ts.offsets[0] + 15);
  // Ends the reading that the successful header call began, before the handle it used is closed.
  ENDTIFFREAD(&ts);
  _lclose(ts.hFile);
  ASSERT_EQ(ReadWithOurs(name, &back), 0);
  EXPECT_TRUE(SamePixels(im, back));
}
#endif

// --- Built files -------------------------------------------------------------------------

int HeaderOf(const Bytes& file) {
  TempDir dir;
  std::string name = dir.File("built.tif");
  WriteBytes(name, file);
  OFSTRUCT of;
  ts.hFile = OpenFile(name.c_str(), &of, OF_READ);
  int result = READTIFFHEADER(&ts);
  // Only a header that was accepted is ended; after an error there is just the file to close.
  if (!result) ENDTIFFREAD(&ts);
  _lclose(ts.hFile);
  return result;
}

// Gives width and height only, so a test adds exactly the tags it is about and the reader's
// defaults stand for the rest. Strip offsets and counts come from Build() once a strip is added.
TiffBuilder Bilevel(int width, int height, bool big = false) {
  TiffBuilder b(big);
  b.Entry(256, 3, {uint32_t(width)}).Entry(257, 3, {uint32_t(height)});
  return b;
}

TEST(TiffReader, RefusesWhatItCannotRead) {
  Bytes strip(20, 0);
  struct Case {
    const char* what;
    Bytes file;
    int result;
  };
  Bytes notTiff = Bilevel(8, 2).Strip(strip).Build();
  notTiff[2] = 43;
  Bytes cut = Bilevel(8, 2).Strip(strip).Build();
  cut.resize(20);
  const Case cases[] = {
      {"a reduced image", Bilevel(8, 2).Entry(254, 4, {1}).Strip(strip).Build(), 6},
      {"no StripOffsets", Bilevel(8, 2).Entry(279, 4, {2}).Build(), 6},
      {"no ImageLength", TiffBuilder().Entry(256, 3, {8}).Strip(strip).Build(), 6},
      {"compression 4", Bilevel(8, 2).Entry(259, 3, {4}).Strip(strip).Build(), 4},
      {"tiles",
       Bilevel(8, 2)
           .Entry(322, 3, {16})
           .Entry(323, 3, {16})
           .Entry(324, 4, {8})
           .Entry(325, 4, {32})
           .Build(),
       4},
      {"not 42", notTiff, 5},
      {"a directory cut short", cut, 3},
      {"palette colour without a colour map",
       Bilevel(8, 2).Entry(262, 3, {3}).Entry(258, 3, {4}).Strip(strip).Build(), 6},
      {"more bits without a photometric interpretation",
       Bilevel(8, 2).Entry(258, 3, {4}).Strip(strip).Build(), 6},
      {"a width of 65536",
       TiffBuilder().Entry(256, 4, {65536}).Entry(257, 3, {2}).Strip(strip).Build(), 6},
      {"a width of 0", Bilevel(0, 2).Strip(strip).Build(), 6},
      {"no rows per strip",
       Bilevel(8, 2).Entry(278, 3, {0}).Entry(259, 3, {32773}).Strip(strip).Build(), 6},
      {"compressed strips without byte counts",
       Bilevel(8, 2).Entry(259, 3, {32773}).Entry(273, 4, {200}).Build(), 6},
      {"strip tables out of the file",
       Bilevel(8, 4)
           .Entry(278, 3, {1})
           .RawEntry(273, 4, 4, 90000)
           .Entry(279, 4, {1, 1, 1, 1})
           .Build(),
       3},
      {"four-bit grey is read",
       Bilevel(8, 2).Entry(258, 3, {4}).Entry(262, 3, {1}).Strip(strip).Build(), 0},
  };
  for (const auto& c : cases) EXPECT_EQ(HeaderOf(c.file), c.result) << c.what;
}

// A header's claims cost no more memory than the file can fill: the strip
// tables hold the entries the file gives, the work buffer no more than a
// strip the file can hold, and a palette that lies past the end is not
// made. Under a small budget such files are read as before.
TEST(TiffReader, AHeaderTakesNoMoreMemoryThanTheFileCanFill) {
  Bytes strip = {0x80, 0x00, 0x40, 0x00, 0x20};
  auto huge = [&](uint32_t compression) {
    return Bilevel(60000, 60000)
        .Entry(259, 3, {compression})
        .Entry(278, 4, {60000})
        .Strip(strip)
        .Build();
  };
  const struct {
    const char* what;
    Bytes file;
    int result;
  } cases[] = {
      {"LZW work buffer", huge(5), 0},
      {"PackBits work buffer", huge(32773), 0},
      {"strip tables of 4000 planes",
       Bilevel(16, 60000)
           .Entry(258, 3, {1})
           .Entry(262, 3, {1})
           .Entry(277, 3, {4000})
           .Entry(278, 3, {1})
           .Entry(284, 3, {2})
           .Strip(strip)
           .Build(),
       0},
      {"a grey response curve past the end",
       Bilevel(16, 2)
           .Entry(258, 3, {8})
           .Entry(262, 3, {1})
           .RawEntry(291, 3, 100000000, 4000)
           .Strip(strip)
           .Build(),
       3},
  };
  platform::debug::SetGlobalBudget(64u << 20);
  for (const auto& c : cases) EXPECT_EQ(HeaderOf(c.file), c.result) << c.what;
  platform::debug::SetGlobalBudget(0);
}

TEST(TiffReader, TakesDefaultsResolutionsAndTheLastOfTwinEntries) {
  TempDir dir;
  std::string name = dir.File("r.tif");
  // Centimetres become inches: 100 * 54 / 100 + 200.
  WriteBytes(name, Bilevel(8, 1)
                       .Entry(282, 5, {100, 1})
                       .Entry(296, 3, {3})
                       .Entry(262, 3, {1})
                       .Entry(262, 3, {0})  // the last one counts
                       .Strip({0x0F})
                       .Build());
  Image im;
  ASSERT_EQ(ReadWithOurs(name, &im), 0);
  // 100 dots per centimetre are 100 * 2.54 = 254 per inch; the file has no vertical resolution at
  // all.
  EXPECT_EQ(ts.xRes, 254);
  EXPECT_EQ(ts.yRes, 254) << "the missing one takes the other's value";
  EXPECT_EQ(ts.photometric, 0);
  EXPECT_EQ(ts.compression, 1);
  // ReadWithOurs gives rows in which 1 is white, so the 0x0F of a white-is-zero file comes back as
  // 0xF0.
  EXPECT_EQ(im.rows[0][0], 0xF0) << "white is zero: inverted";
}

// The same bilevel picture however its file stores the two values: white
// as 1 or 0 bits, the colour map deciding, the leftmost pixel in bit 0.
TEST(TiffReader, BilevelFilesGiveTheirPicturesWhateverTheirBitOrderOrColourMap) {
  TempDir dir;
  std::string name = dir.File("b.tif");
  // Both bytes are needed: 0x0F becomes 0xF0 whether it is reversed or inverted, but 0x81 stays
  // 0x81 when reversed and becomes 0x7E when inverted. A reader that mixes up the two is caught by
  // the second byte.
  const Bytes white1 = {0x0F, 0x81};  // the picture, 1 = white
  auto inverted = [](Bytes b) {
    for (auto& x : b) x = BYTE(~x);
    return b;
  };
  auto reversed = [](Bytes b) {
    for (auto& x : b) {
      BYTE r = 0;
      // Bit i moves to bit 7 - i, so the leftmost pixel ends up in bit 0.
      for (int i = 0; i < 8; i++) r = BYTE(r | ((x >> i) & 1) << (7 - i));
      x = r;
    }
    return b;
  };
  // A colour map lists all reds, then all greens, then all blues. With two colours, the first of
  // each pair belongs to index 0, which makes index 0 black here.
  const std::vector<uint32_t> blackFirst = {0, 65535, 0, 65535, 0, 65535};
  const std::vector<uint32_t> whiteFirst = {65535, 0, 65535, 0, 65535, 0};
  struct Case {
    const char* what;
    std::vector<std::pair<unsigned, std::vector<uint32_t>>> entries;
    Bytes strip;
  };
  const Case cases[] = {
      {"black is zero", {{262, {1}}}, white1},
      {"colour map black then white", {{262, {3}}, {320, blackFirst}}, white1},
      {"colour map white then black", {{262, {3}}, {320, whiteFirst}}, inverted(white1)},
      {"fill order 2", {{262, {1}}, {266, {2}}}, reversed(white1)},
      {"fill order 2, white is zero", {{262, {0}}, {266, {2}}}, reversed(inverted(white1))},
      {"fill order 1", {{262, {1}}, {266, {1}}}, white1},
  };
  for (bool big : {false, true})
    for (const auto& c : cases) {
      TiffBuilder b = Bilevel(16, 1, big);
      for (const auto& [tag, values] : c.entries) b.Entry(tag, 3, values);
      WriteBytes(name, b.Strip(c.strip).Build());
      Image im;
      ASSERT_EQ(ReadWithOurs(name, &im), 0) << c.what;
      // 16 pixels fill both bytes, so the rows can be compared whole.
      EXPECT_EQ(im.rows[0], white1) << c.what << (big ? " (MM)" : " (II)");
    }
}

#ifdef LIMNAR_HAVE_LIBTIFF
// libtiff applies the fill order to the stored bytes, compressed or not.
TEST(TiffReader, CompressedStripsOfFillOrder2AreReversedBeforeTheyAreDecoded) {
  TempDir dir;
  std::string plain = dir.File("plain.tif"), reversedName = dir.File("lsb.tif");
  Image im = RandomImage(45, 9, 1, 7), back;
  for (int compression : {5, 32773}) {
    // libtiff first writes the picture in the usual bit order. Its decoded rows are then copied
    // into a second file that differs in its fill order, so the expected pixels are still those of
    // im.
    ASSERT_TRUE(LibtiffWrite(plain, im, {false, compression, 1, 3}));
    TIFF* in = TIFFOpen(plain.c_str(), "r");
    TIFF* out = TIFFOpen(reversedName.c_str(), "w");
    ASSERT_TRUE(in && out);
    uint32_t w = 0, h = 0;
    TIFFGetField(in, TIFFTAG_IMAGEWIDTH, &w);
    TIFFGetField(in, TIFFTAG_IMAGELENGTH, &h);
    TIFFSetField(out, TIFFTAG_IMAGEWIDTH, w);
    TIFFSetField(out, TIFFTAG_IMAGELENGTH, h);
    TIFFSetField(out, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(out, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(out, TIFFTAG_PHOTOMETRIC, 1);
    TIFFSetField(out, TIFFTAG_COMPRESSION, compression);
    TIFFSetField(out, TIFFTAG_ROWSPERSTRIP, 3);
    TIFFSetField(out, TIFFTAG_FILLORDER, FILLORDER_LSB2MSB);
    std::vector<uint8_t> row(TIFFScanlineSize(in));
    for (uint32_t y = 0; y < h; y++) {
      ASSERT_EQ(TIFFReadScanline(in, row.data(), y, 0), 1);
      ASSERT_EQ(TIFFWriteScanline(out, row.data(), y, 0), 1);
    }
    // Closing writes out the last strip and the directory, so both must be closed before our
    // reader opens the result.
    TIFFClose(in);
    TIFFClose(out);
    ASSERT_EQ(ReadWithOurs(reversedName, &back), 0) << compression;
    EXPECT_TRUE(SamePixels(im, back)) << compression;
  }
}
#endif

TEST(TiffReader, Rows100In30RowStripsAreFourStripsTheLastOf10) {
  TempDir dir;
  std::string name = dir.File("strips.tif");
  TiffBuilder b = Bilevel(8, 100);
  b.Entry(278, 3, {30});
  Image want;
  want.width = 8;
  want.height = 100;
  for (int s = 0; s < 4; s++) {
    Bytes strip;
    // Each row is one byte holding its own number, 0 to 99, so a strip put in the wrong place or
    // read too long shows in the pixels.
    for (int r = 0; r < (s < 3 ? 30 : 10); r++) {
      strip.push_back(BYTE(s * 30 + r));
      want.rows.push_back({BYTE(s * 30 + r)});
    }
    b.Strip(strip);
  }
  WriteBytes(name, b.Build());
  Image got;
  ASSERT_EQ(ReadWithOurs(name, &got), 0);
  // 100 rows at 30 a strip round up to 4 strips; the last one must not be taken for a full 30
  // rows.
  EXPECT_EQ(ts.stripsPerPlane, 4u);
  EXPECT_TRUE(SamePixels(want, got));
}

TEST(TiffReader, StripsThatDoNotFitAreInvalidImageData) {
  TempDir dir;
  std::string name = dir.File("bad.tif");
  struct Case {
    const char* what;
    Bytes file;
    int result;
  };
  Bytes big(200, 0x00);
  const Case cases[] = {
      {"PackBits past the strip",
       Bilevel(8, 2).Entry(259, 3, {32773}).Entry(278, 3, {2}).Strip({0xFD, 0x41}).Build(), 3},
      {"PackBits short of the strip",
       Bilevel(8, 2).Entry(259, 3, {32773}).Entry(278, 3, {2}).Strip({0x00, 0x41}).Build(), 3},
      {"PackBits past its data",
       Bilevel(8, 2).Entry(259, 3, {32773}).Entry(278, 3, {2}).Strip({0x01, 0x41}).Build(), 3},
      {"a byte count larger than the work buffer",
       Bilevel(8, 2).Entry(259, 3, {32773}).Entry(278, 3, {2}).Strip(big).Build(), 3},
      {"an uncompressed strip shorter than its rows",
       Bilevel(16, 2).Entry(278, 3, {2}).Strip({1, 2, 3}).Build(), 3},
      {"an uncompressed strip longer than its rows",
       Bilevel(8, 2).Entry(278, 3, {2}).Strip({1, 2, 3}).Build(), 0},
      {"a strip table shorter than the strips",
       Bilevel(8, 2).Entry(278, 3, {1}).Strip({0xAA}).Build(), 3},
      {"LZW that does not begin with Clear",
       Bilevel(8, 1).Entry(259, 3, {5}).Strip({0x20, 0x80, 0x40}).Build(), 3},
  };
  for (const auto& c : cases) {
    WriteBytes(name, c.file);
    Image im;
    EXPECT_EQ(ReadWithOurs(name, &im), c.result) << c.what;
  }
}

}  // namespace
}  // namespace filestest
