#include "cutout_fixture.h"

#include <ostream>

#include "platform/dialogs.h"
#include "platform/dospath.h"
#include "platform/handles.h"

namespace cutouttest {

Text Blank(int w, int h, char c) { return Text(size_t(h), std::string(size_t(w), c)); }

Text Scatter(int w, int h) {
  Text t = Blank(w, h);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if ((x * 7 + y * 3 + x * y) % 11 < 4) t[size_t(y)][size_t(x)] = '#';
  return t;
}

Text Pasted(Text t, const Text& part, int x, int y) {
  for (size_t r = 0; r < part.size(); r++)
    for (size_t c = 0; c < part[r].size(); c++) {
      size_t ty = size_t(y) + r, tx = size_t(x) + c;
      if (ty < t.size() && tx < t[ty].size()) t[ty][tx] = part[r][c];
    }
  return t;
}

Text Crop(const Text& t, int x, int y, int w, int h) {
  Text out;
  for (int r = y; r < y + h; r++) out.push_back(t[size_t(r)].substr(size_t(x), size_t(w)));
  return out;
}

Text MirrorX(const Text& t) {
  Text out = t;
  for (std::string& row : out) row = std::string(row.rbegin(), row.rend());
  return out;
}

Text MirrorY(const Text& t) { return Text(t.rbegin(), t.rend()); }

Text Inverted(const Text& t) {
  Text out = t;
  for (std::string& row : out)
    for (char& c : row) c = c == '#' ? '.' : '#';
  return out;
}

Text PolygonMask(const std::vector<POINT>& pts, int x, int y, int w, int h) {
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(w, h, 1, 1, NULL);
  HGDIOBJ old = SelectObject(dc, bm);
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  SelectObject(dc, GetStockObject(NULL_PEN));
  SetWindowOrg(dc, x, y);
  Polygon(dc, pts.data(), int(pts.size()));
  SetWindowOrg(dc, 0, 0);
  Text t;
  for (int r = 0; r < h; r++) {
    std::string row;
    for (int c = 0; c < w; c++) row += GetPixel(dc, c, r) == RGB(0, 0, 0) ? '#' : '.';
    t.push_back(row);
  }
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  return t;
}

Text Through(const Text& under, const Text& over, const Text& mask) {
  Text t = under;
  for (size_t y = 0; y < t.size(); y++)
    for (size_t x = 0; x < t[y].size(); x++)
      if (mask[y][x] == '#') t[y][x] = over[y][x];
  return t;
}

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << c.gdi << " global " << c.global;
}

void CutoutTest::SetUp() {
  PaintingTest::SetUp();
  // The clipboard is the system's: a test starts with an empty one.
  Baton([&] {
    if (OpenClipboard(HWND())) {
      EmptyClipboard();
      CloseClipboard();
    }
  });
}

void CutoutTest::TearDown() { PaintingTest::TearDown(); }

// A one-bit bitmap of the text, selected into a new memory DC.
static HDC TextDC(const Text& t, HBITMAP* bm, HGDIOBJ* old) {
  int w = t.empty() ? 1 : int(t[0].size()), h = int(t.size());
  HDC dc = CreateCompatibleDC(HDC());
  *bm = CreateBitmap(w, h, 1, 1, NULL);
  *old = SelectObject(dc, *bm);
  PatBlt(dc, 0, 0, w, h, WHITENESS);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++)
      if (t[size_t(y)][size_t(x)] == '#') PatBlt(dc, x, y, 1, 1, BLACKNESS);
  return dc;
}

void CutoutTest::DrawPicture(int w, int h, const Text& t, int x, int y) {
  NewPicture(w, h);
  Baton([&] {
    HBITMAP bm;
    HGDIOBJ old;
    HDC dc = TextDC(t, &bm, &old);
    ASSERT_TRUE(PageOut(x, y, int(t[0].size()), int(t.size()), dc, 0, 0));
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    InvalidateRect(paint_, NULL, FALSE);
  });
  d_->RunUntilIdle();
}

void CutoutTest::DragIn(POINT from, POINT to, Button b, std::vector<WORD> keys, int steps) {
  d_->AdvanceTime(1000);  // never a double click
  MoveTo(from.x, from.y);
  for (WORD k : keys) d_->KeyDown(k);
  Press(b);
  for (int i = 1; i <= steps; i++)
    MoveTo(from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps);
  Release(b);
  for (auto k = keys.rbegin(); k != keys.rend(); ++k) d_->KeyUp(*k);
}

void CutoutTest::PickSelect(POINT a, POINT b) {
  if (Global(theTool) != 1) ChooseTool(1);
  DragIn(a, b);
}

void CutoutTest::Trace(const std::vector<POINT>& pts) {
  if (Global(theTool) != 0) ChooseTool(0);
  Stroke(pts);
}

bool CutoutTest::MenuEnabled(WORD id) {
  UINT state = 0;
  Baton([&] { state = GetMenuState(GetMenu(parent_), id, MF_BYCOMMAND); });
  return !(state & MF_GRAYED);
}

bool CutoutTest::MenuChecked(WORD id) {
  UINT state = 0;
  Baton([&] { state = GetMenuState(GetMenu(parent_), id, MF_BYCOMMAND); });
  return state & MF_CHECKED;
}

RECT CutoutTest::CutRect() { return Copy(pickRect); }

Text CutoutTest::CutoutBits() {
  Text t;
  Baton([&] {
    if (!pickDC) return;
    for (int y = 0; y < pickHgt; y++) {
      std::string row;
      for (int x = 0; x < pickWid; x++) row += GetPixel(pickDC, x, y) == RGB(0, 0, 0) ? '#' : '.';
      t.push_back(row);
    }
  });
  return t;
}

Counts CutoutTest::Alive() {
  d_->RunUntilIdle();
  Counts c{};
  Baton([&] {
    c = Counts{painting::CountGdi(), platform::LiveCount(platform::Kind::GlobalMemory)};
  });
  return c;
}

Text CutoutTest::ClipboardBitmap() {
  Text t;
  Baton([&] {
    if (!OpenClipboard(HWND())) return;
    HBITMAP hbm = (HBITMAP)GetClipboardData(CF_BITMAP);
    BITMAP bm;
    if (hbm && GetObject(hbm, sizeof bm, &bm) > 0) {
      HDC src = CreateCompatibleDC(HDC());
      HGDIOBJ old = SelectObject(src, hbm);
      for (int y = 0; y < bm.bmHeight; y++) {
        std::string row;
        for (int x = 0; x < bm.bmWidth; x++) row += GetPixel(src, x, y) == RGB(0, 0, 0) ? '#' : '.';
        t.push_back(row);
      }
      SelectObject(src, old);
      DeleteDC(src);
    }
    CloseClipboard();
  });
  return t;
}

void CutoutTest::PutBitmap(const Text& t) {
  Baton([&] {
    HBITMAP bm;
    HGDIOBJ old;
    HDC dc = TextDC(t, &bm, &old);
    SelectObject(dc, old);
    DeleteDC(dc);
    ASSERT_TRUE(OpenClipboard(HWND()));
    EmptyClipboard();
    SetClipboardData(CF_BITMAP, bm);
    CloseClipboard();
  });
  d_->RunUntilIdle();
}

bool CutoutTest::FileDialog(const char* item, const std::string& name, int kindButton,
                            const std::function<void()>& beforeOk) {
  std::string dir = Dos("");
  Baton([&] { lstrcpy(clipPath, dir.c_str()); });
  if (!Menu(item)) return false;
  bool done = false;
  Baton([&] {
    auto top = platform::dialogs::TopDialog();
    if (!top || top->messageBox) return;
    HWND hDlg = top->hwnd;
    if (kindButton) platform::dialogs::Check(hDlg, std::to_string(kindButton), true);
    platform::dialogs::Fill(hDlg, "106", name);
    if (beforeOk) beforeOk();
    done = platform::dialogs::PressLater(hDlg, "1");
  });
  d_->RunUntilIdle();
  return done;
}

bool CutoutTest::CopyTo(const std::string& name, int kindButton) {
  return FileDialog("Edit/Copy To...", name, kindButton);
}

bool CutoutTest::PasteFrom(const std::string& name, int kindButton) {
  return FileDialog("Edit/Paste From...", name, kindButton);
}

std::vector<std::string> CutoutTest::Messages() {
  std::vector<std::string> texts;
  for (;;) {
    std::string text = TakeMessageBox();
    if (text.empty()) break;
    texts.push_back(text);
  }
  return texts;
}

std::string CutoutTest::Dos(const std::string& name) { return *platform::HostToDos(Host(name)); }

}  // namespace cutouttest
