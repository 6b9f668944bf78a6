// Pictures as independent programs read and write them: Pillow and the
// netpbm tools, for the tests of PNG, netpbm and TIFF files through other
// programs' eyes.
#pragma once

#include <string>
#include <vector>

#include "files_fixture.h"

namespace filestest {

// A picture of greys, 0 black to 255 white, row by row.
struct Greys {
  int width = 0, height = 0;
  std::vector<BYTE> pixels;
  BYTE at(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// Rows of packed bits, 1 = white: the greys from middle grey up are white.
std::vector<Bytes> Threshold(const Greys& g);

// Pillow's reading of a file as greys (colours by their luma, alpha over
// white). False when Pillow cannot read it.
bool PillowGreys(const std::string& path, Greys* out);
// The netpbm tools' reading (pngtopam for PNG files, pamtopnm for netpbm
// files) as greys. False when they cannot read it.
bool NetpbmGreys(const std::string& path, Greys* out);
// A plain netpbm text (P1, P2 or P3) as greys; false when it is none.
bool ParsePlainPnm(const std::string& text, Greys* out);

// Whether the tools are there: Pillow's python and netpbm.
bool HaveNetpbm();

// A raw PBM file (P4) of rows of bits, 1 = white.
void WritePbmFile(const std::string& path, int width, const std::vector<Bytes>& rows);
// A raw PGM file (P5, maxval 255) of greys.
void WritePgmFile(const std::string& path, const Greys& g);

// Runs a shell command; its exit status.
int Shell(const std::string& command);

}  // namespace filestest
