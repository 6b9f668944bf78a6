// Menus: their data (check, gray, ChangeMenu), columns, and working them with
// the mouse and the keyboard; accelerators.
#include <gtest/gtest.h>

#include <functional>

#include "platform/handles.h"
#include "platform/testdriver.h"
#include "sample.h"
#include "sample_ids.h"

using platform::TestDriver;

namespace {

TEST(MenuData, CheckGrayAndChange) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  AppendMenu(file, MF_STRING, 10, "&One");
  AppendMenu(file, MF_STRING, 30, "&Three");
  AppendMenu(bar, MF_POPUP, WORD(file), "&File");
  // Check and gray give the previous state; -1 for a missing item.
  EXPECT_EQ(CheckMenuItem(bar, 10, MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(CheckMenuItem(bar, 10, MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(bar, 30, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(bar, 30, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(bar, 0, MF_BYPOSITION | MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) & (MF_GRAYED | MF_POPUP), MF_GRAYED | MF_POPUP);
  EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION) >> 8, 2);  // a pop-up's item count
  EXPECT_EQ(CheckMenuItem(bar, 99, MF_CHECKED), -1);
  EXPECT_EQ(GetMenuState(bar, 99, MF_BYCOMMAND), 0xFFFF);

  // MF_INSERT goes before the item named; -1 appends.
  EXPECT_TRUE(ChangeMenu(bar, 30, "&Two", 20, MF_INSERT | MF_BYCOMMAND));
  EXPECT_TRUE(ChangeMenu(file, 0, "&Zero", 5, MF_INSERT | MF_BYPOSITION));
  EXPECT_TRUE(ChangeMenu(file, 0xFFFF, "&Last", 40, MF_INSERT));
  EXPECT_TRUE(ChangeMenu(file, 0, "&Four", 35, MF_APPEND));
  std::vector<WORD> ids;
  for (int i = 0; i < GetMenuItemCount(file); ++i) ids.push_back(GetMenuItemID(file, i));
  EXPECT_EQ(ids, (std::vector<WORD>{5, 10, 20, 30, 40, 35}));
  char text[32];
  EXPECT_EQ(GetMenuString(bar, 20, text, sizeof text, MF_BYCOMMAND), 4);
  EXPECT_STREQ(text, "&Two");
  EXPECT_EQ(GetMenuString(bar, 20, text, 3, MF_BYCOMMAND), 2);
  EXPECT_STREQ(text, "&T");

  // MF_CHANGE rewrites an item; MF_DELETE removes one.
  EXPECT_TRUE(ChangeMenu(file, 40, "La&st one", 41, MF_CHANGE | MF_BYCOMMAND | MF_GRAYED));
  EXPECT_EQ(GetMenuItemID(file, 4), 41);
  EXPECT_EQ(GetMenuState(file, 41, MF_BYCOMMAND) & MF_GRAYED, MF_GRAYED);
  EXPECT_TRUE(ChangeMenu(bar, 5, nullptr, 0, MF_DELETE | MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemID(file, 0), 10);
  EXPECT_FALSE(ChangeMenu(bar, 5, nullptr, 0, MF_DELETE | MF_BYCOMMAND));

  // Deleting a pop-up destroys it; removing keeps it.
  size_t menus = platform::LiveCount(platform::Kind::Menu);
  HMENU extra = CreatePopupMenu();
  AppendMenu(bar, MF_POPUP, WORD(extra), "&Extra");
  EXPECT_TRUE(RemoveMenu(bar, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(extra), 0);
  AppendMenu(bar, MF_POPUP, WORD(extra), "&Extra");
  EXPECT_TRUE(DeleteMenu(bar, 1, MF_BYPOSITION));
  EXPECT_EQ(GetMenuItemCount(extra), -1);
  EXPECT_EQ(platform::LiveCount(platform::Kind::Menu), menus);
  DestroyMenu(bar);
  EXPECT_EQ(GetMenuItemCount(file), -1);
}

class SampleMenus : public ::testing::Test {
 protected:
  void SetUp() override {
    sample::Seen() = sample::Record{};
    d = std::make_unique<TestDriver>(sample::WinMain);
    main = sample::Seen().main;
    ASSERT_TRUE(main);
  }
  std::vector<WORD> Commands() {
    std::vector<WORD> c;
    d->WithBaton([&] { c = sample::Seen().commands; });
    return c;
  }
  WORD State(WORD id) {
    WORD s = 0;
    d->WithBaton([&] { s = GetMenuState(GetMenu(main), id, MF_BYCOMMAND); });
    return s;
  }
  // The Options title (the second on the bar) grayed.
  void GrayOptions() {
    d->WithBaton([&] {
      EnableMenuItem(GetMenu(main), 1, MF_BYPOSITION | MF_GRAYED);
      DrawMenuBar(main);
    });
  }
  bool PopupShown() {
    HWND p = d->FindWindow("#32768", nullptr);
    return p && d->Visible(p);
  }
  std::unique_ptr<TestDriver> d;
  HWND main;
};

TEST_F(SampleMenus, MouseChoosesAnItem) {
  EXPECT_TRUE(d->ChooseMenu(main, "File/New"));
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_NEW}));
  EXPECT_EQ(d->Title(main), "Sample - 101");
  // A grayed item closes the menu and sends nothing.
  EXPECT_TRUE(d->ChooseMenu(main, "File/Open..."));
  EXPECT_EQ(Commands().size(), 1u);
  EXPECT_TRUE(d->ChooseMenu(main, "Options/Grid"));
  EXPECT_EQ(State(IDM_GRID) & MF_CHECKED, 0);
  EXPECT_FALSE(d->ChooseMenu(main, "File/Nothing"));
  EXPECT_TRUE(d->ChooseMenu(main, "Help"));  // a command on the bar itself
  EXPECT_EQ(Commands().back(), IDM_HELP);
}

TEST_F(SampleMenus, ColumnsAndInitMessages) {
  // Open Options and look at the pop-up: the MF_MENUBARBREAK item starts a
  // second column to the right, at the top.
  RECT bar = d->ClientRectOnScreen(main);
  (void)bar;
  d->Key(VK_MENU);
  d->Key(VK_RIGHT);
  d->Key(VK_DOWN);
  HWND popup = d->FindWindow("#32768", nullptr);
  ASSERT_TRUE(popup);
  RECT pr = d->WindowRect(popup);
  // The first column holds Grid and Ruler, the second Size 1 and Size 2:
  // the pop-up is wider than it is high.
  EXPECT_GT(pr.right - pr.left, 2 * (pr.bottom - pr.top));
  // Down twice from Grid goes to Ruler, then to Size 1 in the next column.
  d->Key(VK_DOWN);
  d->Key(VK_DOWN);
  d->Key(VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_SIZE1}));
  EXPECT_FALSE(d->FindWindow("#32768", nullptr) && d->Visible(d->FindWindow("#32768", nullptr)));
  int initMenu = 0, initPopup = 0;
  d->WithBaton([&] {
    for (UINT m : sample::Seen().messages) {
      if (m == WM_INITMENU) ++initMenu;
      if (m == WM_INITMENUPOPUP) ++initPopup;
    }
  });
  EXPECT_EQ(initMenu, 1);
  EXPECT_EQ(initPopup, 1);
}

// In a pop-up of several columns Right and Left go to the next or previous
// column (to its first item); only past the last or first column do they
// go on to the next or previous title on the bar.
TEST_F(SampleMenus, ArrowsCrossColumns) {
  struct Case {
    const char* name;
    std::vector<WORD> keys;
    WORD chosen;
  };
  const Case cases[] = {
      {"Right from Grid: the next column's top", {VK_RIGHT}, IDM_SIZE1},
      {"Right from Ruler: the next column's top", {VK_DOWN, VK_RIGHT}, IDM_SIZE1},
      {"Right, then Left: back to the first column",
       {VK_DOWN, VK_RIGHT, VK_DOWN, VK_LEFT},
       IDM_GRID},
      {"Right from the last column: the next title", {VK_RIGHT, VK_RIGHT}, IDM_HELP},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->WithBaton([] { sample::Seen().commands.clear(); });
    d->Key('O', platform::kAlt);
    for (WORD k : c.keys) d->Key(k);
    d->Key(VK_RETURN);
    ASSERT_FALSE(Commands().empty());
    EXPECT_EQ(Commands().back(), c.chosen);
    HWND p = d->FindWindow("#32768", nullptr);
    if (p && d->Visible(p)) {
      d->Key(VK_ESCAPE);
      d->Key(VK_ESCAPE);
    }
    // Grid toggles its check mark: put it back for the next case.
    if (c.chosen == IDM_GRID) d->Key(VK_F5);
  }
}

TEST_F(SampleMenus, KeyboardAccess) {
  // Alt and a mnemonic open the pop-up; a mnemonic in it chooses.
  d->Key('O', platform::kAlt);
  d->Key('R');
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_RULER}));
  EXPECT_EQ(State(IDM_RULER) & MF_CHECKED, MF_CHECKED);
  // F10 selects the bar; Enter opens File; Escape twice leaves without a command.
  d->Key(VK_F10);
  d->Key(VK_RETURN);
  EXPECT_TRUE(d->FindWindow("#32768", nullptr));
  d->Key(VK_ESCAPE);
  d->Key(VK_ESCAPE);
  EXPECT_FALSE(d->FindWindow("#32768", nullptr));
  EXPECT_EQ(Commands().size(), 1u);
  // Alt alone, Left wraps to Help past the system menu... Right from the
  // system menu comes back to File: Alt, Left, Right, Down, Up (Exit), Enter.
  d->Key(VK_MENU);
  d->Key(VK_LEFT);
  d->Key(VK_RIGHT);
  d->Key(VK_DOWN);
  d->Key(VK_UP);
  d->Key(VK_RETURN);
  EXPECT_EQ(Commands().back(), IDM_EXIT);
  EXPECT_EQ(d->WaitForExit(), 7);
}

// A grayed pop-up on the bar is selected but does not drop down.
TEST_F(SampleMenus, AGrayedPopupStaysClosed) {
  GrayOptions();
  d->Key('O', platform::kAlt);
  EXPECT_FALSE(PopupShown());
  d->Key(VK_DOWN);
  EXPECT_FALSE(PopupShown());
  d->Key(VK_ESCAPE);
  d->Key(VK_ESCAPE);
  EXPECT_FALSE(d->ChooseMenu(main, "Options/Ruler"));
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(Commands().empty());
}

// With a pop-up down, the arrows along the bar drop each title's pop-up in
// turn; a grayed title (or a command) on the way does not end that.
TEST_F(SampleMenus, ArrowsAlongTheBarGoOnDroppingPastAGrayedTitle) {
  GrayOptions();
  d->Key('F', platform::kAlt);
  EXPECT_TRUE(PopupShown());
  d->Key(VK_RIGHT);  // Options, grayed
  EXPECT_FALSE(PopupShown());
  d->Key(VK_RIGHT);  // Help, a command
  d->Key(VK_RIGHT);  // the system menu
  EXPECT_TRUE(PopupShown());
  d->Key(VK_RIGHT);  // File again
  EXPECT_TRUE(PopupShown());
  d->Key(VK_RETURN);
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_NEW}));
  // Back from the grayed title as well.
  d->Key('F', platform::kAlt);
  d->Key(VK_RIGHT);
  d->Key(VK_LEFT);  // back on File from the grayed title
  EXPECT_TRUE(PopupShown());
  d->Key(VK_ESCAPE);
  d->Key(VK_ESCAPE);
  EXPECT_FALSE(PopupShown());
}

TEST_F(SampleMenus, Accelerators) {
  d->Key('N', platform::kCtrl);
  d->Key(VK_F5);
  d->Key(VK_F6);  // needs Shift: nothing
  d->Key(VK_F6, platform::kShift);
  d->Key('N');                      // without Ctrl: an ordinary key
  d->Key(VK_BACK, platform::kAlt);  // Alt with a key: the menu bar stays closed
  d->Key(VK_DOWN);
  EXPECT_FALSE(d->FindWindow("#32768", nullptr));
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_NEW, IDM_GRID, IDM_RULER, IDM_SIZE2}));
  d->WithBaton([&] {
    // The plain N was an ordinary character.
    EXPECT_EQ(sample::Seen().typed, "n");
    EnableMenuItem(GetMenu(main), IDM_NEW, MF_GRAYED);
  });
  // The accelerator of a grayed item sends nothing.
  d->Key('N', platform::kCtrl);
  EXPECT_EQ(Commands().size(), 4u);
}

// A key stands for a menu command only where the user could choose it.
TEST_F(SampleMenus, AcceleratorsFollowWhatTheMenuAllows) {
  struct Case {
    const char* name;
    std::function<void()> setup;  // run with the baton held
    WORD vk;
    int mods;
    std::vector<WORD> commands;
    int initPopups;  // pop-ups opened for the program to update
  };
  auto grayOptions = [&] { EnableMenuItem(GetMenu(main), 1, MF_BYPOSITION | MF_GRAYED); };
  auto capture = [&] { SetCapture(main); };
  auto nothing = [] {};
  const Case cases[] = {
      {"an item in a grayed pop-up", grayOptions, VK_F5, 0, {}, 0},
      {"another item of that pop-up", grayOptions, VK_F6, platform::kShift, {}, 0},
      {"an item of an enabled pop-up beside it", grayOptions, 'N', platform::kCtrl, {IDM_NEW}, 1},
      {"a command of no item, with the pop-up grayed", grayOptions, VK_F9, 0, {IDM_NOITEM}, 0},
      {"a menu item while the mouse is captured", capture, 'N', platform::kCtrl, {IDM_NEW}, 0},
      {"a command of no item while captured", capture, VK_F9, 0, {IDM_NOITEM}, 0},
      {"a grayed pop-up's item while captured", [&] { grayOptions(), capture(); }, VK_F5, 0, {}, 0},
      {"an enabled item, to compare", nothing, VK_F5, 0, {IDM_GRID}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    d->WithBaton([&] {
      sample::Seen().commands.clear();
      sample::Seen().messages.clear();
      c.setup();
    });
    d->Key(c.vk, c.mods);
    EXPECT_EQ(Commands(), c.commands);
    int initPopup = 0;
    d->WithBaton([&] {
      for (UINT m : sample::Seen().messages) initPopup += m == WM_INITMENUPOPUP;
      // Put the menu back for the next case.
      ReleaseCapture();
      EnableMenuItem(GetMenu(main), 1, MF_BYPOSITION | MF_ENABLED);
    });
    EXPECT_EQ(initPopup, c.initPopups);
  }
  // Grid was toggled once above; the check state is the proof it ran once.
  EXPECT_EQ(State(IDM_GRID) & MF_CHECKED, 0);
}

// The system menu's commands come as WM_SYSCOMMAND and follow its states;
// minimised, the window's own menu sends nothing, but a command of no item
// still goes.
TEST_F(SampleMenus, AcceleratorsOfAMinimisedWindow) {
  auto sysCommands = [&] {
    std::vector<UINT> s;
    d->WithBaton([&] {
      for (UINT m : sample::Seen().messages)
        if (m == WM_SYSCOMMAND) s.push_back(m);
    });
    return s.size();
  };
  d->Key(VK_F11);
  bool iconic = false;
  d->WithBaton([&] { iconic = IsIconic(main); });
  EXPECT_TRUE(iconic);
  EXPECT_EQ(sysCommands(), 1u);
  EXPECT_TRUE(Commands().empty());
  d->Key(VK_F11);  // Minimize is grayed now
  EXPECT_EQ(sysCommands(), 1u);
  d->Key('N', platform::kCtrl);
  d->Key(VK_F9);
  EXPECT_EQ(Commands(), (std::vector<WORD>{IDM_NOITEM}));
}

// A pop-up opened from the bar or the system-menu box lies with its top
// border on the line under the title (the bar's or the caption's): one
// black line between them, not two.
TEST_F(SampleMenus, APopupsTopBorderLiesOnTheLineUnderItsTitle) {
  for (WORD key : {WORD('F'), WORD(VK_SPACE)}) {
    SCOPED_TRACE(key == 'F' ? "File" : "the system menu");
    d->Key(key, platform::kAlt);
    HWND popup = d->FindWindow("#32768", nullptr);
    ASSERT_TRUE(popup);
    RECT p = d->WindowRect(popup);
    int x = p.left + 6, black = 0;
    for (int y = p.top - 3; y <= p.top + 2; ++y) black += d->ScreenPixel(x, y) == RGB(0, 0, 0);
    EXPECT_EQ(d->ScreenPixel(x, p.top), RGB(0, 0, 0));
    EXPECT_EQ(black, 1);
    d->Key(VK_ESCAPE);
    d->Key(VK_ESCAPE);
  }
}

}  // namespace
