// The escapes of a banding printer. A document is STARTDOC, pages, ENDDOC
// (or ABORTDOC). A page is either banded (NEXTBAND hands out bands top to
// bottom and an empty band ends the page) or drawn whole and ended with
// NEWFRAME. The abort procedure is asked before each band and each page.
#include "band_printer.h"

#include <algorithm>
#include <cstring>

namespace platform::drivers {
namespace {

constexpr size_t kBandBytes = 256 * 1024;

int ReadInt(int count, const void* in) {
  if (!in) return 0;
  if (count >= int(sizeof(int)) || count <= 0) {
    int v;
    std::memcpy(&v, in, sizeof v);
    return v;
  }
  short v;
  std::memcpy(&v, in, sizeof v);
  return v;
}

void WritePoint(void* out, int x, int y) {
  if (!out) return;
  POINT p{x, y};
  std::memcpy(out, &p, sizeof p);
}

// The sink has told the user: the error is reported.
int Reported(int code) { return code > 0 ? code : code & ~SP_NOTREPORTED; }

}  // namespace

BandPrinter::BandPrinter(const PageFormat& format, std::unique_ptr<PageSink> sink, bool infoOnly,
                         int maxCopies)
    : format_(format), sink_(std::move(sink)), info_(infoOnly), maxCopies_(std::max(maxCopies, 1)) {
  const size_t stride = size_t((format_.WidthPx() + 15) / 16 * 2);
  bandRows_ = int(std::max<size_t>(16, kBandBytes / stride));
}

BandPrinter::~BandPrinter() { Abort(); }

int BandPrinter::Caps(int index) const {
  switch (index) {
    case DRIVERVERSION: return 0x0300;
    case TECHNOLOGY: return DT_RASPRINTER;
    case HORZSIZE: return format_.WidthMM();
    case VERTSIZE: return format_.HeightMM();
    case HORZRES: return format_.WidthPx();
    case VERTRES: return format_.HeightPx();
    case LOGPIXELSX:
    case LOGPIXELSY: return format_.dpi;
    case BITSPIXEL:
    case PLANES: return 1;
    case NUMCOLORS: return 2;
    case NUMBRUSHES: return -1;
    case NUMPENS: return -1;
    case CURVECAPS: return CC_CIRCLES | CC_ELLIPSES | CC_WIDE | CC_STYLED | CC_INTERIORS;
    case LINECAPS: return LC_POLYLINE | LC_WIDE | LC_STYLED | LC_INTERIORS;
    case POLYGONALCAPS:
      return PC_POLYGON | PC_RECTANGLE | PC_WINDPOLYGON | PC_SCANLINE | PC_WIDE | PC_INTERIORS;
    case TEXTCAPS: return TC_CP_STROKE | TC_IA_ABLE | TC_UA_ABLE | TC_SO_ABLE | TC_RA_ABLE;
    case CLIPCAPS: return CP_RECTANGLE;
    case RASTERCAPS:
      return RC_BITBLT | RC_BANDING | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_STRETCHBLT | RC_BIGFONT;
    case ASPECTX:
    case ASPECTY: return 10;
    case ASPECTXY: return 14;
    default: return 0;
  }
}

int BandPrinter::Escape(HDC hdc, int nEscape, int nCount, const void* in, void* out) {
  switch (nEscape) {
    case QUERYESCSUPPORT: {
      const int e = ReadInt(nCount, in);
      switch (e) {
        case QUERYESCSUPPORT:
        case STARTDOC:
        case ENDDOC:
        case ABORTDOC:
        case NEWFRAME:
        case NEXTBAND:
        case SETABORTPROC:
        case GETSCALINGFACTOR:
        case GETPHYSPAGESIZE:
        case GETPRINTINGOFFSET:
        case DRAFTMODE:
        case FLUSHOUTPUT: return 1;
        case SETCOPYCOUNT: return maxCopies_ > 1 ? 1 : 0;
        default: return 0;
      }
    }
    case GETSCALINGFACTOR: WritePoint(out, 0, 0); return 1;
    case GETPHYSPAGESIZE: WritePoint(out, format_.WidthPx(), format_.HeightPx()); return 1;
    case GETPRINTINGOFFSET: WritePoint(out, 0, 0); return 1;
    case DRAFTMODE:
    case FLUSHOUTPUT: return 1;
    default: break;
  }
  if (info_) return SP_ERROR;  // an information context prints nothing
  switch (nEscape) {
    case STARTDOC: return StartDoc(nCount, in);
    case SETABORTPROC: abortProc_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in)); return 1;
    case SETCOPYCOUNT: {
      if (maxCopies_ <= 1) return 0;
      // A queue takes the copies in effect when the first page begins.
      copies_ = std::clamp(ReadInt(nCount, in), 1, maxCopies_);
      if (out) std::memcpy(out, &copies_, sizeof copies_);
      return 1;
    }
    case NEXTBAND: return NextBand(hdc, static_cast<RECT*>(out));
    case NEWFRAME: return NewFrame(hdc);
    case ENDDOC: return EndDoc();
    case ABORTDOC: Abort(); return 1;
    default: return 0;
  }
}

DeviceTarget BandPrinter::Target() const {
  DeviceTarget t;
  if (!surface_) return t;
  t.surface = surface_;
  if (mode_ == Mode::Bands) {
    t.origin = POINT{0, bandTop_};
    t.visible = RECT{0, bandTop_, format_.WidthPx(), bandBottom_};
  } else {
    t.visible = RECT{0, 0, format_.WidthPx(), format_.HeightPx()};
  }
  return t;
}

int BandPrinter::StartDoc(int count, const void* name) {
  if (docOpen_) return SP_ERROR;
  std::string doc;
  if (name) {
    const char* s = static_cast<const char*>(name);
    doc.assign(s, count > 0 ? strnlen(s, size_t(count)) : strlen(s));
  }
  failed_ = false;
  copies_ = 1;
  int r = sink_->BeginDoc(doc);
  if (r <= 0) return Reported(r);
  docOpen_ = true;
  pageBegun_ = false;
  FullPageTarget();
  return 1;
}

void BandPrinter::FullPageTarget() {
  mode_ = Mode::Page;
  surface_ = CreateSurface(format_.WidthPx(), format_.HeightPx(), 1);
}

bool BandPrinter::KeepGoing(HDC hdc) { return !abortProc_ || abortProc_(hdc, 0); }

int BandPrinter::Fail(int code) {
  failed_ = true;
  surface_.reset();
  return Reported(code);
}

int BandPrinter::EnsurePageBegun() {
  if (pageBegun_) return 1;
  int r = sink_->BeginPage(copies_);
  if (r <= 0) return Fail(r);
  pageBegun_ = true;
  return 1;
}

int BandPrinter::SendBand() {
  if (!surface_ || !surface_->dirty) return 1;  // nothing drawn: white
  int r = sink_->WriteBand(*surface_, bandTop_, bandBottom_ - bandTop_);
  return r <= 0 ? Fail(r) : 1;
}

int BandPrinter::NextBand(HDC hdc, RECT* band) {
  if (!docOpen_ || failed_) return SP_ERROR;
  if (!KeepGoing(hdc)) return SP_APPABORT;
  if (mode_ == Mode::Page) {
    int r = EnsurePageBegun();
    if (r <= 0) return r;
    mode_ = Mode::Bands;
    bandTop_ = bandBottom_ = 0;
  } else {
    int r = SendBand();
    if (r <= 0) return r;
    bandTop_ = bandBottom_;
  }
  const int width = format_.WidthPx(), height = format_.HeightPx();
  if (bandTop_ >= height) {
    pageBegun_ = false;
    int r = sink_->EndPage();
    if (r <= 0) return Fail(r);
    FullPageTarget();
    if (band) *band = RECT{0, 0, 0, 0};
    return 1;
  }
  bandBottom_ = std::min(height, bandTop_ + bandRows_);
  const int rows = bandBottom_ - bandTop_;
  if (surface_ && surface_->height == rows && surface_->width == width) {
    std::fill(surface_->bits.begin(), surface_->bits.end(), uint8_t(0xFF));
    surface_->ClearDirty();
  } else {
    surface_ = CreateSurface(width, rows, 1);
  }
  if (band) *band = RECT{0, bandTop_, width, bandBottom_};
  return 1;
}

int BandPrinter::FinishPage() {
  int r = EnsurePageBegun();
  if (r <= 0) return r;
  if (mode_ == Mode::Page) {
    if (surface_ && surface_->dirty) {
      r = sink_->WriteBand(*surface_, 0, format_.HeightPx());
      if (r <= 0) return Fail(r);
    }
  } else {
    r = SendBand();  // the rest of the page stays white
    if (r <= 0) return r;
  }
  pageBegun_ = false;
  r = sink_->EndPage();
  return r <= 0 ? Fail(r) : 1;
}

int BandPrinter::NewFrame(HDC hdc) {
  if (!docOpen_ || failed_) return SP_ERROR;
  if (!KeepGoing(hdc)) return SP_APPABORT;
  int r = FinishPage();
  if (r <= 0) return r;
  FullPageTarget();
  return 1;
}

int BandPrinter::EndDoc() {
  if (!docOpen_) return SP_ERROR;
  if (failed_) {
    Abort();
    return SP_ERROR & ~SP_NOTREPORTED;
  }
  // A page begun, or drawn on, and not ended is printed as it is.
  int r = 1;
  if (pageBegun_ || (mode_ == Mode::Page && surface_ && surface_->dirty)) r = FinishPage();
  if (r <= 0) {
    Abort();
    return r;
  }
  r = sink_->EndDoc();
  docOpen_ = false;
  pageBegun_ = false;
  mode_ = Mode::Closed;
  surface_.reset();
  return r <= 0 ? Reported(r) : 1;
}

void BandPrinter::Abort() {
  if (docOpen_) sink_->AbortDoc();
  docOpen_ = false;
  pageBegun_ = false;
  failed_ = false;
  mode_ = Mode::Closed;
  surface_.reset();
}

}  // namespace platform::drivers
