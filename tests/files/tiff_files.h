// TIFF files for the tests: made by libtiff, made byte by byte, written by
// our writer, and read back by libtiff and by our reader.
#pragma once

#include <string>
#include <vector>

#include "files_fixture.h"

namespace filestest {

// An image as rows of packed bytes (bits * samples per pixel, no padding).
struct Image {
  int width = 0, height = 0, bits = 1, samples = 1;
  std::vector<Bytes> rows;
  size_t RowSize() const { return (size_t(width) * bits * samples + 7) / 8; }
};

Image RandomImage(int width, int height, int bits, uint32_t seed, int samples = 1);
// The first width pixels of each row are equal (bits past the width are not).
::testing::AssertionResult SamePixels(const Image& a, const Image& b);

#ifdef LIMNAR_HAVE_LIBTIFF
struct LibtiffOptions {
  bool bigEndian = false;
  int compression = 1;   // 1, 5 (LZW) or 32773 (PackBits)
  int photometric = 1;   // 0 white is zero, 1 black is zero
  int rowsPerStrip = 1;  // 0: the whole image in one strip
};
// Writes the image with libtiff. photometric 0 stores the rows inverted, so
// that the same picture is in the file.
bool LibtiffWrite(const std::string& path, const Image& image, const LibtiffOptions& options);
// Reads the image with libtiff, 1 = white for bilevel images.
bool LibtiffRead(const std::string& path, Image* image);
#endif

// A TIFF file built entry by entry, in either byte order: values that do
// not fit into an entry go after the directory, strips after them.
class TiffBuilder {
 public:
  explicit TiffBuilder(bool bigEndian = false) : big_(bigEndian) {}
  // values of the entry; for RATIONAL, numerator and denominator pairs.
  TiffBuilder& Entry(unsigned tag, unsigned type, std::vector<uint32_t> values);
  // An entry whose count and value field are given as they stand.
  TiffBuilder& RawEntry(unsigned tag, unsigned type, uint32_t count, uint32_t field);
  // Strip data; StripOffsets and StripByteCounts are added for them (as
  // LONG) unless the entries were given.
  TiffBuilder& Strip(const Bytes& data);
  Bytes Build() const;

 private:
  struct E {
    unsigned tag, type;
    std::vector<uint32_t> values;
    bool raw;
    uint32_t count, field;
  };
  void Put(Bytes& b, size_t at, uint32_t v, int size) const;
  bool big_;
  std::vector<E> entries_;
  std::vector<Bytes> strips_;
};

// Our reader: the header into ts, every strip of plane 0 into an image.
// 0, or the reader's error.
int ReadWithOurs(const std::string& path, Image* image);

// Our writer: the image through the writer's operations, one row per strip
// unless rowsPerStrip says otherwise. 0, or the first error.
struct WriterOptions {
  bool compress = false;
  DWORD paletteSize = 0;
  bool grey = false;
  int rowsPerStrip = 1;
  bool spaced = false;  // rows handed over at a bitmap's stride
  bool dropWorkBuffer = false;
};
int WriteWithOurs(const std::string& path, const Image& image, const WriterOptions& options);

}  // namespace filestest
