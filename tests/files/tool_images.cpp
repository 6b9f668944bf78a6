#include "tool_images.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <sstream>

namespace filestest {

std::vector<Bytes> Threshold(const Greys& g) {
  std::vector<Bytes> rows(size_t(g.height), Bytes(size_t(g.width + 7) / 8, 0));
  for (int y = 0; y < g.height; y++)
    for (int x = 0; x < g.width; x++)
      if (g.at(x, y) >= 128) rows[size_t(y)][size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
  return rows;
}

bool PillowGreys(const std::string& path, Greys* out) {
  std::string py = Python();
  if (py.empty()) return false;
  int status = 0;
  std::string text = Run(
      py +
          " -c \"import sys; from PIL import Image; im = Image.open(sys.argv[1]); im.load()\n"
          "if im.mode.startswith('I'): im = im.convert('I').point(lambda v: v / 257).convert('L')\n"
          "if 'A' in im.getbands() or 'transparency' in im.info:\n"
          "    im = im.convert('RGBA'); back = Image.new('RGBA', im.size, (255, 255, 255, 255))\n"
          "    im = Image.alpha_composite(back, im)\n"
          "im = im.convert('RGB'); w, h = im.size; print(w, h)\n"
          "print(' '.join(str((30 * r + 59 * g + 11 * b) // 100) for r, g, b in im.getdata()))\" "
          "'" +
          path + "' 2>/dev/null",
      &status);
  if (status != 0) return false;
  std::istringstream in(text);
  in >> out->width >> out->height;
  out->pixels.clear();
  int v;
  while (in >> v) out->pixels.push_back(BYTE(v));
  return out->width > 0 && out->pixels.size() == size_t(out->width) * size_t(out->height);
}

bool ParsePlainPnm(const std::string& text, Greys* out) {
  std::istringstream in(text);
  std::string magic;
  in >> magic;
  if (magic != "P1" && magic != "P2" && magic != "P3") return false;
  long maxval = 1;
  in >> out->width >> out->height;
  if (magic != "P1") in >> maxval;
  if (!in || out->width <= 0 || out->height <= 0 || maxval <= 0) return false;
  size_t n = size_t(out->width) * size_t(out->height);
  out->pixels.assign(n, 0);
  for (size_t i = 0; i < n; i++) {
    if (magic == "P1") {
      char c;
      do in >> c;
      while (in && c != '0' && c != '1');
      if (!in) return false;
      out->pixels[i] = c == '0' ? 255 : 0;  // 1 is black
      continue;
    }
    long s[3] = {0, 0, 0};
    int k = magic == "P3" ? 3 : 1;
    for (int j = 0; j < k; j++) {
      in >> s[j];
      s[j] = (s[j] * 255 + maxval / 2) / maxval;
    }
    if (!in) return false;
    out->pixels[i] = BYTE(k == 3 ? (30 * s[0] + 59 * s[1] + 11 * s[2]) / 100 : s[0]);
  }
  return true;
}

bool NetpbmGreys(const std::string& path, Greys* out) {
  bool png = path.size() > 4 && (path.compare(path.size() - 4, 4, ".png") == 0 ||
                                 path.compare(path.size() - 4, 4, ".PNG") == 0);
  std::string cmd =
      png ? "/usr/bin/pngtopam -mix -background=white '" + path + "' | /usr/bin/pamtopnm -plain"
          : "/usr/bin/pamtopnm -plain < '" + path + "'";
  int status = 0;
  std::string text = Run("(" + cmd + ") 2>/dev/null", &status);
  return status == 0 && ParsePlainPnm(text, out);
}

bool HaveNetpbm() {
  return !Python().empty() && fs::exists("/usr/bin/pnmtopng") && fs::exists("/usr/bin/pamtopnm");
}

void WritePbmFile(const std::string& path, int width, const std::vector<Bytes>& rows) {
  std::string head = "P4\n" + std::to_string(width) + " " + std::to_string(rows.size()) + "\n";
  Bytes b(head.begin(), head.end());
  size_t rowBytes = size_t(width + 7) / 8;
  for (const Bytes& r : rows)
    for (size_t i = 0; i < rowBytes; i++) b.push_back(BYTE(~r[i]));
  WriteBytes(path, b);
}

void WritePgmFile(const std::string& path, const Greys& g) {
  std::string head = "P5\n" + std::to_string(g.width) + " " + std::to_string(g.height) + "\n255\n";
  Bytes b(head.begin(), head.end());
  b.insert(b.end(), g.pixels.begin(), g.pixels.end());
  WriteBytes(path, b);
}

int Shell(const std::string& command) {
  int rc = system(command.c_str());
  return WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
}

}  // namespace filestest
