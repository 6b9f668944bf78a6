// The images of the host's clipboard, as its programs exchange them: PNG
// and BMP files. A monochrome surface (one bit per pixel) is written as a
// one-bit image, a colour one as 24-bit RGB; images read come back as
// colour surfaces, transparent pixels laid over white.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform::backend {

std::string EncodePng(const Surface& image);
// A BMP file: its file header, the 40-byte information header, the rows
// from the bottom up.
std::string EncodeBmp(const Surface& image);
// Null when the bytes are no image of the kind, or one too large to hold.
std::shared_ptr<Surface> DecodePng(std::string_view bytes);
std::shared_ptr<Surface> DecodeBmp(std::string_view bytes);

}  // namespace platform::backend
