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
        items.push_back({text, GetMenuState(sub, WORD(i), MF_BYPOSITION),
                         WORD(GetMenuItemID(sub, i))});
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

}  // namespace
}  // namespace texttest
