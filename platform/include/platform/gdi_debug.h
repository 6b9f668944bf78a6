// Test access to GDI: making the creation of objects fail, so that the
// paths a program takes when a brush, a bitmap or a DC cannot be had can be
// shown. Nothing here is part of the program interface.
#pragma once

#include "platform/handles.h"

namespace platform::debug {

// After n more successful creations of objects of the kind (Kind::Bitmap,
// Brush, Pen, Font, Region or DC), every further creation of that kind
// fails (gives 0) until the faults are cleared. n = 0: the next one fails.
// Stock objects are never refused.
void FailGdiCreationAfter(Kind kind, int n);
void ClearGdiFaults();

}  // namespace platform::debug
