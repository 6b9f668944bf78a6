// INDOS: the DOS calls of the program, the current drive and directory.
#include "limnar.h"

void changeDiskDir(LPCSTR path) {
  if (!path || !path[0]) return;
  if (path[1] == ':') DosSetDrive(AnsiUpperChar(path[0]) - 'A' + 1);
  DosChDir(path);
}

void CurrentDir(LPSTR buffer, int size) {
  if (!DosGetCwd(buffer, size)) buffer[0] = 0;
}
