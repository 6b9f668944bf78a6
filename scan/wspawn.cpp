// WSPAWN: the DOS program execution call.
#include "limnar.h"

WORD INT21FUNCTION4B(BYTE mode, LPCSTR path, LPVOID paramBlock) {
  return DosExec(mode, path, paramBlock);
}
