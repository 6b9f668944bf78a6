// Fonts: the catalogue of installed faces (fontconfig) and realised fonts
// that render one-bit glyphs (FreeType), with bold, italic, underline and
// strike-out synthesised where a face lacks them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gdi.h"

namespace platform::gdi {

struct FaceFile {
  std::string path;
  int index = 0;
  bool bold = false, italic = false;
  int pixelSize = 0;  // raster faces: the strike's size; outline faces: 0
};

struct Face {
  std::string family;  // as EnumFonts reports it
  bool raster = false;
  BYTE pitchAndFamily = 0;  // FF_ family | FIXED_PITCH or VARIABLE_PITCH
  BYTE charSet = ANSI_CHARSET;
  std::vector<FaceFile> files;
};

// The installed faces: outline families from the system's font
// configuration, raster families from its bitmap font directories, the
// fonts that WIN.INI's [fonts] section names (each value a font file or a
// directory of them), and "System". Built on first use. RefreshFaces
// builds it anew when WIN.INI's fonts or the system's font configuration
// changed since (true then); FacesGeneration counts the rebuilds. Faces and
// files once given out stay valid for the run.
const std::vector<Face>& Faces();
bool RefreshFaces();
uint64_t FacesGeneration();
const Face* FindFace(const char* name);  // case-insensitive

struct Glyph {
  int width = 0, height = 0;  // of the bitmap
  int left = 0;               // from the pen position to the bitmap's left
  int top = 0;                // from the cell top to the bitmap's top
  int advance = 0;
  int stride = 0;
  std::vector<uint8_t> bits;  // 1 = ink, most significant bit leftmost
};

class RealFont {
 public:
  virtual ~RealFont() = default;
  const TEXTMETRIC& Metrics() const { return tm_; }
  const std::string& FaceName() const { return face_; }
  bool Raster() const { return raster_; }
  // The glyph of a Windows-1252 character.
  virtual const Glyph& Get(uint8_t ch) = 0;
  int Advance(uint8_t ch) { return Get(ch).advance; }

 protected:
  TEXTMETRIC tm_{};
  std::string face_;
  bool raster_ = false;
};

// What Realize chose for a LOGFONT: a file of a face, its size and the
// styles to make.
struct FontSpec {
  const Face* face = nullptr;
  const FaceFile* file = nullptr;
  int em = 16;    // outline: pixels per em
  int xem = 0;    // outline: horizontal pixels per em (0: as em)
  int scale = 1;  // raster: each pixel becomes scale x scale
  int cell = 0;   // the cell height to give (0: the font's own)
  bool synthBold = false, synthItalic = false, underline = false, strike = false;
  int weight = FW_NORMAL;
  bool cellOnly = false;  // only the cell's height is wanted
  bool italic = false;
};

// A font rendered from a chosen file (font_render.cpp), and the cell height
// a file has at an em size.
std::shared_ptr<RealFont> MakeFont(const FontSpec& spec);
int CellHeight(const FaceFile& file, int em);

// The font a LOGFONT asks for, shared between all users of equal LOGFONTs.
std::shared_ptr<RealFont> Realize(const LOGFONT& lf);
LOGFONT StockFontLog(int index);

// Windows-1252 to Unicode.
uint32_t CodePoint1252(uint8_t ch);

}  // namespace platform::gdi
