// What the windowing layer hands GDI as regions, without converting them:
// the visible regions of window DCs and the regions behind the HRGNs of the
// update-region calls.
#pragma once

#include <memory>

#include "platform/surface.h"
#include "region.h"

namespace platform::gdi {

// CreateSurfaceDC and SetSurfaceDCGeometry with the visible region given
// as it is (surface coordinates; null: the whole surface). It is copied.
HDC OpenSurfaceDC(std::shared_ptr<Surface> surface, POINT origin, const Region* visible);
void PlaceSurfaceDC(HDC hdc, POINT origin, const Region* visible);

// The region of a region object; null when the handle names none.
const Region* RegionOf(HRGN h);
// Gives a region object a new region; false when the handle names none.
bool SetRegionOf(HRGN h, Region r);

}  // namespace platform::gdi
