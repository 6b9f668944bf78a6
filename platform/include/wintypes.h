// Basic types of the Windows 3.0-style platform: integers, strings, handles,
// points, rectangles, messages and the small macros every program uses.
//
// Handles are 16-bit values, as on the original system, each kind in its own
// type so that an HWND cannot be passed where an HDC is expected. A handle
// converts implicitly to WORD (so it fits a word of lParam and prints as four
// hex digits) and to the generic HANDLE; the way back is an explicit cast.
#pragma once

#include <cstddef>
#include <cstdint>

#define FAR
#define NEAR
#define PASCAL
#define CALLBACK
#define WINAPI
#define EXPORT
#define VOID void

#ifndef TRUE
#define TRUE 1
#define FALSE 0
#endif

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef uint32_t DWORD;
typedef int32_t LONG;
typedef int BOOL;
typedef unsigned int UINT;
typedef char *PSTR, *NPSTR, *LPSTR;
typedef const char* LPCSTR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef int* LPINT;
typedef void* LPVOID;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef DWORD COLORREF;
typedef WORD ATOM;

// A 16-bit handle of one kind. Tag only distinguishes the kinds.
class HandleBase {
 public:
  constexpr HandleBase() noexcept = default;
  constexpr HandleBase(std::nullptr_t) noexcept {}
  constexpr explicit HandleBase(WORD v) noexcept : value_(v) {}
  constexpr operator WORD() const noexcept { return value_; }

 private:
  WORD value_ = 0;
};

typedef HandleBase HANDLE;  // the generic handle (memory, instances, modules)

template <class Tag>
class Handle16 {
 public:
  constexpr Handle16() noexcept = default;
  constexpr Handle16(std::nullptr_t) noexcept {}
  constexpr explicit Handle16(WORD v) noexcept : value_(v) {}
  constexpr operator WORD() const noexcept { return value_; }
  constexpr operator HANDLE() const noexcept { return HANDLE(value_); }

 private:
  WORD value_ = 0;
};

#define DECLARE_HANDLE16(name) \
  struct name##_tag;           \
  typedef Handle16<name##_tag> name

DECLARE_HANDLE16(HWND);
DECLARE_HANDLE16(HDC);
DECLARE_HANDLE16(HBITMAP);
DECLARE_HANDLE16(HBRUSH);
DECLARE_HANDLE16(HPEN);
DECLARE_HANDLE16(HFONT);
DECLARE_HANDLE16(HRGN);
DECLARE_HANDLE16(HPALETTE);
DECLARE_HANDLE16(HMENU);
DECLARE_HANDLE16(HCURSOR);
DECLARE_HANDLE16(HICON);
DECLARE_HANDLE16(HACCEL);
DECLARE_HANDLE16(HTASK);
DECLARE_HANDLE16(HMETAFILE);

// Kinds that Windows 3.0 itself wrote as plain HANDLE.
typedef HANDLE HINSTANCE;
typedef HANDLE HMODULE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HRSRC;
typedef HANDLE HGDIOBJ;  // any GDI object: pens, brushes, fonts, bitmaps, regions

typedef int HFILE;
#define HFILE_ERROR (-1)

typedef struct tagPOINT {
  int x;
  int y;
} POINT, *PPOINT, *NPPOINT, *LPPOINT;

typedef struct tagRECT {
  int left;
  int top;
  int right;
  int bottom;
} RECT, *PRECT, *NPRECT, *LPRECT;
typedef const RECT* LPCRECT;

#define MAKELONG(lo, hi) ((LONG)(((WORD)(lo)) | (((DWORD)((WORD)(hi))) << 16)))
#define MAKELPARAM(lo, hi) ((LPARAM)MAKELONG(lo, hi))
#define MAKEWORD(lo, hi) ((WORD)(((BYTE)(lo)) | (((WORD)((BYTE)(hi))) << 8)))
#define LOWORD(l) ((WORD)((DWORD)(l)))
#define HIWORD(l) ((WORD)(((DWORD)(l)) >> 16))
#define LOBYTE(w) ((BYTE)(w))
#define HIBYTE(w) ((BYTE)(((WORD)(w)) >> 8))

// A mouse point packed in lParam: two signed 16-bit values.
inline POINT MAKEPOINT(LPARAM l) {
  POINT pt;
  pt.x = (short)LOWORD(l);
  pt.y = (short)HIWORD(l);
  return pt;
}

#define RGB(r, g, b) \
  ((COLORREF)(((BYTE)(r)) | (((WORD)((BYTE)(g))) << 8) | (((DWORD)((BYTE)(b))) << 16)))
#define GetRValue(c) ((BYTE)(c))
#define GetGValue(c) ((BYTE)(((WORD)(c)) >> 8))
#define GetBValue(c) ((BYTE)((c) >> 16))

typedef struct tagMSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
} MSG, *LPMSG;

// Procedure types. MakeProcInstance gives back its argument, typed.
typedef void (*FARPROC)();
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef BOOL (*DLGPROC)(HWND, UINT, WPARAM, LPARAM);

template <class Proc>
inline Proc MakeProcInstance(Proc proc, HANDLE) {
  return proc;
}
template <class Proc>
inline void FreeProcInstance(Proc) {}
