// Guards for what an operation holds: a display context, a GDI object or
// its selection, a global block or its lock, a file, the file strip. Each
// releases what it holds when it goes out of scope, so that every early
// return of a loader, saver or tool leaves nothing behind without cleanup
// written out on each path (the pattern of WaitCursor in app.h).
//
// Declare them in the order the things are made: they are released in the
// opposite order, so a selection goes before its object and its DC. A
// guard is tested like the handle it holds (zero or HFILE_ERROR: nothing
// held, nothing to release). Release() hands the thing over to the caller,
// who then answers for it.
#pragma once

#include "windows.h"
#include "store/store.h"

// --- Display contexts ---------------------------------------------------------------

// A window's DC (GetDC), released with ReleaseDC.
class WindowDC {
 public:
  explicit WindowDC(HWND hwnd) : hwnd_(hwnd), hdc_(GetDC(hwnd)) {}
  ~WindowDC() {
    if (hdc_) ReleaseDC(hwnd_, hdc_);
  }
  WindowDC(const WindowDC&) = delete;
  WindowDC& operator=(const WindowDC&) = delete;
  operator HDC() const { return hdc_; }
  explicit operator bool() const { return WORD(hdc_) != 0; }

 private:
  HWND hwnd_;
  HDC hdc_;
};

// A memory DC (CreateCompatibleDC), deleted with DeleteDC.
class MemoryDC {
 public:
  explicit MemoryDC(HDC compatible) : hdc_(CreateCompatibleDC(compatible)) {}
  ~MemoryDC() {
    if (hdc_) DeleteDC(hdc_);
  }
  MemoryDC(const MemoryDC&) = delete;
  MemoryDC& operator=(const MemoryDC&) = delete;
  operator HDC() const { return hdc_; }
  explicit operator bool() const { return WORD(hdc_) != 0; }
  HDC Release() {
    HDC h = hdc_;
    hdc_ = HDC();
    return h;
  }

 private:
  HDC hdc_;
};

// --- GDI objects ----------------------------------------------------------------------

// A bitmap, brush, pen, font or region the operation made, deleted with
// DeleteObject (never a stock object).
template <class H>
class GdiObject {
 public:
  explicit GdiObject(H h = H()) : h_(h) {}
  ~GdiObject() {
    if (h_) DeleteObject(h_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  operator H() const { return h_; }
  explicit operator bool() const { return WORD(h_) != 0; }
  // Deletes what it held and takes h.
  void Reset(H h = H()) {
    if (h_) DeleteObject(h_);
    h_ = h;
  }
  H Release() {
    H h = h_;
    h_ = H();
    return h;
  }

 private:
  H h_;
};

// An object selected into a DC for a while: what was selected before comes
// back at the end. (Regions are no selection: SelectClipRgn copies them.)
template <class H>
class Selection {
 public:
  Selection(HDC hdc, H h) : hdc_(hdc), old_(hdc && h ? SelectObject(hdc, h) : H()) {}
  ~Selection() {
    if (old_) SelectObject(hdc_, old_);
  }
  Selection(const Selection&) = delete;
  Selection& operator=(const Selection&) = delete;
  explicit operator bool() const { return bool(old_); }  // false: not selected

 private:
  HDC hdc_;
  H old_;
};

// --- Global memory --------------------------------------------------------------------

// A global block made for the length of an operation and locked at once;
// unlocked and freed at the end.
class GlobalBlock {
 public:
  GlobalBlock(WORD flags, DWORD bytes)
      : h_(GlobalAlloc(flags, bytes)), p_(h_ ? GlobalLock(h_) : nullptr) {}
  ~GlobalBlock() { Free(); }
  GlobalBlock(const GlobalBlock&) = delete;
  GlobalBlock& operator=(const GlobalBlock&) = delete;
  explicit operator bool() const { return p_ != nullptr; }  // made and locked
  BYTE* bytes() const { return reinterpret_cast<BYTE*>(p_); }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }
  HANDLE handle() const { return h_; }
  // Releases it now (before what follows in the operation).
  void Free() {
    if (p_) GlobalUnlock(h_);
    if (h_) GlobalFree(h_);
    h_ = HANDLE();
    p_ = nullptr;
  }

 private:
  HANDLE h_;
  LPSTR p_;
};

// A lock on a block that someone else owns, unlocked at the end.
class GlobalLocked {
 public:
  explicit GlobalLocked(HANDLE h) : h_(h), p_(h ? GlobalLock(h) : nullptr) {}
  ~GlobalLocked() {
    if (p_) GlobalUnlock(h_);
  }
  GlobalLocked(const GlobalLocked&) = delete;
  GlobalLocked& operator=(const GlobalLocked&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  BYTE* bytes() const { return reinterpret_cast<BYTE*>(p_); }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }

 private:
  HANDLE h_;
  LPSTR p_;
};

// A lock on a local block, unlocked at the end.
class LocalLocked {
 public:
  explicit LocalLocked(HANDLE h) : h_(h), p_(h ? LocalLock(h) : nullptr) {}
  ~LocalLocked() {
    if (p_) LocalUnlock(h_);
  }
  LocalLocked(const LocalLocked&) = delete;
  LocalLocked& operator=(const LocalLocked&) = delete;
  explicit operator bool() const { return p_ != nullptr; }
  template <class T>
  T* as() const {
    return reinterpret_cast<T*>(p_);
  }

 private:
  HANDLE h_;
  LPSTR p_;
};

// --- Files ------------------------------------------------------------------------------

// A DOS file handle (OpenFile, _lopen, _lcreat), closed at the end.
class DosFile {
 public:
  explicit DosFile(HFILE h = HFILE_ERROR) : h_(h) {}
  ~DosFile() {
    if (h_ != HFILE_ERROR) _lclose(h_);
  }
  DosFile(const DosFile&) = delete;
  DosFile& operator=(const DosFile&) = delete;
  operator HFILE() const { return h_; }
  explicit operator bool() const { return h_ != HFILE_ERROR; }
  // Closes it now: 0, or HFILE_ERROR when the close failed (or nothing was open).
  HFILE Close() {
    HFILE h = h_;
    h_ = HFILE_ERROR;
    return h == HFILE_ERROR ? HFILE_ERROR : _lclose(h);
  }
  HFILE Release() {
    HFILE h = h_;
    h_ = HFILE_ERROR;
    return h;
  }

 private:
  HFILE h_;
};

// The file strip of the readers and writers (AllocTemp: fileBitmap, fileDC,
// fileBuff), released with FreeTemp. There is one strip: a second guard
// replaces the first one's.
class FileStrip {
 public:
  FileStrip(int width, int height, int planes, int bits)
      : made_(AllocTemp(width, height, planes, bits) != 0) {}
  ~FileStrip() {
    if (made_) FreeTemp();
  }
  FileStrip(const FileStrip&) = delete;
  FileStrip& operator=(const FileStrip&) = delete;
  explicit operator bool() const { return made_; }
  // Releases it now (before what follows in the operation).
  void Free() {
    if (made_) FreeTemp();
    made_ = false;
  }

 private:
  bool made_;
};
