#include "textimage.h"

#include <cstring>
#include <fstream>
#include <sstream>

namespace rc {

using platform::Image;
using platform::ImageKind;

namespace {

constexpr int kMaxSide = 4096;

// The number counts from 1 over all lines of the text, skipped ones included, so errors point at
// the place an editor shows.
struct Line {
  std::string text;
  int number;
};

// Trailing blanks and carriage returns go, so CRLF text reads like LF text. Leading blanks stay
// and count as pixels, so an indented row fails the width check. Since ';' is no pixel character,
// skipping such lines cannot swallow a valid row.
std::vector<Line> ContentLines(const std::string& text) {
  std::vector<Line> out;
  std::istringstream in(text);
  std::string s;
  int n = 0;
  while (std::getline(in, s)) {
    ++n;
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ' || s.back() == '\t')) s.pop_back();
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos || s[first] == ';') continue;
    out.push_back({s, n});
  }
  return out;
}

// Reads "60x282" as 60 and 282. The used counts must cover each part entirely, so "60x28z" fails;
// std::stoi throws when there are no digits or the number overflows, and that counts as failure
// too. On false, w and h may already have been changed.
bool ParseSize(const std::string& word, int& w, int& h) {
  size_t x = word.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= word.size()) return false;
  try {
    size_t used = 0;
    w = std::stoi(word.substr(0, x), &used);
    if (used != x) return false;
    h = std::stoi(word.substr(x + 1), &used);
    if (used != word.size() - x - 1) return false;
  } catch (...) {
    return false;
  }
  // With both sides at most 4096, an image has at most 16,777,216 pixels, which still fits an int.
  return w >= 1 && h >= 1 && w <= kMaxSide && h <= kMaxSide;
}

// Accepts negative numbers; the caller checks the point against the image size.
bool ParsePoint(const std::string& word, int& x, int& y) {
  size_t comma = word.find(',');
  if (comma == std::string::npos) return false;
  try {
    size_t used = 0;
    x = std::stoi(word.substr(0, comma), &used);
    if (used != comma) return false;
    y = std::stoi(word.substr(comma + 1), &used);
    if (used != word.size() - comma - 1) return false;
  } catch (...) {
    return false;
  }
  return true;
}

// A pixel character: palette index and mask bit; false when not allowed.
bool DecodePixel(const Image& img, char c, BYTE& index, BYTE& mask) {
  mask = 0;
  if (img.kind != ImageKind::Bitmap && (c == '-' || c == '~')) {
    mask = 1;
    // The last index is 1 in the mono palette and 15 in the colour one, white in both. In a plain
    // bitmap these two characters skip this branch and are refused below.
    index = c == '-' ? 0 : BYTE(img.palette.size() - 1);  // black keeps, white inverts
    return true;
  }
  if (img.bitsPerPixel == 1) {
    if (c != '#' && c != '.') return false;
    index = c == '.' ? 1 : 0;
    return true;
  }
  // strchr also finds the terminating zero, so a NUL character in the text would come out as index
  // 16 without this test.
  const char* p = c ? std::strchr(kColorChars, c) : nullptr;
  if (!p) return false;
  index = BYTE(p - kColorChars);
  return true;
}

// Builds the list for the error message and has to agree with DecodePixel; a cursor gives '#' '.'
// '-' '~'.
std::string Allowed(const Image& img) {
  std::string chars = img.bitsPerPixel == 1 ? "#." : kColorChars;
  if (img.kind != ImageKind::Bitmap) chars += "-~";
  std::string out;
  for (char c : chars) out += std::string(out.empty() ? "" : " ") + "'" + c + "'";
  return out;
}

}  // namespace

Image ReadTextImage(const std::string& text, const std::string& fileName) {
  std::vector<Line> lines = ContentLines(text);
  if (lines.empty()) throw Error({fileName, 1}, "empty text image");
  const Line& header = lines[0];
  auto fail = [&](int line, const std::string& msg) -> Error {
    return Error({fileName, line}, msg);
  };

  std::istringstream words(header.text);
  std::vector<std::string> w;
  for (std::string s; words >> s;) w.push_back(s);
  Image img;
  const char* usage =
      "expected 'bitmap WxH mono', 'bitmap WxH color', 'cursor WxH hotspot X,Y' or 'icon WxH'";
  if (w.size() < 2 || !ParseSize(w[1], img.width, img.height)) throw fail(header.number, usage);
  if (w[0] == "bitmap" && w.size() == 3 && (w[2] == "mono" || w[2] == "color")) {
    img.kind = ImageKind::Bitmap;
    img.bitsPerPixel = w[2] == "mono" ? 1 : 4;
  } else if (w[0] == "cursor" && w.size() == 4 && w[2] == "hotspot") {
    img.kind = ImageKind::Cursor;
    img.bitsPerPixel = 1;
    int x, y;
    if (!ParsePoint(w[3], x, y)) throw fail(header.number, "hot spot must be X,Y");
    if (x < 0 || y < 0 || x >= img.width || y >= img.height)
      throw fail(header.number, "hot spot " + w[3] + " lies outside the " + w[1] + " cursor");
    img.hotSpot = POINT{x, y};
  } else if (w[0] == "icon" && w.size() == 2) {
    img.kind = ImageKind::Icon;
    img.bitsPerPixel = 4;
  } else {
    throw fail(header.number, usage);
  }
  img.palette = img.bitsPerPixel == 1 ? platform::MonoPalette() : platform::VgaPalette();

  size_t rows = lines.size() - 1;
  if (rows < size_t(img.height))
    throw fail(lines.back().number, "image has " + std::to_string(rows) + " rows, " +
                                        std::to_string(img.height) + " expected");
  if (rows > size_t(img.height))
    throw fail(lines[size_t(img.height) + 1].number,
               "more rows than the height of " + std::to_string(img.height));
  img.pixels.resize(size_t(img.width) * img.height);
  if (img.kind != ImageKind::Bitmap) img.mask.resize(img.pixels.size());
  for (int y = 0; y < img.height; ++y) {
    const Line& row = lines[size_t(y) + 1];
    if (row.text.size() != size_t(img.width))
      throw fail(row.number, "row is " + std::to_string(row.text.size()) + " pixels wide, " +
                                 std::to_string(img.width) + " expected");
    for (int x = 0; x < img.width; ++x) {
      BYTE index, mask;
      char c = row.text[size_t(x)];
      if (!DecodePixel(img, c, index, mask))
        throw fail(row.number, "column " + std::to_string(x + 1) + ": '" + std::string(1, c) +
                                   "' is no pixel here (allowed: " + Allowed(img) + ")");
      img.pixels[size_t(y) * img.width + x] = index;
      if (!img.mask.empty()) img.mask[size_t(y) * img.width + x] = mask;
    }
  }
  return img;
}

// The from location serves only when the file cannot be opened; later errors carry the path
// itself.
Image ReadTextImageFile(const std::string& path, const SourceLoc& from) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw Error(from, "cannot read image '" + path + "'");
  std::ostringstream ss;
  ss << in.rdbuf();
  return ReadTextImage(ss.str(), path);
}

std::string WriteTextImage(const Image& img, const std::string& comment) {
  std::ostringstream out;
  std::istringstream c(comment);
  for (std::string line; std::getline(c, line);) out << "; " << line << "\n";
  std::string size = std::to_string(img.width) + "x" + std::to_string(img.height);
  switch (img.kind) {
    case ImageKind::Bitmap:
      out << "bitmap " << size << (img.bitsPerPixel == 1 ? " mono" : " color") << "\n";
      break;
    case ImageKind::Cursor:
      out << "cursor " << size << " hotspot " << img.hotSpot.x << "," << img.hotSpot.y << "\n";
      break;
    case ImageKind::Icon: out << "icon " << size << "\n"; break;
  }
  for (int y = 0; y < img.height; ++y) {
    std::string row;
    for (int x = 0; x < img.width; ++x) {
      BYTE p = img.PixelAt(x, y);
      if (img.MaskAt(x, y))
        row += p == 0 ? '-' : '~';
      else if (img.bitsPerPixel == 1)
        row += p ? '.' : '#';
      else
        row += kColorChars[p & 15];
    }
    out << row << "\n";
  }
  return out.str();
}

}  // namespace rc
