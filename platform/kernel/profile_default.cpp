// The WIN.INI written on the first run.
#include <limits.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "cp1252.h"
#include "path_parts.h"
#include "profile.h"

namespace platform::kernel {
namespace {

std::string Home() {
  const char* home = std::getenv("HOME");
  return home && *home == '/' ? home : "/tmp";
}

// The user's documents directory: XDG_DOCUMENTS_DIR of user-dirs.dirs, else
// ~/Documents; empty when there is none.
std::string DocumentsDirectory() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs =
      (config && *config == '/' ? std::string(config) : Home() + "/.config") + "/user-dirs.dirs";
  std::ifstream in(dirs);
  for (std::string line; std::getline(in, line);) {
    const std::string key = "XDG_DOCUMENTS_DIR=\"";
    if (line.rfind(key, 0) != 0) continue;
    std::string dir = line.substr(key.size(), line.rfind('"') - key.size());
    if (dir.rfind("$HOME", 0) == 0) dir = Home() + dir.substr(5);
    // A documents directory that is the home itself means none.
    if (!dir.empty() && dir[0] == '/' && dir != Home() && dir != Home() + "/" && IsDirectory(dir))
      return dir;
  }
  return IsDirectory(Home() + "/Documents") ? Home() + "/Documents" : std::string();
}

// Printed files go to a folder of the user's documents, else of the XDG
// data directory (made at the first print), named as a DOS path on drive
// C: (the host's root: a fresh WIN.INI maps no other drive).
std::string PrintDirectory() {
  std::string dir = DocumentsDirectory();
  if (!dir.empty()) {
    dir += "/Limnar";
  } else {
    const char* data = std::getenv("XDG_DATA_HOME");
    dir = (data && *data == '/' ? std::string(data) : Home() + "/.local/share") + "/limnar/printed";
  }
  auto ansi = Utf8ToAnsi(dir);
  if (!ansi) return "C:\\";
  std::string dos = "C:";
  for (char c : *ansi) dos += c == '/' ? '\\' : c;
  return dos;
}

// The directory of the running program, where its build puts its help file,
// as a DOS path on drive C:; empty (the current directory) when it has no
// ANSI name.
std::string ProgramDirectory() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, size_t(n)) : std::string();
  size_t slash = exe.rfind('/');
  if (slash == std::string::npos) return "";
  auto ansi = Utf8ToAnsi(slash == 0 ? "/" : exe.substr(0, slash));
  if (!ansi) return "";
  std::string dos = "C:";
  for (char c : *ansi) dos += c == '/' ? '\\' : c;
  return dos;
}

}  // namespace

std::string DefaultWinIni() {
  std::string port = PrintDirectory();
  std::string t;
  t += "; WIN.INI: settings of the system and of the programs that run on it.\n";
  t += "; Sections and keys may be written in any letter case.\n";
  t += "\n[windows]\n";
  t += "; The default printer: device name, driver, port.\n";
  t += "device=PDF Printer,PDF," + port + "\n";
  t += "\n[devices]\n";
  t += "; Printers: name=driver,port. The PDF driver writes each document as a\n";
  t += "; PDF file into the directory that the port names; the CUPS driver sends\n";
  t += "; it to the print queue that the port names (the queues of the print\n";
  t += "; server are added here when a program starts).\n";
  t += "PDF Printer=PDF," + port + "\n";
  t += "\n[Limnar]\n";
  t += "; Directories of picture files, of cut-out files and of palette files,\n";
  t += "; and of the help file LIMNAR.HLP (empty: the current directory;\n";
  t += "; the program's own directory holds it).\n";
  t += "Pictures=\n";
  t += "cutouts=\n";
  t += "colors=\n";
  t += "help=" + ProgramDirectory() + "\n";
  t += "\n[KLVLIB]\n";
  t += "; Directories for swap files, separated by \";\" (at most four). Empty:\n";
  t += "; the directory for temporary files.\n";
  t += "lntemp=\n";
  t += "\n[colors]\n";
  t += "Background=192 192 192\n";
  t += "AppWorkspace=255 255 255\n";
  t += "Window=255 255 255\n";
  t += "WindowText=0 0 0\n";
  t += "Menu=255 255 255\n";
  t += "MenuText=0 0 0\n";
  t += "ActiveTitle=0 0 128\n";
  t += "InactiveTitle=255 255 255\n";
  t += "TitleText=255 255 255\n";
  t += "ActiveBorder=192 192 192\n";
  t += "InactiveBorder=192 192 192\n";
  t += "WindowFrame=0 0 0\n";
  t += "Scrollbar=192 192 192\n";
  t += "ButtonFace=192 192 192\n";
  t += "ButtonShadow=128 128 128\n";
  t += "ButtonText=0 0 0\n";
  t += "GrayText=128 128 128\n";
  t += "Hilight=0 0 128\n";
  t += "HilightText=255 255 255\n";
  t += "\n[kernel]\n";
  t += "; Bytes of global memory that may be present at once (K, M and G\n";
  t += "; suffixes accepted); beyond it, discardable blocks are discarded.\n";
  t += "; The default is half the physical memory. LIMNAR_GLOBAL_BUDGET in the\n";
  t += "; environment overrides it.\n";
  t += ";GlobalBudget=64M\n";
  t += "\n[drives]\n";
  t += "; Drive letters and the host directories they stand for; drive C: is the\n";
  t += "; host's root unless mapped here.\n";
  t += ";D=/mnt/data\n";
  return t;
}

}  // namespace platform::kernel
