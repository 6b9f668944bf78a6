// The directories of picture, cut-out and palette files, from WIN.INI.
#include "limnar.h"

void SetConf() {
  GetProfileString("Limnar", "Pictures", "", filePath, sizeof filePath);
  GetProfileString("Limnar", "cutouts", "", clipPath, sizeof clipPath);
  GetProfileString("Limnar", "colors", "", colorPath, sizeof colorPath);
}

void ensureTrailingSlash(char* path) {
  int len = lstrlen(path);
  if (len == 0 || path[len - 1] != '\\') lstrcat(path, "\\");
}
