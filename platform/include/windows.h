// The umbrella header a program includes: the basic types and the KERNEL,
// GDI and USER interfaces.
#pragma once

#include "wintypes.h"
#include "kernel.h"
#if __has_include("gdi.h")
#include "gdi.h"
#endif
#include "user.h"
