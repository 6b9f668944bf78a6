// The program-wide variables (module WINDATA), grouped by subsystem. All of
// them are defined in windata.cpp; those without a start value start at
// zero, and the start-up (WndInitGlob) sets the others.
//
// Each subsystem keeps its own section; add a subsystem's variables to its
// section, here and in windata.cpp.
#pragma once

#include "windows.h"

// Buffers that hold a file name or a directory: real host paths, which may
// be longer than the DOS ones.
#define PATHLEN MAX_DOS_PATH

// A virtual handle of KLVLIB (the index of a block's entry).
typedef short VHANDLE;

// A draw procedure: the current tool (hwnd is the paint window; lParam the
// mouse point, or the PAINTSTRUCT of WM_PAINT). The result is ignored.
typedef LRESULT (*DRAWPROC)(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ==========================================================================
// Application shell: start-up and the window set
// ==========================================================================

extern HINSTANCE hInst;
extern HWND limnarWnd[5];      // parent, paint window, toolbox, line-size window, palette
extern RECT limnarRct[5];      // their places in the parent's client area (0: the client area)
extern int limnarWndState[5];  // what ShowWindow returned for each
extern const char* const limnarWndClass[5];  // class names in the same order
extern char pgmName[7];                      // "limnar": icon, menu and accelerator resources
extern char pgmTitle[14];                    // "Limnar": window title, caption of every message box
extern char noFile[20];                      // "Untitled"
extern char NotEnoughMem[127];               // message 1000, loaded early
extern HACCEL hAccel;
extern HWND hDlgModeless;  // the modeless dialog the message loop serves, or 0
extern int aspect[2];
extern double horzDotsMM, vertDotsMM;  // screen pixels per millimetre
extern char szHelpPath[PATHLEN];
extern char LNSPath[PATHLEN];  // the scanner program beside the current directory
extern char* lnsPtr;

// Dialog and callback procedure instances, made once at start. An instance
// stays 0 while the part that owns the procedure is not in the program.
extern DLGPROC lpInfoDlg, lpClearDlg, lpFileDlg, lpAboutDlg, lpMouseDlg, lpBrushDlg, lpColorDlg,
    lpPrintDlg, lpPageSetDlg, lpPrinterSetDlg;
extern FONTENUMPROC lpFontMenu, lpFontInfo, lpFontInf2;
extern LINEDDAPROC lpTiltBlt;

// ==========================================================================
// Application shell: parent window and layout
// ==========================================================================

extern HBITMAP hToolbox;      // the toolbox picture, reloaded on every size change
extern HWND nextViewer;       // next clipboard viewer; NOVIEWER once left
extern int bDoNotEndSession;  // the save question was cancelled during WM_QUERYENDSESSION
extern int parentDestroyed;
extern int bIsPrinterDefault;       // printing on the default printer of WIN.INI
extern int CurrentWindow;           // the window the keyboard works in (1 to 4)
extern int defaultWid, defaultHgt;  // size of a default picture

// ==========================================================================
// Application shell: menu commands
// ==========================================================================

extern int helpnumber;  // help topic of the file dialog's Help button
extern int removeScanMenuItem;
extern int FirstPrint;
extern int clearFlag;  // Pick menu's Clear

// ==========================================================================
// Application shell: messages and cursors
// ==========================================================================

extern char msgFormat[128];
extern char msgText[128 + PATHLEN];
extern char tableStringBuf[100];
extern int cursorHidden;       // SetCursorOff has hidden the system cursor
extern HCURSOR createdCursor;  // the cursor built from a tool outline, or 0

// ==========================================================================
// Application shell: mouse position, full-screen view, About box
// ==========================================================================

extern HWND mouseWnd;
extern int mouseFlag;  // the mouse-position box is shown
extern int boxMoving;  // a move of the box was announced
extern RECT boxRect;   // the box's place before that move
extern HWND fullWnd;

// ==========================================================================
// Picture store
// ==========================================================================

extern int imageWid, imageHgt;  // pixels
extern int imagePlanes, imagePixels;
extern int imageByteWid;  // bytes of one row of one plane, even
extern int bandHgt;       // rows per band
extern int imageBands;
extern int imageCut;          // the last AllocImg gave fewer rows than were asked for
extern VHANDLE hImageBitmap;  // the band table, 0 when there is no picture
extern VHANDLE* imageBitmap;  // the band table while it is locked
extern HDC imageDC;           // memory DC for paging bands
extern short virtualClient;   // our client number at KLVLIB, -1 while not registered
// The file strip of the readers and writers.
extern HBITMAP fileBitmap;
extern HDC fileDC;
extern HANDLE hfileBuff;
extern char* fileBuff;
extern int fileWid, fileByteWid, filePlanes;

// ==========================================================================
// Paint window and view
// ==========================================================================

extern RECT imageView;          // the picture rectangle shown
extern int paintWid, paintHgt;  // client size of the paint window
extern int zoomAmount, zoomWid, zoomHgt;
extern POINT viewOrg, viewExt;
extern int updateFlag;  // the view holds changes not yet written back
extern int imageFlag;   // the picture differs from its file
extern int drawing;     // a gesture is in progress
extern int moving;      // a cut-out is dragged
extern int TerminateKill;
extern int CursorStat;     // CSR_ bits
extern LPCSTR DrawCursor;  // cursor name of the current tool, or null

// ==========================================================================
// Tools, toolbox and line-size window
// ==========================================================================

extern int theTool, cursTool;
extern DRAWPROC DrawProc;
extern int theSize, theBrush;
extern int theForeg, theBackg;
extern POINT csrPt;
extern POINT polyPts[1000];
extern int numPts;
extern DRAWPROC dpArray[18];
extern LPCSTR cuArray[21];  // cursor names by cursor index, null: a drawn outline
extern int TOOLHELP[18];

// ==========================================================================
// Palette
// ==========================================================================

extern const COLORREF defltBW[28];
extern COLORREF bwColor[28];
extern COLORREF* rgbColor;
extern HWND colorWnd;  // the Edit Patterns dialog, or 0

// ==========================================================================
// Text tool
// ==========================================================================

extern LOGFONT theFont;
extern int FontHeight;
extern int outline, shadow;
extern const int sizeArray[39];
extern int numFaces;
extern int sizeAvail[39];  // the current face can be drawn at sizeArray[i]

// ==========================================================================
// Cut-outs
// ==========================================================================

extern HBITMAP clipbBM;  // the bitmap last put on the clipboard
extern HDC clipbDC;      // its DC while a clipboard transfer runs
// The cut-out: its place at rest (paint window coordinates, empty when
// there is none), size, grab offset and drag mode (0 resting, 1 left button:
// transparent, 2 right button: opaque).
extern RECT pickRect;
extern int pickWid, pickHgt;
extern POINT pickOffs;
extern int pickMode;
extern int scissorMode;  // mode of the last grab of a free-form cut-out
extern HRGN pickRgn;     // the free-form outline's region, or 0
// The cut-out's bitmaps, each in a memory DC: the cut-out, what lies under
// it, the free-form pixels to paint in, a scratch, and the one-bit mask.
extern HBITMAP pickBM, saveBM, comboBM, tempBM, monoBM;
extern HDC pickDC, saveDC, comboDC, tempDC, monoDC;

// ==========================================================================
// Zoom
// ==========================================================================

extern int inMagnify;   // zoomed in
extern int bZoomedOut;  // the zoom-out view is shown
extern HWND zoomOutWnd;
extern RECT zoomView;  // the magnified part, in client coordinates of the normal view
// The zoom-out view: where the picture is shown (window coordinates),
// picture pixels per window pixel, the marked rectangle's corners, what it
// is (0 a selection, 1 to 3 a pending paste: clipboard fetched again,
// clipboard copy in pasteDC/pasteBM, cut-out file clipName), its size in
// picture pixels, and the mouse as the drag last saw it.
extern RECT zoomOutRect;
extern double zoomOutScaleX, zoomOutScaleY;
extern POINT markStart, markEnd;
extern int marking, markPlaced, pasteKind;
extern HDC pasteDC;
extern HBITMAP pasteBM;
extern int pasteWid, pasteHgt;
extern int pressedHere;
extern POINT lastMouse;

// ==========================================================================
// Picture files and file dialogs
// ==========================================================================

extern char fileName[PATHLEN];  // the picture's file name, without its directory
extern char filePath[PATHLEN];
extern char tempName[PATHLEN];
extern char clipName[PATHLEN];
extern char clipPath[PATHLEN];
extern char colorPath[PATHLEN];
extern char* namePtr;       // the file dialog's name buffer
extern char* pathPtr;       // the file dialog's directory buffer
extern LPCSTR wildCard;     // the file dialog's starting mask
extern int fileMode;        // 0 save, 1 open
extern int wFileType;       // 0 LMR, 1 TIFF, 2 uncompressed TIFF, 3 Windows bitmap,
                            // 4 PNG, 5 netpbm (KIND_PNG, KIND_NETPBM of files.h)
extern BYTE imageHdr[128];  // the LMR header last read by GetInfo or GetFileInfo

// The header of a bitmap file as the information box shows it: the 16-byte
// layout (kind 2, flags, type 0, width, height, bytes per row, planes, bits
// per pixel, a bits pointer of 0). A device-independent file is described in
// the same terms.
typedef struct tagBITMAPHDR {
  BYTE kind;
  BYTE flags;
  WORD type;
  WORD width;
  WORD height;
  WORD widthBytes;
  BYTE planes;
  BYTE bitsPixel;
  DWORD bits;
} BITMAPHDR;
extern BITMAPHDR BitmapHeader;

// One directory entry of a TIFF file: tag (0 when absent), type, count and
// the value as read (a single BYTE or SHORT, else the 32-bit field, which is
// then the values' offset unless they fit into it). raw keeps the field as
// it stands in the file, for values that fit into it. When writing, value
// is what the entry holds: the number, or the file position of its values.
typedef struct tagTIFFTAG {
  WORD tag;
  WORD type;
  DWORD count;
  DWORD value;
  BYTE raw[4];
} TIFFTAG;

#define TIFF_NTAGS 22

// The TIFF state record, shared by reading and writing (a save and a load
// never overlap). The caller of the writer sets the fields up to grey.
typedef struct tagTIFFSTATE {
  HFILE hFile;
  DWORD width, length;
  WORD bitsPerSample, samplesPerPixel;
  DWORD rowsPerStrip;
  WORD xRes, yRes;  // dots per inch
  WORD compress;    // writing: 1 asks for compression
  WORD separatePlanes;
  DWORD paletteSize;
  WORD grey;
  DWORD rowSize;  // bytes of one row of one strip
  WORD byteOrder, version;
  DWORD ifdOffset;
  TIFFTAG tags[TIFF_NTAGS];
  WORD compression, photometric;  // the values in use
  DWORD stripsPerPlane, planes;
  // Strip tables, palette, work buffer, and the LZW coder's blocks, each
  // with its global memory handle (0 when not made).
  HANDLE hOffsets, hByteCounts, hPalette, hWork, hLzw, hLzwOut;
  DWORD* offsets;
  DWORD* byteCounts;
  DWORD nOffsets, nByteCounts;  // entries that the file gave
  void* palette;
  WORD paletteEntry;   // bytes per palette entry, 1 or 2
  DWORD paletteCount;  // palette entries
  BYTE* work;
  DWORD workSize;
  LONG filePos;      // reading: where the last strip ended
  WORD reverseBits;  // reading: FillOrder 2, the leftmost pixel in bit 0
  WORD invertBits;   // reading: a bilevel image whose 0 bits are white
  WORD tiled;        // reading: the image is stored in tiles, not strips
} TIFFSTATE;
extern TIFFSTATE ts;

// ==========================================================================
// Printing
// ==========================================================================

// "device" of [windows]: name, driver, port. A port may name a directory
// (the PDF printer's), so the entry holds a path.
#define DEVICESTRLEN (PATHLEN + 256)
extern char deviceStr[DEVICESTRLEN];
extern char *deviceName, *driverName, *portName;
extern int nHorizRes, nVertRes;  // printer dots per inch
// Page size in millimetres and in printer units, as the print parameters
// were last read; 0 until then (the New dialog then asks the screen).
extern int hSizePrt, vSizePrt, hResPrt, vResPrt;

// ==========================================================================
// Help system
// ==========================================================================

extern char helpFileName[PATHLEN];  // the help file's full path
extern int helpCount;               // -1 not loaded, 0 loading failed, else records of the index
extern int helpTopicNumber;         // the topic to show; 0: the index window
extern int helpPosition;            // the record of the topic shown
extern int helpActive;              // a help window is up
extern HANDLE hHelpLine;            // the line buffer while help is up
extern char* helpLine;
extern VHANDLE helpListBlock;   // the index window's topic numbers
extern VHANDLE helpIndexBlock;  // the topics' records: number and file position
extern DLGPROC lpHelpDlg, lpHelpTopics;

// ==========================================================================
// Scanner link
// ==========================================================================

extern int ddeInProgress;  // a conversation with the scanner program is open
extern HWND scannerWnd;    // the scanner's window that opened it
