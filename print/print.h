// Printing: the picture, whole or a part of it, stretched into the page
// rectangle that the page geometry gives, band by band through the
// printer driver; the Print, Page Setup and Printer Setup dialogs; the
// number checks of the dialogs that take sizes.
#pragma once

#include "windows.h"

// --- Printer capabilities and page geometry ----------------------------------------
// (hSizePrt, vSizePrt, hResPrt, vResPrt are in windata.h.)

extern int prtrBitpxl, prtrPlanes, prtrNumclr;  // BITSPIXEL, PLANES, NUMCOLORS
// The printout: margins and size in millimetres.
extern double pageLeftMM, pageTopMM, pageWidthMM, pageHeightMM;
// Print settings, kept between uses of the dialog: copies, IDC_WHOLE or
// IDC_PARTIAL, IDC_DRAFT or IDC_PROOF.
extern int printCopies, printWindow, printQuality;
// The units Page Setup opens in (IDC_UNITCM, IDC_UNITINCH, IDC_UNITPELS;
// 0 before its first use).
extern int pageUnits;

// --- The print job -------------------------------------------------------------------

extern HWND abortWnd;  // the cancel dialog, 0 when none
extern int abortFlag;  // the user cancelled
extern int printing;   // a print job runs: it reads the picture until it ends
// A close asked for while a job runs: the job is cancelled, and the close
// is asked for again once the job has ended.
void CloseAfterPrint();
// The picture rectangle to print (right and bottom exclusive); for a
// partial print, the area marked in the zoom-out view.
extern RECT imageRect;
// A partial print: the page rectangle, the copies and the draft flag, kept
// from the Print dialog until the area is marked.
extern RECT partialRect;
extern int partialcopies, partialquality;

// --- GETPRTDC ------------------------------------------------------------------------

// A DC of the printer in use, or 0 (no port, or the driver gives none).
// The caller deletes it.
HDC GetPrtDC();

// --- PRINTDLG ------------------------------------------------------------------------

// Enables "Print..." when a printer DC can be made (grays it otherwise),
// reads the capabilities (from the screen without a printer) and rescales
// the page geometry so that the printout keeps its size in printer units.
void GetPrintParms(HMENU hMenu);
// The printer information box of the Print dialog's tiny button.
void DbgPrintInfo(HWND owner);
// The page rectangle of the page geometry, in printer units.
void PageRect(RECT* page);
// Dialog 13: copies, quality, whole or partial; prints.
BOOL PrintDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 17: the margins in centimetres, inches or pels.
BOOL PageSetDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog 18: the printer for the rest of the run, and its driver's setup.
BOOL PrinterSetDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// --- PRINTIMG ------------------------------------------------------------------------

// Prints the picture rectangle src (picture coordinates) into the page
// rectangle dst (printer units), copies times. Whatever happens is shown
// on the printer, in the cancel dialog, or (when the driver has not told
// the user already) in a message.
void PrintImg(LPRECT src, LPRECT dst, int draft, int copies);
// The printer DC's mapping: one logical unit per printer unit of
// GetPrintParms (device pixels times the driver's scaling factor).
void InitPrint(HDC hdc, LPRECT page);
// Colour printers take the screen's colour table.
void PrintEscSupport(HDC hdc);
// Asks the driver for n copies: the copies it will make (1 when it makes
// none itself).
int setcopies(HDC hdc, int n);

// --- CVTSBLT -------------------------------------------------------------------------

// The picture rows of srcPart from the band store, stretched into dstPart
// of the printer, a band at a time. 1, or 0 when the band bitmap or the
// band table cannot be had.
int PrtStrBltIn(HDC hdc, HDC m1, HDC m2, LPRECT dstPart, LPRECT srcPart, int direct, double sy);
// One piece stretched onto the printer, its colours converted when the
// printer's pixels differ from the picture's. 0, or an error code (1: no
// mask bitmap, 4: no colour bitmap) after which the caller stretches it
// directly.
int CvtSBlt(HDC hdc, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, HDC m1,
            HDC m2);

// --- ABORTDLG, ABORTPRT --------------------------------------------------------------

BOOL AbortDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// Lets the program's messages through while a page prints: FALSE once
// the user has cancelled.
BOOL AbortPrt(HDC hdc, int code);

// --- PRINTDP -------------------------------------------------------------------------

// The draw procedure with which the area of a partial print is marked in
// the zoom-out view: imageRect (view coordinates) at the button's release.
LRESULT PrintDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// --- STRNUM, GETDLGDB ------------------------------------------------------------------

// 1 when the text is a decimal number (an optional '-', digits with at most
// one '.', then nothing or white space and anything), else 0.
int StrNum(LPCSTR text);
// A dialog field as a number (at most 18 characters read): 1, or 0 when
// StrNum says it is none.
int GetDlgDb(HWND hDlg, int id, double* value);
