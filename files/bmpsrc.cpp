// BMPSRC: device-independent bitmap files of more than one bit a pixel,
// read as greys for the conversion: palettes of 2, 4 and 8 bits (the
// last two also run-length coded), and 16, 24 and 32 bits of colour with
// their bit fields.
#include <memory>
#include <new>
#include <vector>

#include "rowsource.h"

#define BMP_FILEHEADER 14
#define BMP_INFOHEADER 40

static DWORD Get32(const BYTE* p) {
  return (DWORD)p[0] | (DWORD)p[1] << 8 | (DWORD)p[2] << 16 | (DWORD)p[3] << 24;
}

static int ReadAt(HFILE hFile, DWORD pos, void* dest, DWORD n) {
  return _llseek(hFile, (LONG)pos, 0) == (LONG)pos && _hread(hFile, dest, n) == n;
}

namespace {

// One channel of a bit field: where it lies and how wide it is.
struct Field {
  DWORD mask = 0;
  int shift = 0, bits = 0;
  void Set(DWORD m) {
    mask = m;
    shift = bits = 0;
    if (!m) return;
    while (!(m & 1)) m >>= 1, shift++;
    while (m & 1) m >>= 1, bits++;
  }
  int Value(DWORD pixel) const {  // 0 to 255
    if (!bits) return 0;
    DWORD v = (pixel & mask) >> shift;
    DWORD top = (bits >= 32 ? 0xFFFFFFFF : ((DWORD)1 << bits) - 1);
    return (int)((v * 255 + top / 2) / top);
  }
};

class BmpSource : public RowSource {
 public:
  ~BmpSource() override {
    stream_.reset();
    BitmapFileClose(&bm_);
  }
  // 1; 0 with the message shown.
  int Open(LPCSTR name);
  int Start() override;
  int Next(BYTE* dest) override;

 private:
  int ReadLayout();
  int RleRow(BYTE* index);
  BMFILE bm_{};
  std::vector<BYTE> raw_;
  BYTE grey_[256] = {};  // the palette's greys
  Field red_, green_, blue_, alpha_;
  int rle_ = 0;  // 8 or 4: the rows are run-length coded, in the file's order
  std::unique_ptr<FileStream> stream_;
  int ended_ = 0, emptyRows_ = 0, startX_ = 0;
  int y_ = 0;
};

// The colour table or the bit fields of the file: 1, or 0 when the file
// is no bitmap of a kind read here.
int BmpSource::ReadLayout() {
  BYTE info[124] = {};
  if (!ReadAt(bm_.hFile, BMP_FILEHEADER, info, 4)) return 0;
  DWORD size = Get32(info);
  if (size < 12 || size > 4096) return 0;
  if (!ReadAt(bm_.hFile, BMP_FILEHEADER, info, size < sizeof info ? size : sizeof info)) return 0;
  // The oldest header (12 bytes) has colour entries of 3 bytes; the fields
  // that a short header leaves out are 0.
  int entry = size == 12 ? 3 : 4;
  DWORD compression = size >= 20 ? Get32(info + 16) : 0;
  DWORD used = size >= 36 ? Get32(info + 32) : 0;
  int bits = bm_.bits;
  if (bits <= 8) {
    if (compression == 1 && bits == 8)
      rle_ = 8;
    else if (compression == 2 && bits == 4)
      rle_ = 4;
    else if (compression != 0)
      return 0;
    DWORD n = used && used <= (DWORD)(1 << bits) ? used : (DWORD)(1 << bits);
    // A table shorter than its bits allow ends where the rows begin; the
    // entries it leaves out are black.
    DWORD at = BMP_FILEHEADER + size;
    if (!used && bm_.dataOffset > at && (bm_.dataOffset - at) / entry < n)
      n = (bm_.dataOffset - at) / entry;
    BYTE table[256 * 4];
    memset(grey_, 0, sizeof grey_);
    if (!ReadAt(bm_.hFile, at, table, n * entry)) return 0;
    for (DWORD i = 0; i < n; i++) {
      const BYTE* c = table + i * entry;  // blue, green, red
      grey_[i] = (BYTE)GreyOf(c[2], c[1], c[0]);
    }
    return 1;
  }
  if (bits != 16 && bits != 24 && bits != 32) return 0;
  if (bits == 24) return compression == 0;
  DWORD masks[4] = {0, 0, 0, 0};
  if (compression == 0) {
    // The standard layouts: 5 bits each, or 8 bits of blue, green and red.
    masks[0] = bits == 16 ? 0x7C00 : 0xFF0000;
    masks[1] = bits == 16 ? 0x03E0 : 0x00FF00;
    masks[2] = bits == 16 ? 0x001F : 0x0000FF;
  } else if (compression == 3 || compression == 6) {
    // Bit fields: in the longer headers, or the three (or four) words after
    // the information header.
    BYTE m[16] = {};
    if (size >= 52) {
      memcpy(m, info + 40, size >= 56 ? 16 : 12);
    } else if (!ReadAt(bm_.hFile, BMP_FILEHEADER + size, m, compression == 6 ? 16 : 12)) {
      return 0;
    }
    for (int i = 0; i < 4; i++) masks[i] = Get32(m + 4 * i);
  } else {
    return 0;
  }
  red_.Set(masks[0]);
  green_.Set(masks[1]);
  blue_.Set(masks[2]);
  alpha_.Set(masks[3]);
  return 1;
}

int BmpSource::Open(LPCSTR name) {
  int opened = BitmapFileOpen(&bm_, name);
  if (!opened) {
    SimpleMessage(IDS_CANTOPEN, name, MB_ICONHAND);
    return 0;
  }
  if (opened < 0 || !bm_.dib || !ReadLayout()) {
    SimpleMessage(IDS_BADHEADER, name, MB_ICONEXCLAMATION);
    return 0;
  }
  width = bm_.width;
  height = bm_.height;
  format = ROWS_GREY;
  // Coded rows come in the file's order; the others are read in the
  // picture's (BitmapFileRow finds each).
  bottomUp = rle_ && bm_.bottomUp;
  try {
    raw_.assign(rle_ ? (size_t)width : bm_.rowBytes, 0);
  } catch (const std::bad_alloc&) {
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
    return 0;
  }
  return Start();
}

int BmpSource::Start() {
  y_ = 0;
  if (!rle_) return 1;
  stream_.reset();
  ended_ = emptyRows_ = startX_ = 0;
  if (_llseek(bm_.hFile, (LONG)bm_.dataOffset, 0) != (LONG)bm_.dataOffset) return 0;
  stream_.reset(new (std::nothrow) FileStream(bm_.hFile, "rb", true));
  return stream_ != nullptr;
}

// The next coded row as palette indexes (width bytes). A delta that moves
// down leaves rows of index 0 behind, as does the end of the bitmap.
int BmpSource::RleRow(BYTE* index) {
  memset(index, 0, (size_t)width);
  if (ended_) return 1;
  if (emptyRows_ > 0) {
    emptyRows_--;
    return 1;
  }
  LNSTREAM* s = *stream_;
  long x = startX_;
  startX_ = 0;
  auto put = [&](int v) {
    if (x < width) index[x] = (BYTE)v;
    x++;
  };
  for (;;) {
    int n = LnGetc(s), c = LnGetc(s);
    if (n < 0 || c < 0) return 0;
    if (n > 0) {  // a run of n pixels
      for (int i = 0; i < n; i++) put(rle_ == 8 ? c : (i & 1) ? c & 15 : c >> 4);
    } else if (c == 0) {  // the end of the row
      return 1;
    } else if (c == 1) {  // the end of the bitmap
      ended_ = 1;
      return 1;
    } else if (c == 2) {  // a move right and down
      int dx = LnGetc(s), dy = LnGetc(s);
      if (dx < 0 || dy < 0) return 0;
      x += dx;
      if (dy > 0) {
        emptyRows_ = dy - 1;
        startX_ = x < width ? (int)x : width;
        return 1;
      }
    } else {  // c pixels as they are, padded to a word
      int bytes = rle_ == 8 ? c : (c + 1) / 2;
      BYTE data[256];
      if (LnRead(s, data, (DWORD)bytes) != (DWORD)bytes) return 0;
      for (int i = 0; i < c; i++)
        put(rle_ == 8 ? data[i] : (i & 1) ? data[i / 2] & 15 : data[i / 2] >> 4);
      if (bytes & 1) LnGetc(s);
    }
  }
}

int BmpSource::Next(BYTE* dest) {
  if (y_ >= height) return 0;
  if (rle_) {
    y_++;
    if (!stream_ || !RleRow(raw_.data())) return 0;
    for (int x = 0; x < width; x++) dest[x] = grey_[raw_[(size_t)x]];
    return 1;
  }
  if (!BitmapFileRow(&bm_, y_++, raw_.data())) return 0;
  const BYTE* p = raw_.data();
  int bits = bm_.bits;
  for (int x = 0; x < width; x++) {
    if (bits <= 8) {
      int bit = x * bits;
      int i = (p[bit >> 3] >> (8 - bits - (bit & 7))) & ((1 << bits) - 1);
      dest[x] = grey_[i];
      continue;
    }
    if (bits == 24) {
      dest[x] = (BYTE)GreyOf(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
      continue;
    }
    DWORD pixel = bits == 16 ? (DWORD)(p[2 * x] | p[2 * x + 1] << 8) : Get32(p + 4 * x);
    int grey = GreyOf(red_.Value(pixel), green_.Value(pixel), blue_.Value(pixel));
    dest[x] = (BYTE)(alpha_.bits ? OverWhite(grey, alpha_.Value(pixel)) : grey);
  }
  return 1;
}

}  // namespace

RowSource* OpenBitmapSource(LPCSTR name) { return OpenSource<BmpSource>(name); }
