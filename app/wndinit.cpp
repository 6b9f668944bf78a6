// First-instance work: the program's strings, its window classes and its
// client of the virtual-memory library.
#include "limnar.h"

// The parent's menu: "limnar2" (with mnemonics) from Windows 2 on.
static char parentMenu[sizeof pgmName + 1];

static int RegisterClasses(HINSTANCE hInstance, WNDCLASS* wc) {
  int version = LOBYTE(LOWORD(GetVersion()));

  // One record serves every class; each registration changes only the
  // fields in which its class differs from the one before.
  wc->style = CS_HREDRAW | CS_VREDRAW;
  wc->lpfnWndProc = ParentWP;
  wc->hInstance = hInstance;
  wc->hIcon = LoadIcon(hInstance, pgmName);
  wc->hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  lstrcpy(parentMenu, pgmName);
  if (version >= 2) {
    wc->hbrBackground = HBRUSH(COLOR_APPWORKSPACE + 1);
    lstrcat(parentMenu, "2");
  } else {
    wc->hbrBackground = (HBRUSH)GetStockObject(GRAY_BRUSH);
  }
  wc->lpszMenuName = parentMenu;
  wc->lpszClassName = "VTlnParent";
  if (!RegisterClass(wc)) return 0;

  wc->style = CS_DBLCLKS;
  wc->lpfnWndProc = ToolWP;
  wc->hIcon = HICON();
  wc->hbrBackground = (HBRUSH)GetStockObject(WHITE_BRUSH);
  wc->lpszMenuName = NULL;
  wc->lpszClassName = "VTlnTool";
  if (!RegisterClass(wc)) return 0;

  wc->lpfnWndProc = SizeWP;
  wc->hCursor = LoadCursor(hInstance, "sidearow");
  wc->lpszClassName = "VTlnSize";
  if (!RegisterClass(wc)) return 0;

  wc->lpfnWndProc = ColorWP;
  wc->hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  wc->lpszClassName = "VTlnColor";
  if (!RegisterClass(wc)) return 0;

  // The paint window and the full-screen view set their cursors themselves.
  wc->lpfnWndProc = PaintWP;
  wc->hCursor = HCURSOR();
  wc->lpszClassName = "VTlnPaint";
  if (!RegisterClass(wc)) return 0;

  wc->lpfnWndProc = FullWP;
  wc->lpszClassName = "lnFull";
  if (!RegisterClass(wc)) return 0;

  // The zoom-out view: the pick's cursor, a light gray around the picture
  // (the marked rectangle, drawn in XOR, shows on it as on the picture).
  wc->style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc->lpfnWndProc = ZoomOtWP;
  wc->hCursor = LoadCursor(hInstance, IsLowScreen() ? "xpick" : "pick");
  wc->hbrBackground = (HBRUSH)GetStockObject(LTGRAY_BRUSH);
  wc->lpszClassName = "lnZoomOut";
  if (!RegisterClass(wc)) return 0;
  return 1;
}

int WndInit(HINSTANCE hInstance) {
  LoadString(hInstance, IDS_PGMNAME, pgmName, sizeof pgmName);
  LoadString(hInstance, IDS_PGMTITLE, pgmTitle, sizeof pgmTitle);

  HANDLE hRecord = LocalAlloc(LPTR, sizeof(WNDCLASS));
  if (!hRecord) return 0;
  WNDCLASS* wc = (WNDCLASS*)LocalLock(hRecord);
  if (!wc) {
    LocalFree(hRecord);
    return 0;
  }
  int registered = RegisterClasses(hInstance, wc);
  LocalUnlock(hRecord);
  LocalFree(hRecord);
  if (!registered) return 0;

  if (!VirtualInit(hInstance)) {
    SimpleMessage(IDS_VIRTINITFAILED, pgmTitle, MB_ICONASTERISK);
    return 0;
  }
  return 1;
}
