// The GDI objects behind the handles: bitmaps, pens, brushes, fonts and
// regions. Each lives in the system handle table under its kind, so the
// table's live counts show what a program holds.
#pragma once

#include <cstdint>
#include <memory>

#include "gdi.h"
#include "platform/handles.h"
#include "platform/surface.h"
#include "region.h"

namespace platform::gdi {

struct DC;

struct Object {
  explicit Object(Kind k) : kind(k) {}
  virtual ~Object() = default;
  Kind kind;
  WORD handle = 0;
  bool stock = false;
  int selections = 0;  // DCs (and their saved states) that hold it
};

struct BitmapObject : Object {
  BitmapObject() : Object(Kind::Bitmap) {}
  std::shared_ptr<Surface> surface;
  int bitsPixel = 1;  // 1, 24 or 32: what GetObject and the bits layout say
  DC* selectedIn = nullptr;
  POINT dimension{0, 0};  // SetBitmapDimension, tenths of a millimetre
  int WidthBytes() const;
};

struct PenObject : Object {
  PenObject() : Object(Kind::Pen) {}
  LOGPEN log{};
};

struct BrushObject : Object {
  BrushObject() : Object(Kind::Brush) {}
  LOGBRUSH log{};
  // BS_PATTERN: a copy of the bitmap's top-left 8 x 8 pixels.
  bool monoPattern = true;
  uint8_t monoBits[8] = {};     // 1 = white, most significant bit leftmost
  uint32_t colorBits[64] = {};  // 0x00RRGGBB
};

struct FontObject : Object {
  FontObject() : Object(Kind::Font) {}
  LOGFONT log{};
};

struct RegionObject : Object {
  RegionObject() : Object(Kind::Region) {}
  Region rgn;
};

// Enters a new object in the handle table; 0 (and the object freed) when
// the table is full.
WORD AddObject(Object* object);
// Names how GDI's objects (DCs and metafiles too) go at the system's end;
// every creation calls it.
void SetGdiReleasers();
template <class T>
T* GetObj(WORD h, Kind k) {
  return HandleGetAs<T>(h, k);
}
inline BitmapObject* GetBitmap(WORD h) { return GetObj<BitmapObject>(h, Kind::Bitmap); }
inline PenObject* GetPen(WORD h) { return GetObj<PenObject>(h, Kind::Pen); }
inline BrushObject* GetBrush(WORD h) { return GetObj<BrushObject>(h, Kind::Brush); }
inline FontObject* GetFont(WORD h) { return GetObj<FontObject>(h, Kind::Font); }
inline RegionObject* GetRegion(WORD h) { return GetObj<RegionObject>(h, Kind::Region); }
Object* GetAnyObject(WORD h);

// True when an injected fault refuses a creation of the kind (faults.cpp).
bool Refuse(Kind kind);

// The one 1 x 1 monochrome bitmap that every new memory DC holds.
HBITMAP DefaultBitmap();

// Surfaces always carry slack after the last row (see surface.h).
constexpr size_t kSurfaceSlack = 32;
void EnsureSlack(Surface& s);

// Colour conversions between COLORREF (0x00BBGGRR) and surface pixels
// (0x00RRGGBB).
inline uint32_t ToPixel(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
inline COLORREF ToColorRef(uint32_t p) {
  return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}
// Brightness 0..255 of a colour (weights 30/59/11).
inline int Brightness(COLORREF c) {
  return (30 * int(GetRValue(c)) + 59 * int(GetGValue(c)) + 11 * int(GetBValue(c))) / 100;
}
// White or black on a monochrome surface.
inline bool NearestIsWhite(COLORREF c) { return Brightness(c) >= 128; }

}  // namespace platform::gdi
