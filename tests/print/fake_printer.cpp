#include "fake_printer.h"

#include <algorithm>
#include <cstring>

#include "platform/device.h"

namespace printtest {
namespace {

FakeSpec gSpec;
FakeLog gLog;

int ReadInt(const void* in) {
  int v = 0;
  if (in) std::memcpy(&v, in, sizeof v);
  return v;
}

class FakePrinter : public platform::Device {
 public:
  FakePrinter(std::string device, bool info) : device_(std::move(device)), info_(info) {}

  int Caps(int index) const override {
    switch (index) {
      case HORZRES: return gSpec.width;
      case VERTRES: return gSpec.height;
      case HORZSIZE: return gSpec.hsize;
      case VERTSIZE: return gSpec.vsize;
      case LOGPIXELSX:
      case LOGPIXELSY: return gSpec.dpi;
      case BITSPIXEL: return gSpec.bits;
      case PLANES: return gSpec.planes;
      case NUMCOLORS: return gSpec.colors;
      case TECHNOLOGY: return DT_RASPRINTER;
      case RASTERCAPS: {
        const auto& no = gSpec.withoutBitBlt;
        const bool bitblt = gSpec.bitblt && std::find(no.begin(), no.end(), device_) == no.end();
        return (bitblt ? RC_BITBLT : 0) | RC_BANDING | RC_STRETCHBLT;
      }
      default: return 0;
    }
  }

  int Escape(HDC hdc, int n, int count, const void* in, void* out) override {
    switch (n) {
      case QUERYESCSUPPORT: {
        switch (ReadInt(in)) {
          case QUERYESCSUPPORT:
          case STARTDOC:
          case ENDDOC:
          case ABORTDOC:
          case NEXTBAND:
          case NEWFRAME:
          case SETABORTPROC:
          case GETSCALINGFACTOR: return 1;
          case SETCOPYCOUNT: return gSpec.copiesLimit > 0;
          case SETCOLORTABLE: return gSpec.colorTable;
          default: return 0;
        }
      }
      case GETSCALINGFACTOR:
        if (out) std::memcpy(out, &gSpec.scaling, sizeof(POINT));
        return 1;
      default: break;
    }
    if (info_) return SP_ERROR;
    switch (n) {
      case STARTDOC:
        gLog.escapes.push_back("STARTDOC");
        gLog.docName.assign(static_cast<const char*>(in), size_t(count));
        if (gSpec.onStartDoc) gSpec.onStartDoc();
        if (gSpec.failStartDoc) return gSpec.failCode;
        open_ = true;
        bands_ = 0;
        band_ = -1;
        return 1;
      case SETABORTPROC: abort_ = reinterpret_cast<ABORTPROC>(const_cast<void*>(in)); return 1;
      case SETCOPYCOUNT: {
        gLog.copyRequests.push_back(ReadInt(in));
        int granted = std::min(ReadInt(in), gSpec.copiesLimit);
        if (out) std::memcpy(out, &granted, sizeof granted);
        return 1;
      }
      case SETCOLORTABLE: {
        COLORTABLE_STRUCT e;
        std::memcpy(&e, in, sizeof e);
        gLog.colorTable.push_back(e);
        return 1;
      }
      case NEXTBAND: {
        gLog.escapes.push_back("NEXTBAND");
        if (!open_) return SP_ERROR;
        if (abort_ && !abort_(hdc, 0)) return SP_APPABORT;
        if (gSpec.failBand && ++bands_ == gSpec.failBand) return gSpec.failCode;
        if (band_ < 0) {
          page_ = platform::CreateSurface(gSpec.width, gSpec.height, Colour() ? 32 : 1);
          if (Colour()) Fill(*page_);
        }
        ++band_;
        RECT r{0, 0, 0, 0};
        if (band_ * gSpec.bandRows < gSpec.height) {
          if (gSpec.onBand) gSpec.onBand(band_);
          r = RECT{0, band_ * gSpec.bandRows, gSpec.width,
                   std::min(gSpec.height, (band_ + 1) * gSpec.bandRows)};
        } else {
          gLog.pages.push_back(page_);
          page_.reset();
          band_ = -1;
        }
        std::memcpy(out, &r, sizeof r);
        return 1;
      }
      case NEWFRAME: gLog.escapes.push_back("NEWFRAME"); return 1;
      case ENDDOC:
        gLog.escapes.push_back("ENDDOC");
        open_ = false;
        return 1;
      case ABORTDOC:
        gLog.escapes.push_back("ABORTDOC");
        open_ = false;
        page_.reset();
        band_ = -1;
        return 1;
      default: return 0;
    }
  }

  // The page itself is the target, seen through the band's rectangle.
  platform::DeviceTarget Target() const override {
    platform::DeviceTarget t;
    if (info_ || band_ < 0 || !page_) return t;
    t.surface = page_;
    t.visible = RECT{0, band_ * gSpec.bandRows, gSpec.width,
                     std::min(gSpec.height, (band_ + 1) * gSpec.bandRows)};
    return t;
  }

 private:
  static bool Colour() { return gSpec.bits * gSpec.planes > 1; }
  static void Fill(platform::Surface& s) {
    for (int y = 0; y < s.height; y++) std::fill(s.Row32(y), s.Row32(y) + s.width, 0xFFFFFFu);
  }
  std::string device_;
  bool info_;
  bool open_ = false;
  int band_ = -1, bands_ = 0;
  ABORTPROC abort_ = nullptr;
  std::shared_ptr<platform::Surface> page_;
};

std::unique_ptr<platform::Device> Open(const char* device, const char*, const void*, bool info) {
  gLog.opened.push_back(device);
  return std::make_unique<FakePrinter>(device, info);
}

const platform::DeviceDriver kFake{"FAKEPRT", &Open};

}  // namespace

int FakeLog::Count(const std::string& escape) const {
  return int(std::count(escapes.begin(), escapes.end(), escape));
}

FakeSpec& Spec() { return gSpec; }
FakeLog& Log() { return gLog; }

void InstallFakePrinter() {
  gSpec = FakeSpec();
  gLog = FakeLog();
  platform::RegisterDeviceDriver(&kFake);
}

void RemoveFakePrinter() {
  platform::UnregisterDeviceDriver(&kFake);
  gSpec = FakeSpec();
}

bool PageBlack(const platform::Surface& page, int x, int y) {
  if (page.bitsPerPixel == 1)
    return !(page.bits[size_t(y) * page.stride + x / 8] & (0x80 >> (x % 8)));
  return (const_cast<platform::Surface&>(page).Row32(y)[x] & 0xFFFFFF) == 0;
}

}  // namespace printtest
