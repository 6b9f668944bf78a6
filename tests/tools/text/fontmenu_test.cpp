// The Font menu (the faces in enumeration order, in columns, at most 60,
// refilled when WIN.INI changes) and the Size menu (labels in points at the
// printer's resolution, the heights a face can be drawn at, the height
// chosen for a face).
#include "text_fixture.h"

#include <fstream>

namespace texttest {
namespace {

int Collect(LPLOGFONT lf, LPTEXTMETRIC, int, LPSTR data) {
  reinterpret_cast<std::vector<std::string>*>(data)->push_back(lf->lfFaceName);
  return 1;
}

class MenuTest : public TextTest {
 protected:
  // The faces as the display reports them.
  std::vector<std::string> Faces() {
    std::vector<std::string> v;
    Baton([&] {
      HDC dc = GetDC(HWND());
      EnumFonts(dc, NULL, Collect, reinterpret_cast<LPSTR>(&v));
      ReleaseDC(HWND(), dc);
    });
    return v;
  }
  struct Item {
    std::string text;
    UINT state;
    WORD id;
  };
  // The items of a pop-up of the menu bar, in order.
  std::vector<Item> Popup(int pos) {
    std::vector<Item> items;
    Baton([&] {
      HMENU sub = GetSubMenu(GetMenu(parent_), pos);
      int n = GetMenuItemCount(sub);
      for (int i = 0; i < n; i++) {
        char text[64] = "";
        GetMenuString(sub, WORD(i), text, sizeof text, MF_BYPOSITION);
        items.push_back(
            {text, GetMenuState(sub, WORD(i), MF_BYPOSITION), WORD(GetMenuItemID(sub, i))});
      }
    });
    return items;
  }
  Item SizeItem(int height) {
    for (const Item& it : Popup(5))
      if (Global(sizeArray[it.id - IDM_SIZEFIRST]) == height) return it;
    ADD_FAILURE() << "no size " << height;
    return {};
  }
};

// Bitmap faces of the test's own, offered through WIN.INI: written before
// the program starts, into a directory of their own.
class TestFaces : public MenuTest {
 protected:
  void TearDown() override {
    MenuTest::TearDown();
    std::error_code ec;
    if (!fontDir_.empty()) fs::remove_all(fontDir_, ec);
  }
  std::string Offer(const std::string& family, int ascent = 12, int descent = 4) {
    if (fontDir_.empty()) {
      std::string pattern = (fs::temp_directory_path() / "limnar-fonts-XXXXXX").string();
      if (mkdtemp(pattern.data())) fontDir_ = pattern;
    }
    std::string path = fontDir_ + "/" + family + ".bdf";
    std::ofstream(path) << BitmapFace(family, ascent, descent);
    return FontsLine(family, path);
  }
  std::string fontDir_;
};

// Enough faces to pass the menu's limit, whatever the machine has.
class ManyFaces : public TestFaces {
 protected:
  void SetUp() override {
    winIniExtra_ = "[fonts]\r\n";
    for (int i = 0; i < 61; i++) {
      char family[32];
      snprintf(family, sizeof family, "Limnar Test %02d", i);
      winIniExtra_ += Offer(family);
    }
    TestFaces::SetUp();
  }
};

// A bitmap face of one 13-pixel font.
class Thirteen : public TestFaces {
 protected:
  void SetUp() override {
    winIniExtra_ = "[fonts]\r\n" + Offer("Limnar Thirteen", 10, 3);
    TestFaces::SetUp();
  }
};

TEST_F(ManyFaces, TheFontMenuListsTheFirstSixtyFacesInThreeColumns) {
  std::vector<std::string> faces = Faces();
  ASSERT_GT(faces.size(), 60u);
  EXPECT_EQ(Global(numFaces), 60);
  std::vector<Item> items = Popup(3);
  ASSERT_EQ(items.size(), 60u);
  // The second face first, the first one last: each new face went in
  // front of the first.
  for (int i = 0; i < 59; i++) {
    EXPECT_EQ(items[size_t(i)].text, faces[size_t(i) + 1]) << i;
    EXPECT_EQ(items[size_t(i)].id, IDM_FONTFIRST + i + 1);
  }
  EXPECT_EQ(items[59].text, faces[0]);
  EXPECT_EQ(items[59].id, IDM_FONTFIRST);
  EXPECT_TRUE(items[59].state & MF_CHECKED);
  // The 22nd and 42nd face start the second and third column.
  for (int i = 0; i < 60; i++)
    EXPECT_EQ((items[size_t(i)].state & MF_MENUBARBREAK) != 0, i == 20 || i == 40) << i;
  // The 61st face and later are not offered.
  for (size_t i = 60; i < faces.size(); i++) EXPECT_EQ(FaceItem(faces[i]), 0) << faces[i];
}

TEST_F(Thirteen, ABitmapFaceOfOneFontOffersItsHeightAndItsMultiples) {
  ChooseFace("Limnar Thirteen");
  // 13 marks 15 with an asterisk; 26, 39, 52 and 65 mark 26, 40, 52, 66.
  for (Item it : Popup(5)) {
    int h = Global(sizeArray[it.id - IDM_SIZEFIRST]);
    bool enabled = !(it.state & MF_GRAYED);
    bool offered = h == 15 || h == 26 || h == 40 || h == 52 || h == 66;
    EXPECT_EQ(enabled, offered) << h;
    if (offered) {
      EXPECT_EQ(it.text.back(), h == 15 ? '*' : ' ') << h << " " << it.text;
    }
  }
  // The first size (6) is below them all: the smallest is taken.
  EXPECT_EQ(Font().lfHeight, 15);
  EXPECT_TRUE(SizeItem(15).state & MF_CHECKED);
  EXPECT_EQ(Global(FontHeight), 6);
}

TEST_F(Thirteen, AFaceKeepsTheUsersHeightWhenItOffersIt) {
  std::string outline = FaceOfFamily(FF_SWISS, false);
  ASSERT_FALSE(outline.empty());
  ChooseFace(outline);
  ChooseSize(30);
  EXPECT_EQ(Font().lfHeight, 30);
  // The bitmap face has no 30: the largest height below it.
  ChooseFace("Limnar Thirteen");
  EXPECT_EQ(Font().lfHeight, 26);
  EXPECT_TRUE(SizeItem(26).state & MF_CHECKED);
  EXPECT_FALSE(SizeItem(30).state & MF_CHECKED);
  EXPECT_EQ(Global(FontHeight), 30);
  // Back to a face that has it: the user's height again.
  ChooseFace(outline);
  EXPECT_EQ(Font().lfHeight, 30);
  EXPECT_TRUE(SizeItem(30).state & MF_CHECKED);
  // A face change keeps the styles and takes the face's own character set
  // and family.
  Command(IDM_BOLD);
  ChooseFace("Limnar Thirteen");
  LOGFONT lf = Font();
  EXPECT_EQ(lf.lfWeight, 700);
  EXPECT_EQ(lf.lfWidth, 0);
  EXPECT_EQ(lf.lfQuality, DRAFT_QUALITY);
  // Typed, the text is in that face at that height.
  ClickText(10, 40);
  Type("ab");
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 40, {"ab"}, 0));
}

TEST_F(MenuTest, SizesAreLabelledInPointsAtThePrintersResolution) {
  Baton([] { nVertRes = 300; });
  std::string outline = FaceOfFamily(FF_ROMAN, false);
  ASSERT_FALSE(outline.empty());
  ChooseFace(outline);
  std::vector<Item> sizes = Popup(5);
  ASSERT_EQ(sizes.size(), 39u);
  EXPECT_EQ(sizes[0].text, "1.4 ");
  EXPECT_EQ(sizes[38].text, "20.2 ");
  // The one font an outline face reports (16 pixels) has the asterisk.
  EXPECT_EQ(sizes[5].text, "3.8*");
  for (size_t i = 0; i < sizes.size(); i++) {
    int h = Global(sizeArray[i]);
    EXPECT_FALSE(sizes[i].state & MF_GRAYED) << h;
    EXPECT_EQ((sizes[i].state & MF_MENUBARBREAK) != 0, h == 24 || h == 44 || h == 66) << h;
  }
}

TEST_F(MenuTest, AWinIniChangeRefillsTheFontMenuAndKeepsTheFont) {
  std::string outline = FaceOfFamily(FF_MODERN, false);
  ASSERT_FALSE(outline.empty());
  ChooseFace(outline);
  ChooseSize(22);
  Command(IDM_ITALIC);
  LOGFONT before = Font();
  int faces = Global(numFaces);
  ASSERT_EQ(FaceItem("Limnar Added"), 0);
  // A face is added to WIN.INI and the program told.
  std::string path = FontFile("added.bdf", BitmapFace("Limnar Added", 12, 4));
  std::ofstream(root_ / "WIN.INI") << "[windows]\r\n[fonts]\r\n" << FontsLine("Added", path);
  Baton([&] { SendMessage(parent_, WM_WININICHANGE, 0, 0); });
  d_->RunUntilIdle();
  EXPECT_NE(FaceItem("Limnar Added"), 0);
  EXPECT_EQ(Global(numFaces), std::min(faces + 1, 60));
  LOGFONT after = Font();
  EXPECT_EQ(memcmp(&before, &after, sizeof before), 0);
  // The new face can be chosen and typed in.
  ChooseFace("Limnar Added");
  ClickText(10, 40);
  Type("ab");
  EXPECT_EQ(ScreenAll(), Reference(Font(), 10, 40, {"ab"}, 0));
  // Taken out of WIN.INI again, it is gone from the menu.
  std::ofstream(root_ / "WIN.INI") << "[windows]\r\n";
  Baton([&] { SendMessage(parent_, WM_WININICHANGE, 0, 0); });
  d_->RunUntilIdle();
  EXPECT_EQ(FaceItem("Limnar Added"), 0);
  EXPECT_EQ(Global(numFaces), faces);
}

// WIN.INI edited while the program runs, with nobody to tell it: the
// system notices and the Font menu follows.
TEST_F(MenuTest, AFaceAddedToWinIniFromOutsideJoinsTheFontMenu) {
  ASSERT_EQ(FaceItem("Limnar Edited In"), 0);
  std::string path = FontFile("edited.bdf", BitmapFace("Limnar Edited In", 12, 4));
  std::ofstream(root_ / "WIN.INI") << "[windows]\r\n[fonts]\r\n" << FontsLine("Edited", path);
  d_->RunUntilIdle();
  EXPECT_NE(FaceItem("Limnar Edited In"), 0);
}

// Told of a change of WIN.INI (a printer chosen in Printer Setup tells so
// too), the menus still show the font in use: its face checked, and its
// sizes labelled at the resolution of the printer now in use.
TEST_F(MenuTest, AfterAWinIniChangeTheMenusStillShowTheFontInUse) {
  std::string outline = FaceOfFamily(FF_ROMAN, false);
  ASSERT_FALSE(outline.empty());
  ChooseFace(outline);
  ChooseSize(36);
  WORD before = FaceItem(outline);
  ASSERT_NE(before, 0);
  Baton([&] {
    nVertRes = 150;
    SendMessage(parent_, WM_WININICHANGE, 0, 0);
  });
  d_->RunUntilIdle();
  WORD now = FaceItem(outline);
  for (const Item& it : Popup(3)) EXPECT_EQ((it.state & MF_CHECKED) != 0, it.id == now) << it.text;
  EXPECT_EQ(SizeItem(6).text, "2.9 ");
  EXPECT_EQ(SizeItem(84).text, "40.3 ");
  EXPECT_EQ(SizeItem(16).text, "7.7*");
  for (int h : {6, 16, 36, 84}) EXPECT_EQ((SizeItem(h).state & MF_CHECKED) != 0, h == 36) << h;
  EXPECT_EQ(Font().lfHeight, 36);
}

// Faces whose names a menu cannot show as they stand: longer than a face
// name can be, with an ampersand, with a tab. Each face draws boxes 6 wide
// and ascent - 2 high, 7 apart.
class OddNames : public TestFaces {
 protected:
  static constexpr const char* kLong = "Limnar Face Whose Family Name Runs Past Thirty-One";
  void SetUp() override {
    winIniExtra_ = "[fonts]\r\n" + Offer(kLong, 14, 4) + Offer("Limnar Fish & Chips", 20, 4) +
                   Offer("Limnar Tab\tFace", 12, 4);
    TestFaces::SetUp();
  }
  // The face chosen from its menu item, typed in: its own height and glyphs.
  void TypedIn(const std::string& item, int ascent, int descent) {
    SCOPED_TRACE(item);
    WORD id = FaceItem(item);
    ASSERT_NE(id, 0);
    Command(id);
    EXPECT_EQ(Font().lfHeight, ascent + descent);
    Text blank(kHeight, std::string(kWidth, '.'));
    ClickText(10, 60);
    Type("ab");
    Text want = blank;
    for (int box = 0; box < 2; box++)
      for (int y = 60 - ascent + 2; y < 60; y++)
        for (int x = 10 + 7 * box; x < 16 + 7 * box; x++) want[size_t(y)][size_t(x)] = '#';
    EXPECT_EQ(ScreenAll(), want) << painting::Show(ScreenAll());
    Undo();
  }
};

TEST_F(OddNames, EveryFaceIsListedAsItReadsAndDrawsWhenChosen) {
  // A name is cut to what a face name holds, and the cut name still finds
  // the face.
  TypedIn(std::string(kLong).substr(0, LF_FACESIZE - 1), 14, 4);
  // An ampersand shows as itself, not as the mark of a mnemonic; the face
  // name keeps one.
  TypedIn("Limnar Fish & Chips", 20, 4);
  char shown[64] = "";
  WORD fish = FaceItem("Limnar Fish & Chips");
  Baton([&] { GetMenuString(GetMenu(parent_), fish, shown, sizeof shown, MF_BYCOMMAND); });
  EXPECT_STREQ(shown, "Limnar Fish && Chips");
  char face[LF_FACESIZE];
  Baton([&] { lstrcpy(face, theFont.lfFaceName); });
  EXPECT_STREQ(face, "Limnar Fish & Chips");
  // A tab would make a column of its own: the face is named with a blank.
  TypedIn("Limnar Tab Face", 12, 4);
}

// A face whose file went away (or was damaged) after it was listed: what is
// typed in it shows all the same, a box for each letter.
class GoneFace : public TestFaces {
 protected:
  void SetUp() override {
    winIniExtra_ = "[fonts]\r\n" + Offer("Limnar Gone");
    TestFaces::SetUp();
  }
};

TEST_F(GoneFace, WhatIsTypedStillShows) {
  ASSERT_NE(FaceItem("Limnar Gone"), 0);
  fs::remove(fontDir_ + "/Limnar Gone.bdf");
  ChooseFace("Limnar Gone");
  ClickText(10, 60);
  Type("a");
  int one = Ink(ScreenAll());
  EXPECT_GT(one, 0);
  Type(" b");
  EXPECT_EQ(Ink(ScreenAll()), 2 * one);  // the blank stays blank
  EXPECT_EQ(TakeMessageBox(), "");
}

}  // namespace
}  // namespace texttest
