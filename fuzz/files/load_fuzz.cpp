// The loaders themselves on any file, with the program running headless:
// the first byte chooses LMR, MSP, TIFF (the own reader's or libtiff's), a
// bitmap file, PNG or netpbm, the rest is the file. Every box a loader
// shows is answered; whatever the file, the picture afterwards is a whole
// one.
#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = fuzzfile::StartProgram();
  fuzzfile::Check(started);
  if (size < 1) return 0;
  static char name[PATHLEN];
  lstrcpy(name, fuzzfile::Write(data + 1, size - 1));
  namePtr = name;
  fuzzfile::AnswerBoxes(4);
  HWND hwnd = limnarWnd[PARENTWND];
  switch (data[0] % 6) {
    case 0: LoadImg(hwnd); break;
    case 1: LoadMSPImg(hwnd); break;
    case 2: LoadTiff(hwnd); break;
    case 3: LoadBitmapFile(hwnd); break;
    case 4: LoadPng(hwnd); break;
    case 5: LoadPnm(hwnd); break;
  }
  fuzzfile::ClearBoxes();
  fuzzfile::CheckPicture();
  return 0;
}

// The running program keeps its windows and picture to the end of the
// process: what is left then is no leak.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
