// The cut-out file readers on any file, with the program running headless.
// The first byte chooses the kind (LMR, TIFF, bitmap, icon; with bit 3 set
// PNG or netpbm instead) and whether the file becomes a cut-out or goes
// into the picture store (the zoomed-out view's paste), the next four the
// place and the columns and rows left out; the rest is the file. Every box
// a reader shows is answered; after a failure no cut-out is left, and the
// file strip is always released.
#include "fuzz_program.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = fuzzfile::StartProgram() && AllocImg(200, 100, 1, 1, 1) != 0;
  fuzzfile::Check(started);
  if (size < 5) return 0;
  int kind = data[0] % 4, toStore = (data[0] >> 2) & 1;
  if (data[0] & 8) kind = 4 + (kind & 1);
  int x = data[1] - 64, y = data[2] - 64, skipX = data[3] % 64, skipY = data[4] % 64;
  // The name says the kind of an icon; the others go by wFileType.
  static const char* const suffixes[] = {".LMR", ".TIF", ".BMP", ".ICO", ".PNG", ".PNM"};
  static char name[PATHLEN];
  lstrcpy(name, fuzzfile::Write(data + 5, size - 5));
  std::string named = std::string(name) + suffixes[kind];
  std::rename(name, named.c_str());
  lstrcpy(clipName, named.c_str());
  namePtr = clipName;
  static const int fileTypes[] = {0, 1, 3, 0, KIND_PNG, KIND_NETPBM};
  wFileType = fileTypes[kind];
  fuzzfile::AnswerBoxes(4);
  HWND hwnd = limnarWnd[PARENTWND];
  int ok;
  if (toStore)
    ok = kind >= 4   ? ZLoadPngClip(hwnd, x, y, skipX, skipY, CONVERT_FAILED)
         : kind == 2 ? ZLoadBitmapClip(hwnd, x, y)
         : kind == 1 ? ZLoadTiffClip(hwnd, x, y, skipX, skipY)
                     : ZLoadClip(hwnd, x, y, skipX, skipY);
  else
    ok = LoadClipFile(hwnd);
  fuzzfile::ClearBoxes();
  fuzzfile::Check(!fileDC && !hfileBuff);
  fuzzfile::Check(toStore || ok ? true : !pickDC && !pickBM && !monoBM);
  if (ok && !toStore) fuzzfile::Check(pickDC && pickWid > 0 && pickHgt > 0);
  FreePick();
  std::remove(named.c_str());
  return 0;
}

// The running program keeps its windows and picture to the end of the
// process: what is left then is no leak.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
