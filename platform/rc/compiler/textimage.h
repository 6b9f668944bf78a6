// Text images: bitmaps, cursors and icons as text, one character per pixel,
// so that they read well in a diff (described in docs/resources.md).
//
//   ; a comment line
//   bitmap 60x282 mono          '#' black, '.' white
//   bitmap 60x281 color         the 16 colours (below)
//   cursor 32x32 hotspot 15,15  '#' black, '.' white, '-' transparent, '~' inverted
//   icon 32x32                  the 16 colours, '-' transparent, '~' inverted
//
// followed by one row of exactly width characters per pixel row. Blank
// lines and lines starting with ';' may stand anywhere.
//
// The 16 colours: '#' black, 'r' dark red, 'g' dark green, 'y' dark yellow,
// 'b' dark blue, 'm' dark magenta, 'c' dark cyan, '+' light grey,
// '%' dark grey, 'R' red, 'G' green, 'Y' yellow, 'B' blue, 'M' magenta,
// 'C' cyan, '.' white.
#pragma once

#include <string>

#include "diag.h"
#include "platform/resources.h"

namespace rc {

// The 16 colours' characters, in palette order.
inline constexpr char kColorChars[17] = "#rgybmc+%RGYBMC.";

// Reads a text image; errors name the file and line.
platform::Image ReadTextImage(const std::string& text, const std::string& fileName);
platform::Image ReadTextImageFile(const std::string& path, const SourceLoc& from);

// Writes an image in the same format; comment lines (without ';') first.
std::string WriteTextImage(const platform::Image& image, const std::string& comment = "");

}  // namespace rc
