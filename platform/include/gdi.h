// GDI: device contexts, bitmaps, pens, brushes, fonts, regions, drawing,
// raster operations, metafiles and printer escapes, with the Windows 3.0
// names, values and meanings.
//
// Monochrome bitmaps keep the layout of GetBitmapBits: rows top to bottom,
// each padded to 16 bits, leftmost pixel in the most significant bit,
// 1 = white. The screen is a true-colour device of one plane.
#pragma once

#include "wintypes.h"

// --- Structures ---------------------------------------------------------------

typedef struct tagBITMAP {
  int bmType;  // 0
  int bmWidth;
  int bmHeight;
  int bmWidthBytes;  // bytes per row, always even
  BYTE bmPlanes;
  BYTE bmBitsPixel;
  LPSTR bmBits;  // only read by CreateBitmapIndirect; GetObject gives null
} BITMAP, *PBITMAP, *NPBITMAP, *LPBITMAP;

typedef struct tagLOGPEN {
  WORD lopnStyle;
  POINT lopnWidth;  // only x is used
  COLORREF lopnColor;
} LOGPEN, *PLOGPEN, *NPLOGPEN, *LPLOGPEN;

typedef struct tagLOGBRUSH {
  WORD lbStyle;
  COLORREF lbColor;
  int lbHatch;  // BS_HATCHED: the HS_ style; BS_PATTERN: the HBITMAP
} LOGBRUSH, *PLOGBRUSH, *NPLOGBRUSH, *LPLOGBRUSH;

#define LF_FACESIZE 32

// The 16-bit record of the original (50 bytes), so that programs that copy
// it whole keep working.
typedef struct tagLOGFONT {
  short lfHeight;  // > 0: cell height; < 0: character height; 0: default
  short lfWidth;   // average character width; 0: the face's own
  short lfEscapement;
  short lfOrientation;
  short lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
} LOGFONT, *PLOGFONT, *NPLOGFONT, *LPLOGFONT;

typedef struct tagTEXTMETRIC {
  int tmHeight;
  int tmAscent;
  int tmDescent;
  int tmInternalLeading;
  int tmExternalLeading;
  int tmAveCharWidth;
  int tmMaxCharWidth;
  int tmWeight;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmPitchAndFamily;  // TMPF_ bits in the low nibble, FF_ family above
  BYTE tmCharSet;
  int tmOverhang;
  int tmDigitizedAspectX;
  int tmDigitizedAspectY;
} TEXTMETRIC, *PTEXTMETRIC, *NPTEXTMETRIC, *LPTEXTMETRIC;

typedef struct tagMETAFILEPICT {
  int mm;
  int xExt;
  int yExt;
  HMETAFILE hMF;
} METAFILEPICT, *LPMETAFILEPICT;

// SETCOLORTABLE's input.
typedef struct tagCOLORTABLE_STRUCT {
  WORD Index;
  DWORD rgb;
} COLORTABLE_STRUCT, *LPCOLORTABLE_STRUCT;

// --- Colours ------------------------------------------------------------------

#define CLR_INVALID 0xFFFFFFFFUL

// --- Raster operations (ternary: pattern, source, destination) ----------------

#define SRCCOPY 0x00CC0020UL      // S
#define SRCPAINT 0x00EE0086UL     // D | S
#define SRCAND 0x008800C6UL       // D & S
#define SRCINVERT 0x00660046UL    // D ^ S
#define SRCERASE 0x00440328UL     // S & ~D
#define NOTSRCCOPY 0x00330008UL   // ~S
#define NOTSRCERASE 0x001100A6UL  // ~(D | S)
#define MERGECOPY 0x00C000CAUL    // P & S
#define MERGEPAINT 0x00BB0226UL   // ~S | D
#define PATCOPY 0x00F00021UL      // P
#define PATPAINT 0x00FB0A09UL     // D | P | ~S
#define PATINVERT 0x005A0049UL    // D ^ P
#define DSTINVERT 0x00550009UL    // ~D
#define BLACKNESS 0x00000042UL    // 0
#define WHITENESS 0x00FF0062UL    // 1

// --- Binary raster operations (pen drawing modes) ------------------------------

#define R2_BLACK 1
#define R2_NOTMERGEPEN 2
#define R2_MASKNOTPEN 3
#define R2_NOTCOPYPEN 4
#define R2_MASKPENNOT 5
#define R2_NOT 6
#define R2_XORPEN 7
#define R2_NOTMASKPEN 8
#define R2_MASKPEN 9
#define R2_NOTXORPEN 10
#define R2_NOP 11
#define R2_MERGENOTPEN 12
#define R2_COPYPEN 13
#define R2_MERGEPENNOT 14
#define R2_MERGEPEN 15
#define R2_WHITE 16

// --- Modes --------------------------------------------------------------------

#define TRANSPARENT 1
#define OPAQUE 2

#define BLACKONWHITE 1
#define WHITEONBLACK 2
#define COLORONCOLOR 3

#define ALTERNATE 1
#define WINDING 2

#define MM_TEXT 1
#define MM_LOMETRIC 2
#define MM_HIMETRIC 3
#define MM_LOENGLISH 4
#define MM_HIENGLISH 5
#define MM_TWIPS 6
#define MM_ISOTROPIC 7
#define MM_ANISOTROPIC 8

// Text alignment.
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

#define ETO_GRAYED 1
#define ETO_OPAQUE 2
#define ETO_CLIPPED 4

// --- Stock objects ------------------------------------------------------------

#define WHITE_BRUSH 0
#define LTGRAY_BRUSH 1
#define GRAY_BRUSH 2
#define DKGRAY_BRUSH 3
#define BLACK_BRUSH 4
#define NULL_BRUSH 5
#define HOLLOW_BRUSH NULL_BRUSH
#define WHITE_PEN 6
#define BLACK_PEN 7
#define NULL_PEN 8
#define OEM_FIXED_FONT 10
#define ANSI_FIXED_FONT 11
#define ANSI_VAR_FONT 12
#define SYSTEM_FONT 13
#define DEVICE_DEFAULT_FONT 14
#define SYSTEM_FIXED_FONT 16

// --- Pens and brushes ---------------------------------------------------------

#define PS_SOLID 0
#define PS_DASH 1
#define PS_DOT 2
#define PS_DASHDOT 3
#define PS_DASHDOTDOT 4
#define PS_NULL 5
#define PS_INSIDEFRAME 6

#define BS_SOLID 0
#define BS_NULL 1
#define BS_HOLLOW BS_NULL
#define BS_HATCHED 2
#define BS_PATTERN 3

#define HS_HORIZONTAL 0
#define HS_VERTICAL 1
#define HS_FDIAGONAL 2
#define HS_BDIAGONAL 3
#define HS_CROSS 4
#define HS_DIAGCROSS 5

// --- Regions ------------------------------------------------------------------

#define ERROR 0
#define NULLREGION 1
#define SIMPLEREGION 2
#define COMPLEXREGION 3

#define RGN_AND 1
#define RGN_OR 2
#define RGN_XOR 3
#define RGN_DIFF 4
#define RGN_COPY 5

// --- Flood fill ----------------------------------------------------------------

#define FLOODFILLBORDER 0
#define FLOODFILLSURFACE 1

// --- Device capabilities -------------------------------------------------------

#define DRIVERVERSION 0
#define TECHNOLOGY 2
#define HORZSIZE 4
#define VERTSIZE 6
#define HORZRES 8
#define VERTRES 10
#define BITSPIXEL 12
#define PLANES 14
#define NUMBRUSHES 16
#define NUMPENS 18
#define NUMMARKERS 20
#define NUMFONTS 22
#define NUMCOLORS 24
#define PDEVICESIZE 26
#define CURVECAPS 28
#define LINECAPS 30
#define POLYGONALCAPS 32
#define TEXTCAPS 34
#define CLIPCAPS 36
#define RASTERCAPS 38
#define ASPECTX 40
#define ASPECTY 42
#define ASPECTXY 44
#define LOGPIXELSX 88
#define LOGPIXELSY 90
#define SIZEPALETTE 104
#define NUMRESERVED 106
#define COLORRES 108

#define DT_PLOTTER 0
#define DT_RASDISPLAY 1
#define DT_RASPRINTER 2
#define DT_RASCAMERA 3
#define DT_CHARSTREAM 4
#define DT_METAFILE 5
#define DT_DISPFILE 6

#define CP_NONE 0
#define CP_RECTANGLE 1

#define RC_BITBLT 0x0001
#define RC_BANDING 0x0002
#define RC_SCALING 0x0004
#define RC_BITMAP64 0x0008
#define RC_GDI20_OUTPUT 0x0010
#define RC_DI_BITMAP 0x0080
#define RC_PALETTE 0x0100
#define RC_DIBTODEV 0x0200
#define RC_BIGFONT 0x0400
#define RC_STRETCHBLT 0x0800
#define RC_FLOODFILL 0x1000
#define RC_STRETCHDIB 0x2000

#define CC_NONE 0
#define CC_CIRCLES 1
#define CC_PIE 2
#define CC_CHORD 4
#define CC_ELLIPSES 8
#define CC_WIDE 16
#define CC_STYLED 32
#define CC_WIDESTYLED 64
#define CC_INTERIORS 128

#define LC_NONE 0
#define LC_POLYLINE 2
#define LC_MARKER 4
#define LC_POLYMARKER 8
#define LC_WIDE 16
#define LC_STYLED 32
#define LC_WIDESTYLED 64
#define LC_INTERIORS 128

#define PC_NONE 0
#define PC_POLYGON 1
#define PC_RECTANGLE 2
#define PC_WINDPOLYGON 4
#define PC_SCANLINE 8
#define PC_WIDE 16
#define PC_STYLED 32
#define PC_WIDESTYLED 64
#define PC_INTERIORS 128

#define TC_OP_CHARACTER 0x0001
#define TC_OP_STROKE 0x0002
#define TC_CP_STROKE 0x0004
#define TC_CR_90 0x0008
#define TC_CR_ANY 0x0010
#define TC_SF_X_YINDEP 0x0020
#define TC_SA_DOUBLE 0x0040
#define TC_SA_INTEGER 0x0080
#define TC_SA_CONTIN 0x0100
#define TC_EA_DOUBLE 0x0200
#define TC_IA_ABLE 0x0400
#define TC_UA_ABLE 0x0800
#define TC_SO_ABLE 0x1000
#define TC_RA_ABLE 0x2000
#define TC_VA_ABLE 0x4000

// --- Fonts --------------------------------------------------------------------

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3

#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2

#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2

#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2

#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily, low bits. TMPF_FIXED_PITCH set means variable pitch.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_DEVICE 0x08

// The font type that EnumFonts hands its callback: raster faces have fixed
// heights; the others are outline faces that scale to any height.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002

// --- Printer escapes ----------------------------------------------------------

#define NEWFRAME 1
#define ABORTDOC 2
#define NEXTBAND 3
#define SETCOLORTABLE 4
#define GETCOLORTABLE 5
#define FLUSHOUTPUT 6
#define DRAFTMODE 7
#define QUERYESCSUPPORT 8
#define SETABORTPROC 9
#define STARTDOC 10
#define ENDDOC 11
#define GETPHYSPAGESIZE 12
#define GETPRINTINGOFFSET 13
#define GETSCALINGFACTOR 14
#define MFCOMMENT 15
#define GETPENWIDTH 16
#define SETCOPYCOUNT 17
#define SELECTPAPERSOURCE 18
#define DEVICEDATA 19
#define PASSTHROUGH 19
#define GETTECHNOLGY 20
#define GETTECHNOLOGY 20
#define BANDINFO 24

// Escape results for printing errors.
#define SP_NOTREPORTED 0x4000
#define SP_ERROR (-1)
#define SP_APPABORT (-2)
#define SP_USERABORT (-3)
#define SP_OUTOFDISK (-4)
#define SP_OUTOFMEMORY (-5)

// Metafile record functions.
#define META_SETBKCOLOR 0x0201
#define META_SETBKMODE 0x0102
#define META_SETMAPMODE 0x0103
#define META_SETROP2 0x0104
#define META_SETRELABS 0x0105
#define META_SETPOLYFILLMODE 0x0106
#define META_SETSTRETCHBLTMODE 0x0107
#define META_SETTEXTCHAREXTRA 0x0108
#define META_SETTEXTCOLOR 0x0209
#define META_SETTEXTJUSTIFICATION 0x020A
#define META_SETWINDOWORG 0x020B
#define META_SETWINDOWEXT 0x020C
#define META_SETVIEWPORTORG 0x020D
#define META_SETVIEWPORTEXT 0x020E
#define META_OFFSETWINDOWORG 0x020F
#define META_SCALEWINDOWEXT 0x0410
#define META_OFFSETVIEWPORTORG 0x0211
#define META_SCALEVIEWPORTEXT 0x0412
#define META_LINETO 0x0213
#define META_MOVETO 0x0214
#define META_EXCLUDECLIPRECT 0x0415
#define META_INTERSECTCLIPRECT 0x0416
#define META_ARC 0x0817
#define META_ELLIPSE 0x0418
#define META_FLOODFILL 0x0419
#define META_PIE 0x081A
#define META_RECTANGLE 0x041B
#define META_ROUNDRECT 0x061C
#define META_PATBLT 0x061D
#define META_SAVEDC 0x001E
#define META_SETPIXEL 0x041F
#define META_OFFSETCLIPRGN 0x0220
#define META_TEXTOUT 0x0521
#define META_BITBLT 0x0922
#define META_STRETCHBLT 0x0B23
#define META_POLYGON 0x0324
#define META_POLYLINE 0x0325
#define META_ESCAPE 0x0626
#define META_RESTOREDC 0x0127
#define META_FILLREGION 0x0228
#define META_FRAMEREGION 0x0429
#define META_INVERTREGION 0x012A
#define META_PAINTREGION 0x012B
#define META_SELECTCLIPREGION 0x012C
#define META_SELECTOBJECT 0x012D
#define META_SETTEXTALIGN 0x012E
#define META_CHORD 0x0830
#define META_SETMAPPERFLAGS 0x0231
#define META_EXTTEXTOUT 0x0A32
#define META_SETDIBTODEV 0x0D33
#define META_POLYPOLYGON 0x0538
#define META_DIBBITBLT 0x0940
#define META_DIBSTRETCHBLT 0x0B41
#define META_DIBCREATEPATTERNBRUSH 0x0142
#define META_EXTFLOODFILL 0x0548
#define META_DELETEOBJECT 0x01F0
#define META_CREATEPATTERNBRUSH 0x01F9
#define META_CREATEPENINDIRECT 0x02FA
#define META_CREATEFONTINDIRECT 0x02FB
#define META_CREATEBRUSHINDIRECT 0x02FC
#define META_CREATEREGION 0x06FF

// --- Callbacks ----------------------------------------------------------------

typedef void (*LINEDDAPROC)(int x, int y, LPSTR lpData);
typedef int (*FONTENUMPROC)(LPLOGFONT lpLogFont, LPTEXTMETRIC lpTextMetric, int nFontType,
                            LPSTR lpData);
// The abort procedure of SETABORTPROC: FALSE stops the job.
typedef BOOL (*ABORTPROC)(HDC hPrinterDC, int nCode);

// --- Device contexts ----------------------------------------------------------

// A DC on a device: "DISPLAY" for the screen, or a printer driver's module
// name ("PDF", "PDF.DRV") with its device name, port and initialisation data.
HDC CreateDC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput, const void* lpInitData);
// As CreateDC, for asking questions only: it cannot draw.
HDC CreateIC(LPCSTR lpDriverName, LPCSTR lpDeviceName, LPCSTR lpOutput, const void* lpInitData);
// A memory DC compatible with hdc (null: the screen), with a 1 x 1
// monochrome bitmap selected.
HDC CreateCompatibleDC(HDC hdc);
BOOL DeleteDC(HDC hdc);
int SaveDC(HDC hdc);                    // the level of the saved state, 0 on failure
BOOL RestoreDC(HDC hdc, int nSavedDC);  // nSavedDC < 0: relative to the current level
int GetDeviceCaps(HDC hdc, int nIndex);
int Escape(HDC hdc, int nEscape, int nCount, LPCSTR lpInData, LPVOID lpOutData);

// --- Objects ------------------------------------------------------------------

HGDIOBJ GetStockObject(int nIndex);
// Selects an object; returns the object of the same kind that was selected
// before (0 on failure). A bitmap can be selected into one memory DC at a
// time. Selecting a region is SelectClipRgn and gives its region type.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject);
HPEN SelectObject(HDC hdc, HPEN hPen);
HBRUSH SelectObject(HDC hdc, HBRUSH hBrush);
HFONT SelectObject(HDC hdc, HFONT hFont);
HBITMAP SelectObject(HDC hdc, HBITMAP hBitmap);
int SelectObject(HDC hdc, HRGN hRgn);
// FALSE for an object that is selected into a DC. Stock objects stay.
BOOL DeleteObject(HGDIOBJ hObject);
// Copies the object's record (BITMAP, LOGPEN, LOGBRUSH, LOGFONT) into
// lpObject, at most nCount bytes; returns the bytes copied. Regions have no
// record (0).
int GetObject(HGDIOBJ hObject, int nCount, LPVOID lpObject);
BOOL UnrealizeObject(HGDIOBJ hObject);

// --- Bitmaps ------------------------------------------------------------------

// nPlanes 1 with nBitCount 1 is monochrome; 24 or 32 bits per pixel is the
// screen's colour format. lpBits may be null.
HBITMAP CreateBitmap(int nWidth, int nHeight, BYTE nPlanes, BYTE nBitCount, const void* lpBits);
HBITMAP CreateBitmapIndirect(const BITMAP* lpBitmap);
// A bitmap in the format of hdc: the screen's (or a printer band's) format,
// or for a memory DC that of the bitmap selected into it.
HBITMAP CreateCompatibleBitmap(HDC hdc, int nWidth, int nHeight);
HBITMAP CreateDiscardableBitmap(HDC hdc, int nWidth, int nHeight);
// The bits in the layout of GetObject's bmWidthBytes; colour bitmaps of 24
// bits per pixel give blue, green, red per pixel.
LONG GetBitmapBits(HBITMAP hBitmap, LONG dwCount, LPVOID lpBits);
LONG SetBitmapBits(HBITMAP hBitmap, DWORD dwCount, const void* lpBits);
DWORD SetBitmapDimension(HBITMAP hBitmap, int x, int y);
DWORD GetBitmapDimension(HBITMAP hBitmap);

// --- Pens and brushes ---------------------------------------------------------

HPEN CreatePen(int nPenStyle, int nWidth, COLORREF crColor);
HPEN CreatePenIndirect(const LOGPEN* lpLogPen);
HBRUSH CreateSolidBrush(COLORREF crColor);
HBRUSH CreateHatchBrush(int nIndex, COLORREF crColor);
// The brush takes a copy of the bitmap's top-left 8 x 8 pixels.
HBRUSH CreatePatternBrush(HBITMAP hBitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lpLogBrush);
// The brush origin names the pattern pixel that lands on the DC's device
// point (0, 0): with origin (ox, oy) the device pixel (x, y) takes the
// pattern pixel ((x + ox) mod 8, (y + oy) mod 8). Returns the old origin.
DWORD SetBrushOrg(HDC hdc, int x, int y);
DWORD GetBrushOrg(HDC hdc);

// --- Attributes ---------------------------------------------------------------

int SetROP2(HDC hdc, int nDrawMode);
int GetROP2(HDC hdc);
// The colour setters return the old colour as the device keeps it (black or
// white on a monochrome surface); the getters report it likewise.
COLORREF SetBkColor(HDC hdc, COLORREF crColor);
COLORREF GetBkColor(HDC hdc);
int SetBkMode(HDC hdc, int nBkMode);
int GetBkMode(HDC hdc);
COLORREF SetTextColor(HDC hdc, COLORREF crColor);
COLORREF GetTextColor(HDC hdc);
int SetStretchBltMode(HDC hdc, int nStretchMode);
int GetStretchBltMode(HDC hdc);
int SetPolyFillMode(HDC hdc, int nPolyFillMode);
int GetPolyFillMode(HDC hdc);
WORD SetTextAlign(HDC hdc, WORD wFlags);
WORD GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int nCharExtra);
int GetTextCharacterExtra(HDC hdc);
int SetTextJustification(HDC hdc, int nBreakExtra, int nBreakCount);
// The colour the device shows for crColor: black or white on a monochrome
// surface, the colour itself on the colour screen.
COLORREF GetNearestColor(HDC hdc, COLORREF crColor);

// --- Coordinates --------------------------------------------------------------

int SetMapMode(HDC hdc, int nMapMode);
int GetMapMode(HDC hdc);
DWORD SetWindowOrg(HDC hdc, int x, int y);  // old value, x in the low word
DWORD GetWindowOrg(HDC hdc);
DWORD SetWindowExt(HDC hdc, int x, int y);
DWORD GetWindowExt(HDC hdc);
DWORD SetViewportOrg(HDC hdc, int x, int y);
DWORD GetViewportOrg(HDC hdc);
DWORD SetViewportExt(HDC hdc, int x, int y);
DWORD GetViewportExt(HDC hdc);
DWORD OffsetWindowOrg(HDC hdc, int x, int y);
DWORD OffsetViewportOrg(HDC hdc, int x, int y);
DWORD ScaleWindowExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom);
DWORD ScaleViewportExt(HDC hdc, int xNum, int xDenom, int yNum, int yDenom);
BOOL LPtoDP(HDC hdc, LPPOINT lpPoints, int nCount);
BOOL DPtoLP(HDC hdc, LPPOINT lpPoints, int nCount);

// --- Clipping -----------------------------------------------------------------

// The clip region is in device coordinates; null removes it. Drawing is
// clipped to it intersected with the DC's visible region.
int SelectClipRgn(HDC hdc, HRGN hRgn);
int IntersectClipRect(HDC hdc, int x1, int y1, int x2, int y2);  // logical
int ExcludeClipRect(HDC hdc, int x1, int y1, int x2, int y2);
int OffsetClipRgn(HDC hdc, int x, int y);
int GetClipBox(HDC hdc, LPRECT lpRect);  // logical; the region type
BOOL PtVisible(HDC hdc, int x, int y);
BOOL RectVisible(HDC hdc, LPCRECT lpRect);

// --- Regions ------------------------------------------------------------------

HRGN CreateRectRgn(int x1, int y1, int x2, int y2);
HRGN CreateRectRgnIndirect(LPCRECT lpRect);
HRGN CreateEllipticRgn(int x1, int y1, int x2, int y2);
HRGN CreateEllipticRgnIndirect(LPCRECT lpRect);
HRGN CreateRoundRectRgn(int x1, int y1, int x2, int y2, int x3, int y3);
HRGN CreatePolygonRgn(const POINT* lpPoints, int nCount, int nPolyFillMode);
HRGN CreatePolyPolygonRgn(const POINT* lpPoints, const int* lpPolyCounts, int nCount,
                          int nPolyFillMode);
void SetRectRgn(HRGN hRgn, int x1, int y1, int x2, int y2);
// hrgnDest receives the combination (it may be one of the sources).
int CombineRgn(HRGN hrgnDest, HRGN hrgnSrc1, HRGN hrgnSrc2, int nCombineMode);
BOOL EqualRgn(HRGN hrgn1, HRGN hrgn2);
int OffsetRgn(HRGN hRgn, int x, int y);
int GetRgnBox(HRGN hRgn, LPRECT lpRect);
BOOL PtInRegion(HRGN hRgn, int x, int y);
BOOL RectInRegion(HRGN hRgn, LPCRECT lpRect);
BOOL FillRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush);
BOOL FrameRgn(HDC hdc, HRGN hRgn, HBRUSH hBrush, int nWidth, int nHeight);
BOOL InvertRgn(HDC hdc, HRGN hRgn);
BOOL PaintRgn(HDC hdc, HRGN hRgn);

// --- Drawing ------------------------------------------------------------------

DWORD MoveTo(HDC hdc, int x, int y);  // the old position, x in the low word
DWORD GetCurrentPosition(HDC hdc);
BOOL LineTo(HDC hdc, int x, int y);  // the end point itself is not drawn
BOOL Polyline(HDC hdc, const POINT* lpPoints, int nCount);
BOOL Polygon(HDC hdc, const POINT* lpPoints, int nCount);
BOOL PolyPolygon(HDC hdc, const POINT* lpPoints, const int* lpPolyCounts, int nCount);
// Right and bottom are exclusive: the figure covers x1..x2-1, y1..y2-1.
BOOL Rectangle(HDC hdc, int x1, int y1, int x2, int y2);
BOOL RoundRect(HDC hdc, int x1, int y1, int x2, int y2, int x3, int y3);
BOOL Ellipse(HDC hdc, int x1, int y1, int x2, int y2);
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF crColor);  // the colour set, or -1
COLORREF GetPixel(HDC hdc, int x, int y);                    // -1 outside the clip
// Fills with the current brush from (x, y) the 4-connected area bounded by
// crColor.
BOOL FloodFill(HDC hdc, int x, int y, COLORREF crColor);
// FLOODFILLSURFACE fills the 4-connected area of crColor instead.
BOOL ExtFloodFill(HDC hdc, int x, int y, COLORREF crColor, WORD wFillType);
// Calls lpLineFunc for each point of the line from (x1, y1) to (x2, y2),
// the end point excluded, one point per step along the longer axis.
void LineDDA(int x1, int y1, int x2, int y2, LINEDDAPROC lpLineFunc, LPSTR lpData);

BOOL PatBlt(HDC hdc, int x, int y, int nWidth, int nHeight, DWORD dwRop);
BOOL BitBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
            DWORD dwRop);
// Negative extents mirror: an extent of -n counts back from its origin, so
// (x = w - 1, width -w) covers the same pixels as (0, w), right to left.
// Shrinking merges pixels by the stretch mode: BLACKONWHITE ANDs them,
// WHITEONBLACK ORs them, COLORONCOLOR keeps one.
BOOL StretchBlt(HDC hdcDest, int x, int y, int nWidth, int nHeight, HDC hdcSrc, int xSrc, int ySrc,
                int nSrcWidth, int nSrcHeight, DWORD dwRop);

int FillRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush);
int FrameRect(HDC hdc, LPCRECT lpRect, HBRUSH hBrush);
void InvertRect(HDC hdc, LPCRECT lpRect);

// --- Text and fonts -----------------------------------------------------------
//
// Glyphs are one-bit (no anti-aliasing). Heights: lfHeight > 0 asks for the
// cell height (tmHeight), < 0 for the character height (the em), 0 for the
// default of 16. Raster faces have their own heights and scale by whole
// factors; outline faces take any height. Weights of 600 and more are bold.
// Escapement and orientation are kept in the LOGFONT; text is always drawn
// along the x axis.

HFONT CreateFont(int nHeight, int nWidth, int nEscapement, int nOrientation, int nWeight,
                 BYTE cItalic, BYTE cUnderline, BYTE cStrikeOut, BYTE cCharSet,
                 BYTE cOutputPrecision, BYTE cClipPrecision, BYTE cQuality, BYTE cPitchAndFamily,
                 LPCSTR lpFacename);
HFONT CreateFontIndirect(const LOGFONT* lpLogFont);
// Strings are Windows-1252.
BOOL TextOut(HDC hdc, int x, int y, LPCSTR lpString, int nCount);
BOOL ExtTextOut(HDC hdc, int x, int y, WORD wOptions, LPCRECT lpRect, LPCSTR lpString, WORD nCount,
                const int* lpDx);
DWORD GetTextExtent(HDC hdc, LPCSTR lpString, int nCount);  // width low, height high
BOOL GetTextMetrics(HDC hdc, LPTEXTMETRIC lpMetrics);
int GetTextFace(HDC hdc, int nCount, LPSTR lpFacename);
BOOL GetCharWidth(HDC hdc, WORD wFirstChar, WORD wLastChar, LPINT lpBuffer);
// Without a face: each installed family once. With a face: each font of it
// (each height of a raster face; one entry for an outline face).
int EnumFonts(HDC hdc, LPCSTR lpFacename, FONTENUMPROC lpFontFunc, LPSTR lpData);

// --- Metafiles ----------------------------------------------------------------

// lpFilename null: a metafile in memory.
HDC CreateMetaFile(LPCSTR lpFilename);
HMETAFILE CloseMetaFile(HDC hdc);
BOOL PlayMetaFile(HDC hdc, HMETAFILE hMF);
BOOL DeleteMetaFile(HMETAFILE hMF);
HMETAFILE GetMetaFile(LPCSTR lpFilename);
HMETAFILE CopyMetaFile(HMETAFILE hMF, LPCSTR lpFilename);
