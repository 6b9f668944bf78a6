// The netpbm reader on any file (PBM, PGM and PPM, plain and raw, and
// PAM), with the program running headless: the information box's header,
// then the file opened as the picture (its question answered with the
// conversion offered). Whatever the file, the picture afterwards is a
// whole one.
#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = fuzzfile::StartProgram();
  fuzzfile::Check(started);
  static char name[PATHLEN];
  lstrcpy(name, fuzzfile::Write(data, size));
  namePtr = name;
  fuzzfile::AnswerBoxes(4);
  HWND hwnd = limnarWnd[PARENTWND];
  if (GetPnmFileInfo(hwnd, name)) fuzzfile::Check(picInfo.width > 0 && picInfo.height > 0);
  LoadPnm(hwnd);
  fuzzfile::ClearBoxes();
  fuzzfile::CheckPicture();
  return 0;
}

extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
