// A printer driver of the test's own ("FAKEPRT", registered in process):
// its page, pixels, escapes and faults are what a test sets, and it keeps
// a record of the escapes it was given and of the pages it printed.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"
#include "platform/surface.h"

namespace printtest {

struct FakeSpec {
  int width = 2400, height = 3150;  // HORZRES, VERTRES
  int hsize = 203, vsize = 266;     // HORZSIZE, VERTSIZE
  int dpi = 300;
  int bits = 1, planes = 1, colors = 2;    // colour printers draw on 32-bit bands
  POINT scaling{0, 0};                     // GETSCALINGFACTOR
  int copiesLimit = 0;                     // what SETCOPYCOUNT grants at most; 0: not supported
  bool colorTable = false;                 // SETCOLORTABLE supported
  bool bitblt = true;                      // RC_BITBLT
  std::vector<std::string> withoutBitBlt;  // devices of the driver that lack it all the same
  int bandRows = 500;
  // Faults: the n-th NEXTBAND of the document (from 1), or STARTDOC, gives
  // failCode.
  int failBand = 0;
  bool failStartDoc = false;
  int failCode = SP_ERROR;
  // Called when STARTDOC is given, and before each band is handed out.
  std::function<void()> onStartDoc;
  std::function<void(int band)> onBand;
};

struct FakeLog {
  std::vector<std::string> escapes;  // in order: "STARTDOC", "NEXTBAND", "ABORTDOC", ...
  std::string docName;
  std::vector<int> copyRequests;
  std::vector<COLORTABLE_STRUCT> colorTable;
  std::vector<std::shared_ptr<platform::Surface>> pages;  // whole pages, device pixels
  std::vector<std::string> opened;  // the devices opened (CreateDC and CreateIC), in order
  int Count(const std::string& escape) const;
};

FakeSpec& Spec();
FakeLog& Log();
// Registers the driver and starts a fresh spec and log.
void InstallFakePrinter();
void RemoveFakePrinter();

// Whether a pixel of a printed page is black (one-bit or colour page).
bool PageBlack(const platform::Surface& page, int x, int y);

}  // namespace printtest
