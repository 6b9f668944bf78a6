// Page Setup on a printer of 2400 x 3150 units on a page of 203 x 266
// millimetres: the picture's own size at the first opening, the units
// through millimetres and what is shown, the margins' checks and
// messages, and the printout the margins give.
#include "print_fixture.h"

namespace printtest {
namespace {

class PageSetup : public PrintTest {
 protected:
  void SetUp() override {
    PrintTest::SetUp();
    ASSERT_TRUE(AllocImg(640, 480, 1, 1, 1));
    FirstPrint = 1;
  }
  // The dialog as a modeless window, so that the test works its fields.
  HWND Open() {
    HWND hDlg =
        CreateDialog(hInst, MAKEINTRESOURCE(IDD_PAGESETUP), limnarWnd[PARENTWND], PageSetDlg);
    EXPECT_TRUE(hDlg);
    return hDlg;
  }
  static std::string Field(HWND hDlg, int id) {
    char text[64];
    GetDlgItemText(hDlg, id, text, sizeof text);
    return text;
  }
  static void Do(HWND hDlg, int id) { SendMessage(hDlg, WM_COMMAND, WPARAM(id), 0); }
  static void Type(HWND hDlg, int id, const char* text) { SetDlgItemText(hDlg, id, text); }
  static int Units(HWND hDlg) {
    for (int id : {IDC_UNITCM, IDC_UNITINCH, IDC_UNITPELS})
      if (IsDlgButtonChecked(hDlg, id)) return id;
    return 0;
  }
  // The four margins, then Width and Height.
  static std::vector<std::string> Shown(HWND hDlg) {
    std::vector<std::string> v;
    for (int id : {IDC_LEFTMARGIN, IDC_TOPMARGIN, IDC_RIGHTMARGIN, IDC_BOTTOMMARGIN, IDC_PAGEWIDTH,
                   IDC_PAGEHEIGHT})
      v.push_back(Field(hDlg, id));
    return v;
  }
  using Fields = std::vector<std::string>;
};

TEST_F(PageSetup, TheFirstOpeningShowsThePicturesOwnSizeInInches) {
  printCopies = 5;
  printWindow = IDC_PARTIAL;
  HWND hDlg = Open();
  EXPECT_EQ(Units(hDlg), IDC_UNITINCH);
  EXPECT_EQ(Shown(hDlg), (Fields{"  0.00", "  0.00", "  5.86", "  8.88", "  2.13", "  1.60"}));
  EXPECT_NEAR(pageWidthMM, 54.13, 0.005);
  EXPECT_NEAR(pageHeightMM, 40.53, 0.005);
  EXPECT_EQ(pageLeftMM, 0);
  EXPECT_EQ(pageTopMM, 0);
  EXPECT_EQ(FirstPrint, 0);
  EXPECT_EQ(printCopies, 1);
  EXPECT_EQ(printWindow, IDC_WHOLE);
  // In pels the margins are the picture's own again: a margin left as it
  // was shown keeps its exact size, not its two-decimal inches.
  Do(hDlg, IDC_UNITPELS);
  EXPECT_EQ(Units(hDlg), IDC_UNITPELS);
  EXPECT_EQ(Shown(hDlg), (Fields{"     0", "     0", "  1760", "  2670", "   640", "   480"}));
  DestroyWindow(hDlg);

  FirstPrint = 1;
  hDlg = Open();
  Do(hDlg, IDC_UNITCM);
  EXPECT_EQ(Field(hDlg, IDC_RIGHTMARGIN), " 14.89");
  EXPECT_EQ(Field(hDlg, IDC_PAGEWIDTH), "  5.41");
  Do(hDlg, IDC_UNITCM);  // the units shown: nothing happens
  EXPECT_EQ(Field(hDlg, IDC_RIGHTMARGIN), " 14.89");
  DestroyWindow(hDlg);
}

TEST_F(PageSetup, CancellingTheFirstOpeningKeepsThePicturesGeometry) {
  printQuality = IDC_DRAFT;
  Answer("Cancel", "Page Setup");
  Answer("Cancel", "Page Setup");
  Command(IDM_PAGESETUP);
  EXPECT_EQ(FirstPrint, 0);
  EXPECT_EQ(printQuality, IDC_PROOF);
  EXPECT_NEAR(pageWidthMM, 54.13, 0.005);
  EXPECT_NEAR(pageHeightMM, 40.53, 0.005);
  Command(IDM_PAGESETUP);  // the second opening
  EXPECT_EQ(Pending(), 0u);
  const auto shown = PrintTest::Shown();
  ASSERT_EQ(shown.size(), 2u);
  for (const auto& s : shown) {
    std::map<int, std::string> text;
    for (const auto& c : s.facts.controls) text[c.id] = c.text;
    EXPECT_EQ(text[IDC_RIGHTMARGIN], "  5.86");
    EXPECT_EQ(text[IDC_BOTTOMMARGIN], "  8.88");
    EXPECT_EQ(text[IDC_PAGEWIDTH], "  2.13");
    EXPECT_EQ(text[IDC_PAGEHEIGHT], "  1.60");
  }
}

TEST_F(PageSetup, AUnitSwitchTellsWhichMarginIsNoNumberAndKeepsTheUnits) {
  struct Case {
    int field;
    const char* message;
  } cases[] = {{IDC_RIGHTMARGIN, "Left and Right Margins too wide"},
               {IDC_BOTTOMMARGIN, "Top and Bottom Margins too wide"},
               {IDC_LEFTMARGIN, "Invalid left margin"},
               {IDC_TOPMARGIN, "Invalid top margin"}};
  for (const Case& c : cases) {
    HWND hDlg = Open();
    Type(hDlg, c.field, "abc");
    Answer("OK", c.message);
    Do(hDlg, IDC_UNITCM);
    EXPECT_EQ(Pending(), 0u) << c.message;
    EXPECT_EQ(Units(hDlg), IDC_UNITINCH);
    EXPECT_EQ(Field(hDlg, c.field), "abc");
    DestroyWindow(hDlg);
  }
}

TEST_F(PageSetup, OkWithAMarginThatIsNoNumberSaysSoAndTheDialogStays) {
  // Inches shown: the switch to pels fails first.
  HWND hDlg = Open();
  const double width = pageWidthMM;
  Type(hDlg, IDC_RIGHTMARGIN, "abc");
  Answer("OK", "Left and Right Margins too wide");
  Answer("OK", "Invalid number");
  Do(hDlg, IDOK);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(IsWindowVisible(hDlg) || IsWindow(hDlg));
  EXPECT_EQ(pageWidthMM, width) << "nothing changes";
  // Pels shown: only the number check speaks.
  Type(hDlg, IDC_RIGHTMARGIN, "5.00");
  Do(hDlg, IDC_UNITPELS);
  Type(hDlg, IDC_RIGHTMARGIN, "abc");
  dlg::ClearTranscript();
  Answer("OK", "Invalid number");
  Do(hDlg, IDOK);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Invalid number"}));
  DestroyWindow(hDlg);
}

TEST_F(PageSetup, AMarginBelowZeroPassesTheNumberCheckButNotOk) {
  struct Case {
    int field;
    const char* message;
  } cases[] = {{IDC_LEFTMARGIN, "Invalid left margin"},
               {IDC_TOPMARGIN, "Invalid top margin"},
               {IDC_RIGHTMARGIN, "Invalid right margin"},
               {IDC_BOTTOMMARGIN, "Invalid bottom margin"}};
  for (const Case& c : cases) {
    HWND hDlg = Open();
    Do(hDlg, IDC_UNITPELS);
    const double width = pageWidthMM, height = pageHeightMM;
    Type(hDlg, c.field, "-1");
    dlg::ClearTranscript();
    Answer("OK", c.message);
    Do(hDlg, IDOK);
    EXPECT_EQ(Pending(), 0u) << c.message;
    const auto shown = PrintTest::Shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].facts.icon, "exclamation");
    EXPECT_EQ(pageWidthMM, width);
    EXPECT_EQ(pageHeightMM, height);
    DestroyWindow(hDlg);
  }
}

TEST_F(PageSetup, InPelsMarginsMayFillTheWholePageButNotOneUnitMore) {
  HWND hDlg = Open();
  Do(hDlg, IDC_UNITPELS);
  Type(hDlg, IDC_LEFTMARGIN, "0");
  Type(hDlg, IDC_RIGHTMARGIN, "2401");
  Answer("OK");  // dialog 14
  Do(hDlg, IDOK);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_NEAR(pageWidthMM, 54.13, 0.005) << "the dialog stays; nothing changes";

  Type(hDlg, IDC_RIGHTMARGIN, "2400");
  Do(hDlg, IDOK);
  EXPECT_FALSE(IsWindowVisible(hDlg)) << "accepted";
  EXPECT_EQ(pageWidthMM, 0);
  EXPECT_EQ(pageUnits, IDC_UNITPELS);
  DestroyWindow(hDlg);
  // A printout of no width prints nothing.
  PrintCommand();
  EXPECT_TRUE(Log().escapes.empty());
}

TEST_F(PageSetup, WidthAndHeightFollowTheMarginsAsTheyAreTyped) {
  HWND hDlg = Open();
  Type(hDlg, IDC_LEFTMARGIN, "1.00");
  EXPECT_EQ(Field(hDlg, IDC_PAGEWIDTH), "  1.13");
  Type(hDlg, IDC_LEFTMARGIN, "x");
  EXPECT_EQ(Field(hDlg, IDC_PAGEWIDTH), "  1.13") << "no number: as it was";
  Type(hDlg, IDC_BOTTOMMARGIN, "9.88");
  EXPECT_EQ(Field(hDlg, IDC_PAGEHEIGHT), "  0.59");
  // Default: one picture pixel per printer unit at the top left again.
  Type(hDlg, IDC_LEFTMARGIN, "0.00");
  Do(hDlg, IDC_DEFAULT);
  EXPECT_EQ(Units(hDlg), IDC_UNITINCH);
  EXPECT_EQ(Shown(hDlg), (Fields{"  0.00", "  0.00", "  5.86", "  8.88", "  2.13", "  1.60"}));
  DestroyWindow(hDlg);
}

// What is shown has two decimals; a margin left as it was shown keeps its
// exact size, so that looking at the dialog and pressing OK changes
// nothing, whichever units it was shown in.
TEST_F(PageSetup, OkWithTheMarginsAsShownKeepsTheirExactSize) {
  for (int units : {IDC_UNITINCH, IDC_UNITCM, IDC_UNITPELS}) {
    SCOPED_TRACE(units);
    FirstPrint = 1;
    HWND hDlg = Open();
    Do(hDlg, units);
    Do(hDlg, IDOK);
    EXPECT_FALSE(IsWindowVisible(hDlg));
    DestroyWindow(hDlg);
    RECT page;
    PageRect(&page);
    EXPECT_EQ(page, (RECT{0, 0, 640, 480}));
    // Opened again and OK again, switching the units to and fro on the way.
    hDlg = Open();
    Do(hDlg, units == IDC_UNITCM ? IDC_UNITINCH : IDC_UNITCM);
    Do(hDlg, units);
    Do(hDlg, IDOK);
    DestroyWindow(hDlg);
    PageRect(&page);
    EXPECT_EQ(page, (RECT{0, 0, 640, 480}));
  }
  // A margin typed is taken as typed.
  HWND hDlg = Open();
  Do(hDlg, IDC_UNITINCH);
  Type(hDlg, IDC_LEFTMARGIN, "1.00");
  Do(hDlg, IDOK);
  DestroyWindow(hDlg);
  EXPECT_NEAR(pageLeftMM, 25.4, 1e-9);
}

TEST_F(PageSetup, TheMarginsPlaceThePrintoutOnThePage) {
  HWND hDlg = Open();
  Type(hDlg, IDC_LEFTMARGIN, "1.00");
  Type(hDlg, IDC_TOPMARGIN, "0.50");
  Do(hDlg, IDOK);
  EXPECT_FALSE(IsWindowVisible(hDlg));
  DestroyWindow(hDlg);
  EXPECT_NEAR(pageLeftMM, 25.4, 1e-9);
  EXPECT_NEAR(pageTopMM, 12.7, 1e-9);
  RECT page;
  PageRect(&page);
  EXPECT_EQ(page, (RECT{300, 150, 640, 480}));
  BlackPicture();
  PrintCommand();
  ASSERT_EQ(Log().pages.size(), 1u);
  EXPECT_EQ(WrongPixels(*Log().pages[0], RECT{290, 140, 650, 490},
                        [&](int x, int y) {
                          return x >= page.left && x < page.right && y >= page.top &&
                                 y < page.bottom;
                        }),
            0);
  // Another printer: the printout keeps its place in printer units.
  Spec().width = 1200;
  Spec().height = 1575;
  PrinterChanged();
  RECT after;
  PageRect(&after);
  EXPECT_EQ(after, page);
  // The next opening shows the margins in the units of the last OK.
  hDlg = Open();
  EXPECT_EQ(Units(hDlg), IDC_UNITINCH);
  EXPECT_EQ(Field(hDlg, IDC_LEFTMARGIN), "  2.00");
  DestroyWindow(hDlg);
}

}  // namespace
}  // namespace printtest
