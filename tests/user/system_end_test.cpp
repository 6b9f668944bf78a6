// The system's end: what a program still holds when the process exits
// (windows and their controls, menus, cursors, accelerators, DCs and GDI
// objects, the stock objects) is freed then, so that the sanitizer build's
// leak checker finds only what was really lost.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include "gdi.h"
#include "kernel.h"
#include "platform/handles.h"
#include "user.h"

namespace {

using platform::Kind;

const Kind kFreed[] = {Kind::DC,   Kind::MetaFile, Kind::Bitmap, Kind::Brush,
                       Kind::Pen,  Kind::Font,     Kind::Region, Kind::Window,
                       Kind::Menu, Kind::Cursor,   Kind::Icon,   Kind::Module};

// Registered before anything of the system exists, so it runs after the
// system's own end: each kind still alive ends the process with its number.
void CheckNothingLeft() {
  for (Kind k : kFreed)
    if (platform::LiveCount(k)) _exit(10 + int(k));
}

void HoldEverythingAndExit() {
  std::atexit(CheckNothingLeft);
  WNDCLASS wc{};
  wc.lpfnWndProc = DefWindowProc;
  wc.lpszClassName = "Held";
  RegisterClass(&wc);
  HWND top = CreateWindow("Held", "Held", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, HWND(),
                          HMENU(), HINSTANCE(), nullptr);
  CreateWindow("edit", "text", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top, HMENU(1), HINSTANCE(),
               nullptr);
  CreateWindow("listbox", "", WS_CHILD | WS_VISIBLE, 10, 40, 100, 60, top, HMENU(2), HINSTANCE(),
               nullptr);
  HMENU menu = CreateMenu();
  AppendMenu(menu, MF_STRING, 100, "&File");
  SetMenu(top, menu);
  LoadCursor(HINSTANCE(), IDC_WAIT);
  HDC hdc = GetDC(top);
  HDC mem = CreateCompatibleDC(hdc);
  SelectObject(mem, CreateBitmap(16, 16, 1, 1, nullptr));
  SelectObject(mem, CreateSolidBrush(RGB(1, 2, 3)));
  CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  CreateEllipticRgn(0, 0, 10, 10);
  HDC meta = CreateMetaFile(nullptr);
  LineTo(meta, 5, 5);
  PostMessage(top, WM_USER, 0, 0);  // a queue with a message in it
  // A library loaded and never freed (a printer driver whose dialog was
  // open when the program ended), found beside the program.
  if (WORD(LoadLibrary("LIBKLVLIB.SO")) < 32) _exit(3);
  std::exit(0);
}

TEST(SystemEnd, WhatTheProgramStillHoldsIsFreedAtExit) {
  EXPECT_EXIT(HoldEverythingAndExit(), testing::ExitedWithCode(0), "");
}

}  // namespace
