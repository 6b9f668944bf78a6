// A small program for the loader's tests, loaded as "TESTPROG.EXE": it
// leaves what it was started with in a global atom (the first 100
// characters of its command line and its length, the show command, the
// previous instance and a string of its own resources) and ends.
#include <cstdio>
#include <cstring>

#include "kernel.h"
#include "platform/resources.h"

extern "C" __attribute__((visibility("default"))) int PASCAL WinMain(HINSTANCE hInstance,
                                                                     HINSTANCE hPrevInstance,
                                                                     LPSTR lpCmdLine,
                                                                     int nCmdShow) {
  char text[64];
  LoadString(hInstance, 1, text, sizeof text);
  char record[255];
  snprintf(record, sizeof record, "%.100s|%zu|%d|%u|%s", lpCmdLine, strlen(lpCmdLine), nCmdShow,
           unsigned(WORD(hPrevInstance)), text);
  GlobalAddAtom(record);
  return 7;
}
