// Cursors and icons: masked images that the compositor (pointer) and
// DrawIcon put on the screen: screen = (screen AND mask) XOR colour.
#pragma once

#include <vector>

#include "user/window.h"

namespace platform::user {

struct CursorImage {
  int width = 0;
  int height = 0;
  POINT hot{0, 0};
  std::vector<BYTE> andMask;       // 1: the screen shows through (or is inverted)
  std::vector<uint32_t> xorColor;  // 0x00RRGGBB, XORed after the mask
  bool system = false;             // shared: DestroyCursor leaves it
};

// The system's own cursor or icon of an IDC_/IDI_ number.
bool SystemImage(WORD id, bool icon, CursorImage* out);
CursorImage FromArt(const char* const* rows, POINT hot);

const CursorImage* CursorImageOf(WORD handle);  // a cursor or an icon
HCURSOR CurrentCursor();
int CursorShowCount();
// Draws an image onto 32-bit pixels (x, y: where its top-left goes).
void BlendImage(const CursorImage& img, uint32_t* pixels, int stride, int width, int height, int x,
                int y);

}  // namespace platform::user
