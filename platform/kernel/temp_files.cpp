// GetTempFileName: "~" + up to three prefix characters + four hex digits +
// ".TMP", in the directory for temporary files ($TMPDIR, else /tmp).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cp1252.h"
#include "file_faults.h"
#include "kernel.h"
#include "path_parts.h"
#include "platform/dospath.h"
#include "task_state.h"

namespace platform::kernel {
namespace {

// The DOS path of the directory for temporary files.
std::string TempDirectory() {
  const char* env = std::getenv("TMPDIR");
  std::string host = env && *env && IsDirectory(env) ? env : "/tmp";
  if (auto dos = HostToDos(host)) return *dos;
  // No drive holds it: the current directory has to do.
  const DosCurrent& cur = CurrentState().current;
  return std::string(1, char('A' + cur.drive - 1)) + ":\\" + cur.directories[cur.drive - 1];
}

std::string TempName(LPCSTR prefix, WORD number) {
  std::string name = "~";
  for (int i = 0; prefix && prefix[i] && i < 3; ++i)
    name += char(AnsiToUpper(static_cast<unsigned char>(prefix[i])));
  char hex[8];
  std::snprintf(hex, sizeof hex, "%04X", unsigned(number));
  return name + hex + ".TMP";
}

// Creates the file exclusively: 1 made, 0 the name is taken, -1 failure.
int CreateNew(const std::string& dos) {
  auto host = DosToHostForCreate(dos);
  if (!host || CreateForbidden(ParentOf(*host))) return -1;
  int fd = open(host->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd >= 0) {
    close(fd);
    return 1;
  }
  return errno == EEXIST ? 0 : -1;
}

}  // namespace
}  // namespace platform::kernel

using namespace platform;
using namespace platform::kernel;

int GetTempFileName(BYTE cDriveLetter, LPCSTR lpPrefixString, WORD wUnique, LPSTR lpTempFileName) {
  bool force = cDriveLetter & TF_FORCEDRIVE;
  char letter = char(AnsiToUpper(cDriveLetter & 0x7F));
  std::string tempDir = TempDirectory();
  if (!force || letter < 'A' || letter > 'Z') letter = tempDir[0];
  // With TF_FORCEDRIVE the name is the drive and the bare name, which
  // stands for that drive's current directory.
  auto full = [&](WORD number) {
    std::string name = TempName(lpPrefixString, number);
    return force ? std::string(1, letter) + ":" + name : DosJoinPath(tempDir, name);
  };
  WORD number = wUnique;
  if (number == 0) {
    // Start from the clock so that programs running together seldom meet.
    WORD start = WORD(GetTickCount() ^ (getpid() << 4));
    if (!start) start = 1;
    number = start;
    for (;;) {
      int made = CreateNew(full(number));
      if (made > 0) {
        HoldTempFile(full(number).c_str());
        break;
      }
      if (made < 0) return 0;
      number = WORD(number + 1) ? WORD(number + 1) : 1;
      if (number == start) return 0;  // every name is taken
    }
  }
  std::string result = full(number);
  if (lpTempFileName) std::memcpy(lpTempFileName, result.c_str(), result.size() + 1);
  return number;
}

BYTE GetTempDrive(BYTE) { return BYTE(TempDirectory()[0]); }
