// The umbrella header a program includes: the basic types and the KERNEL,
// GDI and USER interfaces.
#pragma once

#include "wintypes.h"
#include "kernel.h"
#include "gdi.h"
#include "user.h"
