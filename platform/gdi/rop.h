// The raster operation engine: the 256 ternary operations of pattern (P),
// source (S) and destination (D), applied to packed monochrome rows a
// machine word at a time (mono_rop.h) and to colour rows a pixel at a time.
#pragma once

#include <cstdint>

#include "platform/surface.h"
#include "wintypes.h"

namespace platform::gdi {

// A brush realised for one surface format.
struct Pattern {
  bool null = false;
  uint8_t mono[8] = {};     // rows for monochrome surfaces, 1 = white
  uint32_t color[64] = {};  // 8 x 8 pixels for colour surfaces
  bool masked = false;      // transparent hatch: only mask bits are painted
  uint8_t mask[8] = {};
  static Pattern Solid(bool white);
  static Pattern SolidColor(uint32_t pixel);
};

// One source row in the destination's format: element (bit or pixel)
// X + delta belongs to destination column X.
struct SourceRow {
  const uint8_t* bits = nullptr;
  long delta = 0;
};
class RowSource {
 public:
  virtual ~RowSource() = default;
  virtual SourceRow Row(int y) = 0;  // y: destination surface row
  // True when the rows lie evenly in memory, stride bytes apart, with the
  // same delta: the rows of a surface.
  virtual bool Strided(long* stride) {
    (void)stride;
    return false;
  }
};

// The truth table byte of a ternary raster operation code.
inline uint8_t RopIndex(DWORD rop) { return uint8_t(rop >> 16); }
// The ternary table of a binary (pen) drawing mode R2_BLACK..R2_WHITE.
uint8_t Rop2ToRop3(int rop2);
// Whether the table differs between source (pattern) bits 0 and 1.
inline bool RopUsesSource(uint8_t rop3) { return ((rop3 >> 2) ^ rop3) & 0x33; }
inline bool RopUsesPattern(uint8_t rop3) { return ((rop3 >> 4) ^ rop3) & 0x0F; }

// Applies the operation to the rectangle r of the surface (surface
// coordinates, already clipped). The pattern pixel of surface point (X, Y)
// is ((X + patX) mod 8, (Y + patY) mod 8). rows is required when the
// operation reads the source.
void RopRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY, uint8_t rop3,
             RowSource* rows);

// The same between monochrome surfaces, straight from the source's rows:
// source pixel (X + delta, Y + dy) belongs to destination point (X, Y).
// For an operation that reads the source.
void MonoSurfaceRect(Surface& dst, const RECT& r, const Pattern& pat, int patX, int patY,
                     uint8_t rop3, const Surface& src, int dy, long delta);

// Pixel conversions between formats, for one row.
// Monochrome to colour: 0 -> zero, 1 -> one, eight pixels per source byte
// from a table made once per blit.
class MonoToColor {
 public:
  MonoToColor(uint32_t zero, uint32_t one);
  // n pixels from bit position bit0 of src into out[0..n).
  void Row(const uint8_t* src, long bit0, int n, uint32_t* out) const;

 private:
  // Made at the first row that needs it (none does where the processor's
  // words convert whole bytes).
  mutable bool built_ = false;
  mutable uint32_t table_[256][8];
  uint32_t zero_, one_;
};
// Colour to monochrome: pixels equal to `one` give 1, all others 0;
// writes n bits starting at bit position bit0 of out (other bits of the
// touched bytes are kept).
void ColorToMonoRow(const uint32_t* src, int n, uint32_t one, uint8_t* out, long bit0);

}  // namespace platform::gdi
