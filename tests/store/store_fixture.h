// The picture store without the windows: each test gets its own WIN.INI and
// temporary directory, registers with KLVLIB and starts from the default
// palette. Rows go in and out through one-bit memory DCs.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "limnar.h"

namespace storetest {

namespace fs = std::filesystem;

// A one-bit bitmap selected into a memory DC.
class MonoDC {
 public:
  MonoDC(int width, int height);
  ~MonoDC();
  MonoDC(const MonoDC&) = delete;
  MonoDC& operator=(const MonoDC&) = delete;

  HDC dc() const { return dc_; }
  int byteWid() const { return byteWid_; }
  // Row y's bytes (GetBitmapBits layout: 1 = white, leftmost pixel in bit 7).
  std::vector<BYTE> Row(int y) const;
  void SetRow(int y, const std::vector<BYTE>& bytes);
  bool Pixel(int x, int y) const;  // true = white

 private:
  HDC dc_ = 0;
  HBITMAP bm_ = 0, old_ = 0;
  int height_, byteWid_ = 0;
};

// The bytes of row y of a test pattern for a picture row of byteWid bytes.
std::vector<BYTE> PatternRow(int y, int byteWid, uint32_t seed = 1);
// The first width pixels of two rows are equal.
bool SamePixels(const std::vector<BYTE>& a, const std::vector<BYTE>& b, int width);
// Row y of the picture, read straight from its band's block.
std::vector<BYTE> BandRow(int y);

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // PageOut of rows [y, y + n) of the pattern; PageIn of them back.
  int WritePattern(int y, int n, uint32_t seed = 1);
  // Empty when rows [y, y + n) hold the pattern, else the first difference.
  std::string CheckPattern(int y, int n, uint32_t seed = 1);

  fs::path root_;
  size_t baseDCs_ = 0, baseBitmaps_ = 0, baseBrushes_ = 0, baseLocal_ = 0;
  int baseEntries_ = 0;
};

}  // namespace storetest
