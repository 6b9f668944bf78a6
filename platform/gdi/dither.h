// Realising brushes and pens for a surface: a solid colour on a monochrome
// surface becomes a fixed 8 x 8 ordered dither of its brightness;
// monochrome patterns on colour surfaces take the DC's text (0) and
// background (1) colours.
#pragma once

#include <cstdint>

#include "gdi.h"
#include "rop.h"

namespace platform::gdi {

struct DC;
struct BrushObject;

// The 8 x 8 dither of a colour: rows, 1 = white, leftmost pixel in the
// most significant bit. Black and white are solid; the share of white
// grows with the brightness.
void DitherRows(COLORREF color, uint8_t rows[8]);

Pattern RealizeBrush(const BrushObject& brush, const DC& dc);
// A solid colour as a pen colour: the nearest of black and white on a
// monochrome surface.
Pattern RealizeColor(COLORREF color, const DC& dc);

}  // namespace platform::gdi
