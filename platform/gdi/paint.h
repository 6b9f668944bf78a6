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

// The surface's extent in the DC's device coordinates.
RECT SurfaceBoundsInDevice(const DC& dc);

// A copy of part of a DC's surface, for sources that overlap their
// destination: a memory DC over the copy, in the source's coordinates.
struct Snapshot {
  std::shared_ptr<Surface> surface;
  DC dc;
};
std::unique_ptr<Snapshot> TakeSnapshot(DC& src, const RECT& deviceRect);

// Blits in device coordinates. Extents may be negative (mirroring).
bool DeviceStretch(DC& dst, int x, int y, int w, int h, DC& src, int sx, int sy, int sw, int sh,
                   uint8_t rop3);
bool DeviceBlt(DC& dst, const RECT& d, DC* src, int sx, int sy, uint8_t rop3);

}  // namespace platform::gdi
