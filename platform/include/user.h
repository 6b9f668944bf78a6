// USER: windows and their classes, messages and queues, painting, input,
// focus and activation, the non-client area, scroll bars, menus,
// accelerators, cursors, icons and the caret, dialogs and the standard
// controls, message boxes, the clipboard and DDE, with the Windows 3.0 names,
// constants and meanings.
//
// Window and message functions may be called from any task. A call made
// from a thread that does not hold the system's baton takes it for the
// length of the call.
//
// The drawing and mouse tracking of scroll bars is shared by the window
// scroll bars (WS_HSCROLL, WS_VSCROLL) and the scroll bar control: see
// platform/user/scrollbar.h inside the platform.
#pragma once

#include "wintypes.h"

// ===========================================================================
// Messages
// ===========================================================================

#define WM_NULL 0x0000
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
#define WM_QUIT 0x0012
#define WM_QUERYOPEN 0x0013
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_ENDSESSION 0x0016
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019
#define WM_WININICHANGE 0x001A
#define WM_DEVMODECHANGE 0x001B
#define WM_ACTIVATEAPP 0x001C
#define WM_FONTCHANGE 0x001D
#define WM_TIMECHANGE 0x001E
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_CHILDACTIVATE 0x0022
#define WM_QUEUESYNC 0x0023
#define WM_GETMINMAXINFO 0x0024
#define WM_PAINTICON 0x0026
#define WM_ICONERASEBKGND 0x0027
#define WM_NEXTDLGCTL 0x0028
#define WM_SPOOLERSTATUS 0x002A
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_VKEYTOITEM 0x002E
#define WM_CHARTOITEM 0x002F
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_QUERYDRAGICON 0x0037
#define WM_COMPAREITEM 0x0039
#define WM_COMPACTING 0x0041

#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
#define WM_NCLBUTTONDBLCLK 0x00A3
#define WM_NCRBUTTONDOWN 0x00A4
#define WM_NCRBUTTONUP 0x00A5
#define WM_NCRBUTTONDBLCLK 0x00A6
#define WM_NCMBUTTONDOWN 0x00A7
#define WM_NCMBUTTONUP 0x00A8
#define WM_NCMBUTTONDBLCLK 0x00A9

#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108

#define WM_INITDIALOG 0x0110
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_MENUCHAR 0x0120
#define WM_ENTERIDLE 0x0121

#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSELAST 0x0209

#define WM_PARENTNOTIFY 0x0210

#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
#define WM_RENDERFORMAT 0x0305
#define WM_RENDERALLFORMATS 0x0306
#define WM_DESTROYCLIPBOARD 0x0307
#define WM_DRAWCLIPBOARD 0x0308
#define WM_PAINTCLIPBOARD 0x0309
#define WM_VSCROLLCLIPBOARD 0x030A
#define WM_SIZECLIPBOARD 0x030B
#define WM_ASKCBFORMATNAME 0x030C
#define WM_CHANGECBCHAIN 0x030D
#define WM_HSCROLLCLIPBOARD 0x030E
#define WM_QUERYNEWPALETTE 0x030F
#define WM_PALETTEISCHANGING 0x0310
#define WM_PALETTECHANGED 0x0311

// DDE: ordinary messages between windows; the data travel in global atoms
// and global memory blocks.
#define WM_DDE_FIRST 0x03E0
#define WM_DDE_INITIATE (WM_DDE_FIRST)
#define WM_DDE_TERMINATE (WM_DDE_FIRST + 1)
#define WM_DDE_ADVISE (WM_DDE_FIRST + 2)
#define WM_DDE_UNADVISE (WM_DDE_FIRST + 3)
#define WM_DDE_ACK (WM_DDE_FIRST + 4)
#define WM_DDE_DATA (WM_DDE_FIRST + 5)
#define WM_DDE_REQUEST (WM_DDE_FIRST + 6)
#define WM_DDE_POKE (WM_DDE_FIRST + 7)
#define WM_DDE_EXECUTE (WM_DDE_FIRST + 8)
#define WM_DDE_LAST (WM_DDE_FIRST + 8)

#define WM_USER 0x0400

// WM_SIZE wParam
#define SIZENORMAL 0
#define SIZEICONIC 1
#define SIZEFULLSCREEN 2
#define SIZEZOOMSHOW 3
#define SIZEZOOMHIDE 4

// WM_SHOWWINDOW lParam
#define SW_PARENTCLOSING 1
#define SW_OTHERZOOM 2
#define SW_PARENTOPENING 3
#define SW_OTHERUNZOOM 4

// WM_ACTIVATE wParam
#define WA_INACTIVE 0
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE results
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
#define MA_NOACTIVATE 3

// Mouse message wParam
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_NCHITTEST results
#define HTERROR (-2)
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTSYSMENU 3
#define HTGROWBOX 4
#define HTSIZE HTGROWBOX
#define HTMENU 5
#define HTHSCROLL 6
#define HTVSCROLL 7
#define HTREDUCE 8
#define HTMINBUTTON HTREDUCE
#define HTZOOM 9
#define HTMAXBUTTON HTZOOM
#define HTLEFT 10
#define HTRIGHT 11
#define HTTOP 12
#define HTTOPLEFT 13
#define HTTOPRIGHT 14
#define HTBOTTOM 15
#define HTBOTTOMLEFT 16
#define HTBOTTOMRIGHT 17
#define HTSIZEFIRST HTLEFT
#define HTSIZELAST HTBOTTOMRIGHT
#define HTBORDER 18

// WM_SYSCOMMAND wParam (the low four bits are the system's own)
#define SC_SIZE 0xF000
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_ICON SC_MINIMIZE
#define SC_MAXIMIZE 0xF030
#define SC_ZOOM SC_MAXIMIZE
#define SC_NEXTWINDOW 0xF040
#define SC_PREVWINDOW 0xF050
#define SC_CLOSE 0xF060
#define SC_VSCROLL 0xF070
#define SC_HSCROLL 0xF080
#define SC_MOUSEMENU 0xF090
#define SC_KEYMENU 0xF100
#define SC_ARRANGE 0xF110
#define SC_RESTORE 0xF120
#define SC_TASKLIST 0xF130

// WM_CTLCOLOR HIWORD(lParam)
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// A window handle that posts to every top-level window.
#define HWND_BROADCAST ((HWND)0xFFFF)

typedef struct tagCREATESTRUCT {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;  // the menu, or a child window's id
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
} CREATESTRUCT, *LPCREATESTRUCT;

typedef struct tagMINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

// ===========================================================================
// Window classes
// ===========================================================================

#define CS_VREDRAW 0x0001
#define CS_HREDRAW 0x0002
#define CS_KEYCVTWINDOW 0x0004
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOKEYCVT 0x0100
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_BYTEALIGNCLIENT 0x1000
#define CS_BYTEALIGNWINDOW 0x2000
#define CS_GLOBALCLASS 0x4000  // found from every instance

typedef struct tagWNDCLASS {
  WORD style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  // A brush, or a system colour index + 1: (HBRUSH)(COLOR_APPWORKSPACE + 1).
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
} WNDCLASS, *PWNDCLASS, *NPWNDCLASS, *LPWNDCLASS;

BOOL RegisterClass(const WNDCLASS* lpWndClass);
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance);
BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASS lpWndClass);
int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount);

#define GCW_HBRBACKGROUND (-10)
#define GCW_HCURSOR (-12)
#define GCW_HICON (-14)
#define GCW_HMODULE (-16)
#define GCW_CBWNDEXTRA (-18)
#define GCW_CBCLSEXTRA (-20)
#define GCW_STYLE (-26)
#define GCL_MENUNAME (-8)
#define GCL_WNDPROC (-24)

WORD GetClassWord(HWND hWnd, int nIndex);
WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord);
LONG GetClassLong(HWND hWnd, int nIndex);
LONG SetClassLong(HWND hWnd, int nIndex, LONG lNewLong);
// Pointer-sized values (GCL_WNDPROC, GCL_MENUNAME) do not fit a LONG here.
intptr_t GetClassLongPtr(HWND hWnd, int nIndex);
intptr_t SetClassLongPtr(HWND hWnd, int nIndex, intptr_t lNewLong);

// ===========================================================================
// Windows
// ===========================================================================

#define WS_OVERLAPPED 0x00000000L
#define WS_POPUP 0x80000000L
#define WS_CHILD 0x40000000L
#define WS_MINIMIZE 0x20000000L
#define WS_VISIBLE 0x10000000L
#define WS_DISABLED 0x08000000L
#define WS_CLIPSIBLINGS 0x04000000L
#define WS_CLIPCHILDREN 0x02000000L
#define WS_MAXIMIZE 0x01000000L
#define WS_CAPTION 0x00C00000L  // WS_BORDER | WS_DLGFRAME
#define WS_BORDER 0x00800000L
#define WS_DLGFRAME 0x00400000L
#define WS_VSCROLL 0x00200000L
#define WS_HSCROLL 0x00100000L
#define WS_SYSMENU 0x00080000L
#define WS_THICKFRAME 0x00040000L
#define WS_GROUP 0x00020000L
#define WS_TABSTOP 0x00010000L
#define WS_MINIMIZEBOX 0x00020000L
#define WS_MAXIMIZEBOX 0x00010000L
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
#define WS_OVERLAPPEDWINDOW \
  (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_TILEDWINDOW WS_OVERLAPPEDWINDOW
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001L
#define WS_EX_NOPARENTNOTIFY 0x00000004L

// A position or size the system chooses (x and cx of CreateWindow).
#define CW_USEDEFAULT ((int)(short)0x8000)

HWND CreateWindow(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y, int nWidth,
                  int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance, LPVOID lpParam);
HWND CreateWindowEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X,
                    int Y, int nWidth, int nHeight, HWND hWndParent, HMENU hMenu,
                    HINSTANCE hInstance, LPVOID lpParam);
BOOL DestroyWindow(HWND hWnd);

BOOL IsWindow(HWND hWnd);
BOOL IsChild(HWND hWndParent, HWND hWnd);
HWND GetParent(HWND hWnd);  // a child's parent, or a pop-up's owner
HWND SetParent(HWND hWndChild, HWND hWndNewParent);
HWND GetDesktopWindow();
HWND GetTopWindow(HWND hWnd);  // the topmost child; null: the topmost top-level window

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5
HWND GetWindow(HWND hWnd, WORD wCmd);
HWND GetNextWindow(HWND hWnd, WORD wFlag);  // GW_HWNDNEXT or GW_HWNDPREV

typedef BOOL (*WNDENUMPROC)(HWND, LPARAM);
BOOL EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam);
BOOL EnumTaskWindows(HTASK hTask, WNDENUMPROC lpEnumFunc, LPARAM lParam);
HTASK GetWindowTask(HWND hWnd);

// Top-level windows by class and title; a null argument matches any.
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);
// The deepest visible, enabled window at a screen point.
HWND WindowFromPoint(POINT Point);
// The child (or hWndParent itself) containing a client point of hWndParent.
HWND ChildWindowFromPoint(HWND hWndParent, POINT Point);

void SetWindowText(HWND hWnd, LPCSTR lpString);
int GetWindowText(HWND hWnd, LPSTR lpString, int nMaxCount);
int GetWindowTextLength(HWND hWnd);

#define GWL_WNDPROC (-4)
#define GWW_HINSTANCE (-6)
#define GWW_HWNDPARENT (-8)
#define GWW_ID (-12)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
// Extra window bytes are at indexes 0 and up.
LONG GetWindowLong(HWND hWnd, int nIndex);
// GWL_STYLE changes the style as it stands; the frame is not redrawn until
// the window is next moved, sized or its frame painted.
LONG SetWindowLong(HWND hWnd, int nIndex, LONG dwNewLong);
WORD GetWindowWord(HWND hWnd, int nIndex);
WORD SetWindowWord(HWND hWnd, int nIndex, WORD wNewWord);
// Pointer-sized values (GWL_WNDPROC and extra bytes holding pointers).
intptr_t GetWindowLongPtr(HWND hWnd, int nIndex);
intptr_t SetWindowLongPtr(HWND hWnd, int nIndex, intptr_t dwNewLong);

// --- Position, size and state -----------------------------------------------

#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9

// Returns whether the window was visible before.
BOOL ShowWindow(HWND hWnd, int nCmdShow);
void MoveWindow(HWND hWnd, int X, int Y, int nWidth, int nHeight, BOOL bRepaint);

#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_DRAWFRAME 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOREPOSITION 0x0200
#define HWND_TOP (HWND())
#define HWND_BOTTOM ((HWND)1)
void SetWindowPos(HWND hWnd, HWND hWndInsertAfter, int X, int Y, int cx, int cy, WORD wFlags);
void BringWindowToTop(HWND hWnd);
void CloseWindow(HWND hWnd);  // minimises
BOOL OpenIcon(HWND hWnd);     // restores a minimised window

// Screen coordinates of the window including its frame.
void GetWindowRect(HWND hWnd, LPRECT lpRect);
// (0, 0, client width, client height).
void GetClientRect(HWND hWnd, LPRECT lpRect);
void ClientToScreen(HWND hWnd, LPPOINT lpPoint);
void ScreenToClient(HWND hWnd, LPPOINT lpPoint);

BOOL IsWindowVisible(HWND hWnd);  // the window and all its parents are shown
BOOL IsIconic(HWND hWnd);
BOOL IsZoomed(HWND hWnd);
BOOL EnableWindow(HWND hWnd, BOOL bEnable);  // returns whether it was disabled
BOOL IsWindowEnabled(HWND hWnd);
BOOL AnyPopup();
void ShowOwnedPopups(HWND hWnd, BOOL fShow);
BOOL FlashWindow(HWND hWnd, BOOL bInvert);

// --- Activation, focus, capture --------------------------------------------

HWND GetActiveWindow();
HWND SetActiveWindow(HWND hWnd);
HWND GetLastActivePopup(HWND hWnd);
HWND GetFocus();
HWND SetFocus(HWND hWnd);  // returns the window that had the focus
HWND GetCapture();
HWND SetCapture(HWND hWnd);
void ReleaseCapture();
// While a system-modal window exists, every other window refuses input.
HWND GetSysModalWindow();
HWND SetSysModalWindow(HWND hWnd);

// ===========================================================================
// Messages and the queue
// ===========================================================================

LRESULT SendMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
BOOL PostAppMessage(HTASK hTask, UINT wMsg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);
BOOL InSendMessage();
void ReplyMessage(LRESULT lReply);

// FALSE once WM_QUIT is retrieved. With hWnd, only that window's messages
// are retrieved; wMsgFilterMin/Max (both 0: all) restrict the numbers.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
#define PM_NOREMOVE 0x0000
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, WORD wRemoveMsg);
void WaitMessage();
// WM_KEYDOWN/WM_SYSKEYDOWN of a character key: posts WM_CHAR/WM_SYSCHAR.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
DWORD GetMessagePos();  // screen point of the last message retrieved
LONG GetMessageTime();
BOOL GetInputState();  // mouse or keyboard input is waiting
BOOL SetMessageQueue(int cMsg);

LRESULT CallWindowProc(WNDPROC lpPrevWndFunc, HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);
LRESULT DefWindowProc(HWND hWnd, UINT wMsg, WPARAM wParam, LPARAM lParam);

// Timers post WM_TIMER (wParam the id) or call the procedure. Time is the
// system's message clock.
typedef void (*TIMERPROC)(HWND, UINT, WPARAM, DWORD);
WORD SetTimer(HWND hWnd, WORD nIDEvent, WORD wElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, WORD nIDEvent);

// ===========================================================================
// Painting
// ===========================================================================

typedef struct tagPAINTSTRUCT {
  HDC hdc;
  BOOL fErase;  // the background is still to be erased
  RECT rcPaint;
  BOOL fRestore;
  BOOL fIncUpdate;
  BYTE rgbReserved[16];
} PAINTSTRUCT, *PPAINTSTRUCT, *NPPAINTSTRUCT, *LPPAINTSTRUCT;

HDC BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint);
void EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint);
void InvalidateRect(HWND hWnd, LPCRECT lpRect, BOOL bErase);  // null: the whole client area
void InvalidateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);
void ValidateRect(HWND hWnd, LPCRECT lpRect);
void ValidateRgn(HWND hWnd, HRGN hRgn);
void UpdateWindow(HWND hWnd);
BOOL GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase);
int GetUpdateRgn(HWND hWnd, HRGN hRgn, BOOL bErase);

// A DC on the window's client area (null: the screen), released with
// ReleaseDC. GetWindowDC covers the whole window including its frame.
HDC GetDC(HWND hWnd);
HDC GetWindowDC(HWND hWnd);
int ReleaseDC(HWND hWnd, HDC hDC);

// Moves the client area's pixels (lpRect: part of it; null: all); the
// uncovered strip is invalidated. Children move along when lpRect is null.
void ScrollWindow(HWND hWnd, int XAmount, int YAmount, LPCRECT lpRect, LPCRECT lpClipRect);
BOOL ScrollDC(HDC hDC, int dx, int dy, LPCRECT lprcScroll, LPCRECT lprcClip, HRGN hrgnUpdate,
              LPRECT lprcUpdate);

// --- Text ------------------------------------------------------------------

#define DT_TOP 0x0000
#define DT_LEFT 0x0000
#define DT_CENTER 0x0001
#define DT_RIGHT 0x0002
#define DT_VCENTER 0x0004
#define DT_BOTTOM 0x0008
#define DT_WORDBREAK 0x0010
#define DT_SINGLELINE 0x0020
#define DT_EXPANDTABS 0x0040
#define DT_TABSTOP 0x0080
#define DT_NOCLIP 0x0100
#define DT_EXTERNALLEADING 0x0200
#define DT_CALCRECT 0x0400
#define DT_NOPREFIX 0x0800
#define DT_INTERNAL 0x1000
// Draws formatted text in a rectangle ("&" underlines the next character
// unless DT_NOPREFIX); returns the height of the text drawn.
int DrawText(HDC hDC, LPCSTR lpString, int nCount, LPRECT lpRect, WORD wFormat);
void DrawFocusRect(HDC hDC, LPCRECT lpRect);
DWORD GetTabbedTextExtent(HDC hDC, LPCSTR lpString, int nCount, int nTabPositions,
                          const int* lpnTabStopPositions);
LONG TabbedTextOut(HDC hDC, int X, int Y, LPCSTR lpString, int nCount, int nTabPositions,
                   const int* lpnTabStopPositions, int nTabOrigin);
int wsprintf(LPSTR lpOutput, LPCSTR lpFormat, ...);

// --- Rectangles -------------------------------------------------------------

void SetRect(LPRECT lpRect, int X1, int Y1, int X2, int Y2);
void SetRectEmpty(LPRECT lpRect);
int CopyRect(LPRECT lpDestRect, LPCRECT lpSourceRect);
void InflateRect(LPRECT lpRect, int X, int Y);
int IntersectRect(LPRECT lpDestRect, LPCRECT lpSrc1Rect, LPCRECT lpSrc2Rect);
int UnionRect(LPRECT lpDestRect, LPCRECT lpSrc1Rect, LPCRECT lpSrc2Rect);
void OffsetRect(LPRECT lpRect, int X, int Y);
BOOL IsRectEmpty(LPCRECT lpRect);
BOOL EqualRect(LPCRECT lpRect1, LPCRECT lpRect2);
BOOL PtInRect(LPCRECT lpRect, POINT Point);  // right and bottom excluded

// ===========================================================================
// System metrics and colours
// ===========================================================================

#define SM_CXSCREEN 0
#define SM_CYSCREEN 1
#define SM_CXVSCROLL 2
#define SM_CYHSCROLL 3
#define SM_CYCAPTION 4
#define SM_CXBORDER 5
#define SM_CYBORDER 6
#define SM_CXDLGFRAME 7
#define SM_CYDLGFRAME 8
#define SM_CYVTHUMB 9
#define SM_CXHTHUMB 10
#define SM_CXICON 11
#define SM_CYICON 12
#define SM_CXCURSOR 13
#define SM_CYCURSOR 14
#define SM_CYMENU 15
#define SM_CXFULLSCREEN 16
#define SM_CYFULLSCREEN 17
#define SM_CYKANJIWINDOW 18
#define SM_MOUSEPRESENT 19
#define SM_CYVSCROLL 20
#define SM_CXHSCROLL 21
#define SM_DEBUG 22
#define SM_SWAPBUTTON 23
#define SM_RESERVED1 24
#define SM_RESERVED2 25
#define SM_RESERVED3 26
#define SM_RESERVED4 27
#define SM_CXMIN 28
#define SM_CYMIN 29
#define SM_CXSIZE 30
#define SM_CYSIZE 31
#define SM_CXFRAME 32
#define SM_CYFRAME 33
#define SM_CXMINTRACK 34
#define SM_CYMINTRACK 35
#define SM_CXDOUBLECLK 36
#define SM_CYDOUBLECLK 37
#define SM_CXICONSPACING 38
#define SM_CYICONSPACING 39
#define SM_MENUDROPALIGNMENT 40
#define SM_CMETRICS 41
int GetSystemMetrics(int nIndex);

#define COLOR_SCROLLBAR 0
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_ENDCOLORS COLOR_BTNHIGHLIGHT
// From WIN.INI [colors] (keys Scrollbar, Background, ActiveTitle, ...), else
// the classic defaults.
DWORD GetSysColor(int nIndex);
void SetSysColors(int nChanges, const int* lpSysColor, const COLORREF* lpColorValues);

WORD GetDoubleClickTime();
void SetDoubleClickTime(WORD wCount);
BOOL SwapMouseButton(BOOL bSwap);

// ===========================================================================
// Keyboard and mouse
// ===========================================================================

#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SELECT 0x29
#define VK_PRINT 0x2A
#define VK_EXECUTE 0x2B
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// VK_0 to VK_9 are '0' to '9', VK_A to VK_Z are 'A' to 'Z'.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD1 0x61
#define VK_NUMPAD2 0x62
#define VK_NUMPAD3 0x63
#define VK_NUMPAD4 0x64
#define VK_NUMPAD5 0x65
#define VK_NUMPAD6 0x66
#define VK_NUMPAD7 0x67
#define VK_NUMPAD8 0x68
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_F13 0x7C
#define VK_F14 0x7D
#define VK_F15 0x7E
#define VK_F16 0x7F
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// The keys of the US layout that give punctuation.
#define VK_OEM_1 0xBA       // ;:
#define VK_OEM_PLUS 0xBB    // =+
#define VK_OEM_COMMA 0xBC   // ,<
#define VK_OEM_MINUS 0xBD   // -_
#define VK_OEM_PERIOD 0xBE  // .>
#define VK_OEM_2 0xBF       // /?
#define VK_OEM_3 0xC0       // `~
#define VK_OEM_4 0xDB       // [{
#define VK_OEM_5 0xDC       // \|
#define VK_OEM_6 0xDD       // ]}
#define VK_OEM_7 0xDE       // '"

// High bit: down; low bit: toggled. As of the last message retrieved.
int GetKeyState(int nVirtKey);
// As the keyboard is now.
int GetAsyncKeyState(int vKey);
void GetKeyboardState(BYTE* lpKeyState);  // 256 bytes
void SetKeyboardState(BYTE* lpKeyState);

void GetCursorPos(LPPOINT lpPoint);
void SetCursorPos(int X, int Y);
void ClipCursor(LPCRECT lpRect);  // null: no clipping
void GetClipCursor(LPRECT lpRect);

// ===========================================================================
// Cursors, icons, bitmaps, the caret
// ===========================================================================

#ifndef MAKEINTRESOURCE
#define MAKEINTRESOURCE(i) ((LPSTR)(uintptr_t)(WORD)(i))
#endif

#define IDC_ARROW MAKEINTRESOURCE(32512)
#define IDC_IBEAM MAKEINTRESOURCE(32513)
#define IDC_WAIT MAKEINTRESOURCE(32514)
#define IDC_CROSS MAKEINTRESOURCE(32515)
#define IDC_UPARROW MAKEINTRESOURCE(32516)
#define IDC_SIZE MAKEINTRESOURCE(32640)
#define IDC_ICON MAKEINTRESOURCE(32641)
#define IDC_SIZENWSE MAKEINTRESOURCE(32642)
#define IDC_SIZENESW MAKEINTRESOURCE(32643)
#define IDC_SIZEWE MAKEINTRESOURCE(32644)
#define IDC_SIZENS MAKEINTRESOURCE(32645)

#define IDI_APPLICATION MAKEINTRESOURCE(32512)
#define IDI_HAND MAKEINTRESOURCE(32513)
#define IDI_QUESTION MAKEINTRESOURCE(32514)
#define IDI_EXCLAMATION MAKEINTRESOURCE(32515)
#define IDI_ASTERISK MAKEINTRESOURCE(32516)

// hInstance null: the system cursors and icons (IDC_, IDI_). Otherwise the
// program's resources by name (any letter case) or number.
HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);
HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName);
// Masks are packed rows padded to 16 bits, leftmost pixel in the most
// significant bit. Screen = (screen AND mask) XOR image: AND 1 with XOR 1
// inverts.
HCURSOR CreateCursor(HINSTANCE hInstance, int nXhotspot, int nYhotspot, int nWidth, int nHeight,
                     const void* lpANDbitPlane, const void* lpXORbitPlane);
BOOL DestroyCursor(HCURSOR hCursor);
// Null hides the pointer. Returns the cursor shown before.
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();
// A show count: the pointer is shown while it is 0 or more.
int ShowCursor(BOOL bShow);
HICON CreateIcon(HINSTANCE hInstance, int nWidth, int nHeight, BYTE nPlanes, BYTE nBitsPixel,
                 const void* lpANDbits, const void* lpXORbits);
BOOL DestroyIcon(HICON hIcon);
BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon);

// hBitmap null: a solid caret of nWidth x nHeight (0: the border width and
// the system font's height); (HBITMAP)1: a gray caret; else the bitmap's shape.
void CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
void DestroyCaret();
void HideCaret(HWND hWnd);  // null: whichever window has the caret
void ShowCaret(HWND hWnd);
void SetCaretPos(int X, int Y);
void GetCaretPos(LPPOINT lpPoint);
void SetCaretBlinkTime(WORD wMSeconds);
WORD GetCaretBlinkTime();

// ===========================================================================
// Menus
// ===========================================================================

#define MF_INSERT 0x0000
#define MF_CHANGE 0x0080
#define MF_APPEND 0x0100
#define MF_DELETE 0x0200
#define MF_REMOVE 0x1000
#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_SEPARATOR 0x0800
#define MF_ENABLED 0x0000
#define MF_GRAYED 0x0001
#define MF_DISABLED 0x0002
#define MF_UNCHECKED 0x0000
#define MF_CHECKED 0x0008
#define MF_USECHECKBITMAPS 0x0200
#define MF_STRING 0x0000
#define MF_BITMAP 0x0004
#define MF_OWNERDRAW 0x0100
#define MF_POPUP 0x0010
#define MF_MENUBARBREAK 0x0020
#define MF_MENUBREAK 0x0040
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_SYSMENU 0x2000
#define MF_HELP 0x4000
#define MF_MOUSESELECT 0x8000

// The menu resource by name or number.
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
// lpMenuTemplate points to a compiled menu (platform::MenuTemplate).
HMENU LoadMenuIndirect(const void* lpMenuTemplate);
HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU hMenu);  // with its pop-ups

HMENU GetMenu(HWND hWnd);
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetSubMenu(HMENU hMenu, int nPos);
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
void DrawMenuBar(HWND hWnd);

// The old form of every menu change. wFlags holds one of MF_INSERT (before
// the item nPosition, or at the end for -1), MF_APPEND, MF_CHANGE, MF_DELETE,
// MF_REMOVE, with MF_BYCOMMAND or MF_BYPOSITION and the item's own flags.
// For MF_POPUP items wIDNewItem is the pop-up's menu handle.
BOOL ChangeMenu(HMENU hMenu, WORD nPosition, LPCSTR lpNewItem, WORD wIDNewItem, WORD wFlags);
BOOL InsertMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
BOOL AppendMenu(HMENU hMenu, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem);
BOOL DeleteMenu(HMENU hMenu, WORD nPosition, WORD wFlags);  // destroys a pop-up
BOOL RemoveMenu(HMENU hMenu, WORD nPosition, WORD wFlags);  // keeps a pop-up

// Previous state (MF_CHECKED or MF_UNCHECKED; MF_ENABLED, MF_GRAYED or
// MF_DISABLED), or -1 when the item does not exist.
BOOL CheckMenuItem(HMENU hMenu, WORD wIDCheckItem, WORD wCheck);
BOOL EnableMenuItem(HMENU hMenu, WORD wIDEnableItem, WORD wEnable);
BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, WORD wIDHiliteItem, WORD wHilite);
int GetMenuString(HMENU hMenu, WORD wIDItem, LPSTR lpString, int nMaxCount, WORD wFlag);
WORD GetMenuState(HMENU hMenu, WORD wId, WORD wFlags);  // -1 when missing
int GetMenuItemCount(HMENU hMenu);
WORD GetMenuItemID(HMENU hMenu, int nPos);  // -1 for a pop-up or a missing item
DWORD GetMenuCheckMarkDimensions();

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
BOOL TrackPopupMenu(HMENU hMenu, WORD wFlags, int x, int y, int nReserved, HWND hWnd,
                    LPCRECT lpReserved);

// ===========================================================================
// Accelerators
// ===========================================================================

#define FVIRTKEY 0x01
#define FNOINVERT 0x02
#define FSHIFT 0x04
#define FCONTROL 0x08
#define FALT 0x10

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName);
// A key that matches sends WM_COMMAND (wParam the id, HIWORD(lParam) 1) or,
// for an item of the system menu, WM_SYSCOMMAND, and returns TRUE.
int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg);

// ===========================================================================
// Scroll bars
// ===========================================================================

#define SB_HORZ 0
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3

#define SB_LINEUP 0
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

#define SBS_HORZ 0x0000L
#define SBS_VERT 0x0001L
#define SBS_TOPALIGN 0x0002L
#define SBS_LEFTALIGN 0x0002L
#define SBS_BOTTOMALIGN 0x0004L
#define SBS_RIGHTALIGN 0x0004L
#define SBS_SIZEBOXTOPLEFTALIGN 0x0002L
#define SBS_SIZEBOXBOTTOMRIGHTALIGN 0x0004L
#define SBS_SIZEBOX 0x0008L

// nBar: SB_HORZ or SB_VERT of a window's scroll bars, SB_CTL of a scroll bar
// control. A window scroll bar whose range is empty (min = max) is hidden.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);  // returns the old position
int GetScrollPos(HWND hWnd, int nBar);
void SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
void GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);
void ShowScrollBar(HWND hWnd, WORD wBar, BOOL bShow);

// ===========================================================================
// Dialogs
// ===========================================================================

#define DS_ABSALIGN 0x01L
#define DS_SYSMODAL 0x02L
#define DS_LOCALEDIT 0x20L
#define DS_SETFONT 0x40L
#define DS_MODALFRAME 0x80L
#define DS_NOIDLEMSG 0x100L

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7

// The template by name or number from hInstance's resources. DialogBox
// runs its own modal loop with the owner disabled, and returns EndDialog's
// result, or -1 when the dialog cannot be made.
int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc);
int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                   DLGPROC lpDialogFunc, LPARAM dwInitParam);
// lpTemplate points to a compiled dialog template (platform::DialogTemplate).
int DialogBoxIndirect(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                      DLGPROC lpDialogFunc);
int DialogBoxIndirectParam(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                           DLGPROC lpDialogFunc, LPARAM dwInitParam);
// Modeless: returns the dialog window, or null.
HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                  DLGPROC lpDialogFunc);
HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                       DLGPROC lpDialogFunc, LPARAM dwInitParam);
HWND CreateDialogIndirect(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                          DLGPROC lpDialogFunc);
HWND CreateDialogIndirectParam(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam);
void EndDialog(HWND hDlg, int nResult);
// The dialog manager's keyboard handling for a modeless dialog: TRUE when
// the message was for the dialog (and has been handled).
BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg);
LRESULT DefDlgProc(HWND hDlg, UINT wMsg, WPARAM wParam, LPARAM lParam);

HWND GetDlgItem(HWND hDlg, int nIDDlgItem);
int GetDlgCtrlID(HWND hWnd);
void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount);
void SetDlgItemInt(HWND hDlg, int nIDDlgItem, WORD wValue, BOOL bSigned);
// lpTranslated (may be null) tells whether the text was a number in range.
WORD GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned);
void CheckDlgButton(HWND hDlg, int nIDButton, WORD wCheck);
void CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton);
WORD IsDlgButtonChecked(HWND hDlg, int nIDButton);
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam);
HWND GetNextDlgGroupItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);
// Low word: average character width; high word: height of the system font.
DWORD GetDialogBaseUnits();
void MapDialogRect(HWND hDlg, LPRECT lpRect);

// Directory lists over DOS paths: files matching lpPathSpec, directories
// in brackets ("[SUB]"), drives as "[-c-]".
#define DDL_READWRITE 0x0000
#define DDL_READONLY 0x0001
#define DDL_HIDDEN 0x0002
#define DDL_SYSTEM 0x0004
#define DDL_DIRECTORY 0x0010
#define DDL_ARCHIVE 0x0020
#define DDL_POSTMSGS 0x2000
#define DDL_DRIVES 0x4000
#define DDL_EXCLUSIVE 0x8000
int DlgDirList(HWND hDlg, LPSTR lpPathSpec, int nIDListBox, int nIDStaticPath, WORD wFiletype);
BOOL DlgDirSelect(HWND hDlg, LPSTR lpString, int nIDListBox);

// ===========================================================================
// Standard controls
// ===========================================================================

// --- Buttons ("button") ------------------------------------------------------
#define BS_PUSHBUTTON 0x00L
#define BS_DEFPUSHBUTTON 0x01L
#define BS_CHECKBOX 0x02L
#define BS_AUTOCHECKBOX 0x03L
#define BS_RADIOBUTTON 0x04L
#define BS_3STATE 0x05L
#define BS_AUTO3STATE 0x06L
#define BS_GROUPBOX 0x07L
#define BS_USERBUTTON 0x08L
#define BS_AUTORADIOBUTTON 0x09L
#define BS_PUSHBOX 0x0AL
#define BS_OWNERDRAW 0x0BL
#define BS_LEFTTEXT 0x20L

#define BM_GETCHECK (WM_USER + 0)
#define BM_SETCHECK (WM_USER + 1)
#define BM_GETSTATE (WM_USER + 2)
#define BM_SETSTATE (WM_USER + 3)
#define BM_SETSTYLE (WM_USER + 4)

#define BN_CLICKED 0
#define BN_PAINT 1
#define BN_HILITE 2
#define BN_UNHILITE 3
#define BN_DISABLE 4
#define BN_DOUBLECLICKED 5

// --- Statics ("static") --------------------------------------------------------
#define SS_LEFT 0x00L
#define SS_CENTER 0x01L
#define SS_RIGHT 0x02L
#define SS_ICON 0x03L
#define SS_BLACKRECT 0x04L
#define SS_GRAYRECT 0x05L
#define SS_WHITERECT 0x06L
#define SS_BLACKFRAME 0x07L
#define SS_GRAYFRAME 0x08L
#define SS_WHITEFRAME 0x09L
#define SS_USERITEM 0x0AL
#define SS_SIMPLE 0x0BL
#define SS_LEFTNOWORDWRAP 0x0CL
#define SS_NOPREFIX 0x80L

// --- Edit controls ("edit") ----------------------------------------------------
#define ES_LEFT 0x0000L
#define ES_CENTER 0x0001L
#define ES_RIGHT 0x0002L
#define ES_MULTILINE 0x0004L
#define ES_UPPERCASE 0x0008L
#define ES_LOWERCASE 0x0010L
#define ES_PASSWORD 0x0020L
#define ES_AUTOVSCROLL 0x0040L
#define ES_AUTOHSCROLL 0x0080L
#define ES_NOHIDESEL 0x0100L
#define ES_OEMCONVERT 0x0400L

#define EM_GETSEL (WM_USER + 0)
#define EM_SETSEL (WM_USER + 1)
#define EM_GETRECT (WM_USER + 2)
#define EM_SETRECT (WM_USER + 3)
#define EM_SETRECTNP (WM_USER + 4)
#define EM_SCROLL (WM_USER + 5)
#define EM_LINESCROLL (WM_USER + 6)
#define EM_GETMODIFY (WM_USER + 8)
#define EM_SETMODIFY (WM_USER + 9)
#define EM_GETLINECOUNT (WM_USER + 10)
#define EM_LINEINDEX (WM_USER + 11)
#define EM_SETHANDLE (WM_USER + 12)
#define EM_GETHANDLE (WM_USER + 13)
#define EM_GETTHUMB (WM_USER + 14)
#define EM_LINELENGTH (WM_USER + 17)
#define EM_REPLACESEL (WM_USER + 18)
#define EM_SETFONT (WM_USER + 19)
#define EM_GETLINE (WM_USER + 20)
#define EM_LIMITTEXT (WM_USER + 21)
#define EM_CANUNDO (WM_USER + 22)
#define EM_UNDO (WM_USER + 23)
#define EM_FMTLINES (WM_USER + 24)
#define EM_LINEFROMCHAR (WM_USER + 25)
#define EM_SETWORDBREAK (WM_USER + 26)
#define EM_SETTABSTOPS (WM_USER + 27)
#define EM_SETPASSWORDCHAR (WM_USER + 28)
#define EM_EMPTYUNDOBUFFER (WM_USER + 29)

#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_ERRSPACE 0x0500
#define EN_MAXTEXT 0x0501
#define EN_HSCROLL 0x0601
#define EN_VSCROLL 0x0602

// --- List boxes ("listbox") ------------------------------------------------------
#define LBS_NOTIFY 0x0001L
#define LBS_SORT 0x0002L
#define LBS_NOREDRAW 0x0004L
#define LBS_MULTIPLESEL 0x0008L
#define LBS_OWNERDRAWFIXED 0x0010L
#define LBS_OWNERDRAWVARIABLE 0x0020L
#define LBS_HASSTRINGS 0x0040L
#define LBS_USETABSTOPS 0x0080L
#define LBS_NOINTEGRALHEIGHT 0x0100L
#define LBS_MULTICOLUMN 0x0200L
#define LBS_WANTKEYBOARDINPUT 0x0400L
#define LBS_EXTENDEDSEL 0x0800L
#define LBS_STANDARD (LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER)

#define LB_ADDSTRING (WM_USER + 1)
#define LB_INSERTSTRING (WM_USER + 2)
#define LB_DELETESTRING (WM_USER + 3)
#define LB_RESETCONTENT (WM_USER + 5)
#define LB_SETSEL (WM_USER + 6)
#define LB_SETCURSEL (WM_USER + 7)
#define LB_GETSEL (WM_USER + 8)
#define LB_GETCURSEL (WM_USER + 9)
#define LB_GETTEXT (WM_USER + 10)
#define LB_GETTEXTLEN (WM_USER + 11)
#define LB_GETCOUNT (WM_USER + 12)
#define LB_SELECTSTRING (WM_USER + 13)
#define LB_DIR (WM_USER + 14)
#define LB_GETTOPINDEX (WM_USER + 15)
#define LB_FINDSTRING (WM_USER + 16)
#define LB_GETSELCOUNT (WM_USER + 17)
#define LB_GETSELITEMS (WM_USER + 18)
#define LB_SETTABSTOPS (WM_USER + 19)
#define LB_GETHORIZONTALEXTENT (WM_USER + 20)
#define LB_SETHORIZONTALEXTENT (WM_USER + 21)
#define LB_SETCOLUMNWIDTH (WM_USER + 22)
#define LB_SETTOPINDEX (WM_USER + 24)
#define LB_GETITEMRECT (WM_USER + 25)
#define LB_GETITEMDATA (WM_USER + 26)
#define LB_SETITEMDATA (WM_USER + 27)
#define LB_SELITEMRANGE (WM_USER + 28)

#define LB_OKAY 0
#define LB_ERR (-1)
#define LB_ERRSPACE (-2)

#define LBN_ERRSPACE (-2)
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5

// ===========================================================================
// Message boxes
// ===========================================================================

#define MB_OK 0x0000
#define MB_OKCANCEL 0x0001
#define MB_ABORTRETRYIGNORE 0x0002
#define MB_YESNOCANCEL 0x0003
#define MB_YESNO 0x0004
#define MB_RETRYCANCEL 0x0005
#define MB_ICONHAND 0x0010
#define MB_ICONQUESTION 0x0020
#define MB_ICONEXCLAMATION 0x0030
#define MB_ICONASTERISK 0x0040
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONSTOP MB_ICONHAND
#define MB_DEFBUTTON1 0x0000
#define MB_DEFBUTTON2 0x0100
#define MB_DEFBUTTON3 0x0200
#define MB_APPLMODAL 0x0000
#define MB_SYSTEMMODAL 0x1000
#define MB_TASKMODAL 0x2000
#define MB_NOFOCUS 0x8000
#define MB_TYPEMASK 0x000F
#define MB_ICONMASK 0x00F0
#define MB_DEFMASK 0x0F00
#define MB_MODEMASK 0x3000
#define MB_MISCMASK 0xC000

// Returns the button chosen (IDOK ... IDNO), or 0 when the box cannot be made.
int MessageBox(HWND hWndParent, LPCSTR lpText, LPCSTR lpCaption, WORD wType);
// MessageBeep is declared with the kernel's functions.

// ===========================================================================
// Clipboard
// ===========================================================================

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_METAFILEPICT 3
#define CF_SYLK 4
#define CF_DIF 5
#define CF_TIFF 6
#define CF_OEMTEXT 7
#define CF_DIB 8
#define CF_PALETTE 9
#define CF_OWNERDISPLAY 0x0080
#define CF_DSPTEXT 0x0081
#define CF_DSPBITMAP 0x0082
#define CF_DSPMETAFILEPICT 0x0083
#define CF_PRIVATEFIRST 0x0200
#define CF_PRIVATELAST 0x02FF
#define CF_GDIOBJFIRST 0x0300
#define CF_GDIOBJLAST 0x03FF

BOOL OpenClipboard(HWND hWnd);
BOOL CloseClipboard();
BOOL EmptyClipboard();  // WM_DESTROYCLIPBOARD to the previous owner
HWND GetClipboardOwner();
// CF_BITMAP: an HBITMAP, CF_METAFILEPICT and CF_TEXT: global memory blocks;
// the clipboard owns what it is given.
HANDLE SetClipboardData(WORD wFormat, HANDLE hMem);
HANDLE GetClipboardData(WORD wFormat);
BOOL IsClipboardFormatAvailable(WORD wFormat);
int CountClipboardFormats();
WORD EnumClipboardFormats(WORD wFormat);
WORD RegisterClipboardFormat(LPCSTR lpFormatName);
int GetClipboardFormatName(WORD wFormat, LPSTR lpFormatName, int nMaxCount);
// Joins the viewer chain; returns the next viewer.
HWND SetClipboardViewer(HWND hWnd);
HWND GetClipboardViewer();
BOOL ChangeClipboardChain(HWND hWnd, HWND hWndNext);

// ===========================================================================
// DDE data blocks
// ===========================================================================

typedef struct tagDDEACK {
  WORD bAppReturnCode : 8;
  WORD reserved : 6;
  WORD fBusy : 1;
  WORD fAck : 1;
} DDEACK;

typedef struct tagDDEADVISE {
  WORD reserved : 14;
  WORD fDeferUpd : 1;
  WORD fAckReq : 1;
  short cfFormat;
} DDEADVISE;

typedef struct tagDDEDATA {
  WORD unused : 12;
  WORD fResponse : 1;
  WORD fRelease : 1;
  WORD reserved : 1;
  WORD fAckReq : 1;
  short cfFormat;
  BYTE Value[2];
} DDEDATA;

typedef struct tagDDEPOKE {
  WORD unused : 13;
  WORD fRelease : 1;
  WORD fReserved : 2;
  short cfFormat;
  BYTE Value[2];
} DDEPOKE;

// ===========================================================================
// Strings and the session
// ===========================================================================

// Implemented with the resources: string wID of hInstance, at most
// nBufferMax - 1 characters and a zero; the number of characters copied.
int LoadString(HINSTANCE hInstance, WORD wID, LPSTR lpBuffer, int nBufferMax);

// Asks every top-level window (WM_QUERYENDSESSION). When all agree, they
// hear WM_ENDSESSION TRUE and every program's loop gets WM_QUIT (with
// wReturnCode); TRUE. When one refuses, WM_ENDSESSION FALSE; FALSE.
BOOL ExitWindows(DWORD dwReserved, WORD wReturnCode);

// ===========================================================================
// Files dropped on a window
// ===========================================================================

// A window that accepts files (DragAcceptFiles) hears of the files dropped
// on it from the host (the backend's InjectDropFiles) by WM_DROPFILES, whose
// wParam is the drop: the names (DOS paths) and the point of the drop,
// read with DragQueryFile and DragQueryPoint, released with DragFinish.
#define WM_DROPFILES 0x0233
#define WS_EX_ACCEPTFILES 0x00000010L
DECLARE_HANDLE16(HDROP);

void DragAcceptFiles(HWND hWnd, BOOL fAccept);
// Name iFile of the drop into lpszFile (at most cb - 1 characters and a
// zero): the name's length. iFile 0xFFFF gives the number of names; a null
// buffer gives the length the name needs. 0 for a drop or a name not there.
UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb);
// The point of the drop, in the client coordinates of the window it was
// given to: TRUE when it lies in the client area.
BOOL DragQueryPoint(HDROP hDrop, POINT* lppt);
void DragFinish(HDROP hDrop);
