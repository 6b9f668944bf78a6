// The scanner link. Limnar starts the companion scanner program LNSCAN.EXE
// with its KLVLIB client id on the command line; the scanner opens a DDE
// conversation with the parent window (application "lns", topic "scan"),
// builds each scanned picture as a finished band store under Limnar's
// client and hands it over with a WM_DDE_POKE of the item "scanparms":
// three handles, no pixels. PM_SCANCLEAR asks for a blank picture. The
// conversation ends with the scanner's WM_DDE_TERMINATE, or with Limnar's
// own end.
//
// The variables (ddeInProgress, scannerWnd, LNSPath) are in windata.h,
// section "Scanner link".
#pragma once

#include "windows.h"

// --- WSPAWN ------------------------------------------------------------------

// DOS EXEC (interrupt 21h, function 4Bh) with the mode, the program's path
// and the loader's parameter block: what the call gives (an instance handle
// of 32 or more, else an error code).
WORD INT21FUNCTION4B(BYTE mode, LPCSTR path, LPVOID paramBlock);

// --- The scanner's part of the parent window -----------------------------------

// Starts the program at path with the command line text and a show command;
// the loader's result, or 0 when the data segment cannot be locked.
WORD WINSPAWN(LPCSTR path, LPCSTR text, WORD show);
// Starts LNSCAN.EXE with our instance handle as four hex digits. 1 or 0.
int SpawnLNScan();
// Brings the scanner's window to the front while a conversation is open.
void WakeLNScan();
// Command 108, Scan Image.
void ScanCmd(HWND hwnd);

// The parent window's messages of the conversation; each returns 0.
LRESULT ScanInitiate(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT ScanPoke(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT ScanClear(HWND hwnd, WPARAM wParam, LPARAM lParam);
LRESULT ScanTerminate(WPARAM wParam);
// WM_DESTROY of the parent: an open conversation is ended from our side.
void ScanEndConversation(HWND hwnd);

// Acknowledgement status: positive, nothing else said.
#define DDE_ACKPOSITIVE 0x8000
