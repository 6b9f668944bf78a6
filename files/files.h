// Picture files: LMR (the program's own run-length format), TIFF reading
// and writing, Windows bitmap files and the MSP import.
//
// Pictures move between a file and the band store one row (or one strip)
// at a time through the file strip (AllocTemp: fileBitmap, fileDC,
// fileBuff) and PageIn/PageOut, so a picture never has to fit in memory.
// Every loader and saver reports its failures itself (SimpleMessage) and
// gives 1 or 0. A saver writes a temporary file beside the target and puts
// it in place only when everything was written, so a failed save leaves
// the previous file as it was.
#pragma once

#include "windows.h"
#include "windata.h"

// --- Buffered streams over DOS file handles (LNSTREAM) -----------------------

#define LNSTREAM_BUFSIZE 16384

// A read or write stream that owns its handle. Reading past the end gives
// -1 without setting the error flag; a failed read or write sets it. Once
// the end was reached the file is not read again: whatever a header claims,
// the bytes past the end cost nothing.
typedef struct tagLNSTREAM {
  HFILE hFile;
  int writing;
  int error;
  int eof;     // a read found the end of the file
  BYTE* next;  // reading: next byte; writing: next free place
  BYTE* end;   // reading: end of the bytes read; writing: end of the buffer
  BYTE buf[LNSTREAM_BUFSIZE];
} LNSTREAM;

// Opens a stream on hFile in mode "rb" or "wb".
void LnStreamOpen(LNSTREAM* s, HFILE hFile, LPCSTR mode);
int LnStreamFill(LNSTREAM* s);  // refills and gives the next byte, or -1
inline int LnGetc(LNSTREAM* s) { return s->next < s->end ? *s->next++ : LnStreamFill(s); }
DWORD LnRead(LNSTREAM* s, void* dest, DWORD n);  // bytes read
int LnStreamFlush(LNSTREAM* s);                  // 0, or -1 with the error flag set
inline int LnPutc(int c, LNSTREAM* s) {
  if (s->next == s->end && LnStreamFlush(s)) return -1;
  *s->next++ = (BYTE)c;
  return c & 0xFF;
}
DWORD LnWrite(LNSTREAM* s, const void* src, DWORD n);  // bytes written
inline int LnError(const LNSTREAM* s) { return s->error; }
// Flushes (writing) and closes the handle: 0, or -1 when anything failed.
int LnStreamClose(LNSTREAM* s);

// A stream that is closed, with its handle, when it goes out of scope (the
// guards of app/guards.h, for the files' own things). A stream on a handle
// that stays another's (borrowed: a save's, see SafeFile) leaves it open.
class FileStream {
 public:
  FileStream(HFILE hFile, LPCSTR mode, bool borrowed = false) : owns_(!borrowed) {
    LnStreamOpen(&s_, hFile, mode);
  }
  ~FileStream() {
    if (owns_ && s_.hFile != HFILE_ERROR) LnStreamClose(&s_);
  }
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  operator LNSTREAM*() { return &s_; }
  int Close() { return LnStreamClose(&s_); }  // now: 0, or -1 when anything failed

 private:
  LNSTREAM s_;
  bool owns_;
};

// --- Saving beside the target (SAFESAVE) ---------------------------------------

// The file being written and the name it is to get.
typedef struct tagSAFESAVE {
  HFILE hFile;
  char target[MAX_DOS_PATH];
  char temp[MAX_DOS_PATH];
  int flushFailed;  // SafeCommit: the disk did not take the file (a write that failed)
} SAFESAVE;

// Creates a new temporary file in the directory of name (relative to the
// current directory, like the name itself). HFILE_ERROR when none can be
// created.
HFILE SafeCreate(SAFESAVE* save, LPCSTR name);
// Puts the temporary file in the target's place, durably: its bytes are
// committed to the disk, it is closed (when the handle is still open),
// renamed over the target, and the directory's new entry is committed. One
// flush for the file, however it was written. 1; or 0, and the temporary
// file is gone: with flushFailed set the disk did not take the bytes (the
// target is as it was) or the entry (the new file is in place but may not
// survive a power cut), else the rename could not be made.
int SafeCommit(SAFESAVE* save);
// Drops the temporary file; the target stays as it was. Closes the handle
// when it is still open.
void SafeAbort(SAFESAVE* save);
// Ends a save written through a stream on the save's handle whose rows
// gave ok (1 written, 0 or less failed and said so): writes what the stream
// holds, then puts the file in place (SafeCommit) or drops it, telling the
// user what went wrong. The stream's handle is the save's from then on.
// 1 when the file is in place.
int SafeFinishStream(SAFESAVE* save, LNSTREAM* stream, int ok);
// After a picture was saved under fileName: it now matches its file. The
// zoomed-out view's saves keep the picture's own name and state; 0 then.
int SavedAs();

// A save beside its target (SafeCreate) that is dropped when it goes out
// of scope unless it was put in place. Its handle stays its own: a stream
// on it is borrowed (FileStream(save.handle(), "wb", true)).
class SafeFile {
 public:
  explicit SafeFile(LPCSTR name) { SafeCreate(&save_, name); }
  ~SafeFile() { SafeAbort(&save_); }
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  HFILE handle() const { return save_.hFile; }  // HFILE_ERROR: none could be made
  int flushFailed() const { return save_.flushFailed; }
  operator SAFESAVE*() { return &save_; }

 private:
  SAFESAVE save_;
};

// --- LMR picture files ----------------------------------------------------------

#define LMR_HEADER 128
#define LMR_MANUFACTURER 0x0A

// The file plane that bitmap plane p of a picture of planes planes is
// written as (and read from); the mapping is its own inverse.
int LmrPlane(int p, int planes);

// Encodes the plane lines of one row of buff (plane q at (row + q) *
// fileByteWid) and writes them: 0 when the stream reports a write error.
int PackBuff(const BYTE* buff, int row, int bytesPerLine, LNSTREAM* stream);
// Reads and decodes one row into buff: 0 on a read error. Reading past the
// end of the file gives white.
int UnpkBuff(BYTE* buff, int row, int bytesPerLine, LNSTREAM* stream);

// Manufacturer 0x0A and encoding 1 (coded rows) or 2 (uncoded, .LMQ), else
// message 1003 with name and 0.
int ValidHdr(HWND hwnd, const BYTE* hdr, LPCSTR name);
// The header of the file named in the dialog's edit field 106, or of name,
// into imageHdr, checked. 1 or 0 (with the message shown).
int GetInfo(HWND hDlg);
int GetFileInfo(HWND hwnd, LPCSTR name);

// The file named by namePtr (".MSP" files through the MSP import) as the
// picture. 1 or 0.
int LoadImg(HWND hwnd);
// The rectangle (left, top, width, height) of the picture into the file
// fileName. 1 saved, 0 not (also while zoomed out, when it was written).
int SaveImg(HWND hwnd, int left, int top, int width, int height, int bytesPerLine);

// MSP import: version 1 here, version 2 handed on. The file named by namePtr.
int LoadMSPImg(HWND hwnd);
int LoadMSP2Img(HWND hwnd);
// One encoded version 2 row of n bytes into dest (destLen bytes; more
// output is dropped, and records that run past the data are cut).
void Decode2Buf(BYTE* dest, const BYTE* data, int n, int destLen);

// --- TIFF ---------------------------------------------------------------------------

// Tag numbers, in the order of ts.tags (ascending).
enum {
  TT_NEWSUBFILE,
  TT_WIDTH,
  TT_LENGTH,
  TT_BITS,
  TT_COMPRESSION,
  TT_PHOTOMETRIC,
  TT_STRIPOFFSETS,
  TT_SAMPLES,
  TT_ROWSPERSTRIP,
  TT_STRIPBYTES,
  TT_XRES,
  TT_YRES,
  TT_PLANAR,
  TT_GRAYUNIT,
  TT_GRAYCURVE,
  TT_RESUNIT,
  TT_COLORCURVES,
  TT_PREDICTOR,
  TT_WHITEPOINT,
  TT_PRIMARIES,
  TT_COLORMAP,
  TT_HALFTONE
};
extern const WORD tiffTagNumbers[TIFF_NTAGS];
#define TIFF_FILLORDER 266  // not kept among the tags, but honoured
#define TIFF_TILEWIDTH 322  // TileWidth to TileByteCounts: a tiled image
#define TIFF_TILEBYTES 325

#define TF_BYTE 1
#define TF_ASCII 2
#define TF_SHORT 3
#define TF_LONG 4
#define TF_RATIONAL 5

#define TIFF_NONE 1
#define TIFF_LZW 5
#define TIFF_PACKBITS 32773

// Results of the reader and the writer.
#define TIFF_OK 0
#define TIFF_NOMEM 1
#define TIFF_RANGE 2
#define TIFF_IOERR 3
#define TIFF_UNSUPPORTED 4
#define TIFF_NOTTIFF 5
#define TIFF_INVALID 6
#define TIFF_WRITEERR 7

// Reading (ts.hFile open for reading; the reader seeks to 0 itself).
int READTIFFHEADER(TIFFSTATE* t);
// Strip of a plane into dest, row i at i * (rowSize + spread).
int READTIFFSTRIP(TIFFSTATE* t, BYTE* dest, DWORD strip, DWORD plane, int spread);
void ENDTIFFREAD(TIFFSTATE* t);
// The tables and buffers of a record, by its geometry and compression.
int ALLOC_TIFFDATA(TIFFSTATE* t, int writing);
void FREE_TIFFDATA(TIFFSTATE* t);

// The file named by namePtr as the picture. 1 or 0.
int LoadTiff(HWND hwnd);
// The header of the file named in the dialog's edit field 106, or of name,
// into ts. 1 or 0 (with the message shown).
int GetTiffInfo(HWND hDlg);
int GetTiffFileInfo(HWND hwnd, LPCSTR name);
// Tells the user why the header of name could not be taken (result, the
// reader's code): what stands in the way of a kind the reader does not
// read, else message 1002.
void TiffHeaderMessage(int result, LPCSTR name);

// The record ts reading a file: when it goes out of scope the tables of a
// header read are released and the file is closed.
class TiffReading {
 public:
  explicit TiffReading(LPCSTR name) {
    OFSTRUCT of;
    ts.hFile = OpenFile(name, &of, OF_READ);
  }
  ~TiffReading() { End(); }
  TiffReading(const TiffReading&) = delete;
  TiffReading& operator=(const TiffReading&) = delete;
  int opened() const { return ts.hFile != HFILE_ERROR; }
  int ReadHeader() {  // READTIFFHEADER's result
    int result = READTIFFHEADER(&ts);
    header_ = result == TIFF_OK;
    return result;
  }
  void End() {  // now
    if (header_) ENDTIFFREAD(&ts);
    header_ = 0;
    if (ts.hFile != HFILE_ERROR) _lclose(ts.hFile);
    ts.hFile = HFILE_ERROR;
  }

 private:
  int header_ = 0;
};

// PackBits. The decoder gives the bytes written, or -1 when the data runs
// past its source or past destLen.
long UNCOMPPACKBITS(BYTE* dest, DWORD destLen, const BYTE* src, DWORD srcLen);
// Encodes n bytes into dest (room for n + (n + 127) / 128 bytes); gives the
// bytes written.
DWORD COMPPACKBITS(BYTE* dest, const BYTE* src, DWORD n);
// The encoder that needs no buffer: writes the codes of one row straight
// to the file. Bytes written, or -1 when a write failed.
long PACKBITSDIRECT(HFILE hFile, const BYTE* src, DWORD n);

// LZW decoding: a string table for strips of up to n bytes (0, or 3 when
// memory is short); a strip of srcLen bytes into exactly expected bytes at
// dest (0; 4 when it does not begin with a Clear code; 3 otherwise).
int LZWDEOPEN(DWORD n, HANDLE* phTable);
int LZWDECHUNK(const BYTE* src, DWORD srcLen, HANDLE hTable, DWORD expected, BYTE* dest);
void LZWDECLOSE(HANDLE hTable);

// LZW encoding: the coder for strips of n bytes (0; 2 when n is too large;
// 3 when memory is short), with the handle of its output buffer; one strip
// (0; 1 a buffer cannot be locked; 2 the coding failed or the output is too
// long), the output being the first *outLen bytes of the output buffer.
int LZWCMOPEN(HANDLE* phState, DWORD n, HANDLE* phOut);
int LZWCMSTRIP(HANDLE hState, DWORD n, const BYTE* data, DWORD* outLen);
int LZWCMCLOSE(HANDLE hState);

// Writing (ts.hFile open for writing, the fields up to grey set).
int WRITETIFFHEADER(TIFFSTATE* t);
int WRITETIFFSTRIP(TIFFSTATE* t, const BYTE* data, DWORD strip, DWORD plane, int spaced);
int WRITETIFFPALETTE(TIFFSTATE* t, WORD value, DWORD index, int component);
int ENDTIFFWRITE(TIFFSTATE* t);
int TIFF_COMPRESS(TIFFSTATE* t, const BYTE* data, DWORD* count, int spaced, DWORD strip);

// The rectangle of the picture into the file fileName. 1 or 0.
int SaveTiff(HWND hwnd, int left, int top, int width, int height);

// --- Windows bitmap files ----------------------------------------------------------

// An open bitmap file, read row by row: a device-independent file ("BM",
// one bit per pixel, uncompressed) or the 16-byte layout.
typedef struct tagBMFILE {
  HFILE hFile;
  int dib;  // a device-independent file
  int width, height;
  int planes, bits;
  DWORD rowBytes;  // bytes of one row in the file (all planes)
  DWORD dataOffset;
  int bottomUp;
  int invert;  // colour 0 is the lighter one: bits are inverted
} BMFILE;

// Opens and checks the file: 1; 0 when it cannot be opened (hFile is
// HFILE_ERROR then), -1 when it has no bitmap header that is read here.
int BitmapFileOpen(BMFILE* bm, LPCSTR name);
// Row y (0 = top) into dest (rowBytes bytes, 1 = white): 1 or 0.
int BitmapFileRow(BMFILE* bm, int y, BYTE* dest);
void BitmapFileClose(BMFILE* bm);

// A bitmap file opened (BitmapFileOpen's result in opened) and closed when
// it goes out of scope.
class BitmapFile {
 public:
  explicit BitmapFile(LPCSTR name) : opened(BitmapFileOpen(&bm, name)) {}
  ~BitmapFile() { BitmapFileClose(&bm); }
  BitmapFile(const BitmapFile&) = delete;
  BitmapFile& operator=(const BitmapFile&) = delete;
  BMFILE bm;
  const int opened;
};

// The rectangle of the picture into the file fileName, as a
// device-independent bitmap file. 1 or 0.
int SaveBitmapFile(HWND hwnd, int left, int top, int width, int height, int bytesPerRow);
// The standard file's headers and colour table for a picture of one bit
// per pixel (BITMAP_HEADER_BYTES into h): "BM", the 40-byte information
// header, black for 0 and white for 1; rows of stride bytes, bottom up.
#define BITMAP_HEADER_BYTES 62
void BuildBitmapHeader(BYTE* h, int width, int height, DWORD stride);
// The header of the file named in the dialog's edit field 106, or of name,
// into BitmapHeader. 1 or 0.
int GetBitmapInfo(HWND hDlg);
int GetBitmapFileInfo(HWND hwnd, LPCSTR name);
// The bitmap file named by namePtr as the picture. 1 or 0.
int LoadBitmapFile(HWND hwnd);

// --- PNG and netpbm files, and the conversion of greys ---------------------------------

// The kinds of file (wFileType) beyond the four of the file dialog's
// buttons, chosen by the name's extension.
#define KIND_PNG 4     // .PNG
#define KIND_NETPBM 5  // .PBM, .PGM, .PPM, .PNM, .PAM (saved as the extension says, else PBM)

// The kind an extension gives (a name's last extension, any letter case):
// KIND_PNG, KIND_NETPBM, or -1 for none of these.
int OtherKindOf(LPCSTR name);

// The header of a PNG or netpbm file (and the pages of a TIFF file) as the
// information box shows it: colors, or when 0 two to the power colorBits.
typedef struct tagPICINFO {
  DWORD width, height;
  WORD planes;
  int colorBits;
  unsigned long long colors;
  int pages;
} PICINFO;
extern PICINFO picInfo;

// The last open was cancelled by the user (the conversion's or the page's
// question): the picture is as it was.
extern int loadCancelled;

// The file named by namePtr as the picture (greys and colours after the
// question of their conversion). 1 or 0.
int LoadPng(HWND hwnd);
int LoadPnm(HWND hwnd);
// The rectangle of the picture into the file fileName. 1 or 0.
int SavePng(HWND hwnd, int left, int top, int width, int height);
int SavePnm(HWND hwnd, int left, int top, int width, int height);
// The header of the file named in the dialog's edit field 106, or of name,
// into picInfo. 1 or 0 (with the message shown).
int GetPngInfo(HWND hDlg);
int GetPngFileInfo(HWND hwnd, LPCSTR name);
int GetPnmInfo(HWND hDlg);
int GetPnmFileInfo(HWND hwnd, LPCSTR name);

// The writers of these kinds, shared by the picture's saves and Copy To.
// The rows of a black-and-white image, as a writer takes them.
class BitRows {
 public:
  // Row y packed (leftmost pixel in the top bit, 1 = white) in a buffer of
  // at least (width + 7) / 8 bytes that the writer may change; null when it
  // cannot be had.
  virtual BYTE* Row(int y) = 0;

 protected:
  ~BitRows() = default;
};

// What a writer gives.
#define WRITE_OK 1
#define WRITE_FAILED 0     // a write failed: the disk is full
#define WRITE_NOMEMORY -1  // a row, or the writer's memory, could not be had
#define WRITE_NOHEADER -2  // the header could not be written
// A one-bit greyscale PNG of width x height from rows into stream. The
// header is flushed before the rows, so that a full disk shows there.
int WritePngImage(LNSTREAM* stream, int width, int height, BitRows* rows);
// The netpbm variant a name asks for: 5 (PGM) and 6 (PPM) by their
// extensions, else 4 (PBM).
int PnmVariantOf(LPCSTR name);
// A raw netpbm file of variant 4, 5 or 6 (the last two of black and white).
int WritePnmImage(LNSTREAM* stream, int variant, int width, int height, BitRows* rows);
// Tells the user why a writer's result is a failure, about the file name.
void WriteFailureMessage(int result, LPCSTR name);
// The rectangle of the picture written by write (one of the writers above)
// into a file beside fileName, put in place when all went well: 1, or 0
// with the message shown and the target as it was.
typedef int (*ROWWRITER)(LNSTREAM* stream, int width, int height, BitRows* rows);
int WritePictureFile(int left, int top, int width, int height, ROWWRITER write);

// How a reader's rows become black and white (ChooseConversion): as they
// are, or CVT_THRESHOLD, CVT_PATTERN, CVT_DIFFUSE (cvtbw.h) for greys; or
// nothing, when the user cancelled or the rows cannot be read.
#define CONVERT_NONE -1
#define CONVERT_CANCELLED -2
#define CONVERT_FAILED -3
