// SVPNGCLP: a cut-out as a PNG or netpbm file, through the writers that
// save pictures of those kinds: PNG of one bit of grey, netpbm raw (PGM or
// PPM of black and white when the name ends so, else PBM).
#include "limnar.h"

namespace {

// The cut-out's rows from its DC, through the one-bit file strip.
class CutoutBits : public BitRows {
 public:
  CutoutBits(HDC hdc, int width) : hdc_(hdc), width_(width) {}
  BYTE* Row(int y) override {
    if (!BitBlt(fileDC, 0, 0, width_, 1, hdc_, 0, y, SRCCOPY) ||
        !GetBitmapBits(fileBitmap, fileByteWid, fileBuff))
      return nullptr;
    return (BYTE*)fileBuff;
  }

 private:
  HDC hdc_;
  int width_;
};

}  // namespace

int SavePngClip(HDC hdc, const BITMAP* bm, int width, int height, int kind, LNSTREAM* stream) {
  (void)bm;
  CutoutBits rows(hdc, width);
  int result = kind == CLIP_PNG
                   ? WritePngImage(stream, width, height, &rows)
                   : WritePnmImage(stream, PnmVariantOf(clipName), width, height, &rows);
  if (result == WRITE_OK) return 0;
  if (result == WRITE_FAILED) return 1;  // the disk is full: the save says so
  WriteFailureMessage(result, clipName);
  return -1;
}
