// The program's entry and its message loop, and the string-table helpers.
#include "limnar.h"

char* GetTableString(int id) {
  if (LoadString(hInst, id, tableStringBuf, sizeof tableStringBuf) <= 0) tableStringBuf[0] = 0;
  return tableStringBuf;
}

LPSTR GetFarString(int id) { return GetTableString(id); }

// The scanner program is looked for in the directory the program was
// started from.
static void BuildLNSPath() {
  CurrentDir(LNSPath, sizeof LNSPath - 12);
  int len = lstrlen(LNSPath);
  if (len > 0 && LNSPath[len - 1] != '\\') lstrcat(LNSPath, "\\");
  lstrcat(LNSPath, "LNSCAN.EXE");
  lnsPtr = LNSPath;
}

int WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  MSG msg;

  hInst = hInstance;
  if (!hPrevInstance) {
    if (!WndInit(hInstance)) return 0;
    hAccel = LoadAccelerators(hInstance, pgmName);
  } else {
    GetInstanceData(hPrevInstance, (BYTE*)pgmName, sizeof pgmName);
    GetInstanceData(hPrevInstance, (BYTE*)pgmTitle, sizeof pgmTitle);
    GetInstanceData(hPrevInstance, (BYTE*)&hAccel, sizeof hAccel);
    // Every picture lives in the library, so a later instance needs a
    // client as much as the first one.
    if (!VirtualInit(hInstance)) {
      SimpleMessage(IDS_VIRTINITFAILED, pgmTitle, MB_ICONASTERISK);
      return 0;
    }
  }

  // The directory settings come before the command line, which may name a
  // directory of its own.
  SetConf();
  if (!WndInitGlob(hInst, lpCmdLine, nCmdShow)) return 0;
  BuildLNSPath();

  while (GetMessage(&msg, HWND(), 0, 0)) {
    if (hDlgModeless && IsDialogMessage(hDlgModeless, &msg)) continue;
    if (TranslateAccelerator(limnarWnd[PARENTWND], hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }

  FreeImg();
  if (hToolbox) DeleteObject(hToolbox);
  hToolbox = HBITMAP();
  return (int)msg.wParam;
}
