// The file dialogs: the program's own open/save dialog with its
// information box, and the new-picture dialog with the unit conversions
// that the page setup uses too.
#pragma once

#include "windows.h"

// --- FILEDLG, INFODLG -------------------------------------------------------------

// The file dialog (templates 3, 4, 10 and 11). The caller sets fileMode,
// namePtr, pathPtr, wildCard and helpnumber; on 1 namePtr holds the chosen
// name in upper case, pathPtr the directory and wFileType the kind.
BOOL FILEDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The information box (template 5) of the header just read; its lParam is
// the kind of that header plus 1 (0: the kind in wFileType).
BOOL INFODLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// --- CLEARDLG -----------------------------------------------------------------------

// Units of the size fields.
#define UNIT_CM 102
#define UNIT_INCH 103
#define UNIT_PELS 104

// The new-picture dialog (template 2): 1 when it made the new picture.
BOOL ClearDlg(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// A size in millimetres shown in a field in a unit; horizontal chooses the
// printer's horizontal or vertical resolution for pels.
void SetDlgUnit(HWND hDlg, int id, int unit, double mm, int horizontal);
// A field read in a unit, into millimetres: 1, or 0 when it is no number.
int GetDlgUnit(HWND hDlg, int id, int unit, double* mm, int horizontal);
// The printer's page size in millimetres and printer units (hSizePrt and
// the others) when they have not been read yet: from the default printer,
// or from the screen when there is none.
void ReadPrinterCaps();
