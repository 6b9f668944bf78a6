// The conversion of greys to black and white (CVTBW).
#pragma once

#include <vector>

#include "limnar.h"

#define CVT_THRESHOLD 0  // white from middle grey up
#define CVT_PATTERN 1    // the palette's 8 x 8 patterns
#define CVT_DIFFUSE 2    // error diffusion

// Asks "Convert to black and white?" about the file name (template
// IDD_CONVERT): the method chosen, or -1 for Cancel.
int AskConversion(HWND hwnd, LPCSTR name);
BOOL CVTDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);

// Converts rows of greys to rows of bits, one row after the other (the
// diffusion carries its errors from each row to the next).
class Converter {
 public:
  // 1, or 0 when the memory or the patterns cannot be had.
  int Begin(int method, int width);
  // A row of width greys into bits ((width + 7) / 8 bytes, 1 = white); y is
  // the row's place in the picture, where its pattern lies.
  void Row(const BYTE* grey, int y, BYTE* bits);

 private:
  void Diffuse(const BYTE* grey, BYTE* bits);
  int method_ = CVT_THRESHOLD;
  int width_ = 0;
  int rows_ = 0;
  BYTE patterns_[256][8] = {};
  std::vector<int> errors_;
};
