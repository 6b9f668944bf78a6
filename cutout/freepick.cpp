// FREEPICK: releases whatever bitmaps and DCs the cut-out has.
#include "limnar.h"

static void FreeOne(HBITMAP* bm, HDC* dc) {
  // The DC goes first: its bitmap is no longer selected when it is deleted.
  if (*dc) DeleteDC(*dc);
  if (*bm) DeleteObject(*bm);
  *dc = HDC();
  *bm = HBITMAP();
}

void FreePick() {
  FreeOne(&pickBM, &pickDC);
  FreeOne(&saveBM, &saveDC);
  FreeOne(&comboBM, &comboDC);
  FreeOne(&tempBM, &tempDC);
  FreeOne(&monoBM, &monoDC);
}
