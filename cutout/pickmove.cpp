// PICKMOVE: one step of a drag. What the cut-out covered at its old place
// goes back on the screen, and what lies at the new place is kept.
#include "limnar.h"

void PickMove(HDC hdc, const RECT* oldPlace, const RECT* newPlace, int width, int height) {
  BitBlt(hdc, oldPlace->left, oldPlace->top, width, height, saveDC, 0, 0, SRCCOPY);
  BitBlt(saveDC, 0, 0, width, height, hdc, newPlace->left, newPlace->top, SRCCOPY);
}
