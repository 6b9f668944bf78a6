// The program-wide variables, in the sections of windata.h.
#include "limnar.h"

// ==========================================================================
// Application shell: start-up and the window set
// ==========================================================================

HINSTANCE hInst;
HWND limnarWnd[5];
RECT limnarRct[5];
int limnarWndState[5];
const char* const limnarWndClass[5] = {"VTlnParent", "VTlnPaint", "VTlnTool", "VTlnSize",
                                       "VTlnColor"};
char pgmName[7];
char pgmTitle[14];
char noFile[20];
char NotEnoughMem[127];
HACCEL hAccel;
HWND hDlgModeless;
int aspect[2];
double horzDotsMM, vertDotsMM;
char szHelpPath[PATHLEN];
char LNSPath[PATHLEN];
char* lnsPtr;

DLGPROC lpInfoDlg, lpClearDlg, lpFileDlg, lpAboutDlg, lpMouseDlg, lpBrushDlg, lpColorDlg,
    lpFontInfo, lpFontInf2, lpPrintDlg, lpPageSetDlg, lpPrinterSetDlg;
FONTENUMPROC lpFontMenu;
LINEDDAPROC lpTiltBlt;

// ==========================================================================
// Application shell: parent window and layout
// ==========================================================================

HBITMAP hToolbox;
HWND nextViewer;
int bDoNotEndSession;
int parentDestroyed;
int bIsPrinterDefault = 1;
int CurrentWindow = PAINTWND;
int defaultWid, defaultHgt;

// ==========================================================================
// Application shell: menu commands
// ==========================================================================

int helpnumber;
int removeScanMenuItem;
int FirstPrint;
int clearFlag;

// ==========================================================================
// Application shell: messages and cursors
// ==========================================================================

char msgFormat[128];
char msgText[128 + PATHLEN];
char tableStringBuf[100];
int cursorHidden;
HCURSOR createdCursor;

// ==========================================================================
// Application shell: mouse position, full-screen view, About box
// ==========================================================================

HWND mouseWnd;
int mouseFlag;
int boxMoving;
RECT boxRect;
HWND fullWnd;

// ==========================================================================
// Picture store
// ==========================================================================

int imageWid, imageHgt;
int imagePlanes, imagePixels;
int imageByteWid;
int bandHgt;
int imageBands;
VHANDLE hImageBitmap;
VHANDLE* imageBitmap;
HDC imageDC;
HBITMAP fileBitmap;
HDC fileDC;
HANDLE hfileBuff;
char* fileBuff;
int fileWid, fileByteWid, filePlanes;

// ==========================================================================
// Paint window and view
// ==========================================================================

RECT imageView;
int paintWid, paintHgt;
int zoomAmount, zoomWid, zoomHgt;
POINT viewOrg, viewExt;
int updateFlag;
int imageFlag;
int drawing;
int moving;
int TerminateKill;
int CursorStat;
LPCSTR DrawCursor;

// ==========================================================================
// Tools, toolbox and line-size window
// ==========================================================================

int theTool, cursTool;
DRAWPROC DrawProc;
int theSize, theBrush;
int theForeg, theBackg;
POINT csrPt;
POINT polyPts[1000];
int numPts;
LPCSTR cuArray[21];

// ==========================================================================
// Palette
// ==========================================================================

COLORREF bwColor[28];
COLORREF* rgbColor;
HWND colorWnd;

// ==========================================================================
// Text tool
// ==========================================================================

LOGFONT theFont;
int FontHeight;
int outline, shadow;
// The heights of the Size menu, commands 501 to 539.
const int sizeArray[39] = {6,  8,  10, 12, 15, 16, 18, 19, 20, 22, 24, 26, 28,
                           30, 32, 36, 37, 38, 40, 42, 44, 45, 48, 50, 52, 54,
                           56, 57, 60, 64, 66, 70, 72, 74, 75, 76, 78, 80, 84};
int numFaces;

// ==========================================================================
// Cut-outs
// ==========================================================================

HBITMAP clipbBM;

// ==========================================================================
// Zoom
// ==========================================================================

int inMagnify;
int bZoomedOut;
HWND zoomOutWnd;

// ==========================================================================
// Picture files and file dialogs
// ==========================================================================

char fileName[PATHLEN];
char filePath[PATHLEN];
char tempName[PATHLEN];
char clipName[PATHLEN];
char clipPath[PATHLEN];
char colorPath[PATHLEN];
char* namePtr;
char* pathPtr;
LPCSTR wildCard;
int fileMode;
int wFileType;

// ==========================================================================
// Printing
// ==========================================================================

char deviceStr[80];
char *deviceName, *driverName, *portName;
int nHorizRes, nVertRes;

// ==========================================================================
// Scanner link
// ==========================================================================

int ddeInProgress;
