#include "module_files.h"

#include <dirent.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cp1252.h"
#include "platform/dospath.h"
#include "platform/task.h"

namespace platform::kernel {

std::string SelfExe() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  return n > 0 ? std::string(buf, size_t(n)) : std::string();
}

std::string ProgramFile() {
  const std::string& path = CurrentTask()->modulePath;
  if (!path.empty() && path[0] == '/') return path;
  if (!path.empty())
    if (auto host = DosToHost(path)) return *host;
  return SelfExe();
}

std::string DirectoryOf(const std::string& host) {
  size_t slash = host.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
}

std::string FileNameOf(std::string_view path) {
  size_t cut = path.find_last_of("\\/:");
  return std::string(cut == std::string_view::npos ? path : path.substr(cut + 1));
}

bool IsFile(const std::string& host) {
  struct stat st;
  return stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::string> FindInDirectory(const std::string& dir, const std::string& ansiName) {
  DIR* d = opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::optional<std::string> found;
  while (dirent* e = readdir(d)) {
    auto ansi = Utf8ToAnsi(e->d_name);
    std::string candidate = dir + (dir == "/" ? "" : "/") + e->d_name;
    if (AnsiEqualNoCase(ansi ? *ansi : std::string(e->d_name), ansiName) && IsFile(candidate) &&
        (!found || candidate < *found))
      found = candidate;
  }
  closedir(d);
  return found;
}

}  // namespace platform::kernel
