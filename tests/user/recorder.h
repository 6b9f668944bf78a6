// Records the messages that windows of a test class receive.
#pragma once

#include <string>
#include <vector>

#include "windows.h"

namespace usertest {

struct Msg {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

struct Recorder {
  std::vector<Msg> log;
  // Extra handling per message; returns true when it answered.
  LRESULT (*hook)(HWND, UINT, WPARAM, LPARAM, bool* handled) = nullptr;

  void Clear() { log.clear(); }
  // The messages of one window, in order, without the noise of hit tests,
  // cursor setting and text queries unless asked for.
  std::vector<UINT> Of(HWND h, bool all = false) const;
  int Count(HWND h, UINT m) const;
  const Msg* Last(HWND h, UINT m) const;
};

Recorder& Rec();
LRESULT RecordingProc(HWND h, UINT m, WPARAM w, LPARAM l);
// Registers the class "Rec" (CS_DBLCLKS, white background) once.
void RegisterRecordingClass(HINSTANCE hInstance = HINSTANCE());
// Handles everything queued (sends, posts, paints) without waiting.
void Pump();

}  // namespace usertest
