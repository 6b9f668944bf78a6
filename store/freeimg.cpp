// FREEIMG: releasing the picture's bands and the file strip.
#include "limnar.h"

void FreeImg() {
  if (!imageDC) return;
  FreeBandCopy();
  DeleteDC(imageDC);
  imageDC = 0;
  imageBitmap = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  if (!imageBitmap) return;  // the blocks stay; the library frees them when we leave
  for (int b = imageBands - 1; b >= 0; b--) VirtualFree(imageBitmap[b]);
  imageBands = 0;
  VirtualUnlock(hImageBitmap);
  imageBitmap = NULL;
  VirtualFree(hImageBitmap);
  hImageBitmap = 0;
}

void FreeTemp() {
  if (fileDC) {
    DeleteDC(fileDC);
    fileDC = 0;
  }
  if (fileBitmap) {
    DeleteObject(fileBitmap);
    fileBitmap = 0;
  }
  if (hfileBuff) {
    LocalUnlock(hfileBuff);
    LocalFree(hfileBuff);
    hfileBuff = 0;
    fileBuff = NULL;
  }
}
