// The application shell: start-up, the parent window and its layout, the
// menu commands, messages and cursors, and the small windows (mouse
// position, full-screen view, About box). Included through limnar.h.
#pragma once

#include "windows.h"

// --- Private window messages -------------------------------------------------
// All go to the paint window unless said otherwise.

#define PM_HIDECURSOR (WM_USER + 0)   // remove the tool outline, show the arrow
#define PM_TERMINATE (WM_USER + 1)    // end or cancel the gesture, drop a cut-out
#define PM_FONTCHANGE (WM_USER + 2)   // patterns or font changed
#define PM_ZOOMUNDO (WM_USER + 3)     // leave the zoom without the last edits
#define PM_ZOOMACCEPT (WM_USER + 4)   // leave the zoom keeping the edits
#define PM_ZOOMCOMMIT (WM_USER + 5)   // write the magnified edits into the store
#define PM_ZOOMREPAINT (WM_USER + 6)  // repaint the whole magnified view
#define PM_ZOOMINSET (WM_USER + 7)    // refresh the normal-size inset only
#define PM_FLIPHORZ (WM_USER + 8)     // cut-out transforms, commands 601-605
#define PM_FLIPVERT (WM_USER + 9)
#define PM_INVERSE (WM_USER + 10)
#define PM_SHRINKGROW (WM_USER + 11)
#define PM_TILT (WM_USER + 12)
#define PM_MOUSEPOS (WM_USER + 14)     // to the mouse-position box: lParam a view point
#define PM_COPYTO (WM_USER + 15)       // save the cut-out to a file
#define PM_PASTEDONE (WM_USER + 16)    // show the new cut-out at the top left
#define PM_ERASEALL (WM_USER + 17)     // colour-erase the whole view
#define PM_ENTER (WM_USER + 18)        // the mouse entered the paint window
#define PM_MOUSEBOXCMD (WM_USER + 19)  // to the mouse-position box: SC_CLOSE / SC_MOVE
#define PM_SCANCLEAR (WM_USER + 40)    // from the scanner program, to the parent

// --- The window set ------------------------------------------------------------
// Indexes of limnarWnd and limnarRct.

#define PARENTWND 0
#define PAINTWND 1
#define TOOLWND 2
#define SIZEWND 3
#define COLORWND 4
#define NUMWNDS 5

// nextViewer once the program has left the clipboard viewer chain.
#define NOVIEWER HWND(0xFFFE)

// --- CursorStat bits -------------------------------------------------------------

#define CSR_REAL 0x0001     // a real cursor stands for the outline over the paint window
#define CSR_NAMED 0x0002    // that cursor comes from a name
#define CSR_SETUP 0x0004    // the tool cursor was set up since the mouse entered
#define CSR_CAPTURE 0x0008  // the paint window holds the mouse capture

// --- The wait cursor ----------------------------------------------------------------
// The hourglass for the length of a handling; the cursor shown before comes
// back when the handling ends, on every path.

class WaitCursor {
 public:
  WaitCursor() : previous_(SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT))) {}
  ~WaitCursor() { SetCursor(previous_); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;

 private:
  HCURSOR previous_;
};

// --- The picture's file across a save -------------------------------------------
// The name, directory and kind of the picture's file as a save found them.
// A save whose dialog chose another file puts them back unless it wrote
// that file, so that the title, Save and the save question go on naming the
// file the picture is in.

class PictureFileKept {
 public:
  PictureFileKept();
  ~PictureFileKept();
  PictureFileKept(const PictureFileKept&) = delete;
  PictureFileKept& operator=(const PictureFileKept&) = delete;
  void Saved() { saved_ = true; }  // the picture is in the file now named

 private:
  char name_[PATHLEN];
  char path_[PATHLEN];
  int kind_;
  bool saved_ = false;
};

// --- Module WINMAIN ----------------------------------------------------------------

int WINMAIN(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);
// String id into tableStringBuf (at most 99 characters); each call overwrites it.
char* GetTableString(int id);
LPSTR GetFarString(int id);

// --- Modules WNDINIT, INITGLOB, SETCONF ------------------------------------------

int WndInit(HINSTANCE hInstance);                                     // 1 or 0
int WndInitGlob(HINSTANCE hInstance, LPSTR lpCmdLine, int nCmdShow);  // 1 or 0
// The file named on a command line into fileName and filePath (1), or 0
// for an empty line.
int CmdLineName(LPCSTR lpCmdLine);
// A screen of about 200 lines, which takes the "x" cursors.
int IsLowScreen();
// deviceStr into deviceName, driverName and portName.
void SplitDeviceStr();
void SetConf();
void ensureTrailingSlash(char* path);

// --- Module PARENTWP ---------------------------------------------------------------

LRESULT ParentWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- Modules CALCWNDS, SETTITLE, GETASPCT -----------------------------------------

// tools and palette: 1 shown, 2 as they are now, anything else hidden. The
// second and fourth arguments have no effect.
void CalcWnds(int tools, int second, int palette, int fourth);
int recalc(int x, int n);  // (x * n) / 1024 on a 32-bit product
// Moves the paint window to its place in the layout; one that keeps its
// size is told its size again, so that it shows the scroll bars it needs.
void PlacePaintWindow(BOOL repaint);
// After the paint window is placed: the view as it was before the layout,
// limited by the size the window ends with (not by the sizes on the way).
void KeepLayoutView();
void SetTitle(LPCSTR name);
void GetAspct(int n, int* width, int* height);

// --- Module UPDFLAG -----------------------------------------------------------------

void UpdFlag(int flag);

// --- Module MENUCMD -----------------------------------------------------------------

LRESULT MenuCmd(HWND hwnd, WORD id);
void Terminatewnd();
void ResetPaintWindow();
void SetScanOption();
// Whether the program carries out a command; the items of the others are
// grayed at start (InitMenuState).
int CommandBuilt(WORD id);
void InitMenuState(HMENU hMenu);
// DialogBox of a template number; -1 when the dialog cannot be made.
int LnDialogBox(HWND hwnd, int templateId, DLGPROC proc);
// The file dialog's starting mask for a name (bitmaps: the bitmap kinds too).
LPCSTR MaskFromName(LPCSTR name, int bitmaps);
// Saves the whole picture in its own format; 1 when it was saved.
int SavePicture(HWND hwnd);
// WM_DROPFILES: the first file dropped is opened (command IDM_OPENDROPPED).
void DropFiles(HWND hwnd, HDROP hDrop);
// Before the picture is replaced: while it has unsaved changes, asks
// whether to save it and saves it on Yes. 0: the command is to end here
// (Cancel, or the save failed).
int SaveQuestion(HWND hwnd);

// --- Module MESSAGE -----------------------------------------------------------------

int SimpleMessage(int id, LPCSTR text, WORD style);
int LimnarOkError(int id, WORD style);

// --- Module SETCURS -----------------------------------------------------------------

int SetCursorOn();
int SetCursorOff();
LPCSTR szLnCursor(int index);  // the name in cuArray, or null
HCURSOR LnCreateCursor(int index, int brush);
// name: a cursor resource name, a system cursor id (MAKEINTRESOURCE), or
// null for a tool that draws its own outline.
void LnSetCursor(LPCSTR name);

// --- Modules MOUSEDLG, FULLWP, ABOUTDLG ------------------------------------------

BOOL MouseDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The shown mouse-position box back at its place in the parent's caption
// bar (after the parent or the paint window moved or changed size), with
// the pointer's position when it is over the picture.
void PlaceMouseBox();
LRESULT FullWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL AboutDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
