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

#include "resources/limnar_ids.h"

#include "windata.h"
#include "app.h"
#include "guards.h"

// The headers of the program's folders. A part that is not written yet has
// its line commented out; it comes in with the folder (see the root
// CMakeLists.txt).
#include "store/store.h"
#include "tools/tools.h"
#include "cutout/cutout.h"
#include "zoom/zoom.h"
#include "files/files.h"
#include "dialogs/dialogs.h"
#include "print/print.h"
#include "help/help.h"
#include "scan/scan.h"
