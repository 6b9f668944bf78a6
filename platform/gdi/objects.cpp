// Object lifetime: creation of pens, brushes and bitmaps, the stock
// objects, DeleteObject, GetObject and the bits of bitmaps.
#include "objects.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <new>

#include "dc.h"
#include "dither.h"
#include "font.h"
#include "kernel/system_end.h"
#include "metafile.h"

namespace platform::gdi {

// Row length as programs see it, not the surface's stride. A mono row 17 pixels wide takes 4
// bytes, a 24-bit row 5 wide takes 16 (15 rounded up to a word), and 32-bit rows need no padding.
int BitmapObject::WidthBytes() const {
  int w = surface->width;
  switch (bitsPixel) {
    case 1: return ((w + 15) / 16) * 2;
    case 24: return (w * 3 + 1) & ~1;
    default: return w * 4;
  }
}

void SetGdiReleasers() {
  static const bool set = [] {
    for (Kind k : {Kind::Bitmap, Kind::Brush, Kind::Pen, Kind::Font, Kind::Region})
      SetReleaser(k, [](void* o) { delete static_cast<Object*>(o); });
    SetReleaser(Kind::DC, [](void* o) {
      DC* dc = static_cast<DC*>(o);
      delete dc->meta;
      delete dc;
    });
    SetReleaser(Kind::MetaFile, [](void* o) { delete static_cast<MetaFileObject*>(o); });
    return true;
  }();
  (void)set;
}

WORD AddObject(Object* object) {
  SetGdiReleasers();
  WORD h = HandleAlloc(object->kind, object);
  if (!h) {
    delete object;
    return 0;
  }
  object->handle = h;
  return h;
}

Object* GetAnyObject(WORD h) {
  Kind k = HandleKind(h);
  switch (k) {
    case Kind::Bitmap:
    case Kind::Pen:
    case Kind::Brush:
    case Kind::Font:
    case Kind::Region: return static_cast<Object*>(HandleGet(h, k));
    default: return nullptr;
  }
}

// Only ever grows the buffer; existing pixels stay and the added bytes are zero.
void EnsureSlack(Surface& s) {
  size_t need = size_t(s.stride) * size_t(s.height) + kSurfaceSlack;
  if (s.bits.size() < need) s.bits.resize(need);
}

namespace {

// Sides must lie in 1 to 32767. Depths of 24 and 32 both get a 32-bit surface, and bitsPixel
// remembers the depth that callers are told about.
HBITMAP NewBitmap(int w, int h, int bits) {
  if (w <= 0 || h <= 0 || w > 0x7FFF || h > 0x7FFF) return HBITMAP();
  auto* b = new BitmapObject;
  b->bitsPixel = bits;
  try {
    b->surface = CreateSurface(w, h, bits == 1 ? 1 : 32);
  } catch (const std::bad_alloc&) {
    delete b;  // no memory for the bits: the call fails
    return HBITMAP();
  }
  if (bits == 1) std::fill(b->surface->bits.begin(), b->surface->bits.end(), 0);
  return HBITMAP(AddObject(b));
}

// Stock objects live as long as the system.
struct Stock {
  // One handle per stock index; 0 means not created or an index without an object.
  std::array<WORD, 17> objects{};
  WORD defaultBitmap = 0;
};
// Built on the first call, so it does not depend on the order in which globals are initialised.
Stock& stock() {
  static Stock s;
  return s;
}

// Builds one stock object and enters it in the handle table. It does not ask Refuse, so injected
// faults don't stop stock objects. Two of the 17 indices have no case and give 0.
WORD MakeStock(int index) {
  Object* o = nullptr;
  auto brush = [](UINT style, COLORREF c) {
    auto* b = new BrushObject;
    b->log.lbStyle = WORD(style);
    b->log.lbColor = c;
    return b;
  };
  auto pen = [](UINT style, COLORREF c) {
    auto* p = new PenObject;
    p->log.lopnStyle = WORD(style);
    p->log.lopnWidth = POINT{1, 0};
    p->log.lopnColor = c;
    return p;
  };
  switch (index) {
    case WHITE_BRUSH: o = brush(BS_SOLID, RGB(255, 255, 255)); break;
    case LTGRAY_BRUSH: o = brush(BS_SOLID, RGB(192, 192, 192)); break;
    case GRAY_BRUSH: o = brush(BS_SOLID, RGB(128, 128, 128)); break;
    case DKGRAY_BRUSH: o = brush(BS_SOLID, RGB(64, 64, 64)); break;
    case BLACK_BRUSH: o = brush(BS_SOLID, RGB(0, 0, 0)); break;
    case NULL_BRUSH: o = brush(BS_NULL, 0); break;
    case WHITE_PEN: o = pen(PS_SOLID, RGB(255, 255, 255)); break;
    case BLACK_PEN: o = pen(PS_SOLID, RGB(0, 0, 0)); break;
    case NULL_PEN: o = pen(PS_NULL, 0); break;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT: {
      auto* f = new FontObject;
      f->log = StockFontLog(index);
      o = f;
      break;
    }
    default: return 0;
  }
  // The mark makes DeleteObject report success without freeing the object.
  o->stock = true;
  return AddObject(o);
}

}  // namespace

// Made on first use and shared from then on. The stock mark keeps one program's DeleteObject from
// taking it away from every other memory DC.
HBITMAP DefaultBitmap() {
  Stock& s = stock();
  if (!s.defaultBitmap) {
    s.defaultBitmap = NewBitmap(1, 1, 1);
    if (auto* b = GetBitmap(s.defaultBitmap)) b->stock = true;
  }
  return HBITMAP(s.defaultBitmap);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HGDIOBJ GetStockObject(int nIndex) {
  if (nIndex < 0 || nIndex >= 17) return HGDIOBJ();
  Stock& s = stock();
  // The stock objects come into being together, on first use, so that
  // counts of live objects taken after that stay steady.
  if (!s.objects[WHITE_BRUSH]) {
    for (int i = 0; i < 17; ++i) s.objects[size_t(i)] = MakeStock(i);
    DefaultBitmap();
  }
  return HGDIOBJ(s.objects[size_t(nIndex)]);
}

// Refuses while a DC or a saved state still holds the object, since those would be left with a
// dead handle. The caller has to select something else first.
BOOL DeleteObject(HGDIOBJ hObject) {
  Object* o = GetAnyObject(hObject);
  if (!o) return FALSE;
  if (o->stock) return TRUE;  // stock objects stay; deleting them does no harm
  if (o->selections > 0) return FALSE;
  // The handle is released before the memory, so it never refers to a freed object.
  HandleFree(o->handle);
  delete o;
  return TRUE;
}

// Copies at most nCount bytes of the record and returns how many were copied, so a short buffer
// gets a truncated record. Regions have no record and give 0.
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject) {
  Object* o = GetAnyObject(hObject);
  if (!o || nCount <= 0 || !lpObject) return 0;
  auto copy = [&](const void* rec, size_t size) {
    size_t n = std::min(size, size_t(nCount));
    std::memcpy(lpObject, rec, n);
    return int(n);
  };
  switch (o->kind) {
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      BITMAP bm{};
      bm.bmType = 0;
      bm.bmWidth = b->surface->width;
      bm.bmHeight = b->surface->height;
      bm.bmWidthBytes = b->WidthBytes();
      bm.bmPlanes = 1;
      bm.bmBitsPixel = BYTE(b->bitsPixel);
      // The pixels are not exposed by pointer; GetBitmapBits copies them out.
      bm.bmBits = nullptr;
      return copy(&bm, sizeof bm);
    }
    case Kind::Pen: return copy(&static_cast<PenObject*>(o)->log, sizeof(LOGPEN));
    case Kind::Brush: return copy(&static_cast<BrushObject*>(o)->log, sizeof(LOGBRUSH));
    case Kind::Font: return copy(&static_cast<FontObject*>(o)->log, sizeof(LOGFONT));
    default: return 0;
  }
}

BOOL UnrealizeObject(HGDIOBJ hObject) {
  // Brushes are realised afresh (with the DC's current brush origin) each
  // time they are used, so there is nothing to undo; the call succeeds for
  // any brush so that programs may follow the classic sequence.
  return GetBrush(hObject) != nullptr;
}

// --- Bitmaps ------------------------------------------------------------------

HBITMAP CreateBitmap(int nWidth, int nHeight, BYTE nPlanes, BYTE nBitCount, const void* lpBits) {
  // With planes held to 1, this is just the bit count: 1, 24 or 32.
  int bits = int(nPlanes) * int(nBitCount);
  if (nPlanes != 1 || (bits != 1 && bits != 24 && bits != 32)) return HBITMAP();
  if (Refuse(Kind::Bitmap)) return HBITMAP();
  HBITMAP h = NewBitmap(nWidth, nHeight, bits);
  if (h && lpBits) {
    BitmapObject* b = GetBitmap(h);
    // The caller's buffer must hold every row at its padded length: 10 x 4 mono pixels need 2 * 4
    // = 8 bytes.
    SetBitmapBits(h, DWORD(b->WidthBytes()) * DWORD(nHeight), lpBits);
  }
  return h;
}

HBITMAP CreateBitmapIndirect(const BITMAP* lpBitmap) {
  if (!lpBitmap) return HBITMAP();
  return CreateBitmap(lpBitmap->bmWidth, lpBitmap->bmHeight, lpBitmap->bmPlanes,
                      lpBitmap->bmBitsPixel, lpBitmap->bmBits);
}

// Chooses mono or 24-bit from the DC, whatever the exact colour depth of the device.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || Refuse(Kind::Bitmap)) return HBITMAP();
  bool mono;
  // A memory DC follows the bitmap selected into it. A new one holds the 1 x 1 default, so asking
  // it for a compatible bitmap gives a monochrome one.
  if (dc->kind == DCKind::Memory) {
    BitmapObject* cur = GetBitmap(dc->st.bitmap);
    mono = !cur || cur->bitsPixel == 1;
  } else if (dc->device) {
    mono = dc->device->Caps(BITSPIXEL) * dc->device->Caps(PLANES) == 1;
  } else {
    mono = dc->surface ? dc->surface->bitsPerPixel == 1 : false;
  }
  // A zero size gives the 1 x 1 monochrome bitmap, as on the original.
  if (nWidth == 0 || nHeight == 0) return NewBitmap(1, 1, 1);
  return NewBitmap(nWidth, nHeight, mono ? 1 : 24);
}

HBITMAP CreateDiscardableBitmap(HDC hdc, int nWidth, int nHeight) {
  return CreateCompatibleBitmap(hdc, nWidth, nHeight);
}

// Copies out the packed rows, at most dwCount bytes, and returns the number copied. A count beyond
// the bitmap is cut to its size.
LONG GetBitmapBits(HBITMAP hBitmap, LONG dwCount, LPVOID lpBits) {
  BitmapObject* b = GetBitmap(hBitmap);
  if (!b || dwCount <= 0 || !lpBits) return 0;
  Surface& s = *b->surface;
  const long wb = b->WidthBytes();
  const long total = wb * s.height;
  const long n = std::min<long>(dwCount, total);
  auto* out = static_cast<uint8_t*>(lpBits);
  if (b->bitsPixel != 24) {
    std::memcpy(out, s.bits.data(), size_t(n));  // same layout as the surface
    return LONG(n);
  }
  for (long i = 0; i < n; ++i) {
    // Finds row, byte in the row and pixel for each output byte. At width 5 a row is 16 bytes, so
    // byte 20 is row 1, offset 4, pixel 1, green.
    long y = i / wb, off = i % wb, x = off / 3;
    uint8_t v = 0;
    // Past the last pixel comes the padding byte, which reads as 0: offset 15 at width 5 would be
    // pixel 5.
    if (x < s.width) {
      uint32_t p = s.Row32(int(y))[x];
      v = uint8_t(p >> (8 * (off % 3)));  // blue, green, red
    }
    out[i] = v;
  }
  return LONG(n);
}

// The reverse of GetBitmapBits, with the same row layout and clamping. Bytes beyond dwCount keep
// their old pixels.
LONG SetBitmapBits(HBITMAP hBitmap, DWORD dwCount, const void* lpBits) {
  BitmapObject* b = GetBitmap(hBitmap);
  if (!b || !lpBits) return 0;
  Surface& s = *b->surface;
  const long wb = b->WidthBytes();
  const long total = wb * s.height;
  const long n = std::min<long>(long(dwCount), total);
  const auto* in = static_cast<const uint8_t*>(lpBits);
  if (b->bitsPixel == 1) {
    std::memcpy(s.bits.data(), in, size_t(n));
  } else if (b->bitsPixel == 32) {
    std::memcpy(s.bits.data(), in, size_t(n));
    // Surface pixels are 0x00RRGGBB, so the caller's fourth byte of each pixel is cleared.
    for (long i = 3; i < n; i += 4) s.bits[size_t(i)] = 0;
  } else {
    for (long i = 0; i < n; ++i) {
      long y = i / wb, off = i % wb, x = off / 3;
      // Padding bytes in the input belong to no pixel and are skipped.
      if (x >= s.width) continue;
      uint32_t& p = s.Row32(int(y))[x];
      int sh = 8 * int(off % 3);
      // Replaces one colour byte and keeps the others, so a count that ends inside a pixel changes
      // only the bytes supplied.
      p = (p & ~(0xFFu << sh)) | (uint32_t(in[i]) << sh);
    }
  }
  // The pixels were changed directly, so the surface has to be told.
  s.MarkAllDirty();
  return LONG(n);
}

// Stores a size for the program's own use; the pixels are unaffected. Returns the old one with x
// in the low word, and 0 for a bad handle, which looks the same as a size never set.
DWORD SetBitmapDimension(HBITMAP hBitmap, int x, int y) {
  BitmapObject* b = GetBitmap(hBitmap);
  if (!b) return 0;
  DWORD old = DWORD(MAKELONG(b->dimension.x, b->dimension.y));
  b->dimension = POINT{x, y};
  return old;
}

DWORD GetBitmapDimension(HBITMAP hBitmap) {
  BitmapObject* b = GetBitmap(hBitmap);
  return b ? DWORD(MAKELONG(b->dimension.x, b->dimension.y)) : 0;
}

// --- Pens and brushes ---------------------------------------------------------

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor) {
  if (nPenStyle < PS_SOLID || nPenStyle > PS_INSIDEFRAME || Refuse(Kind::Pen)) return HPEN();
  auto* p = new PenObject;
  p->log.lopnStyle = WORD(nPenStyle);
  // Negative widths become 0, and the unused y is always 0.
  p->log.lopnWidth = POINT{std::max(nWidth, 0), 0};
  // Keeps the three colour bytes and drops any flag in the top byte.
  p->log.lopnColor = crColor & 0x00FFFFFF;
  return HPEN(AddObject(p));
}

HPEN CreatePenIndirect(const LOGPEN* lpLogPen) {
  if (!lpLogPen) return HPEN();
  return CreatePen(lpLogPen->lopnStyle, lpLogPen->lopnWidth.x, lpLogPen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF crColor) {
  if (Refuse(Kind::Brush)) return HBRUSH();
  auto* b = new BrushObject;
  b->log.lbStyle = BS_SOLID;
  b->log.lbColor = crColor & 0x00FFFFFF;
  return HBRUSH(AddObject(b));
}

HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor) {
  if (nIndex < HS_HORIZONTAL || nIndex > HS_DIAGCROSS || Refuse(Kind::Brush)) return HBRUSH();
  auto* b = new BrushObject;
  b->log.lbStyle = BS_HATCHED;
  b->log.lbColor = crColor & 0x00FFFFFF;
  b->log.lbHatch = nIndex;
  return HBRUSH(AddObject(b));
}

// Copies the pixels into the brush, so the bitmap may be changed or deleted afterwards without
// affecting it.
HBRUSH CreatePatternBrush(HBITMAP hBitmap) {
  BitmapObject* bm = GetBitmap(hBitmap);
  if (!bm || Refuse(Kind::Brush)) return HBRUSH();
  auto* b = new BrushObject;
  b->log.lbStyle = BS_PATTERN;
  // Keeps the bitmap's handle in the record, where CreateBrushIndirect looks for it when given a
  // BS_PATTERN brush.
  b->log.lbHatch = int(WORD(hBitmap));
  Surface& s = *bm->surface;
  // Bitmaps smaller than 8 x 8 repeat.
  if (bm->bitsPixel == 1) {
    b->monoPattern = true;
    for (int y = 0; y < 8; ++y) {
      const uint8_t* row = s.Row1(y % s.height);
      uint8_t v = 0;
      for (int x = 0; x < 8; ++x) {
        // Wraps round narrow bitmaps. A row of three pixels 1, 0, 1 repeats as 1, 0, 1, 1, 0, 1,
        // 1, 0, which is 0xB6.
        int sx = x % s.width;
        // Shifting left puts the first pixel in the highest bit after eight steps, the order
        // monoBits uses.
        v = uint8_t((v << 1) | ((row[sx >> 3] >> (7 - (sx & 7))) & 1));
      }
      b->monoBits[y] = v;
    }
  } else {
    b->monoPattern = false;
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) b->colorBits[y * 8 + x] = s.Row32(y % s.height)[x % s.width];
  }
  return HBRUSH(AddObject(b));
}

// Passes each style to its own creator, which does the checks; an unknown style gives a null
// handle.
HBRUSH CreateBrushIndirect(const LOGBRUSH* lpLogBrush) {
  if (!lpLogBrush) return HBRUSH();
  switch (lpLogBrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(lpLogBrush->lbColor);
    case BS_HATCHED: return CreateHatchBrush(lpLogBrush->lbHatch, lpLogBrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(HBITMAP(WORD(lpLogBrush->lbHatch)));
    case BS_NULL: {
      // The null brush has no creator of its own, so the fault check is made here.
      if (Refuse(Kind::Brush)) return HBRUSH();
      auto* b = new BrushObject;
      b->log.lbStyle = BS_NULL;
      return HBRUSH(AddObject(b));
    }
    default: return HBRUSH();
  }
}
