// Choosing a font for a LOGFONT: the face, the file and the size, with the
// styles the face lacks to be made; and the system font.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "font.h"

namespace platform::gdi {

namespace {

const FaceFile* PickFile(const Face& f, bool bold, bool italic, int pixelSize) {
  const FaceFile* best = nullptr;
  int bestScore = 1 << 30;
  for (const FaceFile& ff : f.files) {
    int score = (ff.bold != bold ? 4 : 0) + (ff.italic != italic ? 2 : 0);
    score = score * 1000 + std::abs(ff.pixelSize - pixelSize);
    if (score < bestScore) {
      bestScore = score;
      best = &ff;
    }
  }
  return best;
}

const Face* Fallback(BYTE pitchAndFamily) {
  std::initializer_list<const char*> names;
  static const std::initializer_list<const char*> serif{"DejaVu Serif", "Liberation Serif",
                                                        "Nimbus Roman", "Times"};
  static const std::initializer_list<const char*> mono{"DejaVu Sans Mono", "Liberation Mono",
                                                       "Nimbus Mono PS", "Courier"};
  static const std::initializer_list<const char*> script{"Z003", "URW Chancery L"};
  static const std::initializer_list<const char*> deco{"Standard Symbols PS", "Symbol"};
  static const std::initializer_list<const char*> sans{"DejaVu Sans", "Liberation Sans",
                                                       "Nimbus Sans", "Helvetica"};
  switch (pitchAndFamily & 0xF0) {
    case FF_ROMAN: names = serif; break;
    case FF_MODERN: names = mono; break;
    case FF_SCRIPT: names = script; break;
    case FF_DECORATIVE: names = deco; break;
    default: names = (pitchAndFamily & 3) == FIXED_PITCH ? mono : sans; break;
  }
  for (const char* n : names)
    if (const Face* f = FindFace(n); f && !f->files.empty()) return f;
  for (const char* n : sans)
    if (const Face* f = FindFace(n); f && !f->files.empty()) return f;
  for (const Face& f : Faces())
    if (!f.files.empty()) return &f;
  return nullptr;
}

// The system font: a bold sans of 16-pixel cells. Helvetica Bold as the X
// bitmap fonts have it is the crisp classic; DejaVu Sans Bold hinted to one
// bit stands in when it is missing.
FontSpec SystemSpec() {
  FontSpec s;
  s.cell = 16;
  s.weight = FW_BOLD;
  // The 14-pixel strike has the 16-pixel cell of its own; the 12-pixel one
  // is padded to it.
  if (const Face* h = FindFace("Helvetica"); h && h->raster) {
    for (int px : {14, 12})
      for (const FaceFile& ff : h->files)
        if (ff.bold && !ff.italic && ff.pixelSize == px) {
          s.face = FindFace("System");
          s.file = &ff;
          s.em = px;
          return s;
        }
  }
  for (const char* n : {"DejaVu Sans", "Liberation Sans", "Nimbus Sans"}) {
    if (const Face* f = FindFace(n); f && !f->raster && !f->files.empty()) {
      s.face = FindFace("System");
      s.file = PickFile(*f, true, false, 0);
      s.synthBold = !s.file->bold;
      s.em = 12;
      return s;
    }
  }
  if (const Face* f = Fallback(FF_SWISS)) {
    s.face = FindFace("System");
    s.file = PickFile(*f, true, false, 12);
    s.synthBold = !s.file->bold;
    s.em = f->raster ? s.file->pixelSize : 12;
  }
  return s;
}

// The face, file, size and styles to make for a LOGFONT.
FontSpec Choose(const LOGFONT& lf) {
  char name[LF_FACESIZE + 1] = {};
  std::memcpy(name, lf.lfFaceName, LF_FACESIZE);
  const Face* face = FindFace(name);
  bool bold = lf.lfWeight >= 600;
  const bool italic = lf.lfItalic != 0;
  FontSpec s;
  if (face && face->family == "System") {
    if (lf.lfHeight == 0 || std::abs(lf.lfHeight) == 16) {
      s = SystemSpec();
      s.underline = lf.lfUnderline;
      s.strike = lf.lfStrikeOut;
      s.synthItalic = italic;
      s.italic = italic;
      return s;
    }
    // Another height of the system font: its bold sans at that height.
    bold = true;
    face = FindFace("Helvetica");
    if (!face || !face->raster) face = Fallback(FF_SWISS);
  }
  if (!face || face->files.empty()) face = Fallback(lf.lfPitchAndFamily);
  s.face = face;
  s.weight = bold ? FW_BOLD : (lf.lfWeight ? lf.lfWeight : FW_NORMAL);
  s.italic = italic;
  s.underline = lf.lfUnderline;
  s.strike = lf.lfStrikeOut;
  if (!face) return s;
  const int want = lf.lfHeight == 0 ? 16 : std::abs(int(lf.lfHeight));
  if (face->raster) {
    // The largest strike, times a whole factor, that fits the height; the
    // smallest one when none fits.
    int bestH = 0;
    const FaceFile* best = nullptr;
    int bestK = 1;
    for (int k = 1; k <= 8; ++k)
      for (const FaceFile& ff : face->files) {
        if (ff.bold != bold || ff.italic != italic) continue;
        int cell = CellHeight(ff, ff.pixelSize) * k;  // raster cells scale likewise
        int h = lf.lfHeight < 0 ? ff.pixelSize * k : cell;
        if (h <= want && h > bestH) {
          bestH = h;
          best = &ff;
          bestK = k;
        }
      }
    if (!best) {
      best = PickFile(*face, bold, italic, 0);
      bestK = 1;
    }
    s.file = best;
    s.scale = bestK;
    s.em = best->pixelSize;
    s.synthBold = bold && !best->bold;
    s.synthItalic = italic && !best->italic;
    return s;
  }
  const FaceFile* ff = PickFile(*face, bold, italic, 0);
  s.file = ff;
  s.synthBold = bold && !ff->bold;
  s.synthItalic = italic && !ff->italic;
  if (lf.lfHeight < 0) {
    s.em = want;
  } else {
    // Find the em whose cell is the asked height, then give that cell.
    int em = std::max(1, want * 4 / 5);
    for (int i = 0; i < 8; ++i) {
      int h = CellHeight(*ff, em);
      if (h == want) break;
      int next = std::max(1, em + (want - h) * em / std::max(h, 1));
      if (next == em) next = em + (want > h ? 1 : -1);
      if (next < 1) break;
      int hn = CellHeight(*ff, next);
      if (hn > want && h < want) break;
      em = next;
    }
    s.em = em;
    s.cell = want;
  }
  if (lf.lfWidth > 0) {
    int avg = std::max(1, MakeFont(s)->Metrics().tmAveCharWidth);
    s.xem = std::max(1, s.em * lf.lfWidth / avg);
  }
  return s;
}

std::string Key(const LOGFONT& lf) {
  LOGFONT k = lf;
  for (char& c : k.lfFaceName) c = char(std::tolower(static_cast<unsigned char>(c)));
  size_t n = strnlen(k.lfFaceName, LF_FACESIZE);
  std::memset(k.lfFaceName + n, 0, LF_FACESIZE - n);
  return std::string(reinterpret_cast<const char*>(&k), sizeof k);
}
}  // namespace

std::shared_ptr<RealFont> Realize(const LOGFONT& lf) {
  static std::map<std::string, std::shared_ptr<RealFont>> cache;
  // Fonts of a catalogue that was replaced are chosen again.
  static uint64_t generation = 0;
  if (generation != FacesGeneration()) {
    cache.clear();
    generation = FacesGeneration();
  }
  std::string key = Key(lf);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  if (cache.size() >= 64) cache.erase(cache.begin());
  auto f = MakeFont(Choose(lf));
  cache.emplace(key, f);
  return f;
}

LOGFONT StockFontLog(int index) {
  LOGFONT lf{};
  lf.lfCharSet = ANSI_CHARSET;
  switch (index) {
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      lf.lfHeight = 16;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
      std::strcpy(lf.lfFaceName, "Courier");
      if (!FindFace("Courier")) lf.lfFaceName[0] = 0;
      break;
    case ANSI_VAR_FONT:
      lf.lfHeight = 13;
      lf.lfWeight = FW_NORMAL;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(lf.lfFaceName, "Helvetica");
      if (!FindFace("Helvetica")) lf.lfFaceName[0] = 0;
      break;
    default:
      lf.lfHeight = 16;
      lf.lfWeight = FW_BOLD;
      lf.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
      std::strcpy(lf.lfFaceName, "System");
      break;
  }
  return lf;
}

}  // namespace platform::gdi
