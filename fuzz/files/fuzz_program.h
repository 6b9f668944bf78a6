// The program started headless in a fuzz target's process, for the targets
// that run the loaders themselves: a WIN.INI and swap directory of its own,
// small memory and swap space, so that a header's large claims are refused
// or cut short quickly.
#pragma once

#include <fstream>

#include "fuzz_file.h"
#include "platform/dialogs.h"
#include "platform/task.h"

namespace fuzzfile {

inline bool StartProgram() {
  char dir[] = "/tmp/limnar-fuzz-load-XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string ini = std::string(dir) + "/WIN.INI";
  std::ofstream(ini) << "[windows]\r\n[KLVLIB]\r\nlntemp=" << dir << "\r\n";
  setenv("LIMNAR_WININI", ini.c_str(), 1);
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

// Every box a loader shows is answered (Enter: OK, the conversion's
// default); what was left of the answers and the record goes.
inline void AnswerBoxes(int n) {
  platform::BatonGuard baton;
  for (int i = 0; i < n; i++) platform::dialogs::QueueAnswer({"", {}, ""});
}
inline void ClearBoxes() {
  platform::BatonGuard baton;
  platform::dialogs::ClearAnswers();
  platform::dialogs::ClearTranscript();
}

// A picture is there, with its strip released.
inline void CheckPicture() {
  Check(imageDC && hImageBitmap && imageWid > 0 && imageHgt > 0);
  Check(!fileDC && !hfileBuff);
}

}  // namespace fuzzfile
