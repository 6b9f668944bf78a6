// Cut-outs: the pick (a rectangle) and the scissors (a free-form outline),
// the transforms of the Pick menu, the clipboard, and cut-out files.
//
// A cut-out lives on the screen and in its own bitmaps (windata.h, section
// "Cut-outs"): lifting, moving and dropping it change only the paint
// window; the picture store takes the result when the view is written back,
// and Undo discards every cut-out operation since.
#pragma once

#include "windata.h"
#include "windows.h"

#define ROP_DSXN 0x00990066UL  // NOT (destination XOR source)

// --- The draw procedures ------------------------------------------------------

LRESULT PickDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT ScissrDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The modes of the Pick menu that stamp stretched or sheared copies.
LRESULT ShrGroDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT TiltDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The line walk of the tilt: row y of the cut-out to (x, y) of the window
// DC that data points at, in its logical coordinates.
void TILTBLT(int x, int y, LPSTR data);

// --- ALOCPICK, FREEPICK ----------------------------------------------------------

// The cut-out's bitmaps and DCs for pickWid x pickHgt, compatible with hdc;
// saveBM starts white. 1, or 0 with whatever was made released.
int AlocPick(HDC hdc);
// Releases every cut-out bitmap and DC that exists.
void FreePick();

// --- DOTRECT, DOTPOLY, DOTPARAL: the XOR outlines ----------------------------------

// A dotted white XOR rectangle, closed polygon or parallelogram (P0 top
// left, P1 top right, P2 bottom left, P3 bottom right); drawing one twice
// removes it. The DC is left as it was.
void DotRect(HDC hdc, int left, int top, int right, int bottom);
void DotPoly(HDC hdc, const POINT* pts, int count);
void DotParal(HDC hdc, const POINT* p);

// --- POLYRECT, OFFSPOLY, FLIPPOLY: point lists ---------------------------------------

// The bounding rectangle: right and bottom one past the largest coordinates.
void PolyRect(const POINT* pts, int count, RECT* r);
void OffsPoly(POINT* pts, int count, int dx, int dy);
// Mirrors the points inside r: x -> left + right - x - 1, or with vertical
// y -> top + bottom - y - 1.
void FlipPoly(POINT* pts, int count, int vertical, const RECT* r);

// --- PICKMOVE, FORMRGN ------------------------------------------------------------------

// Puts back what the cut-out covered at oldPlace and keeps what lies at
// newPlace in saveDC.
void PickMove(HDC hdc, const RECT* oldPlace, const RECT* newPlace, int width, int height);
// The free-form masks in monoDC and comboDC for mode 1 (transparent) or 2
// (opaque), from polyPts and pickRect.
void FormRgn(int mode);

// The cut-out on hdc at place: the rectangle in a drag mode (1 transparent,
// anything else opaque), the free-form one through its masks.
void DrawPick(HDC hdc, const RECT* place, int mode);
void PlaceScissor(HDC hdc, const RECT* place);
// Puts what lies under the rectangular cut-out back at pickRect; with
// redraw the frame is drawn again (so that a following PM_TERMINATE takes it).
void RmvPick(HWND hwnd, int redraw);
// A system-modal error box about the cut-out that rests: the box taking the
// focus does not drop it.
void CutoutError(int id);
// Cut, Copy and Copy To enabled or grayed, as a cut-out comes and goes.
void EnableCutMenu(int enable);
// Leaves a Pick menu mode: its check mark off, the cut-out's tool current.
void LeaveTransform(WORD item);
// A mode's draw procedure takes over from the cut-out's tool.
void EnterTransform(DRAWPROC dp, WORD item);

// --- SAVECLIP, SVBITCLP: writing cut-out files ----------------------------------------

// The kinds of cut-out file by the last three characters of the name.
#define CLIP_LMR 0
#define CLIP_BMP 1
#define CLIP_BM2 2
#define CLIP_ICO 4
#define CLIP_CUR 8
#define CLIP_BM4 16
#define CLIP_TIF 32
#define CLIP_PNG 64   // ".PNG"
#define CLIP_PNM 128  // ".PBM", ".PGM", ".PPM", ".PNM", ".PAM"
int ClipKind(LPCSTR name);

// The image of hdc (the bitmap selected in it, width x height) into the
// file clipName, of the kind its name says. 1 when the file was written.
int SaveClip(HDC hdc, HBITMAP bitmap, int width, int height);
// The savers of one kind, on the stream that SaveClip opened, through the
// one-row file strip it made: 0 written; above 0 when writing failed (the
// disk is full), below 0 when the saver failed and has said why.
struct tagLNSTREAM;
int SaveLmrClip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                struct tagLNSTREAM* stream);
int SaveTiffClip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                 struct tagLNSTREAM* stream);
int SaveBitClip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                struct tagLNSTREAM* stream);
int SaveBitmapClip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                   struct tagLNSTREAM* stream);
int SaveBitmap1Clip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                    struct tagLNSTREAM* stream);
// PNG (one-bit greyscale) or netpbm (raw, of the variant the name says).
int SavePngClip(HDC hdc, const BITMAP* bm, int width, int height, int kind,
                struct tagLNSTREAM* stream);

// --- LOADCLIP, LDBITCLP: reading cut-out files ------------------------------------------

// Where the rows of a file go as they are read: into the cut-out's pickDC,
// or into the picture store at (x, y) with the first skipX columns and
// skipY rows of the file left out.
typedef struct tagCLIPSINK {
  int toStore;
  int x, y, skipX, skipY;
} CLIPSINK;
// Rows top to top + n - 1 of the file, in fileDC from its row 0, to the
// sink. 0 once they fall below the picture: the rest need not be read.
int ClipRows(const CLIPSINK* sink, int top, int n);
// The cut-out of pickWid x pickHgt, white, once the strip is made (the
// store needs none): 1, or 0 with message 1005 shown.
int MakeClipTarget(const CLIPSINK* sink);
// Releases the strip, and after a failure (ok 0) the cut-out; on success
// clipPath becomes the current directory. The read's result.
int EndClipRead(const CLIPSINK* sink, int ok);

// Whether a name is an icon's or a cursor's (".ICO", ".CUR", any case).
int IsIconName(LPCSTR name);
// Paste From: the file clipName as the cut-out, read by its kind (the
// dialog's wFileType, and the name's ending for icons and cursors).
int LoadClipFile(HWND hwnd);

// The LMR or TIFF file clipName as the cut-out (made, filled, not shown:
// PM_PASTEDONE shows it). 1, or 0 with the message shown.
int LoadClip(HWND hwnd);
int LoadTiffClip(HWND hwnd);
// The file written straight into the picture store, its top-left pixel at
// picture position (x, y), its first skipX columns and skipY rows left
// out; rows below the picture's last are not written. The zoomed-out view
// calls these. 1, or 0 with the message shown (rows written stay).
int ZLoadClip(HWND hwnd, int x, int y, int skipX, int skipY);
int ZLoadTiffClip(HWND hwnd, int x, int y, int skipX, int skipY);
// The bitmap file named by namePtr, whole, at (x, y).
int ZLoadBitmapClip(HWND hwnd, int x, int y);
int ZLoadBit1Clip(HWND hwnd, int x, int y);
// A Windows bitmap file (one bit per pixel, either layout) or an icon or
// cursor file as the cut-out, and an icon or cursor into the store.
int LoadBitmapClip(HWND hwnd);
int LoadIconClip(HWND hwnd);
int ZLoadIconClip(HWND hwnd, int x, int y, int skipX, int skipY);
// PNG and netpbm files (wFileType KIND_PNG, KIND_NETPBM) through the
// picture files' readers; greys and colours become black and white as the
// picture loaders' question says. How the file clipName becomes black and
// white: a CONVERT_ value or a conversion method (files.h), after the
// question when its pixels are not all black or white.
int PngClipConversion(HWND hwnd);
// The file as the cut-out: 1, or 0 with the message shown (or Cancel).
int LoadPngClip(HWND hwnd);
// The file into the store as ZLoadClip writes, converted by method as
// PngClipConversion gave it (asked again if the file changed since).
int ZLoadPngClip(HWND hwnd, int x, int y, int skipX, int skipY, int method);
// The image size of a cut-out file of any kind (wFileType and the name
// decide, as for Paste From), without reading its rows; 0 (no message)
// when it cannot be had. For the zoomed-out view, which marks the place.
int ClipFileSize(LPCSTR name, int* width, int* height);
