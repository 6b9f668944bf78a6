// LNSCAN's entry. Limnar starts it with its KLVLIB client id (four hex
// digits) on the command line: the scanner works for Limnar's client, so
// that the store it builds is Limnar's picture once handed over.
#include <cctype>
#include <cstdlib>

#include "scanner.h"

namespace lnscan {
namespace {

// Exactly four hexadecimal digits, blanks around them allowed.
bool ClientId(LPCSTR text, WORD* id) {
  while (*text == ' ') ++text;
  int digits = 0;
  unsigned value = 0;
  for (; std::isxdigit(static_cast<unsigned char>(*text)); ++text, ++digits)
    value = value * 16 + unsigned(std::isdigit(static_cast<unsigned char>(*text))
                                      ? *text - '0'
                                      : std::toupper(static_cast<unsigned char>(*text)) - 'A' + 10);
  while (*text == ' ') ++text;
  if (digits != 4 || *text || !value) return false;
  *id = WORD(value);
  return true;
}

int Run(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow) {
  WORD id = 0;
  short client = -1;
  if (ClientId(lpCmdLine ? lpCmdLine : "", &id)) client = KLVVIRTUALINITSUB(id);
  if (client < 0) {
    Tell(HWND(), "LNScan scans pictures for Limnar. Start it from Limnar: File, Scan Image.",
         MB_ICONINFORMATION);
    return 0;
  }
  if (!RegisterClasses(hInstance)) return 0;
  HWND hwnd = CreateScannerWindow(hInstance, client);
  if (!hwnd) {
    UnregisterClasses(hInstance);
    return 0;
  }
  // Limnar first: a copy it does not talk to leaves before it touches a
  // scanner.
  bool started = ConnectToLimnar(hwnd);
  if (!started)
    Tell(HWND(),
         "Limnar does not answer: it is working with another LNScan already, or it has closed.",
         MB_ICONEXCLAMATION);
  else if (!(started = ConnectToSane(hwnd)))
    Tell(HWND(), "SANE, through which LNScan reaches scanners, cannot start.", MB_ICONEXCLAMATION);
  if (!started) {
    DestroyWindow(hwnd);
    MSG msg;
    while (GetMessage(&msg, HWND(), 0, 0)) DispatchMessage(&msg);  // up to the quit
    UnregisterClasses(hInstance);
    return 0;
  }
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);
  ListDevices(hwnd, true);

  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    if (IsWindow(hwnd) && IsDialogMessage(hwnd, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  UnregisterClasses(hInstance);
  return int(msg.wParam);
}

}  // namespace
}  // namespace lnscan

extern "C" __attribute__((visibility("default"))) int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE,
                                                                     LPSTR lpCmdLine,
                                                                     int nCmdShow) {
  return lnscan::Run(hInstance, lpCmdLine, nCmdShow);
}
