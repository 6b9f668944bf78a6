// The settings of our printers: paper and resolution (and, for a queue,
// what is sent), kept in the WIN.INI section named after the device, and
// the setup dialog of the drivers' DEVICEMODE entry.
#pragma once

#include <string>

#include "wintypes.h"

namespace platform::drivers {

enum class Paper { A4, Letter };

// A page: the paper and the resolution the printer works at. Sizes in
// hundredths of a millimetre, as print queues give them, so that the pixel
// counts agree with theirs.
struct PageFormat {
  Paper paper = Paper::A4;
  int dpi = 300;

  int WidthHmm() const { return paper == Paper::A4 ? 21000 : 21590; }
  int HeightHmm() const { return paper == Paper::A4 ? 29700 : 27940; }
  int WidthPx() const { return int(long(WidthHmm()) * dpi / 2540); }
  int HeightPx() const { return int(long(HeightHmm()) * dpi / 2540); }
  int WidthMM() const { return (WidthHmm() + 50) / 100; }
  int HeightMM() const { return (HeightHmm() + 50) / 100; }
  double WidthPt() const { return WidthHmm() * 72.0 / 2540.0; }
  double HeightPt() const { return HeightHmm() * 72.0 / 2540.0; }
};

// What a queue is sent: PDF, PWG raster, or whichever it takes.
enum class SendAs { Automatic, Pdf, PwgRaster };

struct PrinterSettings {
  PageFormat format;
  SendAs sendAs = SendAs::Automatic;
};

// The resolutions the setup offers.
inline constexpr int kResolutions[] = {150, 300, 600};

// The paper of the user's locale (Letter where the locale's paper is
// 8.5 x 11 inches), A4 otherwise.
Paper LocalePaper();
// The device's section of WIN.INI, with the locale's paper and 300 dots per
// inch for what is not set (or not valid).
PrinterSettings ReadPrinterSettings(const std::string& device);
// sendAs: the printer is a queue, which has that setting too.
void WritePrinterSettings(const std::string& device, const PrinterSettings& settings, bool sendAs);

// The setup dialog of a driver: template "SETUP" of the driver module,
// controls below. It shows the device and its port, and writes the
// settings chosen with OK. Template controls without a counterpart (a
// PDF printer has no "send as") are simply absent.
enum SetupControl {
  kSetupDevice = 100,
  kSetupPort = 101,
  kSetupDpiFirst = 110,  // 110, 111, 112: kResolutions
  kSetupPaperA4 = 120,
  kSetupPaperLetter = 121,
  kSetupSendAuto = 130,  // 130, 131, 132: SendAs
};
int RunSetupDialog(HWND owner, HANDLE module, const char* device, const char* port);

}  // namespace platform::drivers
