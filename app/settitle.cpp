// The parent's title: "Limnar - " and the picture's name.
#include "limnar.h"

void SetTitle(LPCSTR name) {
  static char title[sizeof pgmTitle + 3 + PATHLEN];
  snprintf(title, sizeof title, "%s - %s", pgmTitle, name ? name : "");
  SetWindowText(limnarWnd[PARENTWND], title);
}
