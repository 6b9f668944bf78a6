// FILEKIND: the kinds of file that other programs write, by the extension
// of a name.
#include "limnar.h"

PICINFO picInfo;

int OtherKindOf(LPCSTR name) {
  // The last extension of the file part: a dot of a directory is none.
  LPCSTR file = name;
  for (LPCSTR p = name; *p; p++)
    if (*p == '\\' || *p == '/' || *p == ':') file = p + 1;
  LPCSTR dot = strrchr(file, '.');
  if (!dot) return -1;
  if (!lstrcmpi(dot, ".PNG")) return KIND_PNG;
  static const char* const netpbm[] = {".PBM", ".PGM", ".PPM", ".PNM", ".PAM"};
  for (const char* ext : netpbm)
    if (!lstrcmpi(dot, ext)) return KIND_NETPBM;
  return -1;
}
