// The palette reader in the running program on any file: every box it
// shows is answered; a file it takes leaves 28 greys made from the file's
// entries, and a file it refuses leaves the palette as it was.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "limnar.h"
#include "platform/dialogs.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace {

std::string dir;

bool Start() {
  char d[] = "/tmp/limnar-fuzz-palette-XXXXXX";
  if (!mkdtemp(d)) return false;
  dir = d;
  std::string ini = dir + "/WIN.INI";
  std::ofstream(ini) << "[windows]\r\n[KLVLIB]\r\nlntemp=" << dir << "\r\n";
  setenv("LIMNAR_WININI", ini.c_str(), 1);
  HINSTANCE h = platform::CurrentTask()->hInstance;
  hInst = h;
  if (!WndInit(h)) return false;
  hAccel = LoadAccelerators(h, pgmName);
  SetConf();
  return WndInitGlob(h, (LPSTR) "", SW_SHOWNORMAL) != 0;
}

void Check(bool ok) {
  if (!ok) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  Check(started);
  std::string path = dir + "/input.pal";
  FILE* f = fopen(path.c_str(), "wb");
  Check(f != nullptr);
  if (size) Check(fwrite(data, 1, size, f) == size);
  fclose(f);
  COLORREF before[NUMPALETTE];
  for (int i = 0; i < NUMPALETTE; i++) rgbColor[i] = RGB(i, i, i);
  memcpy(before, rgbColor, sizeof before);
  {
    platform::BatonGuard baton;
    platform::dialogs::QueueAnswer({"", {}, ""});
  }
  int ok = LoadColr(limnarWnd[PARENTWND], path.c_str());
  {
    platform::BatonGuard baton;
    platform::dialogs::ClearAnswers();
    platform::dialogs::ClearTranscript();
  }
  Check(platform::debug::OpenFileCount() == 0);
  bool valid = size >= PAL_HEADER + PAL_ENTRIES && data[0] == PAL_MARK && data[1] == NUMPALETTE &&
               data[2] == 0;
  Check(ok == (valid ? 1 : 0));
  for (int i = 0; i < NUMPALETTE; i++) {
    if (!ok) {
      Check(rgbColor[i] == before[i]);
      continue;
    }
    const uint8_t* e = data + PAL_HEADER + 4 * i;
    int g = (30 * e[0] + 59 * e[1] + 11 * e[2]) / 100;
    Check(rgbColor[i] == RGB(g, g, g));
  }
  return 0;
}
