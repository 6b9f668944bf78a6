// Test support for the dialog manager and the controls: a sandbox for
// WIN.INI and files, user input fed in as the backends feed it, pumping the
// test task's messages, dialog templates built in code, and a record of the
// messages a window or dialog procedure received.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/resources.h"
#include "windows.h"

namespace dtest {

// The process's sandbox directory: LIMNAR_WININI and TMPDIR point into it.
const std::string& Sandbox();
// A new empty directory inside it.
std::string NewDir(const std::string& name);
void WriteFile(const std::string& path, const std::string& text);
// The DOS path of a host path.
std::string Dos(const std::string& host);

// --- Input --------------------------------------------------------------------

// Handles every message of the test task; messages for dlg (when given) go
// through IsDialogMessage first, as a program's loop offers them.
void Pump(HWND dlg = HWND());
// The mouse at a client point of hwnd, then a press and release of the
// left button there (the message clock moves on, so two calls are two
// clicks, not a double click). Pumped.
void Click(HWND hwnd, int x, int y, HWND dlg = HWND());
void DoubleClick(HWND hwnd, int x, int y, HWND dlg = HWND());
// Press without release, move, release: for tracking tests.
void Press(HWND hwnd, int x, int y, HWND dlg = HWND());
void MoveMouse(HWND hwnd, int x, int y, HWND dlg = HWND());
void Release(HWND dlg = HWND());
// A key pressed and released, with Shift, Ctrl or Alt held when asked.
void Key(WORD vk, HWND dlg = HWND(), bool shift = false, bool ctrl = false, bool alt = false);
// Characters typed on the keyboard.
void Type(const std::string& text, HWND dlg = HWND());

// --- Templates ------------------------------------------------------------------

struct Tmpl {
  platform::DialogTemplate t;
  explicit Tmpl(int cx = 200, int cy = 100,
                DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_VISIBLE,
                const char* caption = "Test");
  Tmpl& Add(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx, int cy);
  const void* get() const { return &t; }
};

// --- Records ----------------------------------------------------------------------

struct Msg {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// Every message that the record's procedures see.
std::vector<Msg>& Log();
void ClearLog();
// WM_COMMAND notifications in the log, as (id, code) pairs.
std::vector<std::pair<int, int>> Commands();

// A dialog procedure that logs, answers WM_INITDIALOG with TRUE, and ends
// the dialog with the id of IDOK and IDCANCEL commands.
BOOL RecordingDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam);
// A top-level window whose procedure logs everything (for owners and
// parents of controls).
HWND RecordingWindow(const char* title = "Owner", DWORD style = WS_OVERLAPPEDWINDOW | WS_VISIBLE);

}  // namespace dtest
