// Everything a module of the program needs: the system's interface, the
// resource ids, the program-wide variables and the headers of every folder.
#pragma once

#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
using std::max;
using std::min;

#include "windows.h"

#if __has_include("resources/limnar_ids.h")
#include "resources/limnar_ids.h"
#endif

#include "windata.h"
#include "app.h"
#include "guards.h"

#if __has_include("store/store.h")
#include "store/store.h"
#endif
#if __has_include("tools/tools.h")
#include "tools/tools.h"
#endif
#if __has_include("cutout/cutout.h")
#include "cutout/cutout.h"
#endif
#if __has_include("zoom/zoom.h")
#include "zoom/zoom.h"
#endif
#if __has_include("files/files.h")
#include "files/files.h"
#endif
#if __has_include("dialogs/dialogs.h")
#include "dialogs/dialogs.h"
#endif
#if __has_include("print/print.h")
#include "print/print.h"
#endif
#if __has_include("help/help.h")
#include "help/help.h"
#endif
#if __has_include("scan/scan.h")
#include "scan/scan.h"
#endif
