// GETDLGDB: a dialog field read as a number of any size, for the margins
// in pels, which GetDlgUnit would cut short.
#include "limnar.h"

int GetDlgDb(HWND hDlg, int id, double* value) {
  char text[19];
  GetDlgItemText(hDlg, id, text, sizeof text);
  if (!StrNum(text)) return 0;
  *value = strtod(text, NULL);
  return 1;
}
