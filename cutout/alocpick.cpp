// ALOCPICK: the bitmaps of a new cut-out of pickWid x pickHgt. The margins
// of the save, combination and scratch bitmaps are the room the masks and
// the drags work in.
#include "limnar.h"

// A bitmap selected into a new memory DC compatible with hdc. FALSE when
// either cannot be made (the one made is left for FreePick).
static BOOL MakeOne(HDC hdc, HBITMAP* bm, HDC* dc, int w, int h, int planes, int bits) {
  *bm = CreateBitmap(w, h, (BYTE)planes, (BYTE)bits, NULL);
  if (!*bm) return FALSE;
  *dc = CreateCompatibleDC(hdc);
  if (!*dc) return FALSE;
  return SelectObject(*dc, *bm) != HGDIOBJ();
}

int AlocPick(HDC hdc) {
  FreePick();  // bitmaps a failed load left behind
  int w = pickWid, h = pickHgt;
  BOOL ok = MakeOne(hdc, &pickBM, &pickDC, w, h, imagePlanes, imagePixels) &&
            MakeOne(hdc, &saveBM, &saveDC, w + 32, h + 1, imagePlanes, imagePixels) &&
            MakeOne(hdc, &comboBM, &comboDC, w + 16, h + 2, imagePlanes, imagePixels) &&
            MakeOne(hdc, &tempBM, &tempDC, w + 16, h + 1, imagePlanes, imagePixels) &&
            MakeOne(hdc, &monoBM, &monoDC, w, h + 1, 1, 1);
  if (!ok) {
    FreePick();
    return 0;
  }
  PatBlt(saveDC, 0, 0, w + 32, h + 1, WHITENESS);
  return 1;
}
