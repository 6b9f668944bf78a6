#include "tiff_files.h"

#include <string.h>

#include <algorithm>

#ifdef LIMNAR_HAVE_LIBTIFF
#include <tiffio.h>
#endif

namespace filestest {

Image RandomImage(int width, int height, int bits, uint32_t seed, int samples) {
  Image im;
  im.width = width;
  im.height = height;
  im.bits = bits;
  im.samples = samples;
  for (int y = 0; y < height; y++) {
    Bytes row = RandomBytes(im.RowSize(), seed * 7919 + uint32_t(y));
    // Runs too, so that the compressions have something to do.
    if (y % 3 == 0)
      std::fill(row.begin(), row.begin() + long(row.size() / 2), BYTE(y % 2 ? 0 : 0xFF));
    im.rows.push_back(row);
  }
  return im;
}

::testing::AssertionResult SamePixels(const Image& a, const Image& b) {
  if (a.width != b.width || a.height != b.height)
    return ::testing::AssertionFailure()
           << "sizes " << a.width << "x" << a.height << " and " << b.width << "x" << b.height;
  size_t bitsPerRow = size_t(a.width) * a.bits * a.samples;
  for (int y = 0; y < a.height; y++) {
    for (size_t i = 0; i < bitsPerRow; i++) {
      int pa = a.rows[size_t(y)][i / 8] >> (7 - i % 8) & 1;
      int pb = b.rows[size_t(y)][i / 8] >> (7 - i % 8) & 1;
      if (pa != pb) return ::testing::AssertionFailure() << "row " << y << " differs at bit " << i;
    }
  }
  return ::testing::AssertionSuccess();
}

#ifdef LIMNAR_HAVE_LIBTIFF
bool LibtiffWrite(const std::string& path, const Image& image, const LibtiffOptions& o) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tif = TIFFOpen(path.c_str(), o.bigEndian ? "wb" : "wl");
  if (!tif) return false;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, uint32_t(image.width));
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, uint32_t(image.height));
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, uint16_t(image.bits));
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, uint16_t(image.samples));
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, uint16_t(o.photometric));
  TIFFSetField(tif, TIFFTAG_COMPRESSION, uint16_t(o.compression));
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG));
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, uint32_t(o.rowsPerStrip ? o.rowsPerStrip : image.height));
  bool ok = true;
  for (int y = 0; y < image.height && ok; y++) {
    Bytes row = image.rows[size_t(y)];
    if (o.photometric == 0)
      for (auto& b : row) b = BYTE(~b);
    ok = TIFFWriteScanline(tif, row.data(), uint32_t(y), 0) >= 0;
  }
  TIFFClose(tif);
  return ok;
}

bool LibtiffRead(const std::string& path, Image* image) {
  TIFFSetWarningHandler(nullptr);
  TIFF* tif = TIFFOpen(path.c_str(), "r");
  if (!tif) return false;
  uint32_t w = 0, h = 0;
  // These values stand where a tag is absent. Photometric has no default in libtiff, so its 1 is
  // what counts then.
  uint16_t bits = 1, samples = 1, photometric = 1;
  TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &w);
  TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &h);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric);
  image->width = int(w);
  image->height = int(h);
  image->bits = bits;
  image->samples = samples;
  image->rows.clear();
  bool ok = true;
  Bytes row(size_t(TIFFScanlineSize(tif)));
  for (uint32_t y = 0; y < h && ok; y++) {
    ok = TIFFReadScanline(tif, row.data(), y, 0) >= 0;
    // The buffer has the length libtiff asks for; the row kept is cut to the size that Image
    // computes.
    Bytes r(row.begin(), row.begin() + long(image->RowSize()));
    // One-bit rows come back with 1 as white whichever way the file stores them. Other depths stay
    // as stored.
    if (bits == 1 && samples == 1 && photometric == 0)
      for (auto& b : r) b = BYTE(~b);
    image->rows.push_back(r);
  }
  TIFFClose(tif);
  return ok;
}
#endif

// --- Built files ---------------------------------------------------------------------

static int TypeSize(unsigned type) { return type == 3 ? 2 : type == 4 ? 4 : type == 5 ? 8 : 1; }

// For type 5, a fraction, values holds two numbers for each: numerator, then denominator. The
// order of calls does not matter, since Build sorts by tag.
TiffBuilder& TiffBuilder::Entry(unsigned tag, unsigned type, std::vector<uint32_t> values) {
  entries_.push_back({tag, type, std::move(values), false, 0, 0});
  return *this;
}

// Count and field go into the directory as given, with no data behind them, so an entry can claim
// a count or point to a place that is not there.
TiffBuilder& TiffBuilder::RawEntry(unsigned tag, unsigned type, uint32_t count, uint32_t field) {
  entries_.push_back({tag, type, {}, true, count, field});
  return *this;
}

TiffBuilder& TiffBuilder::Strip(const Bytes& data) {
  strips_.push_back(data);
  return *this;
}

// Writes size bytes in the file's byte order and lengthens the buffer if needed. As two bytes, 42
// is 00 2A in a big-endian file and 2A 00 in a little-endian one.
void TiffBuilder::Put(Bytes& b, size_t at, uint32_t v, int size) const {
  if (b.size() < at + size_t(size)) b.resize(at + size_t(size));
  for (int i = 0; i < size; i++) {
    int shift = big_ ? 8 * (size - 1 - i) : 8 * i;
    b[at + size_t(i)] = BYTE(v >> shift);
  }
}

Bytes TiffBuilder::Build() const {
  std::vector<E> entries = entries_;
  auto has = [&](unsigned tag) {
    for (const E& e : entries)
      if (e.tag == tag) return true;
    return false;
  };
  // Strip places are known once the directory's size is: fill them later.
  bool addOffsets = !strips_.empty() && !has(273), addCounts = !strips_.empty() && !has(279);
  std::vector<uint32_t> counts;
  for (const Bytes& s : strips_) counts.push_back(uint32_t(s.size()));
  if (addOffsets)
    entries.push_back({273, 4, std::vector<uint32_t>(strips_.size(), 0), false, 0, 0});
  if (addCounts) entries.push_back({279, 4, counts, false, 0, 0});
  std::stable_sort(entries.begin(), entries.end(),
                   [](const E& a, const E& b) { return a.tag < b.tag; });

  Bytes b;
  b.push_back(big_ ? 'M' : 'I');
  b.push_back(big_ ? 'M' : 'I');
  Put(b, 2, 42, 2);
  Put(b, 4, 8, 4);
  Put(b, 8, uint32_t(entries.size()), 2);
  size_t values = 10 + 12 * entries.size() + 4;
  // The values that go after the directory, then the strips.
  size_t pos = values;
  std::vector<size_t> at(entries.size());
  for (size_t i = 0; i < entries.size(); i++) {
    const E& e = entries[i];
    size_t bytes = e.raw ? 0 : e.values.size() * size_t(TypeSize(e.type)) / (e.type == 5 ? 2 : 1);
    at[i] = bytes > 4 ? pos : 0;
    if (bytes > 4) pos += bytes + (bytes & 1);
  }
  std::vector<uint32_t> stripAt;
  for (const Bytes& s : strips_) {
    stripAt.push_back(uint32_t(pos));
    pos += s.size();
  }
  b.resize(pos);
  for (size_t i = 0; i < entries.size(); i++) {
    E e = entries[i];
    if (e.tag == 273 && addOffsets) e.values = stripAt;
    size_t field = 10 + 12 * i;
    Put(b, field, e.tag, 2);
    Put(b, field + 2, e.type, 2);
    if (e.raw) {
      Put(b, field + 4, e.count, 4);
      Put(b, field + 8, e.field, 4);
      continue;
    }
    uint32_t count = uint32_t(e.type == 5 ? e.values.size() / 2 : e.values.size());
    Put(b, field + 4, count, 4);
    size_t dest = at[i] ? at[i] : field + 8;
    if (at[i]) Put(b, field + 8, uint32_t(at[i]), 4);
    int size = e.type == 5 ? 4 : TypeSize(e.type);
    for (size_t k = 0; k < e.values.size(); k++) Put(b, dest + k * size_t(size), e.values[k], size);
  }
  for (size_t k = 0; k < strips_.size(); k++)
    std::copy(strips_[k].begin(), strips_[k].end(), b.begin() + long(stripAt[k]));
  return b;
}

// --- Our reader and writer -----------------------------------------------------------

int ReadWithOurs(const std::string& path, Image* image) {
  OFSTRUCT of;
  ts.hFile = OpenFile(path.c_str(), &of, OF_READ);
  if (ts.hFile == HFILE_ERROR) return -1;
  int result = READTIFFHEADER(&ts);
  if (!result) {
    image->width = int(ts.width);
    image->height = int(ts.length);
    image->bits = ts.bitsPerSample;
    // With separate planes just the first is read, so a row then holds one sample per pixel.
    image->samples = ts.separatePlanes ? 1 : ts.samplesPerPixel;
    image->rows.clear();
    Bytes strip(size_t(ts.rowSize) * ts.rowsPerStrip);
    for (DWORD k = 0; k < ts.stripsPerPlane && !result; k++) {
      result = READTIFFSTRIP(&ts, strip.data(), k, 0, 0);
      // The last strip may be short: 10 rows in strips of 4 leave min(4, 10 - 8) = 2.
      DWORD rows = std::min<DWORD>(ts.rowsPerStrip, ts.length - k * ts.rowsPerStrip);
      for (DWORD r = 0; r < rows && !result; r++)
        image->rows.emplace_back(strip.begin() + long(r * ts.rowSize),
                                 strip.begin() + long((r + 1) * ts.rowSize));
    }
    ENDTIFFREAD(&ts);
  }
  _lclose(ts.hFile);
  return result;
}

int WriteWithOurs(const std::string& path, const Image& image, const WriterOptions& o) {
  OFSTRUCT of;
  ts.hFile = OpenFile(path.c_str(), &of, OF_CREATE | OF_WRITE);
  if (ts.hFile == HFILE_ERROR) return -1;
  // The header call works from these fields, so they are set before it.
  ts.width = DWORD(image.width);
  ts.length = DWORD(image.height);
  ts.bitsPerSample = WORD(image.bits);
  ts.samplesPerPixel = WORD(image.samples);
  ts.rowsPerStrip = DWORD(o.rowsPerStrip);
  ts.xRes = 300;
  ts.yRes = 200;
  ts.compress = o.compress;
  ts.separatePlanes = 0;
  ts.paletteSize = o.paletteSize;
  ts.grey = o.grey;
  int result = WRITETIFFHEADER(&ts);
  if (result) {
    _lclose(ts.hFile);
    return result;
  }
  // Takes the work buffer away after the header is written, so that the strips are written without
  // one. The pointer and size are cleared too, or the writer would use freed memory.
  if (o.dropWorkBuffer && ts.hWork) {
    GlobalUnlock(ts.hWork);
    GlobalFree(ts.hWork);
    ts.hWork = HANDLE();
    ts.work = nullptr;
    ts.workSize = 0;
  }
  size_t rowSize = image.RowSize();
  // Spaced rows are rounded up to an even length as in a bitmap: 3 bytes become 4, and 4 stay 4.
  size_t stride = o.spaced ? (rowSize + 1) & ~size_t(1) : rowSize;
  for (DWORD k = 0; k < ts.stripsPerPlane && !result; k++) {
    Bytes strip;
    for (int r = 0; r < o.rowsPerStrip && int(k) * o.rowsPerStrip + r < image.height; r++) {
      Bytes row = image.rows[size_t(int(k) * o.rowsPerStrip + r)];
      row.resize(stride, 0xA5);  // the padding of a bitmap row is no pixel
      strip.insert(strip.end(), row.begin(), row.end());
    }
    result = WRITETIFFSTRIP(&ts, strip.data(), k, 0, o.spaced);
  }
  for (DWORD i = 0; i < o.paletteSize && !result; i++) {
    // Spreads the entries evenly over 0 to 65535: with 16 entries the step is 4369. A palette of
    // one divides by 1 and not by 0.
    WORD v = WORD(i * 65535 / (o.paletteSize > 1 ? o.paletteSize - 1 : 1));
    // In a colour palette the three channels are made to differ, so that mixing them up shows. In
    // a grey one they are equal.
    for (int c = 0; c < 3; c++) WRITETIFFPALETTE(&ts, o.grey ? v : WORD(v ^ (c * 0x1111)), i, c);
  }
  // The end call is made even after a failed strip, but the first error is the one returned.
  int end = ENDTIFFWRITE(&ts);
  _lclose(ts.hFile);
  return result ? result : end;
}

}  // namespace filestest
