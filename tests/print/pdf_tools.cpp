#include "pdf_tools.h"

#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

namespace printtest {

std::string Quoted(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) {
    if (status) *status = -1;
    return out;
  }
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  int s = pclose(p);
  if (status) *status = WIFEXITED(s) ? WEXITSTATUS(s) : -1;
  return out;
}

std::map<std::string, std::string> PdfInfo(const std::string& pdf) {
  std::map<std::string, std::string> fields;
  int status;
  std::istringstream in(RunCommand("pdfinfo " + Quoted(pdf) + " 2>/dev/null", &status));
  if (status != 0) return fields;
  for (std::string line; std::getline(in, line);) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    size_t v = line.find_first_not_of(' ', colon + 1);
    fields[line.substr(0, colon)] = v == std::string::npos ? "" : line.substr(v);
  }
  return fields;
}

std::optional<Bitmap> RenderPage(const std::string& pdf, int page, int dpi) {
  const char* tmp = getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/limnar-pbm-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  if (!mkdtemp(name.data())) return std::nullopt;
  const std::string base = std::string(name.data()) + "/page";
  int status;
  RunCommand("pdftoppm -mono -r " + std::to_string(dpi) + " -f " + std::to_string(page) + " -l " +
                 std::to_string(page) + " -singlefile " + Quoted(pdf) + " " + Quoted(base) +
                 " 2>/dev/null",
             &status);
  std::optional<Bitmap> result;
  std::ifstream in(base + ".pbm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  if (status == 0 && in >> magic >> w >> h && magic == "P4") {
    in.get();  // the one white-space character before the bits
    Bitmap b;
    b.width = w;
    b.height = h;
    b.black.resize(size_t(w) * h);
    const int rowBytes = (w + 7) / 8;
    std::vector<unsigned char> row(static_cast<size_t>(rowBytes));
    for (int y = 0; y < h && in.read(reinterpret_cast<char*>(row.data()), rowBytes); y++)
      for (int x = 0; x < w; x++)
        b.black[size_t(y) * w + x] = (row[size_t(x / 8)] >> (7 - x % 8)) & 1;
    if (in) result = std::move(b);
  }
  unlink((base + ".pbm").c_str());
  rmdir(name.data());
  return result;
}

}  // namespace printtest
