// QUTIL: small string tests on names.
#include <string.h>

#include "limnar.h"

// Compares a name's last characters with tail, after a length test that keeps n - k positive.
int EndsWith(LPCSTR name, LPCSTR tail) {
  size_t n = strlen(name), k = strlen(tail);
  return n > k && !strcmp(name + n - k, tail);
}

int EndsWithNoCase(LPCSTR name, LPCSTR tail) {
  size_t n = strlen(name), k = strlen(tail);
  return n > k && !lstrcmpi(name + n - k, tail);
}
