// The help file reader on any file, with the program running headless.
// The first four bytes choose the buffer's capacity, the topic asked for
// and the buttons pressed; the rest is the file. The buffered reader must
// give the file's own bytes and positions; then the help box indexes the
// file and shows topics and the index, every box answered, and ends with
// nothing left open.
#include <fstream>

#include "../files/fuzz_file.h"
#include "platform/dialogs.h"
#include "platform/task.h"

namespace {

bool Start() {
  char dir[] = "/tmp/limnar-fuzz-help-XXXXXX";
  if (!mkdtemp(dir)) return false;
  std::string ini = std::string(dir) + "/WIN.INI";
  std::ofstream(ini) << "[windows]\r\n[KLVLIB]\r\nlntemp=" << dir << "\r\n";
  setenv("LIMNAR_WININI", ini.c_str(), 1);
  HINSTANCE h = platform::CurrentTask()->hInstance;
  hInst = h;
  if (!WndInit(h)) return false;
  hAccel = LoadAccelerators(h, pgmName);
  SetConf();
  return WndInitGlob(h, (LPSTR) "", SW_SHOWNORMAL) != 0;
}

// The reader against the file: each line read is the file's bytes from
// where the reader stood, and a seek lands where it was sent.
void ReadBack(const char* path, int capacity, int longest, const uint8_t* file, size_t size) {
  HFILE f = _lopen(path, READ);
  fuzzfile::Check(f != HFILE_ERROR);
  fuzzfile::Check(OPENFILEBUFFER(f, capacity) == capacity);
  char buf[300];
  for (int n = 1;; n = n % longest + 1) {
    LONG from = FILEBUFFGETPOS(f);
    char* got = FILEBUFFGETS(buf, n, f);
    LONG to = FILEBUFFGETPOS(f);
    fuzzfile::Check(from >= 0 && size_t(from) <= size && to >= from);
    if (!got) {
      fuzzfile::Check(size_t(from) == size && to == from);
      break;
    }
    size_t read = size_t(to - from);
    fuzzfile::Check(read <= size_t(n - 1) && buf[read] == 0);
    fuzzfile::Check(memcmp(buf, file + from, read) == 0);
    // A line feed or the buffer's end stopped it, or the end of the file.
    fuzzfile::Check(read == size_t(n - 1) || (read && buf[read - 1] == '\n') || size_t(to) == size);
  }
  for (size_t at : {size / 2, size_t(0), size ? size - 1 : 0}) {
    fuzzfile::Check(FILEBUFFSEEK(f, LONG(at), 0) == 0 && FILEBUFFGETPOS(f) == LONG(at));
    fuzzfile::Check(FILEBUFFGETC(f) == (at < size ? int(file[at]) : -1));
  }
  CLOSEFILEBUFFER(f);
  _lclose(f);
}

void ShowHelp(const char* path, int topic, int buttons, size_t size) {
  static const char* const kButtons[] = {"Next", "Previous", "Topics", "View", "Help", "View"};
  DESTROYHELP();
  INITHELP(path);
  {
    platform::BatonGuard baton;
    for (int i = 0; i < 4; i++)
      platform::dialogs::QueueAnswer({"", {}, kButtons[(buttons >> (2 * i)) % 6]});
    // Escape closes a warning and ends the help; there is one box at most
    // for each line of the file, and a few more.
    for (size_t i = 0; i < size + 16; i++) platform::dialogs::QueueAnswer({"", {}, "<Esc>"});
  }
  HELPBOX(limnarWnd[PARENTWND], topic);
  {
    platform::BatonGuard baton;
    fuzzfile::Check(platform::dialogs::OpenDialogs().empty());
    platform::dialogs::ClearAnswers();
    platform::dialogs::ClearTranscript();
  }
  fuzzfile::Check(!helpActive && !hHelpLine && !helpLine && helpCount >= 0);
  // The records point into the file.
  if (helpCount > 0) {
    HELPRECORD* r = (HELPRECORD*)VirtualLock(helpIndexBlock);
    fuzzfile::Check(r && r[0].number == 0 && r[0].position == 0);
    for (int i = 1; i < helpCount; i++)
      fuzzfile::Check(r[i].number != 0 && r[i].position > 0 && size_t(r[i].position) <= size);
    VirtualUnlock(helpIndexBlock);
  }
  // No reader was left open.
  HFILE f = _lopen(path, READ);
  fuzzfile::Check(f != HFILE_ERROR && OPENFILEBUFFER(f, 64) == 64);
  CLOSEFILEBUFFER(f);
  _lclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool started = Start();
  fuzzfile::Check(started);
  if (size < 4) return 0;
  const uint8_t* file = data + 4;
  size_t n = size - 4;
  static char path[PATHLEN];
  lstrcpy(path, fuzzfile::Write(file, n));
  ReadBack(path, 21 + data[0] * 8, 2 + data[0] % 289, file, n);
  ShowHelp(path, short(data[1] | data[2] << 8), data[3], n);
  return 0;
}

// The running program keeps its windows to the end of the process: what is
// left then is no leak.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
