// LoadBitmap: bitmaps of the program's resources as GDI bitmaps.
#include "gdi.h"
#include "platform/resources.h"
#include "user/internal.h"

using namespace platform;
using namespace platform::user;

HBITMAP LoadBitmap(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  USER_LOCK;
  if (!hInstance) return HBITMAP();  // there are no system bitmaps
  const platform::Image* im = platform::FindBitmapResource(hInstance, lpBitmapName);
  if (!im || im->width <= 0 || im->height <= 0) return HBITMAP();
  if (im->bitsPerPixel == 1) {
    std::vector<BYTE> bits = im->MonoBits();
    return CreateBitmap(im->width, im->height, 1, 1, bits.data());
  }
  // A colour bitmap has the screen's format.
  HDC screen = GetDC(HWND());
  HBITMAP bm = CreateCompatibleBitmap(screen, im->width, im->height);
  ReleaseDC(HWND(), screen);
  if (!bm) return HBITMAP();
  HDC mem = CreateCompatibleDC(HDC());
  HGDIOBJ old = SelectObject(mem, HGDIOBJ(bm));
  for (int y = 0; y < im->height; ++y)
    for (int x = 0; x < im->width; ++x) SetPixel(mem, x, y, im->ColorAt(x, y));
  SelectObject(mem, old);
  DeleteDC(mem);
  return bm;
}
