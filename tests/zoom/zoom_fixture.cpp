#include "zoom_fixture.h"

#include "platform/gdi_debug.h"
#include "platform/kernel_debug.h"

namespace zoomtest {

void ZoomTest::TearDown() {
  platform::debug::ClearGdiFaults();
  PaintingTest::TearDown();
}

// One-bit rows of a text (1 = white), rows padded to 16 bits.
static std::vector<BYTE> TextBits(const Text& t, int* w, int* h, int* rowBytes) {
  *h = int(t.size());
  *w = t.empty() ? 0 : int(t[0].size());
  *rowBytes = (*w + 15) / 16 * 2;
  std::vector<BYTE> bits(size_t(*rowBytes) * size_t(*h), 0);
  for (int y = 0; y < *h; y++)
    for (int x = 0; x < *w; x++)
      if (t[size_t(y)][size_t(x)] != '#')
        bits[size_t(y * *rowBytes + x / 8)] |= BYTE(0x80 >> (x % 8));
  return bits;
}

void ZoomTest::Draw(int x, int y, const Text& t) {
  int w, h, rowBytes;
  std::vector<BYTE> bits = TextBits(t, &w, &h, &rowBytes);
  Baton([&] {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(w, h, 1, 1, bits.data());
    HBITMAP old = SelectObject(dc, bm);
    EXPECT_TRUE(PageOut(x, y, w, h, dc, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  });
}

Text PatternText(int x, int y, int w, int h) {
  Text t(size_t(h), std::string(size_t(w), '.'));
  for (int j = 0; j < h; j++)
    for (int i = 0; i < w; i++)
      if (PatternBlack(x + i, y + j)) t[size_t(j)][size_t(i)] = '#';
  return t;
}

void ZoomTest::PatternPicture(int w, int h) {
  NewPicture(w, h);
  Draw(0, 0, PatternText(0, 0, w, h));
  Baton([&] { InvalidateRect(paint_, NULL, FALSE); });
  d_->RunUntilIdle();
}

void ZoomTest::ZoomInAt(int x, int y) {
  d_->Key('Z', platform::kCtrl);
  Click(x, y);
  ASSERT_EQ(Global(inMagnify), 1);
}

static char Colour(COLORREF c) {
  if (c == RGB(0, 0, 0)) return '#';
  if (c == RGB(255, 255, 255)) return '.';
  return '-';
}

Text ZoomTest::Cells(int i, int j, int n, int m) {
  int z = Global(zoomAmount);
  Text t;
  for (int y = j; y < j + m; y++) {
    std::string row;
    for (int x = i; x < i + n; x++)
      row += Colour(d_->ClientPixel(paint_, x * z + z / 2, y * z + z / 2));
    t.push_back(row);
  }
  return t;
}

Text ZoomTest::Inset(int i, int j, int n, int m) {
  POINT org{};
  Baton([&] { org = viewOrg; });
  Text t;
  for (int y = j; y < j + m; y++) {
    std::string row;
    for (int x = i; x < i + n; x++) row += Colour(d_->ClientPixel(paint_, org.x + x, org.y + y));
    t.push_back(row);
  }
  return t;
}

// A child window's outer size for a client area of w x h.
static void SizeClient(HWND hwnd, int w, int h) {
  RECT outer, client;
  GetWindowRect(hwnd, &outer);
  GetClientRect(hwnd, &client);
  POINT at = {outer.left, outer.top};
  ScreenToClient(GetParent(hwnd), &at);
  int dw = (outer.right - outer.left) - client.right,
      dh = (outer.bottom - outer.top) - client.bottom;
  MoveWindow(hwnd, at.x, at.y, w + dw, h + dh, TRUE);
}

void ZoomTest::SizeZoomed(int w, int h) {
  Baton([&] { SizeClient(paint_, w, h); });
  d_->RunUntilIdle();
}

void ZoomTest::ZoomOut() {
  d_->Key('O', platform::kCtrl);
  ASSERT_TRUE(View());
}

HWND ZoomTest::View() {
  HWND h = HWND();
  Baton([&] { h = zoomOutWnd; });
  return h;
}

void ZoomTest::SizeView(int w, int h) {
  Baton([&] { SizeClient(zoomOutWnd, w, h); });
  d_->RunUntilIdle();
}

Text ZoomTest::ViewText(int x, int y, int w, int h) {
  Text t;
  for (int j = y; j < y + h; j++) {
    std::string row;
    for (int i = x; i < x + w; i++) row += Colour(ViewPixel(i, j));
    t.push_back(row);
  }
  return t;
}

RECT ZoomTest::OutRect() {
  RECT r{};
  Baton([&] { r = zoomOutRect; });
  return r;
}

void ZoomTest::ClipboardBitmap(const Text& t) {
  int w, h, rowBytes;
  std::vector<BYTE> bits = TextBits(t, &w, &h, &rowBytes);
  Baton([&] {
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, CreateBitmap(w, h, 1, 1, bits.data()));
    CloseClipboard();
  });
  d_->RunUntilIdle();
}

Text ZoomTest::ClipboardText() {
  Text t;
  Baton([&] {
    if (!OpenClipboard(HWND())) return;
    HBITMAP bm = (HBITMAP)GetClipboardData(CF_BITMAP);
    BITMAP info;
    if (bm && GetObject(bm, sizeof info, &info)) {
      std::vector<BYTE> bits(size_t(info.bmWidthBytes) * size_t(info.bmHeight));
      GetBitmapBits(bm, LONG(bits.size()), bits.data());
      for (int y = 0; y < info.bmHeight; y++) {
        std::string row;
        for (int x = 0; x < info.bmWidth; x++)
          row += (bits[size_t(y * info.bmWidthBytes + x / 8)] >> (7 - x % 8)) & 1 ? '.' : '#';
        t.push_back(row);
      }
    }
    CloseClipboard();
  });
  return t;
}

bool ZoomTest::Grayed(WORD id) {
  bool g = false;
  Baton([&] { g = GetMenuState(GetMenu(parent_), id, MF_BYCOMMAND) & MF_GRAYED; });
  return g;
}

bool ZoomTest::PositionGrayed(int pos) {
  bool g = false;
  Baton([&] { g = GetMenuState(GetMenu(parent_), pos, MF_BYPOSITION) & MF_GRAYED; });
  return g;
}

unsigned ZoomTest::Beeps() { return platform::debug::MessageBeeps().count; }

}  // namespace zoomtest
