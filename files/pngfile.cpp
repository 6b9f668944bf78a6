// PNGFILE: PNG files through libpng. Every colour type and bit depth is
// read, interlaced too; a picture is written as a one-bit greyscale PNG,
// the smallest form of a black-and-white picture.
//
// libpng reports a failure by a long jump back to the setjmp of the call
// that began the work: the functions that hold one keep no objects with
// destructors of their own, and everything they need lives in the reader
// or writer.
#include <png.h>

#include <new>
#include <vector>

#include "rowsource.h"

// libpng's plumbing: the file through our buffered streams.
static void PngError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
static void PngWarning(png_structp, png_const_charp) {}
static void PngRead(png_structp png, png_bytep data, png_size_t n) {
  LNSTREAM* s = (LNSTREAM*)png_get_io_ptr(png);
  if (LnRead(s, data, (DWORD)n) != n) png_error(png, "the file ends early");
}
static void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  LNSTREAM* s = (LNSTREAM*)png_get_io_ptr(png);
  if (LnWrite(s, data, (DWORD)n) != n) png_error(png, "write failed");
}
static void PngFlush(png_structp) {}

// The widest picture the band store holds: a row of 16 KB.
#define WIDEST (16384L * 8)

static HFILE OpenForReading(LPCSTR name) {
  OFSTRUCT of;
  return OpenFile(name, &of, OF_READ);
}

// --- Reading -------------------------------------------------------------------

// The next row as libpng gives it: 1, or 0 when the file is broken.
static int ReadRow(png_structp png, BYTE* raw) {
  if (setjmp(png_jmpbuf(png))) return 0;
  png_read_row(png, raw, NULL);
  return 1;
}

namespace {

// How the bits of a one-bit picture stand for black and white.
enum BitMap { BITS_AS_THEY_ARE, BITS_INVERTED, BITS_BLACK, BITS_WHITE };

class PngSource : public RowSource {
 public:
  ~PngSource() override { End(); }
  // The header of the file, and with rows also what must be read before
  // the first row: 1; 0 with the message shown.
  int Open(LPCSTR name, int headerOnly = 0);
  // The header only, without a message: 1 or 0.
  int Header(LPCSTR name) {
    snprintf(name_, sizeof name_, "%s", name);
    return Begin();
  }
  int Start() override;
  int Next(BYTE* dest) override;

  // What the header says, for the information box.
  int bitDepth = 0, colorType = 0, channels = 0, paletteSize = 0;

 private:
  int Begin();  // the file opened and its header read: 0 the cause in failure_
  void End();
  int ReadInterlaced();
  void Convert(const BYTE* raw, int n, BYTE* dest);
  int Fail(int how) {
    failure_ = how;
    return 0;
  }

  char name_[PATHLEN] = "";
  HFILE hFile_ = HFILE_ERROR;
  LNSTREAM* stream_ = nullptr;
  png_structp png_ = nullptr;
  png_infop info_ = nullptr;
  int interlaced_ = 0;
  BitMap bits_ = BITS_AS_THEY_ARE;
  int outChannels_ = 0;  // of the rows libpng gives after its transformations
  int failure_ = 0;      // the message of what Begin found
  std::vector<BYTE> raw_;
  RowStore store_;
  int y_ = 0;
};

int PngSource::Begin() {
  End();
  failure_ = 0;
  hFile_ = OpenForReading(name_);
  if (hFile_ == HFILE_ERROR) return Fail(IDS_CANTOPEN);
  stream_ = new (std::nothrow) LNSTREAM;
  if (!stream_) return Fail(IDS_NOTENOUGHMEM);
  LnStreamOpen(stream_, hFile_, "rb");
  BYTE sig[8];
  if (LnRead(stream_, sig, 8) != 8) return Fail(IDS_CANTREADHEADER);
  if (png_sig_cmp(sig, 0, 8)) return Fail(IDS_BADHEADER);
  png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, NULL, PngError, PngWarning);
  info_ = png_ ? png_create_info_struct(png_) : NULL;
  if (!info_) return Fail(IDS_NOTENOUGHMEM);
  if (setjmp(png_jmpbuf(png_))) return Fail(IDS_CANTREADHEADER);
  png_set_read_fn(png_, stream_, PngRead);
  png_set_sig_bytes(png_, 8);
  // The store's limits decide, not libpng's default of a million pixels.
  png_set_user_limits(png_, 0x7FFFFFFF, 0x7FFFFFFF);
  png_read_info(png_, info_);

  png_uint_32 w = png_get_image_width(png_, info_), h = png_get_image_height(png_, info_);
  if (w > (png_uint_32)WIDEST || h > 0x7FFFFFFF) return Fail(IDS_NOIMAGEMEMORY);
  width = (int)w;
  height = (int)h;
  bitDepth = png_get_bit_depth(png_, info_);
  colorType = png_get_color_type(png_, info_);
  channels = png_get_channels(png_, info_);
  png_colorp palette = NULL;
  paletteSize = 0;
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_get_PLTE(png_, info_, &palette, &paletteSize);
  interlaced_ = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
  int transparent = png_get_valid(png_, info_, PNG_INFO_tRNS) != 0;

  // One bit of grey, or of a palette of black and white, is black and white.
  format = ROWS_GREY;
  if (bitDepth == 1 && !transparent && colorType == PNG_COLOR_TYPE_GRAY) {
    format = ROWS_BITS;
    bits_ = BITS_AS_THEY_ARE;
  } else if (bitDepth == 1 && !transparent && colorType == PNG_COLOR_TYPE_PALETTE) {
    int white[2], pure = 1;
    for (int i = 0; i < 2; i++) {
      // An index beyond the palette is black, as libpng makes it.
      png_color c = i < paletteSize ? palette[i] : png_color{0, 0, 0};
      white[i] = c.red == 255 && c.green == 255 && c.blue == 255;
      pure = pure && (white[i] || (c.red == 0 && c.green == 0 && c.blue == 0));
    }
    if (pure) {
      format = ROWS_BITS;
      bits_ = white[0] == white[1] ? (white[0] ? BITS_WHITE : BITS_BLACK)
              : white[1]           ? BITS_AS_THEY_ARE
                                   : BITS_INVERTED;
    }
  }
  if (format == ROWS_GREY) {
    png_set_expand(png_);  // palettes to RGB, low greys to 8 bits, tRNS to alpha
    png_set_scale_16(png_);
  }
  png_read_update_info(png_, info_);
  outChannels_ = png_get_channels(png_, info_);
  try {
    raw_.assign(png_get_rowbytes(png_, info_) + 1, 0);
  } catch (const std::bad_alloc&) {
    return Fail(IDS_NOTENOUGHMEM);
  }
  y_ = 0;
  return 1;
}

void PngSource::End() {
  if (png_) png_destroy_read_struct(&png_, info_ ? &info_ : NULL, NULL);
  png_ = nullptr;
  info_ = nullptr;
  if (stream_) {
    stream_->hFile = HFILE_ERROR;  // closed here
    delete stream_;
  }
  stream_ = nullptr;
  if (hFile_ != HFILE_ERROR) _lclose(hFile_);
  hFile_ = HFILE_ERROR;
}

// n pixels of a row as libpng gives it into dest, in the reader's format.
void PngSource::Convert(const BYTE* raw, int n, BYTE* dest) {
  if (format == ROWS_BITS) {
    DWORD bytes = ((DWORD)n + 7) / 8;
    switch (bits_) {
      case BITS_AS_THEY_ARE: memcpy(dest, raw, bytes); break;
      case BITS_INVERTED:
        for (DWORD i = 0; i < bytes; i++) dest[i] = (BYTE)~raw[i];
        break;
      case BITS_BLACK: memset(dest, 0x00, bytes); break;
      case BITS_WHITE: memset(dest, 0xFF, bytes); break;
    }
    return;
  }
  switch (outChannels_) {
    case 1: memcpy(dest, raw, (size_t)n); break;
    case 2:
      for (int x = 0; x < n; x++) dest[x] = (BYTE)OverWhite(raw[2 * x], raw[2 * x + 1]);
      break;
    case 3:
      for (int x = 0; x < n; x++)
        dest[x] = (BYTE)GreyOf(raw[3 * x], raw[3 * x + 1], raw[3 * x + 2]);
      break;
    default:
      for (int x = 0; x < n; x++) {
        const BYTE* p = raw + 4 * x;
        dest[x] = (BYTE)OverWhite(GreyOf(p[0], p[1], p[2]), p[3]);
      }
  }
}

// An interlaced picture comes in seven passes over the whole picture: its
// rows are gathered in the row store, and given from there.
int PngSource::ReadInterlaced() {
  if (!store_.Make(RowBytes(), height, 0xFF)) return 0;
  std::vector<BYTE> part, row;
  try {
    part.assign(RowBytes(), 0);
    row.assign(RowBytes(), 0);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  for (int pass = 0; pass < 7; pass++) {
    png_uint_32 cols = PNG_PASS_COLS((png_uint_32)width, pass);
    png_uint_32 rows = PNG_PASS_ROWS((png_uint_32)height, pass);
    if (!cols || !rows) continue;
    for (png_uint_32 r = 0; r < rows; r++) {
      if (!ReadRow(png_, raw_.data())) return 0;
      Convert(raw_.data(), (int)cols, part.data());
      int y = (int)PNG_ROW_FROM_PASS_ROW(r, pass);
      if (!store_.Get(y, row.data())) return 0;
      for (png_uint_32 i = 0; i < cols; i++) {
        png_uint_32 x = PNG_COL_FROM_PASS_COL(i, pass);
        if (format == ROWS_GREY) {
          row[x] = part[i];
        } else {
          BYTE bit = (BYTE)(0x80 >> (x & 7));
          if (part[i >> 3] & (0x80 >> (i & 7)))
            row[x >> 3] |= bit;
          else
            row[x >> 3] &= (BYTE)~bit;
        }
      }
      if (!store_.Put(y, row.data())) return 0;
    }
  }
  return 1;
}

int PngSource::Open(LPCSTR name, int headerOnly) {
  snprintf(name_, sizeof name_, "%s", name);
  if (!Begin()) {
    if (failure_ == IDS_NOTENOUGHMEM)
      LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    else if (failure_ == IDS_NOIMAGEMEMORY)
      SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    else
      SimpleMessage(failure_, name_, failure_ == IDS_BADHEADER ? MB_ICONEXCLAMATION : MB_ICONHAND);
    return 0;
  }
  if (interlaced_ && !headerOnly) {
    WaitCursor wait;
    if (!ReadInterlaced()) {
      SimpleMessage(IDS_BADIMAGEDATA, name_, MB_ICONEXCLAMATION);
      return 0;
    }
    End();  // everything is in the store
  }
  return 1;
}

int PngSource::Start() {
  y_ = 0;
  return interlaced_ ? 1 : Begin();
}

int PngSource::Next(BYTE* dest) {
  if (y_ >= height) return 0;
  if (interlaced_) return store_.Get(y_++, dest);
  if (!png_ || !ReadRow(png_, raw_.data())) return 0;
  Convert(raw_.data(), width, dest);
  y_++;
  return 1;
}

}  // namespace

RowSource* OpenPngSource(LPCSTR name) { return OpenSource<PngSource>(name); }

int LoadPng(HWND hwnd) { return LoadRows(hwnd, OpenPngSource(namePtr), namePtr); }

int PngFileSize(LPCSTR name, int* width, int* height) {
  return SourceSize<PngSource>(name, width, height);
}

// --- The header for the information box -------------------------------------------

int GetPngFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  WaitCursor wait;
  PngSource src;
  if (!src.Open(name, 1)) return 0;
  picInfo.width = (DWORD)src.width;
  picInfo.height = (DWORD)src.height;
  picInfo.planes = (WORD)src.channels;
  picInfo.colorBits = src.bitDepth * src.channels;
  picInfo.colors = 0;
  picInfo.pages = 1;
  return 1;
}

int GetPngInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetPngFileInfo(hDlg, name);
}

// --- Writing ----------------------------------------------------------------------

// Pixels per metre of a resolution in dots per inch.
static png_uint_32 PerMetre(int dpi) {
  return dpi > 0 ? (png_uint_32)((dpi * 10000L + 127) / 254) : 0;
}

// The rows, one bit of grey each pixel (1 white, as in the picture): a
// WRITE_ result.
static int WritePngRows(png_structp png, png_infop info, LNSTREAM* stream, int width, int height,
                        BitRows* rows) {
  volatile int taken = 1, header = 1;
  if (setjmp(png_jmpbuf(png)))
    return header ? WRITE_NOHEADER : taken ? WRITE_FAILED : WRITE_NOMEMORY;
  png_set_write_fn(png, stream, PngWrite, PngFlush);
  png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 1, PNG_COLOR_TYPE_GRAY,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_uint_32 x = PerMetre(nHorizRes), y = PerMetre(nVertRes);
  if (x && y) png_set_pHYs(png, info, x, y, PNG_RESOLUTION_METER);
  png_write_info(png, info);
  if (LnStreamFlush(stream)) return WRITE_NOHEADER;
  header = 0;
  DWORD used = ((DWORD)width + 7) / 8;
  BYTE lastMask = (BYTE)(width % 8 ? 0xFF << (8 - width % 8) : 0xFF);
  for (int r = 0; r < height; r++) {
    BYTE* row = rows->Row(r);
    if (!row) {
      taken = 0;
      png_error(png, "the image cannot be read");
    }
    // The bits past the right edge are padding.
    row[used - 1] &= lastMask;
    png_write_row(png, row);
  }
  png_write_end(png, info);
  return WRITE_OK;
}

int WritePngImage(LNSTREAM* stream, int width, int height, BitRows* rows) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : NULL;
  if (!info) {
    if (png) png_destroy_write_struct(&png, NULL);
    return WRITE_NOMEMORY;
  }
  int result = WritePngRows(png, info, stream, width, height, rows);
  png_destroy_write_struct(&png, &info);
  return result;
}

int SavePng(HWND hwnd, int left, int top, int width, int height) {
  (void)hwnd;
  if (!WritePictureFile(left, top, width, height, WritePngImage)) return 0;
  return SavedAs();
}
