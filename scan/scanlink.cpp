// The scanner's part of the parent window (module PARENTWP): starting the
// scanner program, and the DDE conversation through which it hands over
// the pictures it scans.
#include "limnar.h"

// The loader's parameter block and its show block, in the program's data.
static LOADPARMS loadParms;
static WORD showBlock[2];

// The parent window, named as the sender of every acknowledgement.
static HWND ddeParentWnd;

WORD WINSPAWN(LPCSTR path, LPCSTR text, WORD show) {
  char tail[260];
  int len = lstrlen(text);
  if (len > (int)sizeof tail - 3) return 0;
  lstrcpy(tail + 1, text);
  tail[0] = (char)len;
  tail[len + 1] = '\r';
  tail[len + 2] = 0;
  if (!LockSegment((WORD)-1)) return 0;
  loadParms.wEnvSeg = 0;
  loadParms.lpCmdLine = tail;
  showBlock[0] = 2;
  showBlock[1] = show;
  loadParms.lpCmdShow = showBlock;
  loadParms.dwReserved = 0;
  WORD result = INT21FUNCTION4B(0, path, &loadParms);
  UnlockSegment((WORD)-1);
  return result;
}

int SpawnLNScan() {
  char id[8];
  snprintf(id, sizeof id, "%4.4X", (unsigned)(WORD)hInst);
  return WINSPAWN(lnsPtr, id, SW_SHOWNORMAL) >= 32;
}

void WakeLNScan() {
  if (!ddeInProgress) return;
  // An icon is no help: the scanner's window comes back as it was.
  if (IsIconic(scannerWnd)) ShowWindow(scannerWnd, SW_RESTORE);
  SetActiveWindow(scannerWnd);
}

void ScanCmd(HWND hwnd) {
  (void)hwnd;
  Terminatewnd();
  UpdatImg();
  ReleaseCapture();
  // A scanner that ended without saying so has left no conversation.
  if (ddeInProgress && !IsWindow(scannerWnd)) ddeInProgress = 0;
  if (ddeInProgress) {
    WakeLNScan();
    return;
  }
  // The picture keeps its unsaved mark: the save question comes when a
  // scan is about to replace it.
  if (!SpawnLNScan()) LimnarOkError(IDS_NOLNSCAN, MB_ICONEXCLAMATION);
}

// --- The conversation -------------------------------------------------------------

static HWND SenderOf(WPARAM wParam) { return HWND((WORD)wParam); }

static void Acknowledge(WORD status, ATOM atom) {
  PostMessage(scannerWnd, WM_DDE_ACK, (WPARAM)(WORD)ddeParentWnd, MAKELONG(status, atom));
}

// Only the first three letters of the application and the first four of
// the topic are read, so "lnsX" and "scanparms" open the conversation too.
LRESULT ScanInitiate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (ddeInProgress) return 0;
  char app[4] = "", topic[5] = "";
  if (LOWORD(lParam)) GlobalGetAtomName(LOWORD(lParam), app, sizeof app);
  if (HIWORD(lParam)) GlobalGetAtomName(HIWORD(lParam), topic, sizeof topic);
  if (strcmp(app, "lns") || strcmp(topic, "scan")) return 0;
  // Open before the answer goes out: a second scanner's initiate that
  // arrives while the answer is being sent is not taken as well.
  scannerWnd = SenderOf(wParam);
  ddeParentWnd = hwnd;
  ddeInProgress = 1;
  ATOM aApp = GlobalAddAtom("lns");
  ATOM aTopic = GlobalAddAtom("scan");
  SendMessage(scannerWnd, WM_DDE_ACK, (WPARAM)(WORD)hwnd, MAKELONG(aApp, aTopic));
  return 0;
}

// The picture is about to be replaced: a gesture in progress ends, and a
// picture with unsaved changes is saved first if the user wants. 0 when
// the user would rather keep it (the scanner is told no).
static int ReadyToReplace(HWND hwnd) { return SaveQuestion(hwnd); }

LRESULT ScanClear(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!ddeInProgress || SenderOf(wParam) != scannerWnd) return 0;
  ATOM atom = HIWORD(lParam);
  if (!ReadyToReplace(hwnd)) {
    Acknowledge(0, atom);
    return 0;
  }
  Acknowledge(DDE_ACKPOSITIVE, atom);
  WaitCursor wait;
  if (!AllocImg(defaultWid, defaultHgt, 1, 1, 1)) {
    SimpleMessage(IDS_NOIMAGEMEMORY, NULL, MB_ICONEXCLAMATION);
    AllocImg(defaultWid, defaultHgt, 0, 0, 1);
  }
  // The blank picture is no longer the file's: a Save asks for a name
  // instead of replacing that file with it.
  fileName[0] = 0;
  SetTitle(noFile);
  ResetPaintWindow();
  return 0;
}

LRESULT ScanPoke(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  if (!ddeInProgress || SenderOf(wParam) != scannerWnd) return 0;
  ATOM item = HIWORD(lParam);
  if (!item || item != GlobalFindAtom("scanparms")) return 0;
  HANDLE hData = HANDLE(LOWORD(lParam));
  if (!ReadyToReplace(hwnd)) {
    // The hand-over block and the store stay the scanner's.
    Acknowledge(0, item);
    return 0;
  }
  Acknowledge(DDE_ACKPOSITIVE, item);
  BOOL kept;
  {
    WaitCursor wait;
    ProcessDDEScan(hData, &kept);
    GlobalDeleteAtom(item);
    ResetPaintWindow();
  }
  // A refused store leaves the picture, its name and its changes as they were.
  if (kept) return 0;
  FirstPrint = 1;
  fileName[0] = 0;
  SetTitle(noFile);
  imageFlag = 1;
  return 0;
}

LRESULT ScanTerminate(WPARAM wParam) {
  // No terminate is sent back.
  if (ddeInProgress && SenderOf(wParam) == scannerWnd) ddeInProgress = 0;
  return 0;
}

void ScanEndConversation(HWND hwnd) {
  if (!ddeInProgress) return;
  ddeInProgress = 0;
  SendMessage(scannerWnd, WM_DDE_TERMINATE, (WPARAM)(WORD)hwnd, 0);
}
