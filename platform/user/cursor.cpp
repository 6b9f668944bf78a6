// Cursors and icons: system ones, the program's resources, and built ones.
#include "user/cursor.h"

#include <map>
#include <memory>

#include "gdi.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "user/internal.h"
#include "user/overlay.h"

namespace platform::user {
namespace {

// Holds cursors and icons as CursorImage objects behind 16-bit handles and draws them by mask and
// XOR colour. LoadImage serves both kinds, from the system's art or the program's resources, and
// caches the handles so that repeated loads share one image; the Create functions unpack bit
// planes into a new image each time. Enter passes ownership to the handle table and DestroyImage
// takes it back. The public functions take USER_LOCK around this shared state, and changes of the
// pointer are passed on through OverlayChanged.
struct Cursors {
  std::map<WORD, WORD> systemCursors;  // IDC_ number -> handle
  std::map<WORD, WORD> systemIcons;
  std::map<std::pair<const void*, bool>, WORD> loaded;  // resource image -> handle
  HCURSOR current;
  // Goes up and down with each ShowCursor call and has no limits, so two hides need two shows to
  // get back to 0.
  int showCount = 0;
};

Cursors& C() {
  static Cursors c;
  return c;
}

WORD Enter(CursorImage img, bool icon) {
  SetUserReleasers();
  auto* p = new CursorImage(std::move(img));
  WORD h = HandleAlloc(icon ? Kind::Icon : Kind::Cursor, p);
  if (!h) delete p;
  return h;
}

CursorImage FromResource(const platform::Image& im) {
  CursorImage c;
  c.width = im.width;
  c.height = im.height;
  c.hot = im.hotSpot;
  c.andMask.assign(size_t(im.width) * im.height, 0);
  c.xorColor.assign(size_t(im.width) * im.height, 0);
  for (int y = 0; y < im.height; ++y)
    for (int x = 0; x < im.width; ++x) {
      size_t i = size_t(y) * im.width + x;
      COLORREF col = im.palette.empty() ? 0 : im.ColorAt(x, y);
      uint32_t rgb =
          (uint32_t(GetRValue(col)) << 16) | (uint32_t(GetGValue(col)) << 8) | GetBValue(col);
      c.andMask[i] = im.MaskAt(x, y);
      c.xorColor[i] = rgb;
    }
  return c;
}

WORD LoadImage(HINSTANCE hInstance, LPCSTR name, bool icon) {
  Cursors& c = C();
  if (!hInstance) {
    if (!platform::IsIntResource(name)) return 0;
    WORD id = WORD(uintptr_t(name));
    auto& cache = icon ? c.systemIcons : c.systemCursors;
    auto it = cache.find(id);
    if (it != cache.end() && HandleGet(it->second, icon ? Kind::Icon : Kind::Cursor))
      return it->second;
    CursorImage img;
    if (!SystemImage(id, icon, &img)) return 0;
    img.system = true;
    WORD h = Enter(std::move(img), icon);
    cache[id] = h;
    return h;
  }
  const platform::Image* im = icon ? platform::FindIconResource(hInstance, name)
                                   : platform::FindCursorResource(hInstance, name);
  if (!im) return 0;
  auto key = std::make_pair(static_cast<const void*>(im), icon);
  auto it = c.loaded.find(key);
  if (it != c.loaded.end() && HandleGet(it->second, icon ? Kind::Icon : Kind::Cursor))
    return it->second;
  WORD h = Enter(FromResource(*im), icon);
  c.loaded[key] = h;
  return h;
}

// DestroyCursor and DestroyIcon: a system image stays; one of a resource
// is made afresh by the next load.
static bool DestroyImage(WORD h, bool icon) {
  auto* c = HandleGetAs<CursorImage>(h, icon ? Kind::Icon : Kind::Cursor);
  if (!c || c->system) return false;
  Cursors& cs = C();
  for (auto it = cs.loaded.begin(); it != cs.loaded.end(); ++it)
    if (it->second == h) {
      // The cache entry goes before the handle does, or a later load could return this number
      // after it was given to another image. The break is needed because erase makes the iterator
      // invalid.
      cs.loaded.erase(it);
      break;
    }
  HandleFree(h);
  delete c;
  return true;
}

// Packed planes, rows padded to 16 bits, leftmost pixel in the top bit.
bool Bit(const BYTE* plane, int stride, int x, int y) {
  return (plane[size_t(y) * stride + size_t(x / 8)] >> (7 - x % 8)) & 1;
}

}  // namespace

// Both kinds share one image type, so SetCursor also accepts an icon and DrawIcon a cursor.
const CursorImage* CursorImageOf(WORD handle) {
  if (auto* c = HandleGetAs<CursorImage>(handle, Kind::Cursor)) return c;
  return HandleGetAs<CursorImage>(handle, Kind::Icon);
}

HCURSOR CurrentCursor() { return C().current; }
int CursorShowCount() { return C().showCount; }

HCURSOR SystemCursor(WORD id) {
  return HCURSOR(LoadImage(HINSTANCE(), MAKEINTRESOURCE(id), false));
}

void BlendImage(const CursorImage& img, uint32_t* pixels, int stride, int width, int height, int x0,
                int y0) {
  for (int y = 0; y < img.height; ++y) {
    int sy = y0 + y;
    if (sy < 0 || sy >= height) continue;
    uint32_t* row =
        reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + size_t(sy) * stride);
    for (int x = 0; x < img.width; ++x) {
      int sx = x0 + x;
      if (sx < 0 || sx >= width) continue;
      size_t i = size_t(y) * img.width + x;
      uint32_t p = img.andMask[i] ? row[sx] : 0;
      row[sx] = (p ^ img.xorColor[i]) & 0xFFFFFF;
    }
  }
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName) {
  USER_LOCK;
  return HCURSOR(LoadImage(hInstance, lpCursorName, false));
}

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
  USER_LOCK;
  return HICON(LoadImage(hInstance, lpIconName, true));
}

HCURSOR CreateCursor(HINSTANCE, int nXhotspot, int nYhotspot, int nWidth, int nHeight,
                     const void* lpANDbitPlane, const void* lpXORbitPlane) {
  USER_LOCK;
  if (nWidth <= 0 || nHeight <= 0 || nWidth > 256 || nHeight > 256 || !lpANDbitPlane ||
      !lpXORbitPlane)
    return HCURSOR();
  // Rows are whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
  int stride = ((nWidth + 15) / 16) * 2;
  auto* a = static_cast<const BYTE*>(lpANDbitPlane);
  auto* xo = static_cast<const BYTE*>(lpXORbitPlane);
  CursorImage c;
  c.width = nWidth;
  c.height = nHeight;
  c.hot = POINT{nXhotspot, nYhotspot};
  c.andMask.resize(size_t(nWidth) * nHeight);
  c.xorColor.resize(size_t(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      size_t i = size_t(y) * nWidth + x;
      c.andMask[i] = Bit(a, stride, x, y);
      c.xorColor[i] = Bit(xo, stride, x, y) ? 0xFFFFFF : 0;
    }
  return HCURSOR(Enter(std::move(c), false));
}

BOOL DestroyCursor(HCURSOR hCursor) {
  USER_LOCK;
  if (!DestroyImage(hCursor, false)) return FALSE;
  Cursors& cs = C();
  // The current cursor must not keep a handle that has just been freed.
  if (cs.current == hCursor) cs.current = HCURSOR();
  OverlayChanged();
  return TRUE;
}

HCURSOR SetCursor(HCURSOR hCursor) {
  USER_LOCK;
  Cursors& c = C();
  HCURSOR old = c.current;
  // An unknown handle changes nothing, while null is accepted and leaves no current cursor.
  if (hCursor && !CursorImageOf(hCursor)) return old;
  c.current = hCursor;
  if (old != hCursor) OverlayChanged();
  return old;
}

HCURSOR GetCursor() {
  USER_LOCK;
  return C().current;
}

int ShowCursor(BOOL bShow) {
  USER_LOCK;
  Cursors& c = C();
  c.showCount += bShow ? 1 : -1;
  OverlayChanged();
  return c.showCount;
}

HICON CreateIcon(HINSTANCE, int nWidth, int nHeight, BYTE nPlanes, BYTE nBitsPixel,
                 const void* lpANDbits, const void* lpXORbits) {
  USER_LOCK;
  if (nWidth <= 0 || nHeight <= 0 || nWidth > 256 || nHeight > 256 || !lpANDbits || !lpXORbits)
    return HICON();
  if (nPlanes != 1 || (nBitsPixel != 1 && nBitsPixel != 4)) return HICON();
  int andStride = ((nWidth + 15) / 16) * 2;
  // The colour rows are padded by their own depth: 32 pixels at 4 bits take 16 bytes, against 4
  // for the mask.
  int xorStride = ((nWidth * nBitsPixel + 15) / 16) * 2;
  auto* a = static_cast<const BYTE*>(lpANDbits);
  auto* xo = static_cast<const BYTE*>(lpXORbits);
  static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                   0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                   0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  CursorImage c;
  c.width = nWidth;
  c.height = nHeight;
  c.andMask.resize(size_t(nWidth) * nHeight);
  c.xorColor.resize(size_t(nWidth) * nHeight);
  for (int y = 0; y < nHeight; ++y)
    for (int x = 0; x < nWidth; ++x) {
      size_t i = size_t(y) * nWidth + x;
      c.andMask[i] = Bit(a, andStride, x, y);
      if (nBitsPixel == 1) {
        c.xorColor[i] = Bit(xo, xorStride, x, y) ? 0xFFFFFF : 0;
      } else {
        // Two pixels share a byte, the left one in the high half: x = 5 reads the low half of byte
        // 2.
        BYTE b = xo[size_t(y) * xorStride + size_t(x / 2)];
        c.xorColor[i] = vga[(x % 2) ? (b & 0x0F) : (b >> 4)];
      }
    }
  return HICON(Enter(std::move(c), true));
}

BOOL DestroyIcon(HICON hIcon) {
  USER_LOCK;
  return DestroyImage(hIcon, true) ? TRUE : FALSE;
}

BOOL DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
  USER_LOCK;
  const CursorImage* img = CursorImageOf(hIcon);
  if (!img || !hDC) return FALSE;
  int w = img->width, h = img->height;
  // The mask with SRCAND (white keeps the screen), then the colours with SRCINVERT.
  int stride = ((w + 15) / 16) * 2;
  std::vector<BYTE> bits(size_t(stride) * h, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (img->andMask[size_t(y) * w + x])
        bits[size_t(y) * stride + size_t(x / 8)] |= BYTE(0x80 >> (x % 8));
  HBITMAP mask = CreateBitmap(w, h, 1, 1, bits.data());
  HBITMAP colour = CreateCompatibleBitmap(hDC, w, h);
  HDC mem = CreateCompatibleDC(hDC);
  if (!mask || !colour || !mem) {
    if (mask) DeleteObject(mask);
    if (colour) DeleteObject(colour);
    if (mem) DeleteDC(mem);
    return FALSE;
  }
  COLORREF oldText = SetTextColor(hDC, RGB(0, 0, 0));
  COLORREF oldBk = SetBkColor(hDC, RGB(255, 255, 255));
  HGDIOBJ old = SelectObject(mem, HGDIOBJ(mask));
  BitBlt(hDC, X, Y, w, h, mem, 0, 0, SRCAND);
  SelectObject(mem, HGDIOBJ(colour));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = img->xorColor[size_t(y) * w + x];
      SetPixel(mem, x, y, RGB((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF));
    }
  BitBlt(hDC, X, Y, w, h, mem, 0, 0, SRCINVERT);
  SelectObject(mem, old);
  SetTextColor(hDC, oldText);
  SetBkColor(hDC, oldBk);
  DeleteDC(mem);
  DeleteObject(mask);
  DeleteObject(colour);
  return TRUE;
}
