// ABORTPRT: the abort procedure. While a page prints, the driver calls it
// now and then; it lets the program's messages through (the cancel dialog
// among them) and says whether to go on.
#include "limnar.h"

BOOL AbortPrt(HDC hdc, int code) {
  (void)hdc;
  (void)code;
  MSG msg;
  while (!abortFlag && PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      // The program is to end: the loop that ends it must still see this.
      PostQuitMessage((int)msg.wParam);
      break;
    }
    if (!abortWnd || !IsDialogMessage(abortWnd, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  return !abortFlag;
}
