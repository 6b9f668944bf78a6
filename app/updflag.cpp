// updateFlag and the two commands that act on it, Undo and Accept.
#include "limnar.h"

void UpdFlag(int flag) {
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  WORD state = flag ? MF_ENABLED : MF_GRAYED;
  updateFlag = flag ? 1 : 0;
  EnableMenuItem(hMenu, 201, state);
  EnableMenuItem(hMenu, 900, state);
}
