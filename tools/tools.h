// The painting tools: the toolbox, line-size and palette windows, the
// pattern brushes, and what every draw procedure shares.
//
// A draw procedure (DRAWPROC, windata.h) is called by the paint window with
// each mouse, paint and private message that concerns the picture; lParam is
// the mouse point in client coordinates, or the PAINTSTRUCT for WM_PAINT. The
// result is ignored. The current one is DrawProc; dpArray holds one per
// toolbox button.
#pragma once

#include "windows.h"
#include "windata.h"

#define NUMTOOLS 18    // toolbox buttons, indexes 0 to 17
#define NUMPALETTE 28  // palette entries

// --- Draw procedures ---------------------------------------------------------

// Ignores every message: the draw procedure of a tool whose module is not in
// the program.
LRESULT IgnoreDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Draw procedures whose modules are not in the program yet stand for
// IgnoreDP. The module that brings one removes its line here and declares
// the procedure in its folder's header.

// --- TOOLWP: the toolbox -------------------------------------------------------

LRESULT ToolWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void InvertButton(HDC hdc, int index);
void xToolPaint(const PAINTSTRUCT FAR* ps);
// The toolbox index under a point of the toolbox window, clamped to 0..17.
int ToolHit(int x, int y);
// Shows a help topic, owned by the parent window.
void ToolHelp(int topic);

// --- Shared by the tools ---------------------------------------------------------

// Size rules, from theSize.
int PenWidth();                   // 2 * theSize; 0 is the one-pixel pen
void BrushSize(int* w, int* h);   // GetAspct(2 * theSize), each at least 2
void EraserSize(int* w, int* h);  // GetAspct(4 * theSize + 4)
void SpraySize(int* w, int* h);   // GetAspct(3 * theSize + 3)

// The two-step mask transfer: the white pixels of the one-bit mask at (sx,
// sy) in hdcMask take the pattern of rgb on hdc at (x, y); the rest keep
// their value. 0 when the pattern brush cannot be made (nothing is drawn).
#define ROP_DSNA 0x00220326UL   // destination AND NOT source
#define ROP_DPSAO 0x00EA02E9UL  // destination OR (pattern AND source)
BOOL MaskPaint(HDC hdc, int x, int y, int w, int h, HDC hdcMask, int sx, int sy, COLORREF rgb);

// Axis lock of the freehand tools: reset to AXIS_NONE on the button press;
// LockAxis constrains pt (a move with wParam) against prev, the point of the
// last stroke step.
#define AXIS_NONE 0
#define AXIS_HORZ 1
#define AXIS_VERT 2
void LockAxis(int* lock, WPARAM wParam, POINT prev, POINT* pt);

// --- SIZEWP: the line-size window --------------------------------------------------

LRESULT SizeWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The line size under a y of the line-size window, clamped to 0..10.
int SizeHit(int y);

// --- COLORWP: the palette and its patterns --------------------------------------------

LRESULT ColorWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The palette index under a point of the palette window, or -1.
int ColorHit(int x, int y);
// The 8 x 8 pattern brush of a colour on the one-bit picture; the caller
// deletes it. 0 on failure.
HBRUSH CREATECOMPATIBLEBWBRUSH(COLORREF rgb);
// Black or white, whichever the picture shows for rgb; -1 on failure.
COLORREF GETNEARESTBWSOLID(COLORREF rgb);

// --- The painting tools ------------------------------------------------------------
// Brush, airbrush, line, curve, the shapes, the erasers and the roller, and
// the Brush Shapes dialog. Each draw procedure keeps its gesture in statics
// of its own module and releases what the gesture holds when it ends or is
// terminated.

// BRUSHDP, GETTANPT, BRUSHDLG: the brush in six shapes (theBrush) and its
// dialog. GetTanPt gives, for an ellipse in a w x h box, the first column of
// the top row (x) and the first row of the left column (y) that it covers.
LRESULT BrushDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void GetTanPt(int w, int h, POINT* tan);
// The outline of the tools that draw their own (the brush and the erasers):
// moved to p on a fresh window DC, or taken away (on the stroke's DC while
// a stroke runs) with the arrow shown again.
void MoveOutline(HWND hwnd, POINT p, int shape);
void HideOutline(HDC hdc, HWND hwnd, int shape);
// The stroke of the freehand tools (the brush, the airbrush and the
// erasers), kept in a static of each one's module; valid while drawing is
// set. OpenStroke starts one at p on a window DC: FALSE while one runs or
// when there is no DC. StrokeBrush selects the pattern brush of rgb and the
// null pen: FALSE when the brush cannot be made (nothing selected).
// CloseStroke puts back what StrokeBrush selected and releases the DC and
// the brush: FALSE when no stroke runs.
typedef struct tagSTROKE {
  HDC hdc;
  HBRUSH hbr;
  HGDIOBJ oldBrush, oldPen;
  POINT prev;    // the point of the last step
  int axisLock;  // LockAxis
} STROKE;
BOOL OpenStroke(STROKE* s, HWND hwnd, POINT p);
BOOL StrokeBrush(STROKE* s, COLORREF rgb);
BOOL CloseStroke(STROKE* s, HWND hwnd);
// The messages of the tools with an outline (the brush and the erasers):
// the press calls start, each move of a stroke takes the outline off, keeps
// the point to the locked axis and calls step from the last point (FALSE:
// the message that memory ran out; the stroke goes on), then shows the
// outline again, under the mouse (atMouse) or at the locked point. The
// release, the right button and PM_TERMINATE close the stroke.
typedef struct tagSTROKETOOL {
  void (*start)(HWND hwnd, POINT p, WPARAM wParam);
  BOOL (*step)(HDC hdc, POINT o, POINT n);
  BOOL atMouse;
} STROKETOOL;
void OutlineStroke(STROKE* s, const STROKETOOL* tool, int shape, HWND hwnd, UINT message,
                   WPARAM wParam, LPARAM lParam);
BOOL BrushDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// AIRBRUDP: the spray, a dark-grey halftone clipped to an ellipse.
LRESULT AirBruDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// LINEDP: the line. SnapLine gives the end of a line from s towards p with
// Shift: horizontal, vertical or 45 degrees, whichever p is nearest.
LRESULT LineDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SnapLine(POINT s, POINT p, POINT* e);
// The second step of a mask transfer, once the first (ROP_DSNA) has cleared
// the figure: the mask's white pixels take the pattern of rgb, aligned to the
// window or, with align, to the picture. FALSE when the brush cannot be made:
// the figure stays black.
BOOL MaskPattern(HDC hdc, int x, int y, int w, int h, HDC hdcMask, int sx, int sy, COLORREF rgb,
                 BOOL align);
// The mask of the figures drawn with a pen (the line, the curve, the
// outlines of the shapes and the polygon). BeginOutline makes it: w x h,
// black, with a white pen PenWidth() wide and the null brush selected, for
// the figure to be drawn in white on m->dc; FALSE when it cannot be made
// (the figure is left out). EndOutline clears the mask's figure on hdc at
// (x, y), gives it the pattern of rgb (MaskPattern, with align as there)
// and releases whatever BeginOutline made; FALSE when the pattern brush
// cannot be made: the figure stays black.
typedef struct tagOUTLINEMASK {
  HDC dc;
  HBITMAP bm, oldBm;
  HPEN pen, oldPen;
  HGDIOBJ oldBrush;
  int w, h;
} OUTLINEMASK;
BOOL BeginOutline(OUTLINEMASK* m, HDC hdc, int w, int h);
BOOL EndOutline(OUTLINEMASK* m, HDC hdc, int x, int y, COLORREF rgb, BOOL align);

// CURVEDP, CURVE: the curve in three drags. CURVE draws the quadratic (3) or
// cubic (4) curve through the control points with the DC's pen as a
// polyline; 0 for any other count.
LRESULT CurveDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
int CURVE(HDC hdc, const POINT* pts, int count);

// RECTDP, TRUERECT, RNDRCTDP, OVALDP: boxes, rounded boxes and ovals, empty
// (even toolbox index) or filled (odd). TrueRect draws the box with both
// corner points included.
LRESULT RectDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT RndRctDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OvalDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
BOOL TrueRect(HDC hdc, POINT a, POINT b);

// The drag that the three shape procedures share: a rubber band while the
// button is held, the figure on release. Each procedure keeps its own drag.
typedef struct tagSHAPEDRAG {
  HDC hdc;     // the window DC while the button is held
  POINT a, b;  // anchor (press point) and moving corner
} SHAPEDRAG;
typedef struct tagSHAPEFIGURE {
  // The figure of the corners a and b on hdc: rubber band and fill.
  void (*figure)(HDC hdc, POINT a, POINT b);
  // The outline in a mask of w x h with a margin of s: its size for the
  // corners, and the figure in it.
  void (*maskSize)(POINT a, POINT b, int s, int* w, int* h);
  void (*outline)(HDC hdc, POINT a, POINT b, int s, int w, int h);
} SHAPEFIGURE;
void ShapeDrag(SHAPEDRAG* drag, const SHAPEFIGURE* fig, HWND hwnd, UINT message, WPARAM wParam,
               LPARAM lParam);
// The Shift rule of the shapes: b moves so that the box of a and b looks
// square on the screen, the longer side cut to the shorter.
void SquareCorner(POINT a, POINT* b);

// POLYDP: the polygon, built edge by edge in polyPts. PolyBox gives the
// bounding box of points, right and bottom one past the largest
// coordinates.
#define MAXPOLYPTS 1000
LRESULT PolyDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void PolyBox(const POINT* pts, int count, RECT* r);

// ERASERDP, COLERADP, LCUNDODP: the eraser (background pattern), the colour
// eraser (foreground pattern to background) and the local undo eraser (back
// to the picture as last written back). EraserBox gives the bounding box of
// the step of a w x h box from o to n.
LRESULT EraserDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ColEraDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT LcUndoDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void EraserBox(POINT o, POINT n, int w, int h, RECT* r);
// The mask of that step over its box r: the hexagon the box sweeps, white
// on black, in a one-bit DC whose top left is r's.
void SweepMask(HDC hdcMask, const RECT* r, POINT o, POINT n, int w, int h);
// A bitmap selected into a memory DC compatible with hdc, kept from one
// message to another (the airbrush's mask for a stroke). MakeMemBitmap
// gives FALSE when either cannot be made; FreeMemBitmap releases whatever
// was made.
typedef struct tagMEMBITMAP {
  HDC dc;
  HBITMAP bm, old;
} MEMBITMAP;
BOOL MakeMemBitmap(MEMBITMAP* m, HDC hdc, int w, int h, int planes, int bits);
void FreeMemBitmap(MEMBITMAP* m);

// The same for the length of one operation (a step of an eraser): released
// at its end. Tested like a DC: false when either could not be made.
class MemBitmap {
 public:
  MemBitmap(HDC compatible, int w, int h, int planes, int bits)
      : dc_(compatible),
        bm_(dc_ ? CreateBitmap(w, h, (BYTE)planes, (BYTE)bits, NULL) : HBITMAP()),
        selected_(dc_, bm_) {}
  MemBitmap(const MemBitmap&) = delete;
  MemBitmap& operator=(const MemBitmap&) = delete;
  operator HDC() const { return dc_; }
  explicit operator bool() const { return bool(selected_); }

 private:
  MemoryDC dc_;
  GdiObject<HBITMAP> bm_;
  Selection<HBITMAP> selected_;
};

// ROLLERDP: the paint roller, filling the visible area of like pixels.
LRESULT RollerDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- The text tool and its fonts -----------------------------------------------------

// TEXTDP: the text tool. It takes WM_LBUTTONDOWN (a new block whose first
// baseline passes through the point), WM_CHAR (typing, Enter, Backspace),
// PM_FONTCHANGE (the open block in the new face, size, style or pattern)
// and PM_TERMINATE (the block ends, left on the screen); it ignores the
// rest and never sets drawing.
LRESULT TEXTDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// MAKETEXT: count characters of text in the outline or shadow style, the
// first cell's top left at (x, y) of hdc; hdcChar is a character DC with
// its bitmap and font, (orgX, orgY) the point at which a cell is drawn in
// it, overhang the font's. 1, also for a count below 1; 0 when a GDI object
// cannot be made or a call fails.
int MAKETEXT(HDC hdc, int x, int y, int orgX, int orgY, HDC hdcChar, LPCSTR text, int count,
             int overhang);
// TEXTBLT: the black pixels of the rectangle of hdcSrc painted at (x, y) of
// hdc in the pattern of colour; every other pixel stays. The source
// rectangle is overwritten. FALSE when the brush cannot be made or a
// transfer fails.
BOOL TEXTBLT(HDC hdc, int x, int y, int width, int height, HDC hdcSrc, int srcX, int srcY,
             COLORREF colour);

// FONTMENU. ClearFontMenu empties the Font menu; FontMenu is the callback
// of the enumeration that fills it (FillFontMenu, on a screen DC): one item
// per face, at most 60, in columns of 20; a refill checks the face in use
// again and labels its sizes at the printer's resolution now. BuildFontMenu labels and enables
// the Size menu for the face of theFont and chooses its height (FontInf2:
// the callback, ebalmenu: one height). BuildNewFont takes the LOGFONT of
// the face named in theFont, keeping the user's height and styles
// (FontInfo: the callback).
void ClearFontMenu();
int FontMenu(LPLOGFONT lpLogFont, LPTEXTMETRIC lpTextMetric, int nFontType, LPSTR lpData);
void FillFontMenu();
void BuildFontMenu(HMENU hMenu);
int FontInf2(LPLOGFONT lpLogFont, LPTEXTMETRIC lpTextMetric, int nFontType, LPSTR lpData);
void ebalmenu(int height, HMENU hMenu, LPCSTR suffix, WORD flags, int resolution);
void BuildNewFont();
int FontInfo(LPLOGFONT lpLogFont, LPTEXTMETRIC lpTextMetric, int nFontType, LPSTR lpData);
// The Font (3000 and up), Style (401 to 406) and Size (501 to 539)
// commands; each ends by telling the paint window (PM_FONTCHANGE). 0 for
// any other id.
int FontCmd(HMENU hMenu, WORD id);

// --- The pattern editor and palette files ----------------------------------------------

// COLORDLG: the modeless Edit Patterns dialog (template 8) and command 704,
// which opens it.
BOOL ColorDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
void EditPatternsCmd();
// Palette files: a mark, the number of entries and zeros (PAL_HEADER
// bytes), then each entry as red, green, blue and 0.
#define PAL_MARK 0x43
#define PAL_HEADER 50
#define PAL_ENTRIES (4 * NUMPALETTE)
// LOADCOLR, SAVECOLR: 1, or 0 after a message naming the file.
int LoadColr(HWND hwnd, LPCSTR name);
int SaveColr(HWND hwnd, LPCSTR name);
