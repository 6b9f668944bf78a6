// Painting a region of a DC with a pattern, and the blits.
#pragma once

#include "dc.h"
#include "rop.h"

namespace platform::gdi {

// Paints the part of a device region that the DC may touch with the
// pattern (aligned to the DC's brush origin) through a ternary operation.
void PaintRegion(DC& dc, const Region& device, const Pattern& pat, uint8_t rop3);
// The DC's current brush realised for it; a null pattern for none.
Pattern CurrentBrush(const DC& dc);
// A region given in logical coordinates, in device coordinates.
Region LogicalToDevice(const DC& dc, const Region& logical);

// Blits in device coordinates. Extents may be negative (mirroring).
bool DeviceStretch(DC& dst, int x, int y, int w, int h, DC& src, int sx, int sy, int sw, int sh,
                   uint8_t rop3);
bool DeviceBlt(DC& dst, const RECT& d, DC* src, int sx, int sy, uint8_t rop3);

}  // namespace platform::gdi
