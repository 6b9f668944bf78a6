// A program stopped in the middle of a save: it makes the save's temporary
// file beside the picture named on its command line, writes part of a
// picture into it, and then waits for messages that never come, until a
// signal ends it.
#include "files/files.h"
#include "platform/program.h"
#include "user.h"

namespace {

int SaverMain(HINSTANCE, HINSTANCE, LPSTR lpCmdLine, int) {
  static SAFESAVE save;
  if (SafeCreate(&save, lpCmdLine) == HFILE_ERROR) return 3;
  _lwrite(save.hFile, "part of a picture", 17);
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) DispatchMessage(&msg);
  SafeAbort(&save);
  return 0;
}

}  // namespace

int main(int argc, char** argv) { return platform::RunProgram(argc, argv, SaverMain); }
