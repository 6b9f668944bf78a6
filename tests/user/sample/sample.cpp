#include "sample.h"

#include <cstdio>

#include "sample_ids.h"

namespace sample {
namespace {

HINSTANCE hInst;
HACCEL hAccel;

LRESULT MainWP(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Record& r = Seen();
  r.messages.push_back(msg);
  switch (msg) {
    case WM_CREATE:
      SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
      SetScrollRange(hwnd, SB_HORZ, 0, 50, FALSE);
      return 0;
    case WM_COMMAND:
      r.commands.push_back(WORD(wParam));
      if (wParam == IDM_EXIT) {
        DestroyWindow(hwnd);
      } else if (wParam == IDM_GRID || wParam == IDM_RULER) {
        HMENU m = GetMenu(hwnd);
        WORD state = GetMenuState(m, WORD(wParam), MF_BYCOMMAND);
        CheckMenuItem(m, WORD(wParam), (state & MF_CHECKED) ? MF_UNCHECKED : MF_CHECKED);
      } else {
        char title[64];
        snprintf(title, sizeof title, "Sample - %u", unsigned(wParam));
        SetWindowText(hwnd, title);
      }
      return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN: r.clicks.push_back({msg, MAKEPOINT(lParam)}); return 0;
    case WM_CHAR: r.typed.push_back(char(wParam)); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL: {
      r.scrolls.push_back({int(msg), int(wParam)});
      int bar = msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
      int pos = GetScrollPos(hwnd, bar);
      if (wParam == SB_LINEDOWN)
        pos += 1;
      else if (wParam == SB_LINEUP)
        pos -= 1;
      else if (wParam == SB_PAGEDOWN)
        pos += 10;
      else if (wParam == SB_PAGEUP)
        pos -= 10;
      else if (wParam == SB_THUMBPOSITION)
        pos = LOWORD(lParam);
      SetScrollPos(hwnd, bar, pos, TRUE);
      return 0;
    }
    case WM_PAINT: {
      ++r.paints;
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      RECT box{20, 20, 120, 70};
      FillRect(hdc, &box, HBRUSH(GetStockObject(BLACK_BRUSH)));
      TextOut(hdc, 20, 80, "Sample text", 11);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY: PostQuitMessage(7); return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace

Record& Seen() {
  static Record r;
  return r;
}

int PASCAL WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR lpCmdLine, int nCmdShow) {
  hInst = hInstance;
  WNDCLASS wc{};
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = MainWP;
  wc.hInstance = hInstance;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc.hIcon = LoadIcon(HINSTANCE(), IDI_APPLICATION);
  wc.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  wc.lpszMenuName = "sample";
  wc.lpszClassName = "SampleMain";
  if (!RegisterClass(&wc)) return 0;
  char title[32];
  LoadString(hInstance, IDS_TITLE, title, sizeof title);
  HWND hwnd = CreateWindow("SampleMain", title, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL, 40,
                           30, 480, 320, HWND(), HMENU(), hInstance, nullptr);
  if (!hwnd) return 0;
  Seen().main = hwnd;
  // A command line becomes the title, for tests of how titles are shown.
  if (lpCmdLine && lpCmdLine[0]) SetWindowText(hwnd, lpCmdLine);
  hAccel = LoadAccelerators(hInstance, "sample");
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    if (TranslateAccelerator(hwnd, hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  return int(msg.wParam);
}

}  // namespace sample
