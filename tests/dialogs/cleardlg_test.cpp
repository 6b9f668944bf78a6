// The new-picture dialog: the size in three units, its limits, and the
// picture it makes.
#include "../files/picture_fixture.h"

namespace filestest {
namespace {

class NewDialog : public PictureTest {
 protected:
  using PictureTest::Command;
  void SetUp() override {
    PictureTest::SetUp();
    // A printer of 2550 x 3300 units on a page of 216 x 279 millimetres.
    hResPrt = 2550;
    hSizePrt = 216;
    vResPrt = 3300;
    vSizePrt = 279;
  }
  HWND OpenModeless() {
    HWND hDlg =
        CreateDialog(hInst, MAKEINTRESOURCE(IDD_NEWPICTURE), limnarWnd[PARENTWND], ClearDlg);
    EXPECT_TRUE(hDlg);
    return hDlg;
  }
  std::string Field(HWND hDlg, int id) {
    char text[64];
    GetDlgItemText(hDlg, id, text, sizeof text);
    return text;
  }
  void Command(HWND hDlg, int id) { SendMessage(hDlg, WM_COMMAND, WPARAM(id), 0); }
  // The texts of a field of the dialog as it was shown.
  std::string ShownField(size_t i, int id) {
    const auto shown = Shown();  // the range must not be part of a temporary
    for (const auto& c : shown[i].facts.controls)
      if (c.id == id) return c.text;
    return "?";
  }
};

TEST_F(NewDialog, UnitsConvertThroughMillimetres) {
  HWND hDlg = OpenModeless();
  ASSERT_EQ(IsDlgButtonChecked(hDlg, UNIT_INCH), 1u) << "the first opening is in inches";
  SetDlgItemText(hDlg, IDC_NEWWIDTH, "2.00");
  SetDlgItemText(hDlg, IDC_NEWHEIGHT, "1.00");
  Command(hDlg, UNIT_PELS);
  EXPECT_EQ(Field(hDlg, IDC_NEWWIDTH), "   600") << "2.00 in at 2550 / 216";
  EXPECT_EQ(Field(hDlg, IDC_NEWHEIGHT), "   300");
  EXPECT_EQ(IsDlgButtonChecked(hDlg, UNIT_PELS), 1u);
  Command(hDlg, UNIT_CM);
  EXPECT_EQ(Field(hDlg, IDC_NEWWIDTH), "  5.08");
  Command(hDlg, UNIT_INCH);
  EXPECT_EQ(Field(hDlg, IDC_NEWWIDTH), "  2.00");
  Command(hDlg, UNIT_INCH);  // the unit shown: nothing happens
  EXPECT_EQ(Field(hDlg, IDC_NEWWIDTH), "  2.00");

  // No number: the fields and the unit stay.
  SetDlgItemText(hDlg, IDC_NEWWIDTH, "2.0.0");
  Answer("OK", "Left and Right Margins too wide");
  Command(hDlg, UNIT_CM);
  EXPECT_EQ(IsDlgButtonChecked(hDlg, UNIT_INCH), 1u);
  SetDlgItemText(hDlg, IDC_NEWWIDTH, "3");
  SetDlgItemText(hDlg, IDC_NEWHEIGHT, "");
  Answer("OK", "Top and Bottom Margins too wide");
  Command(hDlg, UNIT_CM);
  EXPECT_EQ(Field(hDlg, IDC_NEWWIDTH), "3");
  EXPECT_EQ(Pending(), 0u);

  // Default: the full-screen client size, in the unit shown.
  SetDlgItemText(hDlg, IDC_NEWHEIGHT, "1");
  Command(hDlg, UNIT_PELS);
  Command(hDlg, IDC_DEFAULT);
  EXPECT_EQ(atoi(Field(hDlg, IDC_NEWWIDTH).c_str()), GetSystemMetrics(SM_CXFULLSCREEN));
  DestroyWindow(hDlg);
}

// More pels than an int holds are shown as they are (the limits refuse them
// at OK), not as what an overflowing conversion makes of them.
TEST_F(NewDialog, AHugeSizeInInchesShowsItsPelsUncut) {
  HWND hDlg = OpenModeless();
  SetDlgItemText(hDlg, IDC_NEWWIDTH, "99999999");
  Command(hDlg, UNIT_PELS);
  EXPECT_NEAR(strtod(Field(hDlg, IDC_NEWWIDTH).c_str(), NULL), 99999999 * 25.4 * 2550 / 216, 1.0);
  DestroyWindow(hDlg);
}

TEST_F(NewDialog, SizesBelow16GrowTo16AndSizesAbove32767AreRefused) {
  struct Case {
    const char* width;
    const char* height;
    int result;  // 1 made, 0 refused
    int w, h;
  };
  const Case cases[] = {{"5", "17", 1, 16, 17},
                        {"0", "100", 1, 16, 100},
                        {"40000", "10", 0, 0, 0},
                        {"12x", "10", 0, 0, 0}};
  for (const auto& c : cases) {
    AllocImg(30, 30, 1, 1, 1);
    Answer("104");  // pels
    Answer("", "", {{"100", c.width}, {"101", c.height}});
    if (!c.result) {
      Answer("OK", "Invalid entry");
      Answer("Cancel");
    }
    Command(IDM_NEW);
    EXPECT_EQ(Pending(), 0u) << c.width;
    if (c.result) {
      EXPECT_EQ(imageWid, c.w) << c.width;
      EXPECT_EQ(imageHgt, c.h) << c.width;
      EXPECT_EQ(imageFlag, 0);
    } else {
      EXPECT_EQ(imageWid, 30) << c.width;
    }
  }
}

TEST_F(NewDialog, OpensWithTheScreenSizeFirstAndThenThePicturesInTheUnitUsedLast) {
  Answer("");  // OK, in inches
  Command(IDM_NEW);
  std::string first = ShownField(0, IDC_NEWWIDTH);
  EXPECT_NE(first.find('.'), std::string::npos) << first;
  EXPECT_NEAR(imageWid, GetSystemMetrics(SM_CXFULLSCREEN), 1);
  // The title and the name are those of a new picture.
  EXPECT_EQ(fileName[0], 0);
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled");

  AllocImg(600, 300, 1, 1, 1);
  Answer("102");  // centimetres
  Answer("");
  Command(IDM_NEW);
  Answer("Cancel");
  Command(IDM_NEW);
  EXPECT_EQ(ShownField(2, IDC_NEWWIDTH), "  5.08") << "600 pels in centimetres";
  EXPECT_EQ(ShownField(2, IDC_NEWHEIGHT), "  2.54");
}

}  // namespace
}  // namespace filestest
