// The images of the host's clipboard: PNG and BMP files written from the
// system's surfaces and read back, the files that Pillow writes read with
// the same pixels, and what is no image refused.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "backend/host_image.h"

namespace {

using platform::Surface;
using namespace platform::backend;

// A surface of the text: '#' black, '.' white, other letters colours.
Surface Make(const std::vector<std::string>& rows, bool mono) {
  Surface s;
  s.width = int(rows[0].size());
  s.height = int(rows.size());
  s.bitsPerPixel = mono ? 1 : 32;
  s.stride = mono ? (s.width + 15) / 16 * 2 : s.width * 4;
  s.bits.assign(size_t(s.stride) * size_t(s.height) + 8, 0);
  for (int y = 0; y < s.height; y++)
    for (int x = 0; x < s.width; x++) {
      char c = rows[size_t(y)][size_t(x)];
      uint32_t v = c == '#' ? 0 : c == '.' ? 0xFFFFFF : c == 'r' ? 0xC01020 : 0x808080;
      if (mono) {
        if (v) s.bits[size_t(y) * size_t(s.stride) + size_t(x / 8)] |= uint8_t(0x80 >> (x % 8));
      } else {
        std::memcpy(s.bits.data() + size_t(y) * size_t(s.stride) + size_t(x) * 4, &v, 4);
      }
    }
  return s;
}

uint32_t At(const Surface& s, int x, int y) {
  uint32_t v;
  std::memcpy(&v, s.bits.data() + size_t(y) * size_t(s.stride) + size_t(x) * 4, 4);
  return v & 0xFFFFFF;
}

const std::vector<std::string> kRows = {"#.#..##..r", "..#######.", "r.g.#....#"};

TEST(HostImage, BothKindsGiveBackThePixelsTheyWereWrittenWith) {
  for (bool mono : {true, false}) {
    std::vector<std::string> rows = kRows;
    if (mono) {
      for (auto& r : rows)
        for (char& c : r) c = c == '#' ? '#' : '.';
    }
    Surface in = Make(rows, mono);
    Surface colour = Make(rows, false);
    for (int kind = 0; kind < 2; kind++) {
      std::string file = kind ? EncodeBmp(in) : EncodePng(in);
      ASSERT_FALSE(file.empty());
      std::shared_ptr<Surface> out = kind ? DecodeBmp(file) : DecodePng(file);
      ASSERT_TRUE(out) << kind;
      ASSERT_EQ(out->width, 10);
      ASSERT_EQ(out->height, 3);
      for (int y = 0; y < 3; y++)
        for (int x = 0; x < 10; x++)
          EXPECT_EQ(At(*out, x, y), At(colour, x, y))
              << (kind ? "bmp" : "png") << " mono " << mono << " at " << x << "," << y;
    }
    // A one-bit image stays one bit a pixel in the file.
    if (mono) {
      EXPECT_EQ(EncodeBmp(in)[28], 1);
    }
  }
}

TEST(HostImage, WhatIsNoImageOrTooLargeIsRefused) {
  EXPECT_FALSE(DecodePng(""));
  EXPECT_FALSE(DecodePng("\x89PNG\r\n\x1a\n garbage"));
  EXPECT_FALSE(DecodeBmp("BM"));
  std::string bmp = EncodeBmp(Make(kRows, false));
  EXPECT_FALSE(DecodeBmp(bmp.substr(0, bmp.size() - 1))) << "rows cut short";
  std::string huge = bmp;
  huge[18] = huge[19] = huge[20] = '\x7f';  // a width beyond any bitmap
  EXPECT_FALSE(DecodeBmp(huge));
  std::string rle = bmp;
  rle[30] = 1;  // run-length compressed
  EXPECT_FALSE(DecodeBmp(rle));
}

// Pillow's files of several kinds: RGB, palette, grey with alpha, 1 bit.
TEST(HostImage, PillowsFilesAreReadWithTheirPixels) {
  const char* py = "/usr/bin/python3";
  if (access(py, X_OK) != 0 || system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0)
    GTEST_SKIP() << "Pillow is missing";
  char dir[] = "/tmp/host-image-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string script =
      std::string(py) + " - '" + dir +
      "' <<'PY'\n"
      "import sys\n"
      "from PIL import Image\n"
      "d = sys.argv[1]\n"
      "rgb = Image.new('RGB', (5, 2), (255, 255, 255))\n"
      "rgb.putpixel((1, 0), (204, 0, 0)); rgb.putpixel((4, 1), (0, 0, 0))\n"
      "rgb.save(d + '/rgb.png'); rgb.save(d + '/rgb.bmp')\n"
      "rgb.convert('P').save(d + '/pal.png'); rgb.convert('P').save(d + '/pal.bmp')\n"
      "la = Image.new('LA', (5, 2), (0, 0)); la.putpixel((2, 1), (0, 255)); la.save(d + "
      "'/la.png')\n"
      "one = rgb.convert('1'); one.save(d + '/one.png'); one.save(d + '/one.bmp')\n"
      "PY";
  ASSERT_EQ(system(script.c_str()), 0);
  auto read = [&](const char* name) {
    std::ifstream f(std::string(dir) + "/" + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  };
  for (const char* name : {"rgb.png", "rgb.bmp", "pal.png", "pal.bmp"}) {
    std::string f = read(name);
    auto s = std::string(name).find(".png") != std::string::npos ? DecodePng(f) : DecodeBmp(f);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(At(*s, 0, 0), 0xFFFFFFu) << name;
    EXPECT_EQ(At(*s, 1, 0), 0xCC0000u) << name;
    EXPECT_EQ(At(*s, 4, 1), 0u) << name;
  }
  auto la = DecodePng(read("la.png"));
  ASSERT_TRUE(la);
  EXPECT_EQ(At(*la, 0, 0), 0xFFFFFFu) << "transparent: white";
  EXPECT_EQ(At(*la, 2, 1), 0u);
  for (const char* name : {"one.png", "one.bmp"}) {
    std::string f = read(name);
    auto s = name[4] == 'p' ? DecodePng(f) : DecodeBmp(f);
    ASSERT_TRUE(s) << name;
    EXPECT_EQ(At(*s, 0, 0), 0xFFFFFFu) << name;
    EXPECT_EQ(At(*s, 4, 1), 0u) << name;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
