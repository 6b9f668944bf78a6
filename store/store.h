// The picture store and the paint window.
//
// The picture lives in horizontal bands of at most 16 KB, each a block of
// KLVLIB; the band table is one more block. Rows move between the bands and
// a device context only through PageIn and PageOut. The paint window's client
// area is the working copy of the visible part: tools paint into it, UpdatImg
// writes it back into the bands, UndoImg repaints it from them.
//
// The variables behind all this (imageWid, imageView, CursorStat, ...) are in
// windata.h, section "Picture store and paint window".
#pragma once

#include "windows.h"
#include "klvlib.h"
#include "windata.h"

// --- ALLOCIMG ----------------------------------------------------------------

// A new picture of width x height pixels replacing the current one; planes
// and bits 0 take the screen's. With clear set it is filled with the
// background pattern, else its rows are undefined until written. 1 or 0.
int AllocImg(int width, int height, int planes, int bits, int clear);
// The one-row (or few-row) strip of the file readers and writers: fileBitmap
// selected into fileDC, and the zero-filled local buffer fileBuff. 1 or 0.
int AllocTemp(int width, int height, int planes, int bits);
// Adopts the band store that the scanner program built for our client. hData
// is the hand-over block: at byte 4 the virtual handle of the geometry
// record, at byte 6 that of the band table. Both it and the record are freed.
// *kept (when given) tells whether the picture we had is still the one
// shown: a store of another layout, or a block that could not be read, is
// refused without touching it.
int ProcessDDEScan(HANDLE hData, BOOL* kept = NULL);
// Takes the geometry of an adopted store from a scanner record (seven words:
// width, height, bands, rows per band, planes, bytes per row, bits per pixel).
int AllocScan(const WORD FAR* record);

// Scanner geometry record, word indexes.
#define SCAN_WIDTH 0
#define SCAN_HEIGHT 1
#define SCAN_BANDS 2
#define SCAN_BANDHGT 3
#define SCAN_PLANES 4
#define SCAN_BYTEWID 5
#define SCAN_PIXELS 6
#define SCAN_WORDS 7

// --- FREEIMG -----------------------------------------------------------------

void FreeImg();   // releases the picture, its bands and imageDC
void FreeTemp();  // releases the file strip

// --- CLEARIMG ----------------------------------------------------------------

// Fills the whole picture with the background pattern. 1 or 0.
int ClearImg();

// --- PAGEIN, PAGEOUT, BANDCOPY -------------------------------------------------

// Copies the picture rectangle at (sx, sy) to hdc at (x, y) with rop.
int PageIn(HDC hdc, int x, int y, int w, int h, int sx, int sy, DWORD rop);
// Copies the rectangle of hdcSrc at (sx, sy) into the picture at (x, y).
int PageOut(int x, int y, int w, int h, HDC hdcSrc, int sx, int sy);
// What both do: the w x h rectangle of the picture at (px, py) and that of
// hdc at (dx, dy), copied with rop from the picture to hdc or, with toBands,
// from hdc into the picture. 1, or 0 when a row lies outside the bands or a
// block cannot be had (the rows before it are copied).
int BandCopy(HDC hdc, int dx, int dy, int w, int h, int px, int py, DWORD rop, BOOL toBands);
// Releases what the copies keep for the picture: the bitmap they go through
// and the bands' handles (FreeImg, before imageDC goes).
void FreeBandCopy();

// --- VIRTMEM: the library, for our client --------------------------------------

int VirtualInit(HANDLE hInstance);  // 1 once registered
void VirtualExit();
VHANDLE VirtualAlloc(WORD flags, DWORD size);
void VirtualFree(VHANDLE handle);
LPSTR VirtualLock(VHANDLE handle);
void VirtualUnlock(VHANDLE handle);
void VirtualDirty(VHANDLE handle, WORD flag);
void VirtualDiscard(VHANDLE handle);
DWORD VirtualCompact(DWORD size);   // always 0
DWORD VirtualSize(VHANDLE handle);  // the block's size, 0 for a bad handle

// A lock on a block of the library for the length of an operation,
// unlocked at the end (the pattern of the guards in app/guards.h).
class VirtualLocked {
 public:
  explicit VirtualLocked(VHANDLE h) : h_(h), p_(VirtualLock(h)) {}
  ~VirtualLocked() {
    if (p_) VirtualUnlock(h_);
  }
  VirtualLocked(const VirtualLocked&) = delete;
  VirtualLocked& operator=(const VirtualLocked&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  LPSTR bytes() const { return p_; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }

 private:
  VHANDLE h_;
  LPSTR p_;
};

// --- PAINTWP -------------------------------------------------------------------

LRESULT PaintWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Makes dp the current draw procedure for a while; theTool stays.
void SetNewproc(DRAWPROC dp);

// --- CALCVIEW, SCROLIMG ----------------------------------------------------------

void CalcView();
// message is WM_HSCROLL or WM_VSCROLL, code and position as they came.
void ScrolImg(HWND hwnd, UINT message, int code, int position, int hiword);

// --- UPDATIMG, UNDOIMG -------------------------------------------------------------

// Both give 0 when the bands could not be reached (memory and swap space
// exhausted): the user has been told, and the view stays marked changed, so
// that nothing on the screen is taken for stored. 1 otherwise.
// Rows of the view that the bands hold: a window taller than the picture
// shows rows below its last band, which have no place to go.
int ViewRowsInBands();
int UpdatImg();  // view -> store, when updateFlag is set
int UndoImg();   // store -> view, when updateFlag is set

// --- XORCSR, HIDECSR: tool outlines ----------------------------------------------

// Outline figures by shape number: 0-5 the brush shapes (point at their top
// left), 6 cross, 7 eraser box, 8 colour eraser, 11 zoom frame, 12 local
// undo eraser (centred on the point).
#define XS_CROSS 6
#define XS_ERASER 7
#define XS_COLERASE 8
#define XS_ZOOMFRAME 11
#define XS_LCUNDO 12

void XorCsr(HDC hdc, int x, int y, int shape);
void HideCsr(HDC hdc, HWND hwnd, int shape);
// 1 when the outline of a cursor index fits into a system cursor.
int SizeCsr(int index, int brush);
// Draws the outline of a cursor index at (x, y); 0 when it has none.
int DrawlnCsr(HDC hdc, int x, int y, int index, int brush);

// --- POLYTO, STRBLTIN ----------------------------------------------------------------

// The hexagon swept by a w x h box from p1 to p2 (in polyPts[0..5]).
BOOL PolyTo(HDC hdc, POINT p1, POINT p2, int w, int h);
// The picture rectangle (sx, sy, sw, sh), scaled vertically by f, into the
// column (dx, dw) of hdc starting at dy, one band at a time. 1 or 0.
int StrBltIn(HDC hdc, int dx, int dy, int dw, int dhmax, int sx, int sy, int sw, int sh, int oy,
             double f);

// --- INDOS: the current drive and directory ----------------------------------------

// Makes a path's drive (when it names one) and then the path the current
// ones; a failure is ignored (the file dialog starts wherever it is).
void changeDiskDir(LPCSTR path);
// The current directory into buffer (size bytes), or "" when it cannot be
// had.
void CurrentDir(LPSTR buffer, int size);

// --- QUTIL: names ---------------------------------------------------------------------

// Whether a name ends in tail and has more before it: exactly, or in
// either case.
int EndsWith(LPCSTR name, LPCSTR tail);
int EndsWithNoCase(LPCSTR name, LPCSTR tail);
