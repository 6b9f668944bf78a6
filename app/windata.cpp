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
    lpPrintDlg, lpPageSetDlg, lpPrinterSetDlg;
FONTENUMPROC lpFontMenu, lpFontInfo, lpFontInf2;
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
int FirstPrint = 1;  // no picture printed or set up yet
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
int imageCut;
VHANDLE hImageBitmap;
VHANDLE* imageBitmap;
HDC imageDC;
short virtualClient = -1;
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
// The draw procedures of the toolbox buttons; the empty and filled variant
// of a shape share one, which tells them apart by theTool.
DRAWPROC dpArray[18] = {ScissrDP, PickDP,   AirBruDP, TEXTDP, ColEraDP, EraserDP,
                        RollerDP, BrushDP,  CurveDP,  LineDP, RectDP,   RectDP,
                        RndRctDP, RndRctDP, OvalDP,   OvalDP, PolyDP,   PolyDP};
// Help topics of the toolbox buttons.
int TOOLHELP[18] = {77, 78, 82, 81, 86, 85, 83, 84, 88, 87, 89, 90, 91, 92, 93, 94, 95, 96};

// ==========================================================================
// Palette
// ==========================================================================

// The default greys: dark ones at even indexes (the palette's top row),
// light ones at odd indexes.
#define GREY(level) RGB(level, level, level)
const COLORREF defltBW[28] = {GREY(0),   GREY(255), GREY(9),   GREY(128), GREY(18),  GREY(137),
                              GREY(27),  GREY(146), GREY(37),  GREY(155), GREY(46),  GREY(164),
                              GREY(55),  GREY(173), GREY(63),  GREY(182), GREY(73),  GREY(191),
                              GREY(82),  GREY(201), GREY(92),  GREY(212), GREY(101), GREY(222),
                              GREY(110), GREY(231), GREY(119), GREY(245)};
#undef GREY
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
int sizeAvail[39];

// ==========================================================================
// Cut-outs
// ==========================================================================

HBITMAP clipbBM;
HDC clipbDC;
RECT pickRect;
int pickWid, pickHgt;
POINT pickOffs;
int pickMode;
int scissorMode = 2;
HRGN pickRgn;
HBITMAP pickBM, saveBM, comboBM, tempBM, monoBM;
HDC pickDC, saveDC, comboDC, tempDC, monoDC;

// ==========================================================================
// Zoom
// ==========================================================================

int inMagnify;
int bZoomedOut;
HWND zoomOutWnd;
RECT zoomView;
RECT zoomOutRect;
double zoomOutScaleX, zoomOutScaleY;
POINT markStart, markEnd;
int marking, markPlaced, pasteKind;
HDC pasteDC;
HBITMAP pasteBM;
int pasteWid, pasteHgt;
int pressedHere;
POINT lastMouse;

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
BYTE imageHdr[128];
BITMAPHDR BitmapHeader;
TIFFSTATE ts;

// ==========================================================================
// Printing
// ==========================================================================

char deviceStr[DEVICESTRLEN];
char *deviceName, *driverName, *portName;
int nHorizRes, nVertRes;
int hSizePrt, vSizePrt, hResPrt, vResPrt;

// ==========================================================================
// Help system
// ==========================================================================

char helpFileName[PATHLEN];
int helpCount = -1;
int helpTopicNumber;
int helpPosition;
int helpActive;
HANDLE hHelpLine;
char* helpLine;
VHANDLE helpListBlock;
VHANDLE helpIndexBlock;
DLGPROC lpHelpDlg, lpHelpTopics;

// ==========================================================================
// Scanner link
// ==========================================================================

int ddeInProgress;
HWND scannerWnd;
