// Printer settings in WIN.INI and the drivers' setup dialog.
#include "printer_settings.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>

#include "kernel.h"
#include "user.h"

namespace platform::drivers {
namespace {

const char* PaperName(Paper p) { return p == Paper::A4 ? "A4" : "Letter"; }

const char* SendAsName(SendAs s) {
  switch (s) {
    case SendAs::Pdf: return "pdf";
    case SendAs::PwgRaster: return "pwg";
    default: return "auto";
  }
}

std::string Value(const std::string& section, const char* key) {
  char text[64];
  GetProfileString(section.c_str(), key, "", text, sizeof text);
  return text;
}

struct SetupState {
  std::string device, port;
  PrinterSettings settings;
};

void ShowSettings(HWND hDlg, const PrinterSettings& s) {
  for (int i = 0; i < 3; i++)
    if (kResolutions[i] == s.format.dpi)
      CheckRadioButton(hDlg, kSetupDpiFirst, kSetupDpiFirst + 2, kSetupDpiFirst + i);
  CheckRadioButton(hDlg, kSetupPaperA4, kSetupPaperLetter,
                   s.format.paper == Paper::A4 ? kSetupPaperA4 : kSetupPaperLetter);
  if (GetDlgItem(hDlg, kSetupSendAuto))
    CheckRadioButton(hDlg, kSetupSendAuto, kSetupSendAuto + 2, kSetupSendAuto + int(s.sendAs));
}

PrinterSettings ChosenSettings(HWND hDlg, PrinterSettings s) {
  for (int i = 0; i < 3; i++)
    if (IsDlgButtonChecked(hDlg, kSetupDpiFirst + i)) s.format.dpi = kResolutions[i];
  s.format.paper = IsDlgButtonChecked(hDlg, kSetupPaperLetter) ? Paper::Letter : Paper::A4;
  for (int i = 0; i < 3; i++)
    if (GetDlgItem(hDlg, kSetupSendAuto + i) && IsDlgButtonChecked(hDlg, kSetupSendAuto + i))
      s.sendAs = SendAs(i);
  return s;
}

BOOL SetupDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  static SetupState* state;
  switch (message) {
    case WM_INITDIALOG: {
      state = reinterpret_cast<SetupState*>(lParam);
      SetWindowText(hDlg, state->device.c_str());
      SetDlgItemText(hDlg, kSetupDevice, state->device.c_str());
      SetDlgItemText(hDlg, kSetupPort, state->port.c_str());
      ShowSettings(hDlg, state->settings);
      return TRUE;
    }
    case WM_COMMAND:
      switch (wParam) {
        case kSetupDpiFirst:
        case kSetupDpiFirst + 1:
        case kSetupDpiFirst + 2:
          CheckRadioButton(hDlg, kSetupDpiFirst, kSetupDpiFirst + 2, int(wParam));
          return TRUE;
        case kSetupPaperA4:
        case kSetupPaperLetter:
          CheckRadioButton(hDlg, kSetupPaperA4, kSetupPaperLetter, int(wParam));
          return TRUE;
        case kSetupSendAuto:
        case kSetupSendAuto + 1:
        case kSetupSendAuto + 2:
          CheckRadioButton(hDlg, kSetupSendAuto, kSetupSendAuto + 2, int(wParam));
          return TRUE;
        case IDOK:
          WritePrinterSettings(state->device, ChosenSettings(hDlg, state->settings),
                               GetDlgItem(hDlg, kSetupSendAuto) != HWND());
          EndDialog(hDlg, IDOK);
          return TRUE;
        case IDCANCEL: EndDialog(hDlg, IDCANCEL); return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

}  // namespace

Paper LocalePaper() {
  Paper paper = Paper::A4;
  // The locale of the user's environment, not the program's (which may
  // never have called setlocale).
  if (locale_t loc = newlocale(LC_PAPER_MASK, "", locale_t(0))) {
    const int width = int(intptr_t(nl_langinfo_l(_NL_PAPER_WIDTH, loc)));
    const int height = int(intptr_t(nl_langinfo_l(_NL_PAPER_HEIGHT, loc)));
    if (width == 216 && height == 279) paper = Paper::Letter;
    freelocale(loc);
  }
  return paper;
}

PrinterSettings ReadPrinterSettings(const std::string& device) {
  PrinterSettings s;
  s.format.paper = LocalePaper();
  std::string paper = Value(device, "paper");
  if (!strcasecmp(paper.c_str(), "A4")) s.format.paper = Paper::A4;
  if (!strcasecmp(paper.c_str(), "Letter")) s.format.paper = Paper::Letter;
  const int dpi = atoi(Value(device, "resolution").c_str());
  for (int r : kResolutions)
    if (r == dpi) s.format.dpi = dpi;
  std::string send = Value(device, "sendas");
  if (!strcasecmp(send.c_str(), "pdf")) s.sendAs = SendAs::Pdf;
  if (!strcasecmp(send.c_str(), "pwg")) s.sendAs = SendAs::PwgRaster;
  return s;
}

void WritePrinterSettings(const std::string& device, const PrinterSettings& s, bool sendAs) {
  WriteProfileString(device.c_str(), "resolution", std::to_string(s.format.dpi).c_str());
  WriteProfileString(device.c_str(), "paper", PaperName(s.format.paper));
  if (sendAs) WriteProfileString(device.c_str(), "sendas", SendAsName(s.sendAs));
}

int RunSetupDialog(HWND owner, HANDLE module, const char* device, const char* port) {
  SetupState state{device ? device : "", port ? port : "",
                   ReadPrinterSettings(device ? device : "")};
  return DialogBoxParam(module, "SETUP", owner, SetupDlg, LPARAM(&state));
}

}  // namespace platform::drivers
