// TIFFLIB: the TIFF files that the own reader does not take, through
// libtiff: the fax compressions (CCITT Group 3 and 4), Deflate and the
// others libtiff knows, tiles, the other fill order, the eight
// orientations, several pages, and greys and colours (converted). The
// rows come one at a time: a strip or a row of tiles is the most that is
// held, except for a picture turned on its side, whose rows are gathered
// in a row store first.
#include <tiffio.h>

#include <new>
#include <vector>

#include "rowsource.h"
#include "tifflib.h"

// libtiff's messages go nowhere: its failures come back as results, and
// the user hears of them from the program.
static int Quiet(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// libtiff reads through the platform's files, so that a name means what it
// means to every other reader.
static tmsize_t ReadProc(thandle_t h, void* buf, tmsize_t n) {
  return (tmsize_t)_hread((HFILE)(intptr_t)h, buf, (DWORD)n);
}
static tmsize_t WriteProc(thandle_t, void*, tmsize_t) { return -1; }
static toff_t SeekProc(thandle_t h, toff_t off, int whence) {
  if (off > 0x7FFFFFFF) return (toff_t)-1;
  LONG at = _llseek((HFILE)(intptr_t)h, (LONG)off, whence);
  return at < 0 ? (toff_t)-1 : (toff_t)at;
}
static int CloseProc(thandle_t h) { return _lclose((HFILE)(intptr_t)h) == HFILE_ERROR ? -1 : 0; }
static toff_t SizeProc(thandle_t h) {
  HFILE f = (HFILE)(intptr_t)h;
  LONG at = _llseek(f, 0, 1), end = _llseek(f, 0, 2);
  _llseek(f, at, 0);
  return end < 0 ? 0 : (toff_t)end;
}
static int MapProc(thandle_t, void**, toff_t*) { return 0; }
static void UnmapProc(thandle_t, void*, toff_t) {}

// No single block of libtiff's may be larger: a file that claims a larger
// strip or table is taken as broken rather than as a reason to fill the
// memory.
#define LIBTIFF_MAXALLOC (256L * 1024 * 1024)

TIFF* TiffOpenRead(LPCSTR name) {
  OFSTRUCT of;
  HFILE h = OpenFile(name, &of, OF_READ);
  if (h == HFILE_ERROR) return NULL;
  TIFFOpenOptions* opts = TIFFOpenOptionsAlloc();
  if (!opts) {
    _lclose(h);
    return NULL;
  }
  TIFFOpenOptionsSetErrorHandlerExtR(opts, Quiet, NULL);
  TIFFOpenOptionsSetWarningHandlerExtR(opts, Quiet, NULL);
  TIFFOpenOptionsSetMaxSingleMemAlloc(opts, LIBTIFF_MAXALLOC);
  // "m": no mapping (the platform's files are read, not mapped).
  TIFF* tif = TIFFClientOpenExt(name, "rm", (thandle_t)(intptr_t)h, ReadProc, WriteProc, SeekProc,
                                CloseProc, SizeProc, MapProc, UnmapProc, opts);
  TIFFOpenOptionsFree(opts);
  // A file libtiff does not take is left open by it.
  if (!tif) _lclose(h);
  return tif;
}

int TiffCodecKnown(WORD compression) { return TIFFIsCODECConfigured(compression); }

int TiffPageCount(TIFF* tif) {
  tdir_t n = TIFFNumberOfDirectories(tif);
  return n > 0 ? (int)n : 1;
}

// --- What a page holds ------------------------------------------------------------

namespace {

struct PageFacts {
  uint32_t width = 0, length = 0;
  uint16_t spp = 1, bps = 1, photometric = PHOTOMETRIC_MINISBLACK, planar = PLANARCONFIG_CONTIG;
  uint16_t orientation = ORIENTATION_TOPLEFT, compression = COMPRESSION_NONE;
  uint16_t sampleFormat = SAMPLEFORMAT_UINT, inkSet = INKSET_CMYK;
  uint16_t extra = 0;  // extra samples
  int alpha = 0;       // 1 unassociated, 2 associated (premultiplied)
  uint16_t *red = nullptr, *green = nullptr, *blue = nullptr;  // the colour map (libtiff's)
  int tiled = 0;
  uint32_t tileWidth = 0, tileLength = 0, rowsPerStrip = 0;
};

int ReadFacts(TIFF* tif, PageFacts* f) {
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &f->width) ||
      !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &f->length))
    return 0;
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &f->spp);
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &f->bps);
  // Without the tag, 0 is black, as the own reader takes it.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &f->photometric))
    f->photometric = f->spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK;
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &f->planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_ORIENTATION, &f->orientation);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &f->compression);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLEFORMAT, &f->sampleFormat);
  TIFFGetFieldDefaulted(tif, TIFFTAG_INKSET, &f->inkSet);
  uint16_t* types = nullptr;
  if (TIFFGetField(tif, TIFFTAG_EXTRASAMPLES, &f->extra, &types) && f->extra && types) {
    if (types[0] == EXTRASAMPLE_UNASSALPHA) f->alpha = 1;
    if (types[0] == EXTRASAMPLE_ASSOCALPHA) f->alpha = 2;
  }
  if (f->photometric == PHOTOMETRIC_PALETTE &&
      !TIFFGetField(tif, TIFFTAG_COLORMAP, &f->red, &f->green, &f->blue))
    return 0;
  f->tiled = TIFFIsTiled(tif);
  if (f->tiled) {
    if (!TIFFGetField(tif, TIFFTAG_TILEWIDTH, &f->tileWidth) ||
        !TIFFGetField(tif, TIFFTAG_TILELENGTH, &f->tileLength) || !f->tileWidth || !f->tileLength)
      return 0;
  } else {
    TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &f->rowsPerStrip);
    if (!f->rowsPerStrip || f->rowsPerStrip > f->length) f->rowsPerStrip = f->length;
  }
  if (f->orientation < 1 || f->orientation > 8) f->orientation = ORIENTATION_TOPLEFT;
  return f->width > 0 && f->length > 0 && f->spp > 0;
}

// The colours of the samples this reader takes itself: greys, palettes,
// RGB and CMYK of 1 to 16 bits, in one plane, with or without alpha.
// libtiff's RGBA reading takes the rest (YCbCr, JPEG, CIE L*a*b*,
// separate planes, floating point).
int OwnSamples(const PageFacts& f) {
  if (f.planar != PLANARCONFIG_CONTIG || f.sampleFormat != SAMPLEFORMAT_UINT) return 0;
  if (f.bps != 1 && f.bps != 2 && f.bps != 4 && f.bps != 8 && f.bps != 16) return 0;
  switch (f.photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK: return f.spp >= 1;
    case PHOTOMETRIC_PALETTE: return f.bps <= 8;
    case PHOTOMETRIC_RGB: return f.spp >= 3;
    case PHOTOMETRIC_SEPARATED: return f.inkSet == INKSET_CMYK && f.spp >= 4 && f.bps >= 8;
    default: return 0;
  }
}

// Colour maps hold 16 bits a sample; some writers put 8 there. A map whose
// entries all lie below 256 is taken as one of 8 bits.
int MapShift(const PageFacts& f) {
  int n = f.bps <= 8 ? 1 << f.bps : 256;
  for (int i = 0; i < n; i++)
    if (f.red[i] > 255 || f.green[i] > 255 || f.blue[i] > 255) return 8;
  return 0;
}

// Whether a colour map entry is black (0) or white (1); -1 neither.
int BlackOrWhite(const PageFacts& f, int shift, int i) {
  int r = f.red[i] >> shift, g = f.green[i] >> shift, b = f.blue[i] >> shift;
  if (!r && !g && !b) return 0;
  if (r == 255 && g == 255 && b == 255) return 1;
  return -1;
}

// --- The rows as the file stores them -------------------------------------------

class TiffSource : public RowSource {
 public:
  ~TiffSource() override { End(); }
  // Page page of the file: 1; 0 with the message shown.
  int Open(LPCSTR name, int page);
  int Start() override;
  int Next(BYTE* dest) override;

 private:
  int Begin();
  void End();
  // Stored row r into dest, in the reader's format (before the picture's
  // orientation): 1 or 0.
  int StoredRow(uint32_t r, BYTE* dest);
  int ScanlineOf(uint32_t r);  // the file's bytes of row r into line_
  int RgbaRows(uint32_t r);    // libtiff's RGBA rows holding row r into rgba_
  void Samples(const BYTE* line, BYTE* dest);
  int Gather();  // a picture on its side into the row store

  char name_[PATHLEN] = "";
  int page_ = 0;
  TIFF* tif_ = nullptr;
  PageFacts f_;
  int own_ = 0;              // the samples are taken here (else libtiff's RGBA)
  int bitMap_[2] = {0, 1};   // a one-bit image: what its 0 and 1 bits are
  int mapShift_ = 8;         // of the colour map's entries
  int mirror_ = 0;           // each row right to left
  int turned_ = 0;           // the picture's rows are the file's columns
  std::vector<BYTE> line_;   // one stored row as the file has it
  std::vector<BYTE> tiles_;  // a row of tiles
  uint32_t tilesTop_ = UINT32_MAX;
  std::vector<uint32_t> rgba_;  // libtiff's RGBA rows
  uint32_t rgbaTop_ = UINT32_MAX, rgbaRows_ = 0, rgbaChunk_ = 0;
  TIFFRGBAImage img_{};
  int imgMade_ = 0;
  RowStore store_;  // a turned picture's rows
  uint32_t y_ = 0;
  int failure_ = 0;
};

int TiffSource::Begin() {
  End();
  tif_ = TiffOpenRead(name_);
  if (!tif_) return failure_ = IDS_CANTREADHEADER, 0;
  if (!TIFFSetDirectory(tif_, (tdir_t)page_) || !ReadFacts(tif_, &f_))
    return failure_ = IDS_CANTREADHEADER, 0;
  if (!TIFFIsCODECConfigured(f_.compression)) return failure_ = IDS_TIFFCOMPRESSION, 0;
  own_ = OwnSamples(f_);
  if (f_.photometric == PHOTOMETRIC_PALETTE) mapShift_ = MapShift(f_);
  char emsg[1024];
  if (!own_) {
    if (!TIFFRGBAImageOK(tif_, emsg) || !TIFFRGBAImageBegin(&img_, tif_, 0, emsg))
      return failure_ = IDS_TIFFCOMPRESSION, 0;
    imgMade_ = 1;
    // The rows as stored: the orientation is the picture's business here.
    img_.req_orientation = img_.orientation;
    // A strip or a row of tiles at a time, so that none is decoded twice.
    rgbaChunk_ = f_.tiled ? f_.tileLength : f_.rowsPerStrip;
    if (!rgbaChunk_ || (uint64_t)rgbaChunk_ * f_.width * 4 > LIBTIFF_MAXALLOC) rgbaChunk_ = 1;
  }

  // A one-bit grey, or a palette of black and white, is black and white.
  format = ROWS_GREY;
  if (own_ && f_.spp == 1 && f_.bps == 1) {
    if (f_.photometric == PHOTOMETRIC_PALETTE) {
      int b0 = BlackOrWhite(f_, mapShift_, 0), b1 = BlackOrWhite(f_, mapShift_, 1);
      if (b0 >= 0 && b1 >= 0) {
        format = ROWS_BITS;
        bitMap_[0] = b0;
        bitMap_[1] = b1;
      }
    } else {
      format = ROWS_BITS;
      int inverted = f_.photometric == PHOTOMETRIC_MINISWHITE;
      bitMap_[0] = inverted;
      bitMap_[1] = !inverted;
    }
  }
  int o = f_.orientation;
  turned_ = o >= 5;
  mirror_ = o == 2 || o == 3;
  bottomUp = o == 3 || o == 4;
  width = (int)(turned_ ? f_.length : f_.width);
  height = (int)(turned_ ? f_.width : f_.length);
  if (turned_) format = ROWS_GREY;  // gathered as greys: bits do not turn cheaply

  try {
    tmsize_t scan = TIFFScanlineSize(tif_);
    if (own_ && scan <= 0) return failure_ = IDS_CANTREADHEADER, 0;
    line_.assign(own_ ? (size_t)scan : (size_t)f_.width, 0);
    if (own_ && f_.tiled) {
      uint64_t bytes = (uint64_t)f_.tileLength * (uint64_t)scan;
      if (bytes > LIBTIFF_MAXALLOC) return failure_ = IDS_NOTENOUGHMEM, 0;
      tiles_.assign((size_t)bytes, 0);
    }
  } catch (const std::bad_alloc&) {
    return failure_ = IDS_NOTENOUGHMEM, 0;
  }
  tilesTop_ = rgbaTop_ = UINT32_MAX;
  y_ = 0;
  return 1;
}

void TiffSource::End() {
  if (imgMade_) TIFFRGBAImageEnd(&img_);
  imgMade_ = 0;
  if (tif_) TIFFClose(tif_);
  tif_ = nullptr;
}

int TiffSource::ScanlineOf(uint32_t r) {
  if (!f_.tiled) return TIFFReadScanline(tif_, line_.data(), r, 0) == 1;
  // The row of tiles that holds row r, read once for all its rows.
  tmsize_t scan = (tmsize_t)line_.size();
  uint32_t top = r - r % f_.tileLength;
  if (top != tilesTop_) {
    tilesTop_ = UINT32_MAX;
    tmsize_t tileBytes = TIFFTileSize(tif_), rowBytes = TIFFTileRowSize(tif_);
    if (tileBytes <= 0 || rowBytes <= 0) return 0;
    std::vector<BYTE> tile;
    try {
      tile.assign((size_t)tileBytes, 0);
    } catch (const std::bad_alloc&) {
      return 0;
    }
    uint32_t rows = f_.tileLength;
    for (uint32_t x = 0, i = 0; x < f_.width; x += f_.tileWidth, i++) {
      if (TIFFReadTile(tif_, tile.data(), x, top, 0, 0) < 0) return 0;
      // Tiles are a whole number of bytes wide; the last is cut at the row's end.
      tmsize_t at = (tmsize_t)i * rowBytes;
      tmsize_t take = at + rowBytes > scan ? scan - at : rowBytes;
      for (uint32_t k = 0; k < rows && take > 0; k++)
        memcpy(tiles_.data() + (size_t)k * scan + at, tile.data() + (size_t)k * rowBytes,
               (size_t)take);
    }
    tilesTop_ = top;
  }
  memcpy(line_.data(), tiles_.data() + (size_t)(r - top) * scan, (size_t)scan);
  return 1;
}

int TiffSource::RgbaRows(uint32_t r) {
  uint32_t top = r - r % rgbaChunk_;
  if (top == rgbaTop_) return 1;
  rgbaTop_ = UINT32_MAX;
  uint32_t n = f_.length - top < rgbaChunk_ ? f_.length - top : rgbaChunk_;
  try {
    rgba_.assign((size_t)n * f_.width, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  img_.row_offset = (int)top;
  img_.col_offset = 0;
  if (!TIFFRGBAImageGet(&img_, rgba_.data(), f_.width, n)) return 0;
  rgbaTop_ = top;
  rgbaRows_ = n;
  return 1;
}

// Sample k of pixel x of a stored row, 0 to 255.
static inline int SampleAt(const BYTE* line, int bps, uint32_t index) {
  switch (bps) {
    case 8: return line[index];
    case 16: return ((const uint16_t*)line)[index] >> 8;  // libtiff gives the host's order
    default: {
      uint32_t bit = index * (uint32_t)bps;
      int v = (line[bit >> 3] >> (8 - bps - (int)(bit & 7))) & ((1 << bps) - 1);
      return v * 255 / ((1 << bps) - 1);
    }
  }
}

// A stored row of samples into greys (or bits, for black and white).
void TiffSource::Samples(const BYTE* line, BYTE* dest) {
  uint32_t w = f_.width;
  if (format == ROWS_BITS && !turned_) {
    DWORD bytes = (w + 7) / 8;
    if (bitMap_[0] == 0 && bitMap_[1] == 1)
      memcpy(dest, line, bytes);
    else if (bitMap_[0] == 1 && bitMap_[1] == 0)
      for (DWORD i = 0; i < bytes; i++) dest[i] = (BYTE)~line[i];
    else
      memset(dest, bitMap_[0] ? 0xFF : 0x00, bytes);
    return;
  }
  const int spp = f_.spp, bps = f_.bps;
  for (uint32_t x = 0; x < w; x++) {
    uint32_t at = x * (uint32_t)spp;
    int grey, base;
    switch (f_.photometric) {
      case PHOTOMETRIC_MINISWHITE: grey = 255 - SampleAt(line, bps, at), base = 1; break;
      case PHOTOMETRIC_PALETTE: {
        uint32_t bit = at * (uint32_t)bps;
        int i =
            bps == 8 ? line[at] : (line[bit >> 3] >> (8 - bps - (int)(bit & 7))) & ((1 << bps) - 1);
        grey = GreyOf(f_.red[i] >> mapShift_, f_.green[i] >> mapShift_, f_.blue[i] >> mapShift_);
        if (grey > 255) grey = 255;
        base = 1;
        break;
      }
      case PHOTOMETRIC_RGB:
        grey = GreyOf(SampleAt(line, bps, at), SampleAt(line, bps, at + 1),
                      SampleAt(line, bps, at + 2));
        base = 3;
        break;
      case PHOTOMETRIC_SEPARATED: {
        int k = SampleAt(line, bps, at + 3);
        int r = (255 - SampleAt(line, bps, at)) * (255 - k) / 255;
        int g = (255 - SampleAt(line, bps, at + 1)) * (255 - k) / 255;
        int b = (255 - SampleAt(line, bps, at + 2)) * (255 - k) / 255;
        grey = GreyOf(r, g, b);
        base = 4;
        break;
      }
      default: grey = SampleAt(line, bps, at), base = 1;
    }
    if (f_.alpha && spp > base) {
      int a = SampleAt(line, bps, at + (uint32_t)base);
      grey = f_.alpha == 2 ? (grey + 255 - a > 255 ? 255 : grey + 255 - a) : OverWhite(grey, a);
    }
    dest[x] = (BYTE)grey;
  }
}

int TiffSource::StoredRow(uint32_t r, BYTE* dest) {
  if (own_) {
    if (!ScanlineOf(r)) return 0;
    Samples(line_.data(), dest);
    return 1;
  }
  if (!RgbaRows(r)) return 0;
  // RGBA rows come with their alpha applied: over white, a clear pixel is white.
  const uint32_t* p = rgba_.data() + (size_t)(r - rgbaTop_) * f_.width;
  for (uint32_t x = 0; x < f_.width; x++) {
    uint32_t c = p[x];
    int grey =
        GreyOf((int)TIFFGetR(c), (int)TIFFGetG(c), (int)TIFFGetB(c)) + 255 - (int)TIFFGetA(c);
    dest[x] = (BYTE)(grey > 255 ? 255 : grey);
  }
  return 1;
}

// A picture on its side: the file's rows are read in turn, a few at a
// time, and each goes into a column of the picture's rows.
int TiffSource::Gather() {
  uint32_t w = f_.width, h = f_.length;  // the file's
  if (!store_.Make((DWORD)h, (int)w, 0xFF)) return 0;
  uint32_t chunk = (uint32_t)(1048576 / w);
  if (chunk < 1) chunk = 1;
  if (chunk > h) chunk = h;
  std::vector<BYTE> rows;
  try {
    rows.assign((size_t)chunk * w, 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  int o = f_.orientation;
  // The picture's row y is the file's column c; the file's row r its column x.
  auto column = [&](int y) { return o == 5 || o == 6 ? (uint32_t)y : w - 1 - (uint32_t)y; };
  auto across = [&](uint32_t r) { return o == 5 || o == 8 ? r : h - 1 - r; };
  for (uint32_t r0 = 0; r0 < h; r0 += chunk) {
    uint32_t n = h - r0 < chunk ? h - r0 : chunk;
    for (uint32_t k = 0; k < n; k++)
      if (!StoredRow(r0 + k, rows.data() + (size_t)k * w)) return 0;
    for (int y = 0; y < height;) {
      int inBlock;
      BYTE* block = store_.Rows(y, &inBlock, 1);
      if (!block) return 0;
      for (int i = 0; i < inBlock; i++) {
        BYTE* out = block + (size_t)i * h;
        uint32_t c = column(y + i);
        for (uint32_t k = 0; k < n; k++) out[across(r0 + k)] = rows[(size_t)k * w + c];
      }
      store_.EndRows(y);
      y += inBlock;
    }
  }
  return 1;
}

int TiffSource::Open(LPCSTR name, int page) {
  snprintf(name_, sizeof name_, "%s", name);
  page_ = page;
  int ok = Begin();
  if (ok && turned_) {
    WaitCursor wait;
    ok = Gather();
    if (!ok) failure_ = IDS_BADIMAGEDATA;
    End();  // everything is in the store
  }
  if (ok) return 1;
  if (failure_ == IDS_NOTENOUGHMEM)
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
  else
    SimpleMessage(failure_, name_,
                  failure_ == IDS_CANTREADHEADER ? MB_ICONHAND : MB_ICONEXCLAMATION);
  return 0;
}

int TiffSource::Start() {
  y_ = 0;
  return turned_ ? 1 : Begin();
}

int TiffSource::Next(BYTE* dest) {
  if (y_ >= (uint32_t)height) return 0;
  if (turned_) return store_.Get((int)y_++, dest);
  if (!tif_ || !StoredRow(y_++, dest)) return 0;
  if (mirror_) {
    if (format == ROWS_BITS)
      MirrorBits(dest, width);
    else
      MirrorBytes(dest, width);
  }
  return 1;
}

}  // namespace

RowSource* OpenTiffSource(LPCSTR name, int page) { return OpenSource<TiffSource>(name, page); }

// --- What the own reader leaves to this one ------------------------------------------

int TiffProbe(LPCSTR name, TIFFPROBE* probe) {
  memset(probe, 0, sizeof *probe);
  TIFF* tif = TiffOpenRead(name);
  if (!tif) return 0;
  PageFacts f;
  int ok = ReadFacts(tif, &f);
  if (ok) {
    probe->pages = TiffPageCount(tif);
    probe->width = f.width;
    probe->length = f.length;
    probe->bitsPerSample = f.bps;
    probe->samplesPerPixel = f.spp;
    probe->orientation = f.orientation;
    probe->codec = TIFFIsCODECConfigured(f.compression);
  }
  TIFFClose(tif);
  return ok;
}
