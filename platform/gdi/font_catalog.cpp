// The catalogue of faces: the system's fonts from fontconfig, the X bitmap
// fonts of screen resolution, and the font files and directories that
// WIN.INI's [fonts] section names.
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <strings.h>

#include "font.h"
#include "kernel/profile.h"
#include "platform/dospath.h"

namespace platform::gdi {

namespace {

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for negative values, which bytes above 127 have where
  // char is signed.
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Matches anywhere in the name, not only whole words. The first argument must already be in lower
// case.
bool Has(const std::string& lower, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// The FF_ family and pitch of a family, from its spacing and its name.
BYTE Classify(const std::string& family, bool mono) {
  std::string l = Lower(family);
  if (mono || Has(l, {"mono", "courier", "typewriter", "fixed", "terminal", "console"}))
    return FF_MODERN | FIXED_PITCH;
  if (Has(l, {"symbol", "dingbat", "d050000l", "math", "webding", "wingding"}))
    return FF_DECORATIVE | VARIABLE_PITCH;
  if (Has(l, {"z003", "chancery", "script", "zapf", "brush", "hand"}))
    return FF_SCRIPT | VARIABLE_PITCH;
  if ((Has(l, {"serif"}) && !Has(l, {"sans"})) ||
      Has(l, {"times", "roman", "century", "schoolbook", "bookman", "charter", "utopia", "p052",
              "c059", "palatino", "lucidabright", "georgia", "garamond"}))
    return FF_ROMAN | VARIABLE_PITCH;
  return FF_SWISS | VARIABLE_PITCH;
}

// Bitmap fonts come from the X font directories of screen resolution; the
// others (misc: terminal and CJK fonts by the hundred) are left out.
bool IsBitmapDir(const std::string& dir) {
  auto ends = [&](const char* s) {
    size_t n = std::strlen(s);
    // The length is checked first, as the subtraction would wrap round for a directory name
    // shorter than the suffix.
    return dir.size() >= n && dir.compare(dir.size() - n, n, s) == 0;
  };
  return ends("/75dpi") || ends("/100dpi") || ends("/75dpi/") || ends("/100dpi/");
}

std::string GetString(FcPattern* p, const char* object) {
  FcChar8* s = nullptr;
  // The string belongs to the pattern. Returning std::string copies it, so the result outlives the
  // font set.
  if (FcPatternGetString(p, object, 0, &s) == FcResultMatch && s) return reinterpret_cast<char*>(s);
  return "";
}

// The name a face goes by: the last of its English family names, which is
// the one that holds at most the four styles regular, bold, italic and bold
// italic ("DejaVu Sans Condensed" beside "DejaVu Sans").
std::string FamilyName(FcPattern* p) {
  std::string name;
  FcChar8* s = nullptr;
  for (int i = 0; FcPatternGetString(p, FC_FAMILY, i, &s) == FcResultMatch && s; ++i) {
    FcChar8* lang = nullptr;
    bool english = FcPatternGetString(p, FC_FAMILYLANG, i, &lang) != FcResultMatch || !lang ||
                   std::strncmp(reinterpret_cast<char*>(lang), "en", 2) == 0;
    if (english || name.empty()) name = reinterpret_cast<char*>(s);
  }
  // Control characters (a tab would open a column of a menu) read as blanks.
  for (char& c : name)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return name;
}

int GetInt(FcPattern* p, const char* object, int dflt) {
  int v;
  return FcPatternGetInteger(p, object, 0, &v) == FcResultMatch ? v : dflt;
}

void AddFonts(FcFontSet* fs, bool raster, std::map<std::string, Face>& out) {
  if (!fs) return;
  for (int i = 0; i < fs->nfont; ++i) {
    FcPattern* p = fs->fonts[i];
    std::string family = FamilyName(p), file = GetString(p, FC_FILE);
    if (family.empty() || file.empty()) continue;
    FaceFile ff;
    ff.path = file;
    ff.index = GetInt(p, FC_INDEX, 0);
    ff.bold = GetInt(p, FC_WEIGHT, FC_WEIGHT_REGULAR) >= FC_WEIGHT_DEMIBOLD;
    ff.italic = GetInt(p, FC_SLANT, FC_SLANT_ROMAN) >= FC_SLANT_ITALIC;
    if (raster) {
      double px = 0;
      if (FcPatternGetDouble(p, FC_PIXEL_SIZE, 0, &px) != FcResultMatch || px <= 0) continue;
      ff.pixelSize = int(px + 0.5);
    }
    std::string key = Lower(family);
    auto it = out.find(key);
    if (it == out.end()) {
      Face f;
      f.family = family;
      f.raster = raster;
      int spacing = GetInt(p, FC_SPACING, FC_PROPORTIONAL);
      f.pitchAndFamily = Classify(family, spacing == FC_MONO || spacing == FC_CHARCELL);
      f.charSet = (f.pitchAndFamily & 0xF0) == FF_DECORATIVE && Has(key, {"symbol"})
                      ? SYMBOL_CHARSET
                      : ANSI_CHARSET;
      it = out.emplace(key, f).first;
    } else if (it->second.raster != raster) {
      continue;  // a family name both as outline and bitmap: the first kept
    }
    // Bitmap fonts come twice (Unicode and Latin-1 encodings): keep one
    // strike per style and size, the Unicode one.
    bool dup = false;
    for (FaceFile& o : it->second.files) {
      if (o.bold == ff.bold && o.italic == ff.italic && o.pixelSize == ff.pixelSize) {
        if (raster && o.path.find("ISO8859") != std::string::npos &&
            ff.path.find("ISO8859") == std::string::npos)
          o = ff;
        dup = true;
        break;
      }
    }
    if (!dup) it->second.files.push_back(ff);
  }
}

bool DirHasBitmapFonts(const std::string& dir) {
  DIR* d = opendir(dir.c_str());
  if (!d) return false;
  bool found = false;
  while (dirent* e = readdir(d)) {
    std::string n = Lower(e->d_name);
    if (n.size() > 4 &&
        (n.find(".pcf") != std::string::npos || n.find(".bdf") != std::string::npos)) {
      found = true;
      break;
    }
  }
  closedir(d);
  return found;
}

// A configuration of fontconfig's caches alone, to which directories and
// files are added one by one.
FcConfig* BareConfig() {
  FcConfig* bare = FcConfigCreate();
  if (!bare) return nullptr;
  // The caches the system's configuration uses serve here too, so the
  // directories are not scanned anew by every program.
  static const char kCaches[] =
      "<?xml version=\"1.0\"?><fontconfig>"
      "<cachedir>/var/cache/fontconfig</cachedir>"
      "<cachedir prefix=\"xdg\">fontconfig</cachedir></fontconfig>";
  FcConfigParseAndLoadFromMemory(bare, reinterpret_cast<const FcChar8*>(kCaches), FcFalse);
  return bare;
}

// The fonts of a configuration, outline or bitmap ones, into their maps.
void ListFonts(FcConfig* cfg, bool outline, std::map<std::string, Face>& into) {
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_OUTLINE, outline ? FcTrue : FcFalse);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_FAMILYLANG, FC_WEIGHT, FC_SLANT, FC_FILE,
                                     FC_INDEX, FC_SPACING, FC_PIXEL_SIZE, nullptr);
  FcFontSet* fs = FcFontList(cfg, pat, os);
  AddFonts(fs, !outline, into);
  if (fs) FcFontSetDestroy(fs);
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
}

// The files and directories that WIN.INI's [fonts] section names, each
// value one of them (the keys are descriptions), as host paths; names that
// do not exist are left out.
std::vector<std::string> IniFonts() {
  std::vector<std::string> paths;
  for (const std::string& key : kernel::WinIniKeys("fonts")) {
    std::optional<std::string> value = kernel::WinIniValue("fonts", key);
    if (!value || value->empty()) continue;
    std::optional<std::string> host = DosToHost(*value);
    if (host) paths.push_back(*host);
  }
  return paths;
}

struct ConfigRelease {
  void operator()(FcConfig* cfg) const { FcConfigDestroy(cfg); }
};

struct Catalogue {
  std::vector<Face> faces;
  std::vector<std::string> iniFonts;  // what [fonts] named when it was built
  // The system's configuration, to see it change; it goes with the
  // catalogue, at the latest when the process ends.
  std::unique_ptr<FcConfig, ConfigRelease> system;
  uint64_t iniGeneration = 0;
};

Catalogue Build(std::vector<std::string> iniFonts) {
  Catalogue cat;
  cat.iniFonts = std::move(iniFonts);
  cat.iniGeneration = kernel::WinIniGeneration();
  std::map<std::string, Face> outline, raster;
  std::vector<std::string> bitmapDirs;
  if (FcConfig* cfg = FcInitLoadConfigAndFonts()) {
    ListFonts(cfg, true, outline);
    if (FcStrList* dirs = FcConfigGetFontDirs(cfg)) {
      while (FcChar8* d = FcStrListNext(dirs)) {
        std::string dir = reinterpret_cast<char*>(d);
        if (IsBitmapDir(dir) && DirHasBitmapFonts(dir)) bitmapDirs.push_back(dir);
      }
      FcStrListDone(dirs);
    }
    cat.system.reset(cfg);
  }
  // The system's configuration usually turns bitmap fonts away; a
  // configuration of our own takes them from their directories.
  for (const char* d : {"/usr/share/fonts/X11/75dpi", "/usr/share/fonts/X11/100dpi"})
    if (std::find(bitmapDirs.begin(), bitmapDirs.end(), d) == bitmapDirs.end() &&
        DirHasBitmapFonts(d))
      bitmapDirs.push_back(d);
  if (!bitmapDirs.empty()) {
    if (FcConfig* bare = BareConfig()) {
      for (const std::string& d : bitmapDirs)
        FcConfigAppFontAddDir(bare, reinterpret_cast<const FcChar8*>(d.c_str()));
      ListFonts(bare, false, raster);
      FcConfigDestroy(bare);
    }
  }
  // The fonts WIN.INI adds, outline and bitmap ones alike.
  if (!cat.iniFonts.empty()) {
    if (FcConfig* bare = BareConfig()) {
      for (const std::string& path : cat.iniFonts) {
        const FcChar8* p = reinterpret_cast<const FcChar8*>(path.c_str());
        DIR* d = opendir(path.c_str());
        if (d) {
          closedir(d);
          FcConfigAppFontAddDir(bare, p);
        } else {
          FcConfigAppFontAddFile(bare, p);
        }
      }
      ListFonts(bare, true, outline);
      ListFonts(bare, false, raster);
      FcConfigDestroy(bare);
    }
  }
  // First the system font, then the raster families, then the outline
  // families, each group by name.
  Face system;
  system.family = "System";
  system.raster = true;
  system.pitchAndFamily = FF_SWISS | VARIABLE_PITCH;
  cat.faces.push_back(system);
  for (auto& [k, f] : raster)
    if (!outline.count(k) && k != "system") cat.faces.push_back(f);
  for (auto& [k, f] : outline)
    if (k != "system") cat.faces.push_back(f);
  for (Face& f : cat.faces)
    std::sort(f.files.begin(), f.files.end(), [](const FaceFile& a, const FaceFile& b) {
      return a.pixelSize != b.pixelSize ? a.pixelSize < b.pixelSize
                                        : (a.bold != b.bold ? !a.bold : (!a.italic && b.italic));
    });
  return cat;
}

// The catalogue in use, and those it replaced: a face or file that a font
// was made from stays valid for the run.
struct Catalogues {
  std::vector<std::unique_ptr<Catalogue>> all;
  uint64_t generation = 0;
  Catalogue& current() {
    if (all.empty()) all.push_back(std::make_unique<Catalogue>(Build(IniFonts())));
    return *all.back();
  }
};

Catalogues& TheCatalogues() {
  static Catalogues c;
  return c;
}

}  // namespace

const std::vector<Face>& Faces() { return TheCatalogues().current().faces; }

bool RefreshFaces() {
  Catalogues& c = TheCatalogues();
  Catalogue& cur = c.current();
  bool changed = cur.system && !FcConfigUptoDate(cur.system.get());
  uint64_t gen = kernel::WinIniGeneration();
  std::vector<std::string> ini;
  if (gen != cur.iniGeneration || changed) {
    ini = IniFonts();
    changed = changed || ini != cur.iniFonts;
    cur.iniGeneration = gen;
  }
  if (!changed) return false;
  c.all.push_back(std::make_unique<Catalogue>(Build(std::move(ini))));
  ++c.generation;
  return true;
}

uint64_t FacesGeneration() { return TheCatalogues().generation; }

const Face* FindFace(const char* name) {
  if (!name || !*name) return nullptr;
  for (const Face& f : Faces())
    if (strcasecmp(f.family.c_str(), name) == 0) return &f;
  // A face name holds 31 characters: a longer family is reported cut, and
  // found again by what was reported.
  if (std::strlen(name) == LF_FACESIZE - 1)
    for (const Face& f : Faces())
      if (f.family.size() > LF_FACESIZE - 1 &&
          strncasecmp(f.family.c_str(), name, LF_FACESIZE - 1) == 0)
        return &f;
  return nullptr;
}

}  // namespace platform::gdi
