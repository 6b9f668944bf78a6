// Zoom: the magnified pixel editor (zoom in) and the view of the whole
// picture (zoom out).
//
// Zooming in has two stages. While the user places the frame, the paint
// window keeps its own procedure and ZoomInDP is the draw procedure. Once
// zoomed (inMagnify), the paint window hands every message to ZoomInWP:
// its client area shows the part zoomView of the normal view enlarged
// zoomAmount times, with a one-pixel black grid and, at its top left, the
// inset: the same part at normal size, which is the working copy that the
// pencil and the roller edit and PM_ZOOMCOMMIT writes into the store.
//
// Zooming out replaces the paint window by the window ZoomOtWP (class
// "lnZoomOut"), which shows the whole picture reduced, lets the user mark,
// copy, cut and save a rectangle of it at full resolution, and pastes the
// clipboard's bitmap or a cut-out file at a place the user drags it to, all
// straight on the store. The Print dialog's Partial marks the area to print
// in the same view: while DrawProc is PrintDP (print mode) the view hands
// its mouse to that procedure and prints what it marked.
//
// The variables are in windata.h, section "Zoom".
#pragma once

#include "windows.h"
#include "windata.h"

// --- The commands ------------------------------------------------------------

// The zoom's part of every menu command, called by MenuCmd before the
// command runs: Zoom In and Zoom Out themselves; while zoomed out the Edit
// commands, which work on the zoom-out view; and the refusal of the
// commands whose menus a zoom view grays. 1 when the command is done with
// (carried out or refused), 0 when MenuCmd carries it out.
int ZoomCommand(HWND hwnd, WORD id);

// The menu as it is outside the zoom views (both leave to it).
void ZoomNormalMenu();

// --- ZOOMINDP: choosing the part, and the pencil -----------------------------

// Command 701 outside the zoom-out view: the choosing stage.
void ZoomInCmd(HWND hwnd);
// The choosing stage's draw procedure: the frame follows the mouse, the
// left button's release zooms in, the right button or PM_TERMINATE cancels.
LRESULT ZoomInDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The zoomed stage's mouse and private messages: the pencil (the brush is
// current), the roller (ZoomInRollerDP), commit, repaint, accept and undo.
LRESULT ZoomedInDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- ZOOMINWP: the zoomed paint window -----------------------------------------

LRESULT ZoomInWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The magnified view from the part in partBM, selected into partDC
// (zoomWid x zoomHgt at its top left, one bit per pixel): the cells with
// their grid over the client area, then the inset (black, with the part at
// viewOrg). 0 when the cells' bitmap cannot be had (the inset is drawn).
int ZoomDraw(HDC hdc, HDC partDC, HBITMAP partBM);
// The grid pitch of a magnification: the cells are z pixels, and every
// g-th column and row of the screen is black.
int ZoomGridPitch(int z);
// The cells of an extent of the client area that are on the screen, the
// last one cut by the edge.
int ZoomVisible(int extent);
// The columns and rows of the part that lie on the picture: the part can
// reach one past the picture's last column and row, and the zoomed window
// of a tiny picture has cells beside it. Only these are paged in, painted
// and written back.
int ZoomPartWid();
int ZoomPartHgt();
// The scroll ranges of the zoomed stage, from zoomView's origin.
int ZoomRangeX();
int ZoomRangeY();

// --- SCROLMAG: scrolling while zoomed ---------------------------------------------

// message WM_HSCROLL or WM_VSCROLL; code and position as they came.
void ScrolMag(HWND hwnd, UINT message, int code, int position);

// --- ZINROLDP: the paint roller while zoomed -------------------------------------------

// Fills the area of like pixels of the inset that the clicked cell belongs
// to with the foreground pattern, and shows it magnified.
void ZoomInRollerDP(HWND hwnd, POINT pt);

// --- REDUCE: the zoom-out view's picture ----------------------------------------------

// A new view: nothing of it painted or laid out yet, M not drawn.
void ZoomOutStart();
// zoomOutRect and the scales from the view's client area. Non-zero when
// the view had been laid out before.
int ZoomOutLayout(HWND hwnd);
// WM_PAINT: a strip of the picture, the frame and M over it; the rest
// of the invalid area is left for the next WM_PAINT.
void ZoomOutPaint(HWND hwnd);
// A window x or y of the view in picture coordinates (truncated, not
// limited to the picture).
int PictureX(int x);
int PictureY(int y);
// M drawn in XOR or taken away; nothing when it already is so.
void ShowMark(HWND hwnd, BOOL show);

// --- ZOOMOTWP: the zoom-out view -------------------------------------------------------

LRESULT ZoomOtWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Command 702: the zoom-out view in the paint window's place.
void ZoomOutCmd(HWND hwnd);
// The Edit commands 202 to 206 while zoomed out; 0 for any other id.
int ZoomOutEdit(HWND hwnd, WORD id);
// Leaves the zoom-out view; show repaints the paint window at once.
void ZoomOutLeave(BOOL show);
// A window point or rectangle of the view in picture coordinates, each
// axis by its own scale (truncated), limited to the picture.
POINT ZoomOutToPicture(POINT pt);
void ZoomOutRectToPicture(const RECT* window, RECT* picture);
// The marked rectangle M (smaller coordinates left and top).
void MarkRect(RECT* r);

// Edges included: left <= x <= right and top <= y <= bottom.
int MyPtInRect(const RECT* r, int x, int y);
// The intersection of a and b into out; non-zero when it is not inverted
// (an intersection of no width or height counts).
int TRUEINTERSECTRECT(RECT* out, const RECT* a, const RECT* b);
// Clamps the point to the rectangle, edges included.
void ClipPointToRect(POINT* pt, const RECT* r);
