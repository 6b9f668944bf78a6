// STRNUM: whether a field holds a number, before it is read as one.
#include "limnar.h"

int StrNum(LPCSTR text) {
  if (!text || !*text) return 0;
  while (*text == ' ' || *text == '\t') text++;
  if (*text == '-') text++;
  int digit = 0, point = 0;
  for (; *text; text++) {
    char c = *text;
    if (c >= '0' && c <= '9') {
      digit = 1;
    } else if (c == ' ' || c == '\t') {
      break;  // white space ends the number: "7 cm" is one
    } else if (c == '.' && !point) {
      point = 1;
    } else {
      return 0;
    }
  }
  return digit;
}
