// PNMFILE: netpbm files. Every variant is read: PBM, PGM and PPM, plain
// (numbers as text) and raw (P4, P5, P6), of any maxval, and PAM (P7); a
// file holding several pictures opens with its first. A picture is
// written raw: as PBM, or as PGM or PPM of black and white when its name
// says so.
#include <new>
#include <vector>

#include "rowsource.h"

#define WIDEST (16384L * 8)  // the widest picture the band store holds

static HFILE OpenForReading(LPCSTR name) {
  OFSTRUCT of;
  return OpenFile(name, &of, OF_READ);
}

namespace {

// The header of a netpbm file.
struct PnmHeader {
  int kind = 0;  // the digit of the magic number, 1 to 7
  long width = 0, height = 0;
  long maxval = 1;
  int depth = 1;  // samples a pixel
  int plain() const { return kind <= 3; }
};

// Reads a header from the stream: 1; 0 when the file ends in it
// (*shortFile) or it is no netpbm header.
class PnmParser {
 public:
  explicit PnmParser(LNSTREAM* s) : s_(s) {}

  int Header(PnmHeader* h, int* shortFile) {
    *shortFile = 0;
    int p = LnGetc(s_), k = LnGetc(s_);
    if (p < 0 || k < 0) return Short(shortFile);
    if (p != 'P' || k < '1' || k > '7') return 0;
    h->kind = k - '0';
    if (h->kind == 7) return PamHeader(h, shortFile);
    if (!Number(&h->width, shortFile) || !Number(&h->height, shortFile)) return 0;
    h->depth = h->kind == 3 || h->kind == 6 ? 3 : 1;
    if (h->kind == 1 || h->kind == 4)
      h->maxval = 1;
    else if (!Number(&h->maxval, shortFile))
      return 0;
    // Raw data follows one blank after the last number.
    if (!h->plain()) {
      int c = Get();
      if (c < 0) return Short(shortFile);
      if (!IsBlank(c)) return 0;
    }
    return Valid(*h);
  }

  // A number of the plain data, skipping blanks (and comments): 1; 0 when
  // there is none.
  int Number(long* v, int* shortFile) {
    int c = SkipBlanks();
    if (c < 0) return Short(shortFile);
    if (c < '0' || c > '9') return 0;
    long n = 0;
    while (c >= '0' && c <= '9') {
      if (n > 100000000) return 0;  // far beyond any size or maxval
      n = n * 10 + (c - '0');
      c = LnGetc(s_);
    }
    pushed_ = c;
    *v = n;
    return 1;
  }

  // The next pixel of plain PBM: one digit, blanks between them or not.
  int Digit() {
    int c = SkipBlanks();
    return c == '0' || c == '1' ? c - '0' : -1;
  }

 private:
  static int IsBlank(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
  }
  static int Short(int* shortFile) {
    *shortFile = 1;
    return 0;
  }
  int Get() {
    if (pushed_ != -2) {
      int c = pushed_;
      pushed_ = -2;
      return c;
    }
    return LnGetc(s_);
  }
  // The first character after blanks and comments (-1 at the end).
  int SkipBlanks() {
    for (;;) {
      int c = Get();
      if (c == '#') {
        while (c >= 0 && c != '\n' && c != '\r') c = Get();
        continue;
      }
      if (!IsBlank(c)) return c;
    }
  }
  static int Valid(const PnmHeader& h) {
    return h.width > 0 && h.height > 0 && h.height <= 0x7FFFFFFF && h.maxval >= 1 &&
           h.maxval <= 65535 && h.depth >= 1 && h.depth <= 4;
  }
  // A PAM header: lines of a keyword and its value, up to ENDHDR.
  int PamHeader(PnmHeader* h, int* shortFile) {
    int have = 0;
    char word[16];
    for (;;) {
      int c = SkipBlanks();
      if (c < 0) return Short(shortFile);
      int n = 0;
      while (c >= 0 && !IsBlank(c)) {
        if (n < (int)sizeof word - 1) word[n++] = (char)c;
        c = Get();
      }
      word[n] = 0;
      if (c < 0) return Short(shortFile);
      if (!strcmp(word, "ENDHDR")) {
        // The line ends; the data follows.
        while (c >= 0 && c != '\n') c = Get();
        if (c < 0) return Short(shortFile);
        break;
      }
      long v;
      if (!strcmp(word, "TUPLTYPE")) {
        while (c >= 0 && c != '\n') c = Get();
        continue;
      }
      if (!Number(&v, shortFile)) return 0;
      if (!strcmp(word, "WIDTH"))
        h->width = v, have |= 1;
      else if (!strcmp(word, "HEIGHT"))
        h->height = v, have |= 2;
      else if (!strcmp(word, "DEPTH"))
        h->depth = (int)(v > 4 ? 5 : v), have |= 4;
      else if (!strcmp(word, "MAXVAL"))
        h->maxval = v, have |= 8;
      else
        return 0;
    }
    return have == 15 && Valid(*h);
  }

  LNSTREAM* s_;
  int pushed_ = -2;  // a character read ahead, or -2
};

class PnmSource : public RowSource {
 public:
  ~PnmSource() override { End(); }
  // The header: 1; 0 with the message shown.
  int Open(LPCSTR name);
  // The header only, without a message: 1 or 0.
  int Header(LPCSTR name) {
    snprintf(name_, sizeof name_, "%s", name);
    return Begin();
  }
  int Start() override;
  int Next(BYTE* dest) override;
  PnmHeader header;

 private:
  int Begin();  // 0: the message's id in failure_
  void End();
  int Sample(const BYTE* raw, long i) const;
  int Fail(int how) {
    failure_ = how;
    return 0;
  }

  char name_[PATHLEN] = "";
  HFILE hFile_ = HFILE_ERROR;
  LNSTREAM* stream_ = nullptr;
  PnmParser* parser_ = nullptr;
  int failure_ = 0;
  DWORD rawBytes_ = 0;  // of a raw row
  std::vector<BYTE> raw_;
  int y_ = 0;
};

int PnmSource::Begin() {
  End();
  hFile_ = OpenForReading(name_);
  if (hFile_ == HFILE_ERROR) return Fail(IDS_CANTOPEN);
  stream_ = new (std::nothrow) LNSTREAM;
  if (stream_) LnStreamOpen(stream_, hFile_, "rb");
  parser_ = stream_ ? new (std::nothrow) PnmParser(stream_) : nullptr;
  if (!parser_) return Fail(IDS_NOTENOUGHMEM);
  int shortFile;
  if (!parser_->Header(&header, &shortFile))
    return Fail(shortFile ? IDS_CANTREADHEADER : IDS_BADHEADER);
  if (header.width > WIDEST) return Fail(IDS_NOIMAGEMEMORY);
  width = (int)header.width;
  height = (int)header.height;
  // Black and white: PBM, and greys or PAM tuples of one sample up to 1.
  format = header.kind == 1 || header.kind == 4 || (header.depth == 1 && header.maxval == 1)
               ? ROWS_BITS
               : ROWS_GREY;
  int sampleBytes = header.maxval > 255 ? 2 : 1;
  rawBytes_ = header.kind == 4 ? ((DWORD)width + 7) / 8 : (DWORD)width * header.depth * sampleBytes;
  try {
    raw_.assign(header.plain() ? 1 : rawBytes_, 0);
  } catch (const std::bad_alloc&) {
    return Fail(IDS_NOTENOUGHMEM);
  }
  y_ = 0;
  return 1;
}

void PnmSource::End() {
  delete parser_;
  parser_ = nullptr;
  if (stream_) {
    stream_->hFile = HFILE_ERROR;  // closed here
    delete stream_;
  }
  stream_ = nullptr;
  if (hFile_ != HFILE_ERROR) _lclose(hFile_);
  hFile_ = HFILE_ERROR;
}

int PnmSource::Open(LPCSTR name) {
  snprintf(name_, sizeof name_, "%s", name);
  if (Begin()) return 1;
  if (failure_ == IDS_NOTENOUGHMEM)
    LimnarOkError(IDS_NOTENOUGHMEM, MB_SYSTEMMODAL | MB_ICONHAND);
  else if (failure_ == IDS_NOIMAGEMEMORY)
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
  else
    SimpleMessage(failure_, name_, failure_ == IDS_BADHEADER ? MB_ICONEXCLAMATION : MB_ICONHAND);
  return 0;
}

int PnmSource::Start() { return Begin(); }

// Sample i of a raw row, up to maxval.
int PnmSource::Sample(const BYTE* raw, long i) const {
  int v = header.maxval > 255 ? raw[2 * i] << 8 | raw[2 * i + 1] : raw[i];
  return v > header.maxval ? (int)header.maxval : v;
}

int PnmSource::Next(BYTE* dest) {
  if (!stream_ || y_ >= height) return 0;
  y_++;
  const long maxval = header.maxval;
  const int depth = header.depth;
  if (header.kind == 4) {
    // 1 is black.
    if (LnRead(stream_, raw_.data(), rawBytes_) != rawBytes_) return 0;
    for (DWORD i = 0; i < rawBytes_; i++) dest[i] = (BYTE)~raw_[i];
    return 1;
  }
  if (format == ROWS_BITS) memset(dest, 0, RowBytes());
  int shortFile;
  for (long x = 0; x < width; x++) {
    int s[4] = {0, 0, 0, 0};
    if (header.kind == 1) {
      int d = parser_->Digit();
      if (d < 0) return 0;
      s[0] = !d;  // 1 is black
    } else if (header.plain()) {
      for (int k = 0; k < depth; k++) {
        long v;
        if (!parser_->Number(&v, &shortFile)) return 0;
        s[k] = (int)(v > maxval ? maxval : v);
      }
    } else {
      if (x == 0 && LnRead(stream_, raw_.data(), rawBytes_) != rawBytes_) return 0;
      for (int k = 0; k < depth; k++) s[k] = Sample(raw_.data(), x * depth + k);
    }
    if (format == ROWS_BITS) {
      if (s[0]) dest[x >> 3] |= (BYTE)(0x80 >> (x & 7));
      continue;
    }
    // Greys and colours to 0..255, the alpha of two or four samples over white.
    int v[4] = {0, 0, 0, 0};
    for (int k = 0; k < depth; k++) v[k] = (int)((s[k] * 255L + maxval / 2) / maxval);
    int grey = depth >= 3 ? GreyOf(v[0], v[1], v[2]) : v[0];
    if (depth == 2 || depth == 4) grey = OverWhite(grey, v[depth - 1]);
    dest[x] = (BYTE)grey;
  }
  return 1;
}

}  // namespace

RowSource* OpenPnmSource(LPCSTR name) { return OpenSource<PnmSource>(name); }

int LoadPnm(HWND hwnd) { return LoadRows(hwnd, OpenPnmSource(namePtr), namePtr); }

int PnmFileSize(LPCSTR name, int* width, int* height) {
  return SourceSize<PnmSource>(name, width, height);
}

// --- The header for the information box -------------------------------------------

int GetPnmFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  PnmSource src;
  if (!src.Open(name)) return 0;
  picInfo.width = (DWORD)src.width;
  picInfo.height = (DWORD)src.height;
  picInfo.planes = (WORD)src.header.depth;
  picInfo.colorBits = 0;
  unsigned long long colors = 1;
  for (int k = 0; k < src.header.depth; k++) colors *= (unsigned long long)src.header.maxval + 1;
  picInfo.colors = colors;
  picInfo.pages = 1;
  return 1;
}

int GetPnmInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetPnmFileInfo(hDlg, name);
}

// --- Writing ----------------------------------------------------------------------

int PnmVariantOf(LPCSTR name) {
  if (EndsWithNoCase(name, ".PGM")) return 5;
  if (EndsWithNoCase(name, ".PPM")) return 6;
  return 4;
}

int WritePnmImage(LNSTREAM* stream, int variant, int width, int height, BitRows* rows) {
  GlobalBlock line(GMEM_MOVEABLE, (DWORD)width * 3 + 8);
  if (!line) return WRITE_NOMEMORY;
  char head[64];
  int n = variant == 4 ? wsprintf(head, "P4\n%d %d\n", width, height)
                       : wsprintf(head, "P%d\n%d %d\n255\n", variant, width, height);
  if (LnWrite(stream, head, (DWORD)n) != (DWORD)n || LnStreamFlush(stream)) return WRITE_NOHEADER;
  BYTE* row = line.bytes();
  DWORD used = ((DWORD)width + 7) / 8;
  BYTE lastMask = (BYTE)(width % 8 ? 0xFF << (8 - width % 8) : 0xFF);
  int samples = variant == 6 ? 3 : 1;
  DWORD bytes = variant == 4 ? used : (DWORD)width * samples;
  for (int y = 0; y < height; y++) {
    const BYTE* bits = rows->Row(y);
    if (!bits) return WRITE_NOMEMORY;
    if (variant == 4) {
      // 1 is black; the bits past the right edge are 0.
      for (DWORD i = 0; i < used; i++) row[i] = (BYTE)~bits[i];
      row[used - 1] &= lastMask;
    } else {
      for (int x = 0; x < width; x++) {
        BYTE v = bits[x >> 3] & (0x80 >> (x & 7)) ? 255 : 0;
        for (int k = 0; k < samples; k++) row[x * samples + k] = v;
      }
    }
    if (LnWrite(stream, row, bytes) != bytes) return WRITE_FAILED;
  }
  return WRITE_OK;
}

// The variant fileName asks for.
static int WriteNamedPnm(LNSTREAM* stream, int width, int height, BitRows* rows) {
  return WritePnmImage(stream, PnmVariantOf(fileName), width, height, rows);
}

int SavePnm(HWND hwnd, int left, int top, int width, int height) {
  (void)hwnd;
  if (!WritePictureFile(left, top, width, height, WriteNamedPnm)) return 0;
  return SavedAs();
}
