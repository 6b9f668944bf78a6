// A printer driver module for the tests, loaded by name as real drivers
// are: a colour page of 40 x 30 pixels, one band, that counts the inked
// pixels of each page it is given.
#include <memory>

#include "platform/device.h"

namespace {

int gInk = -1;  // black pixels of the last page, -1 before any

class Page : public platform::Device {
 public:
  explicit Page(bool info) : info_(info) {}
  int Caps(int index) const override {
    switch (index) {
      case HORZRES: return 40;
      case VERTRES: return 30;
      case BITSPIXEL: return 24;
      case PLANES: return 1;
      case NUMCOLORS: return 256;
      case LOGPIXELSX:
      case LOGPIXELSY: return 100;
      case TECHNOLOGY: return DT_RASPRINTER;
      case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT;
      default: return 0;
    }
  }
  int Escape(HDC, int n, int, const void*, void*) override {
    switch (n) {
      case STARTDOC:
        page_ = platform::CreateSurface(40, 30, 32);
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x) page_->Row32(y)[x] = 0xFFFFFF;
        return 1;
      case NEWFRAME: {
        int ink = 0;
        for (int y = 0; y < 30; ++y)
          for (int x = 0; x < 40; ++x) ink += page_->Row32(y)[x] == 0;
        gInk = ink;
        return 1;
      }
      case ENDDOC: page_.reset(); return 1;
      default: return 0;
    }
  }
  platform::DeviceTarget Target() const override {
    platform::DeviceTarget t;
    if (info_ || !page_) return t;
    t.surface = page_;
    t.visible = RECT{0, 0, 40, 30};
    return t;
  }

 private:
  bool info_;
  std::shared_ptr<platform::Surface> page_;
};

std::unique_ptr<platform::Device> Open(const char*, const char*, const void*, bool info) {
  return std::make_unique<Page>(info);
}

const platform::DeviceDriver kDriver{"GDITEST", &Open};

}  // namespace

extern "C" const platform::DeviceDriver* LimnarDeviceDriver() { return &kDriver; }
extern "C" int GdiTestInk() { return gInk; }
