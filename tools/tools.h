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
#define ScissrDP IgnoreDP
#define PickDP IgnoreDP
#define AirBruDP IgnoreDP
#define TEXTDP IgnoreDP
#define ColEraDP IgnoreDP
#define EraserDP IgnoreDP
#define RollerDP IgnoreDP
#define BrushDP IgnoreDP
#define CurveDP IgnoreDP
#define LineDP IgnoreDP
#define RectDP IgnoreDP
#define RndRctDP IgnoreDP
#define OvalDP IgnoreDP
#define PolyDP IgnoreDP
#define LcUndoDP IgnoreDP
#define ZoomInDP IgnoreDP
// The zoom-in window procedure, which takes every paint window message while
// zoomed in.
#define ZoomInWP IgnoreDP

// --- TOOLWP: the toolbox -------------------------------------------------------

LRESULT ToolWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void InvertButton(HDC hdc, int index);
void xToolPaint(const PAINTSTRUCT FAR* ps);
// The toolbox index under a point of the toolbox window, clamped to 0..17.
int ToolHit(int x, int y);
// Shows a help topic, owned by the parent window, when the program has its
// help system.
void ToolHelp(int topic);

// --- Shared by the tools ---------------------------------------------------------

// Size rules, from theSize.
int PenWidth();                     // 2 * theSize; 0 is the one-pixel pen
void BrushSize(int* w, int* h);     // GetAspct(2 * theSize), each at least 2
void EraserSize(int* w, int* h);    // GetAspct(4 * theSize + 4)
void SpraySize(int* w, int* h);     // GetAspct(3 * theSize + 3)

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
