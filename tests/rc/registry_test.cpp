// The run-time registry: modules by name, instance handles to modules,
// lookup by name (any case) and number, LoadString.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/resources.h"
#include "platform/task.h"

using namespace platform;

namespace {

ResourceModule SmallModule(const std::string& name, bool program = true) {
  ResourceModule m;
  m.name = name;
  m.program = program;
  MenuTemplate menu;
  MenuItemTemplate file{menuflag::kPopup, 0, "&File", {{0, 101, "&Open...", {}}}};
  menu.items.push_back(file);
  m.resources.push_back({WORD(uintptr_t(RT_MENU)), ResourceId("MAIN"), menu});
  DialogTemplate dlg;
  dlg.caption = "About";
  dlg.items.push_back({58, 90, 32, 14, 1, 0x50010001, "BUTTON", "OK"});
  m.resources.push_back({WORD(uintptr_t(RT_DIALOG)), ResourceId(WORD(7)), dlg});
  Image cursor;
  cursor.kind = ImageKind::Cursor;
  cursor.width = cursor.height = 2;
  cursor.palette = MonoPalette();
  cursor.pixels = {0, 1, 1, 0};
  cursor.mask = {0, 0, 1, 1};
  m.resources.push_back({WORD(uintptr_t(RT_CURSOR)), ResourceId("PICK"), cursor});
  m.strings[100] = "limnar";
  m.strings[1041] = "Untitled";
  m.strings[5] = "";
  return m;
}

HANDLE BoundInstance(WORD value, const std::string& module) {
  HANDLE h(value);
  BindResourceModule(h, module);
  return h;
}

}  // namespace

TEST(ResourceRegistry, FindsByNameInAnyCaseAndByNumber) {
  RegisterResourceModule(SmallModule("Painter"));
  HANDLE h = BoundInstance(0x4321, "PAINTER");

  struct Case {
    LPCSTR name;
    bool menu, dialog, cursor;
  } cases[] = {
      {"MAIN", true, false, false},
      {"main", true, false, false},
      {"Main", true, false, false},
      {MAKEINTRESOURCE(7), false, true, false},
      {"#7", false, true, false},
      {"pick", false, false, true},
      {"#07", false, true, false},
      {"MAIN2", false, false, false},
      {MAKEINTRESOURCE(8), false, false, false},
      {"7", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(IsIntResource(c.name) ? "#" + std::to_string(uintptr_t(c.name)) : c.name);
    EXPECT_EQ(FindMenuResource(h, c.name) != nullptr, c.menu);
    EXPECT_EQ(FindDialogResource(h, c.name) != nullptr, c.dialog);
    EXPECT_EQ(FindCursorResource(h, c.name) != nullptr, c.cursor);
  }
  // A cursor is not found as a bitmap or an icon, a menu not as a dialog.
  EXPECT_EQ(FindBitmapResource(h, "PICK"), nullptr);
  EXPECT_EQ(FindIconResource(h, "PICK"), nullptr);
  EXPECT_EQ(FindMenuResource(h, nullptr), nullptr);

  const MenuTemplate* menu = FindMenuResource(h, "main");
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->FindCommand(101), nullptr);
  EXPECT_EQ(menu->FindCommand(101)->text, "&Open...");
  EXPECT_EQ(menu->FindCommand(0), nullptr);  // pop-ups carry no command
  const DialogTemplate* dlg = FindDialogResource(h, MAKEINTRESOURCE(7));
  ASSERT_NE(dlg, nullptr);
  EXPECT_EQ(dlg->FindItem(1)->text, "OK");

  // FindResource gives a handle for the same entries.
  EXPECT_NE(WORD(FindResource(h, "main", RT_MENU)), 0);
  EXPECT_EQ(WORD(FindResource(h, "main", RT_DIALOG)), 0);
  EXPECT_NE(WORD(FindResource(h, MAKEINTRESOURCE(100 / 16 + 1), RT_STRING)), 0);
  EXPECT_EQ(WORD(FindResource(h, MAKEINTRESOURCE(200 / 16 + 1), RT_STRING)), 0);
}

TEST(ResourceRegistry, InstanceHandlesFindTheirModule) {
  RegisterResourceModule(SmallModule("Painter"));
  RegisterResourceModule(SmallModule("Driver", false));
  // A null handle never has resources.
  EXPECT_EQ(ResourceModuleOf(HANDLE()), nullptr);
  // One program's table is registered: any instance finds it.
  EXPECT_EQ(ResourceModuleOf(CurrentTask()->hInstance), FindResourceModule("painter"));
  EXPECT_EQ(ResourceModuleOf(HANDLE(0x7777)), FindResourceModule("PAINTER"));

  // A tie wins over everything else; removing it restores the default.
  HANDLE lib = BoundInstance(0x5555, "driver");
  EXPECT_EQ(ResourceModuleOf(lib), FindResourceModule("Driver"));
  BindResourceModule(lib, "");
  EXPECT_EQ(ResourceModuleOf(lib), FindResourceModule("Painter"));
  // A tie to a name without a table finds nothing (no silent fallback).
  EXPECT_EQ(ResourceModuleOf(BoundInstance(0x5556, "missing")), nullptr);

  // With a second program, only the task's own program file decides.
  RegisterResourceModule(SmallModule("Viewer"));
  EXPECT_EQ(ResourceModuleOf(HANDLE(0x7777)), nullptr);
  BatonGuard guard;
  Task* t = TaskStart("C:\\APPS\\VIEWER.EXE", "", 1, [](Task* self) {
    return ResourceModuleOf(self->hInstance) == FindResourceModule("viewer") ? 1 : 0;
  });
  EXPECT_EQ(TaskJoin(t), 1);
  Task* u = TaskStart("/usr/local/bin/painter", "", 1, [](Task* self) {
    return ResourceModuleOf(self->hInstance) == FindResourceModule("painter") ? 1 : 0;
  });
  EXPECT_EQ(TaskJoin(u), 1);
}

TEST(ResourceRegistry, RegisteringAgainReplacesTheTable) {
  RegisterResourceModule(SmallModule("Painter"));
  const std::string* old = FindResourceModule("painter")->FindString(100);
  ResourceModule newer = SmallModule("PAINTER");
  newer.strings[100] = "newer";
  RegisterResourceModule(newer);
  EXPECT_EQ(ResourceModuleNames().size(), 1u);
  EXPECT_EQ(*FindResourceModule("painter")->FindString(100), "newer");
  EXPECT_EQ(*old, "limnar");  // what was handed out before stays valid
}

TEST(LoadString, CopiesTruncatesAndReportsMissingIds) {
  RegisterResourceModule(SmallModule("Painter"));
  HANDLE h = BoundInstance(0x4321, "Painter");
  char buf[40];
  struct Case {
    WORD id;
    int size;
    int result;
    const char* text;
  } cases[] = {
      {100, 32, 6, "limnar"},
      {100, 7, 6, "limnar"},  // exactly fits with the zero
      {100, 6, 5, "limna"},
      {100, 1, 0, ""},  // cut to size - 1
      {1041, 32, 8, "Untitled"},
      {999, 32, 0, ""},  // missing id: empty
      {5, 32, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(LoadString(h, c.id, buf, c.size), c.result);
    EXPECT_STREQ(buf, c.text);
    EXPECT_EQ(buf[c.size], 'x');  // nothing written past the buffer
  }
  // No buffer, no room, no module: 0 and nothing written.
  buf[0] = 'x';
  EXPECT_EQ(LoadString(h, 100, buf, 0), 0);
  EXPECT_EQ(buf[0], 'x');
  EXPECT_EQ(LoadString(h, 100, nullptr, 10), 0);
  EXPECT_EQ(LoadString(HANDLE(), 100, buf, 32), 0);
  EXPECT_STREQ(buf, "");
}

TEST(ResourceImages, PacksPlanesInBitmapBitsLayout) {
  Image img;
  img.kind = ImageKind::Cursor;
  img.width = 17;  // two 16-bit words per row
  img.height = 2;
  img.palette = MonoPalette();
  img.pixels.assign(34, 0);
  img.mask.assign(34, 0);
  img.pixels[0] = 1;     // (0,0) white
  img.pixels[16] = 1;    // (16,0) white: first bit of the second word
  img.mask[17 + 1] = 1;  // (1,1)
  ASSERT_EQ(img.PlaneWidthBytes(), 4);
  EXPECT_EQ(img.MonoBits(), (std::vector<BYTE>{0x80, 0, 0x80, 0, 0, 0, 0, 0}));
  EXPECT_EQ(img.MaskBits(), (std::vector<BYTE>{0, 0, 0, 0, 0x40, 0, 0, 0}));

  Image colour;
  colour.width = 3;
  colour.height = 1;
  colour.bitsPerPixel = 4;
  colour.palette = VgaPalette();
  colour.pixels = {8, 7, 15};  // dark grey, light grey, white
  EXPECT_EQ(colour.MonoBits(), (std::vector<BYTE>{0x60, 0}));
  EXPECT_EQ(colour.ColorAt(2, 0), RGB(255, 255, 255));
}
