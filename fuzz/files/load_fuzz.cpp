// The loaders themselves on any file, with the program running headless:
// the first byte chooses LMR, MSP, TIFF or a bitmap file, the rest is the
// file. Every box a loader shows is answered; whatever the file, the
// picture afterwards is a whole one.
#include "fuzz_file.h"

#include <fstream>

#include "platform/task.h"
#include "platform/dialogs.h"

namespace {

bool Start() {
  char dir[] = "/tmp/limnar-fuzz-load-XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string ini = std::string(dir) + "/WIN.INI";
  std::ofstream(ini) << "[windows]\r\n[KLVLIB]\r\nlntemp=" << dir << "\r\n";
  setenv("LIMNAR_WININI", ini.c_str(), 1);
  // Pictures a header asks for may be large: memory and swap space are
  // kept small, so that such a picture is refused or cut short quickly.
  platform::debug::SetGlobalBudget(32u << 20);
  platform::debug::SetFakeDiskFree(3, 16u << 20, 1u << 30);
  HINSTANCE h = platform::CurrentTask()->hInstance;
  hInst = h;
  if (!WndInit(h)) return false;
  hAccel = LoadAccelerators(h, pgmName);
  SetConf();
  if (!WndInitGlob(h, (LPSTR) "", SW_SHOWNORMAL)) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  fuzzfile::Check(started);
  if (size < 1) return 0;
  static char name[PATHLEN];
  lstrcpy(name, fuzzfile::Write(data + 1, size - 1));
  namePtr = name;
  {
    platform::BatonGuard baton;
    for (int i = 0; i < 4; i++) platform::dialogs::QueueAnswer({"", {}, ""});
  }
  HWND hwnd = limnarWnd[PARENTWND];
  switch (data[0] % 4) {
    case 0: LoadImg(hwnd); break;
    case 1: LoadMSPImg(hwnd); break;
    case 2: LoadTiff(hwnd); break;
    case 3: LoadBitmapFile(hwnd); break;
  }
  {
    platform::BatonGuard baton;
    platform::dialogs::ClearAnswers();
    platform::dialogs::ClearTranscript();
  }
  // A picture is there, with its strip released.
  fuzzfile::Check(imageDC && hImageBitmap && imageWid > 0 && imageHgt > 0);
  fuzzfile::Check(!fileDC && !hfileBuff);
  return 0;
}

// The running program keeps its windows and picture to the end of the
// process: what is left then is no leak.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
