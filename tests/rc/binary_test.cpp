// LoadResource: resources in the binary layout of the original system.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel.h"
#include "platform/handles.h"
#include "platform/resources.h"

using namespace platform;

namespace {

ResourceModule Module() {
  ResourceModule m;
  m.name = "BINTEST";
  MenuTemplate menu;
  menu.items = {
      {menuflag::kPopup,
       0,
       "&F",
       {{menuflag::kChecked, 101, "O", {}}, {menuflag::kSeparator, 0, "", {}}}},
      {0, 200, "A", {}},
  };
  m.resources.push_back({4, ResourceId("M"), menu});
  AcceleratorTable acc;
  acc.entries = {{accelflag::kVirtKey | accelflag::kControl, 'N', 107}, {0, 14, 0x1234}};
  m.resources.push_back({9, ResourceId("A"), acc});
  DialogTemplate d;
  d.style = 0x80C00040;  // WS_POPUP | WS_CAPTION | DS_SETFONT
  d.x = 1;
  d.y = 2;
  d.cx = 300;
  d.cy = -1;
  d.menu = ResourceId(WORD(5));
  d.caption = "Hi";
  d.pointSize = 8;
  d.faceName = "H";
  d.items = {{3, 4, 5, 6, 0xFFFF, 0x50000001, "BUTTON", "OK"}, {0, 0, 1, 1, 7, 0, "Meter", ""}};
  m.resources.push_back({5, ResourceId(WORD(3)), d});
  Image cur;
  cur.kind = ImageKind::Cursor;
  cur.width = 2;
  cur.height = 2;
  cur.palette = MonoPalette();
  cur.pixels = {1, 0, 0, 1};  // top row: white, black
  cur.mask = {0, 1, 1, 0};
  cur.hotSpot = POINT{1, 0};
  m.resources.push_back({1, ResourceId("C"), cur});
  Image bmp;
  bmp.width = 3;
  bmp.height = 1;
  bmp.bitsPerPixel = 4;
  bmp.palette = VgaPalette();
  bmp.pixels = {9, 15, 4};
  m.resources.push_back({2, ResourceId("B"), bmp});
  m.resources.push_back({10, ResourceId(WORD(9)), std::vector<BYTE>{1, 2, 3}});
  m.strings[16] = "ab";
  m.strings[18] = "";
  m.strings[31] = "z";
  return m;
}

HANDLE Instance() {
  RegisterResourceModule(Module());
  HANDLE h(0x6001);
  BindResourceModule(h, "bintest");
  return h;
}

std::vector<BYTE> Load(HANDLE h, LPCSTR name, LPCSTR type) {
  HRSRC r = FindResource(h, name, type);
  EXPECT_NE(WORD(r), 0);
  DWORD size = SizeofResource(h, r);
  HGLOBAL mem = LoadResource(h, r);
  EXPECT_NE(WORD(mem), 0);
  const BYTE* p = reinterpret_cast<const BYTE*>(LockResource(mem));
  std::vector<BYTE> bytes(p, p + size);
  UnlockResource(mem);
  EXPECT_FALSE(FreeResource(mem));
  return bytes;
}

using Bytes = std::vector<BYTE>;

}  // namespace

TEST(LoadResource, MenusAcceleratorsStringsAndRawData) {
  HANDLE h = Instance();
  size_t blocks = LiveCount(Kind::GlobalMemory);
  // Header, then each level's items; the last of a level carries MF_END.
  EXPECT_EQ(Load(h, "m", RT_MENU),
            (Bytes{0,    0, 0,   0,               // version, offset
                   0x10, 0, '&', 'F', 0,          // pop-up "&F"
                   0x08, 0, 101, 0,   'O', 0,     // checked item 101 "O"
                   0x80, 0, 0,   0,   0,          // separator, last of the pop-up
                   0x80, 0, 200, 0,   'A', 0}));  // item 200, last of the bar
  EXPECT_EQ(Load(h, "a", RT_ACCELERATOR), (Bytes{0x09, 'N', 0, 107, 0, 0x80, 14, 0, 0x34, 0x12}));
  // Block 2 holds strings 16 to 31.
  Bytes block = Load(h, MAKEINTRESOURCE(2), RT_STRING);
  Bytes want = {2, 'a', 'b'};
  for (int i = 17; i < 31; ++i) want.push_back(0);
  want.insert(want.end(), {1, 'z'});
  EXPECT_EQ(block, want);
  EXPECT_EQ(Load(h, "#9", RT_RCDATA), (Bytes{1, 2, 3}));
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), blocks);  // every load was freed
  // Handles of another instance or of nothing load nothing.
  EXPECT_EQ(WORD(LoadResource(h, HRSRC(WORD(99)))), 0);
  EXPECT_EQ(WORD(LoadResource(HANDLE(), HRSRC(WORD(1)))), 0);
  EXPECT_EQ(SizeofResource(h, HRSRC()), 0u);
  EXPECT_TRUE(FreeResource(HGLOBAL()));
}

TEST(LoadResource, DialogTemplate) {
  HANDLE h = Instance();
  EXPECT_EQ(Load(h, MAKEINTRESOURCE(3), RT_DIALOG),
            (Bytes{0x40, 0,   0xC0, 0x80,                         // style
                   2,                                             // items
                   1,    0,   2,    0,    0x2C, 1,   0xFF, 0xFF,  // x, y, cx, cy
                   0xFF, 5,   0,                                  // menu number 5
                   0,                                             // the dialog class
                   'H',  'i', 0,                                  // caption
                   8,    0,   'H',  0,                            // font
                   3,    0,   4,    0,    5,    0,   6,    0,    0xFF, 0xFF, 0x01, 0, 0, 0x50,
                   0x80, 'O', 'K',  0,    0,    0,   0,    0,    0,    1,    0,    1, 0, 7,
                   0,    0,   0,    0,    0,    'M', 'e',  't',  'e',  'r',  0,    0, 0}));
}

TEST(LoadResource, ImagesAsDeviceIndependentBitmaps) {
  HANDLE h = Instance();
  auto dword = [](const Bytes& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
  };
  Bytes bmp = Load(h, "b", RT_BITMAP);
  ASSERT_EQ(bmp.size(), 40u + 16 * 4 + 4);
  EXPECT_EQ(dword(bmp, 0), 40u);
  EXPECT_EQ(dword(bmp, 4), 3u);                    // width
  EXPECT_EQ(dword(bmp, 8), 1u);                    // height
  EXPECT_EQ(bmp[14], 4);                           // bits per pixel
  EXPECT_EQ(dword(bmp, 32), 16u);                  // colours
  EXPECT_EQ(dword(bmp, 40 + 9 * 4), 0x00FF0000u);  // RGBQUAD of red: blue, green, red
  EXPECT_EQ(Bytes(bmp.begin() + 104, bmp.end()), (Bytes{0x9F, 0x40, 0, 0}));

  Bytes cur = Load(h, "c", RT_CURSOR);
  EXPECT_EQ(cur[0], 1);  // hot spot
  EXPECT_EQ(cur[2], 0);
  EXPECT_EQ(dword(cur, 4 + 8), 4u);  // twice the height: XOR and AND rows
  EXPECT_EQ(cur[4 + 14], 1);
  // Bottom row first: XOR rows (0,1) then (1,0); AND rows (1,0) then (0,1).
  EXPECT_EQ(Bytes(cur.begin() + 4 + 40 + 8, cur.end()),
            (Bytes{0x40, 0, 0, 0, 0x80, 0, 0, 0, 0x80, 0, 0, 0, 0x40, 0, 0, 0}));
}
