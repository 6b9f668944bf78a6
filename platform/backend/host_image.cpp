#include "backend/host_image.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace platform::backend {
namespace {

// Images larger than this are refused when read: a clipboard of the host
// can hold anything, and the system's bitmaps are at most 32767 wide.
constexpr int kMaxSide = 0x7FFF;
constexpr uint64_t kMaxPixels = uint64_t(1) << 26;

bool Fits(uint64_t w, uint64_t h) {
  return w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide && w * h <= kMaxPixels;
}

std::shared_ptr<Surface> ColourSurface(int w, int h) {
  auto s = std::make_shared<Surface>();
  s->width = w;
  s->height = h;
  s->bitsPerPixel = 32;
  s->stride = w * 4;
  s->bits.assign(size_t(s->stride) * size_t(h) + 8, 0);
  return s;
}

bool WhiteAt(const Surface& s, int x, int y) {
  return (s.bits[size_t(y) * size_t(s.stride) + size_t(x >> 3)] >> (7 - (x & 7))) & 1;
}

uint32_t PixelAt(const Surface& s, int x, int y) {
  if (s.bitsPerPixel == 1) return WhiteAt(s, x, y) ? 0xFFFFFF : 0;
  uint32_t v;
  std::memcpy(&v, s.bits.data() + size_t(y) * size_t(s.stride) + size_t(x) * 4, 4);
  return v & 0xFFFFFF;
}

// A colour over white, by its alpha.
uint32_t OverWhite(uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  auto mix = [a](uint32_t c) { return (c * a + 255 * (255 - a) + 127) / 255; };
  return mix(r) << 16 | mix(g) << 8 | mix(b);
}

void Put16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
uint32_t Get16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t Get32(const uint8_t* p) { return Get16(p) | Get16(p + 2) << 16; }

// --- libpng's plumbing ------------------------------------------------------------

void PngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }
void PngWarning(png_structp, png_const_charp) {}

void PngWrite(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), n);
}
void PngFlush(png_structp) {}

struct PngSource {
  std::string_view bytes;
  size_t at = 0;
};
void PngRead(png_structp png, png_bytep data, png_size_t n) {
  auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
  if (src->bytes.size() - src->at < n) png_error(png, "short");
  std::memcpy(data, src->bytes.data() + src->at, n);
  src->at += n;
}

}  // namespace

std::string EncodePng(const Surface& image) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return {};
  }
  const bool mono = image.bitsPerPixel == 1;
  std::vector<uint8_t> row(mono ? size_t(image.stride) : size_t(image.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  // One-bit grey has the bits of a monochrome bitmap: 1 is white.
  png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), mono ? 1 : 8,
               mono ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; ++y) {
    if (mono) {
      std::memcpy(row.data(), image.bits.data() + size_t(y) * size_t(image.stride), row.size());
    } else {
      for (int x = 0; x < image.width; ++x) {
        uint32_t v = PixelAt(image, x, y);
        row[size_t(x) * 3] = uint8_t(v >> 16);
        row[size_t(x) * 3 + 1] = uint8_t(v >> 8);
        row[size_t(x) * 3 + 2] = uint8_t(v);
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::shared_ptr<Surface> DecodePng(std::string_view bytes) {
  if (bytes.size() < 8 || png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8))
    return nullptr;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return nullptr;
  }
  PngSource src{bytes, 0};
  std::shared_ptr<Surface> out;
  std::vector<uint8_t> rgba;
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return nullptr;
  }
  png_set_read_fn(png, &src, PngRead);
  png_read_info(png, info);
  png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
  if (!Fits(w, h)) png_error(png, "too large");
  // Every kind as 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  if (png_get_rowbytes(png, info) != size_t(w) * 4) png_error(png, "layout");
  rgba.resize(size_t(w) * size_t(h) * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + size_t(y) * size_t(w) * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  out = ColourSurface(int(w), int(h));
  for (png_uint_32 y = 0; y < h; ++y) {
    uint32_t* to = out->Row32(int(y));
    const uint8_t* p = rows[y];
    for (png_uint_32 x = 0; x < w; ++x, p += 4) to[x] = OverWhite(p[0], p[1], p[2], p[3]);
  }
  return out;
}

std::string EncodeBmp(const Surface& image) {
  const bool mono = image.bitsPerPixel == 1;
  const uint32_t stride = ((uint32_t(image.width) * (mono ? 1 : 24) + 31) / 32) * 4;
  const uint32_t colours = mono ? 8 : 0;
  const uint32_t offBits = 14 + 40 + colours;
  const uint32_t size = stride * uint32_t(image.height);
  std::string out;
  out.reserve(offBits + size);
  out += "BM";
  Put32(out, offBits + size);
  Put32(out, 0);
  Put32(out, offBits);
  Put32(out, 40);
  Put32(out, uint32_t(image.width));
  Put32(out, uint32_t(image.height));  // the bottom row first
  Put16(out, 1);
  Put16(out, mono ? 1 : 24);
  Put32(out, 0);
  Put32(out, size);
  Put32(out, 2835);  // 72 dots per inch
  Put32(out, 2835);
  Put32(out, mono ? 2 : 0);
  Put32(out, 0);
  if (mono) out += std::string("\0\0\0\0\xFF\xFF\xFF\0", 8);  // 0 black, 1 white
  std::string row(stride, '\0');
  for (int y = image.height - 1; y >= 0; --y) {
    std::fill(row.begin(), row.end(), '\0');
    for (int x = 0; x < image.width; ++x) {
      if (mono) {
        if (WhiteAt(image, x, y))
          row[size_t(x >> 3)] = char(uint8_t(row[size_t(x >> 3)]) | (0x80 >> (x & 7)));
      } else {
        uint32_t v = PixelAt(image, x, y);
        row[size_t(x) * 3] = char(v & 0xFF);
        row[size_t(x) * 3 + 1] = char((v >> 8) & 0xFF);
        row[size_t(x) * 3 + 2] = char((v >> 16) & 0xFF);
      }
    }
    out += row;
  }
  return out;
}

std::shared_ptr<Surface> DecodeBmp(std::string_view bytes) {
  const auto* b = reinterpret_cast<const uint8_t*>(bytes.data());
  const size_t n = bytes.size();
  if (n < 14 + 12 || b[0] != 'B' || b[1] != 'M') return nullptr;
  const uint32_t offBits = Get32(b + 10), infoSize = Get32(b + 14);
  int64_t w, h;
  uint32_t bits, compression = 0, used = 0, entry;
  if (infoSize == 12) {
    w = Get16(b + 18);
    h = int16_t(Get16(b + 20));
    bits = Get16(b + 24);
    entry = 3;
  } else if (infoSize >= 40 && n >= 14 + 40) {
    w = int32_t(Get32(b + 18));
    h = int32_t(Get32(b + 22));
    bits = Get16(b + 28);
    compression = Get32(b + 30);
    used = Get32(b + 46);
    entry = 4;
  } else {
    return nullptr;
  }
  const bool bottomUp = h > 0;
  if (h < 0) h = -h;
  if (!Fits(uint64_t(w > 0 ? w : 0), uint64_t(h))) return nullptr;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return nullptr;
  // Uncompressed; 32 bits also with the usual masks (BI_BITFIELDS).
  if (compression != 0 && !(compression == 3 && bits == 32)) return nullptr;
  std::vector<uint32_t> palette;
  if (bits <= 8) {
    uint32_t count = used && used <= (1u << bits) ? used : 1u << bits;
    size_t at = 14 + infoSize;
    if (at + size_t(count) * entry > n) return nullptr;
    for (uint32_t i = 0; i < count; ++i, at += entry)
      palette.push_back(uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 1]) << 8 | b[at]);
  }
  const uint64_t stride = ((uint64_t(w) * bits + 31) / 32) * 4;
  if (offBits > n || stride * uint64_t(h) > n - offBits) return nullptr;
  auto out = ColourSurface(int(w), int(h));
  for (int64_t y = 0; y < h; ++y) {
    const uint8_t* row = b + offBits + stride * uint64_t(bottomUp ? h - 1 - y : y);
    uint32_t* to = out->Row32(int(y));
    for (int64_t x = 0; x < w; ++x) {
      if (bits <= 8) {
        uint32_t index = (row[x * bits / 8] >> (8 - bits - (x * bits) % 8)) & ((1u << bits) - 1);
        to[x] = index < palette.size() ? palette[index] : 0xFFFFFF;
      } else {
        const uint8_t* p = row + x * (bits / 8);
        to[x] = uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
      }
    }
  }
  return out;
}

}  // namespace platform::backend
