// updateFlag and the two commands that act on it, Undo and Accept.
#include "limnar.h"

void UpdFlag(int flag) {
  HMENU hMenu = GetMenu(limnarWnd[PARENTWND]);
  WORD state = flag ? MF_ENABLED : MF_GRAYED;
  updateFlag = flag ? 1 : 0;
  EnableMenuItem(hMenu, IDM_UNDO, state);
  EnableMenuItem(hMenu, IDM_ACCEPT, state);
}
