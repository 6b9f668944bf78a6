// Printing the picture through a printer of the test's own: the page
// rectangle of the first print, scaling, copies by the driver or by
// printing again, cancelling, colour printers, driver failures, and the
// Print dialog's checks.
#include "print_fixture.h"

#include "platform/handles.h"

namespace printtest {
namespace {

using filestest::Bytes;

// --- The page rectangle and the pixels on it ---------------------------------------

TEST_F(PrintTest, TheFirstPrintPutsOnePicturePixelOnEachPrinterUnitAtTheTopLeft) {
  MakePicture(640, 480, 7);
  const auto rows = PictureRows();
  PrintCommand();
  ASSERT_EQ(Log().pages.size(), 1u);
  EXPECT_EQ(Log().docName, "Untitled");
  RECT page;
  PageRect(&page);
  EXPECT_EQ(page, (RECT{0, 0, 640, 480}));
  EXPECT_NEAR(pageWidthMM, 54.13, 0.005);
  EXPECT_NEAR(pageHeightMM, 40.53, 0.005);
  const auto& printed = *Log().pages[0];
  EXPECT_EQ(WrongPixels(printed, RECT{0, 0, 700, 520},
                        [&](int x, int y) { return x < 640 && y < 480 && Black(rows, x, y); }),
            0);
  // Bands: the driver's, each asked for by the program, and an empty one
  // that ends the page.
  EXPECT_EQ(Log().Count("NEXTBAND"), (3150 + 499) / 500 + 1);
  EXPECT_EQ(Log().Count("ENDDOC"), 1);
  EXPECT_EQ(Log().Count("ABORTDOC"), 0);
  EXPECT_EQ(PictureRows(), rows) << "printing only reads the picture";
}

TEST_F(PrintTest, APrintJobLeavesNothingBehind) {
  MakePicture(200, 150, 4);
  using platform::Kind;
  const Kind kinds[] = {Kind::DC, Kind::Bitmap, Kind::Brush, Kind::Window, Kind::GlobalMemory};
  // A first print lets the system make what it keeps for every dialog.
  PrintCommand();
  std::vector<size_t> before;
  for (Kind k : kinds) before.push_back(platform::LiveCount(k));
  for (int colour : {0, 1}) {
    Spec().bits = colour ? 8 : 1;
    Spec().colors = colour ? 256 : 2;
    PrintCommand("2");
    for (size_t i = 0; i < std::size(kinds); i++)
      EXPECT_EQ(platform::LiveCount(kinds[i]), before[i]) << "kind " << int(kinds[i]);
  }
  EXPECT_EQ(Log().pages.size(), 5u);
}

TEST_F(PrintTest, APartOfThePictureIsStretchedIntoThePageRectangle) {
  MakePicture(100, 80, 3);
  const auto rows = PictureRows();
  RECT src = {10, 20, 42, 52}, dst = {100, 200, 164, 264};  // twice the size
  PrintImg(&src, &dst, 0, 1);
  ASSERT_EQ(Log().pages.size(), 1u);
  EXPECT_EQ(WrongPixels(*Log().pages[0], RECT{90, 190, 180, 280},
                        [&](int x, int y) {
                          if (x < dst.left || x >= dst.right || y < dst.top || y >= dst.bottom)
                            return false;
                          return Black(rows, src.left + (x - dst.left) / 2,
                                       src.top + (y - dst.top) / 2);
                        }),
            0);
}

TEST_F(PrintTest, APictureOfNarrowBandsShrunkByMoreThanABandIsPrintedWhole) {
  // 1000 bytes a row: 16 rows a band; shrunk ten times, a band gives 1.6
  // page rows. The last tenth of the picture is black.
  ASSERT_TRUE(AllocImg(8000, 400, 1, 1, 1));
  ASSERT_EQ(bandHgt, 16);
  HDC screen = GetDC(HWND());
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateBitmap(8000, 40, 1, 1, NULL);
  HBITMAP old = SelectObject(mem, bm);
  PatBlt(mem, 0, 0, 8000, 40, BLACKNESS);
  ASSERT_TRUE(PageOut(0, 360, 8000, 40, mem, 0, 0));
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(HWND(), screen);
  RECT src = {0, 0, 8000, 400}, dst = {0, 0, 800, 40};
  PrintImg(&src, &dst, 0, 1);
  ASSERT_EQ(Log().pages.size(), 1u);
  EXPECT_EQ(WrongPixels(*Log().pages[0], RECT{0, 0, 800, 41},
                        [](int, int y) { return y >= 36 && y < 40; }),
            0);
}

TEST_F(PrintTest, AScalingFactorOfOneHalvesTheUnitsAndDoublesEveryPixel) {
  Spec().scaling = POINT{1, 1};
  PrinterChanged();
  EXPECT_EQ(hResPrt, 1200);
  EXPECT_EQ(vResPrt, 1575);
  BlackPicture();
  RECT src = {0, 0, 50, 50}, dst = {10, 20, 60, 70};
  PrintImg(&src, &dst, 0, 1);
  ASSERT_EQ(Log().pages.size(), 1u);
  EXPECT_EQ(WrongPixels(*Log().pages[0], RECT{0, 0, 140, 160},
                        [](int x, int y) { return x >= 20 && x < 120 && y >= 40 && y < 140; }),
            0);
}

TEST_F(PrintTest, ThePageRectangleMayReachTheRightEdgeButNotPassIt) {
  MakePicture(64, 64, 1);
  PrintCommand();  // the first print sets the geometry; FirstPrint stays
  FirstPrint = 0;
  Log() = FakeLog();
  pageLeftMM = 0;
  pageWidthMM = hSizePrt;  // right edge at hResPrt
  RECT page;
  PageRect(&page);
  ASSERT_EQ(page.right, hResPrt);
  PrintCommand();
  EXPECT_EQ(Log().pages.size(), 1u);

  Log() = FakeLog();
  pageWidthMM = hSizePrt + (double)hSizePrt / hResPrt;  // one unit more
  PageRect(&page);
  ASSERT_EQ(page.right, hResPrt + 1);
  Answer("OK", "Enter print options ...");
  Answer("OK");  // dialog 14
  Answer("Cancel", "Enter print options ...");
  Command(IDM_PRINT);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(Log().pages.empty());
  const auto shown = Shown();
  ASSERT_GE(shown.size(), 3u);
  bool warned = false;
  for (const auto& s : shown)
    for (const auto& c : s.facts.controls)
      warned |= c.text == "wider than the printer's piece of paper.";
  EXPECT_TRUE(warned);
}

// --- Copies -------------------------------------------------------------------------

TEST_F(PrintTest, CopiesAreMadeByTheDriverAsFarAsItGrantsThemAndThenByPrintingAgain) {
  struct Case {
    int limit;  // 0: no SETCOPYCOUNT
    int copies;
    std::vector<int> requests;
    size_t pages;
  } cases[] = {
      {0, 3, {}, 3}, {3, 3, {3}, 1}, {2, 3, {3, 1}, 2}, {5, 1, {1}, 1}, {0, 0, {}, 0},
  };
  MakePicture(32, 32, 5);
  for (const Case& c : cases) {
    SCOPED_TRACE("limit " + std::to_string(c.limit) + ", copies " + std::to_string(c.copies));
    Log() = FakeLog();
    Spec().copiesLimit = c.limit;
    PrintCommand(std::to_string(c.copies));
    EXPECT_EQ(Log().copyRequests, c.requests);
    EXPECT_EQ(Log().pages.size(), c.pages);
    EXPECT_EQ(Log().Count("STARTDOC"), c.copies > 0 ? 1 : 0) << "one document for all copies";
    EXPECT_EQ(Log().Count("NEWFRAME"), 0) << "an empty band ends a page";
    EXPECT_EQ(printCopies, c.copies) << "kept for the next print";
  }
}

TEST_F(PrintTest, ACopyCountThatIsNoNumberOrNegativeIsRefusedAndTheDialogStays) {
  for (const char* text : {"abc", "-1", "65535", "40000", ""}) {
    SCOPED_TRACE(text);
    Log() = FakeLog();
    Answer("OK", "Enter print options ...", {{"128", text}});
    Answer("OK", "Invalid copy count");
    Answer("Cancel", "Enter print options ...");
    Command(IDM_PRINT);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_TRUE(Log().escapes.empty());
  }
}

// --- Cancelling ----------------------------------------------------------------------

TEST_F(PrintTest, CancellingBeforeTheFirstBandEndsTheDocumentCleanly) {
  MakePicture(64, 64, 2);
  lstrcpy(fileName, "CAT.LMR");
  std::string shownName;
  Spec().onStartDoc = [&] {
    ASSERT_TRUE(abortWnd);
    char text[64];
    GetDlgItemText(abortWnd, IDC_PRINTNAME, text, sizeof text);
    shownName = text;
    EXPECT_FALSE(IsWindowEnabled(limnarWnd[PAINTWND]));
    EXPECT_TRUE(GetMenuState(Menu(), 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_TRUE(PressLater(abortWnd, "Cancel Print"));
  };
  PrintCommand();
  EXPECT_EQ(shownName, "CAT.LMR");
  EXPECT_EQ(Log().docName, "CAT.LMR");
  EXPECT_EQ(Log().escapes, (std::vector<std::string>{"STARTDOC", "ABORTDOC", "ENDDOC"}));
  EXPECT_TRUE(Log().pages.empty());
  EXPECT_FALSE(abortWnd);
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[PAINTWND]));
  EXPECT_FALSE(GetMenuState(Menu(), 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_TRUE(GetMenuState(Menu(), 6, MF_BYPOSITION) & MF_GRAYED) << "Pick: not the pick tool";
  EXPECT_TRUE(Texts().empty()) << "a cancelled print is no failure";
}

TEST_F(PrintTest, CancellingDuringThePageStopsAtTheNextBand) {
  MakePicture(64, 64, 2);
  Spec().onBand = [](int band) {
    if (band == 1) PressLater(abortWnd, "Cancel Print");
  };
  PrintCommand("3");
  EXPECT_TRUE(Log().pages.empty());
  EXPECT_LE(Log().Count("NEXTBAND"), 3);
  EXPECT_EQ(Log().Count("ABORTDOC"), 1);
  EXPECT_EQ(Log().escapes.back(), "ENDDOC");
}

// While the job runs, the Print dialog that started it is gone from the
// screen: its OK cannot start a second job inside the first.
TEST_F(PrintTest, ThePrintDialogIsGoneWhileItsJobRuns) {
  MakePicture(64, 64, 2);
  BOOL shown = TRUE;
  Spec().onBand = [&](int band) {
    if (band != 1) return;
    HWND printDlg = FindWindow(NULL, "Enter print options ...");
    shown = printDlg && IsWindowVisible(printDlg);
    if (printDlg) PostMessage(printDlg, WM_COMMAND, IDOK, 0);  // a click on its OK
  };
  PrintCommand();
  EXPECT_FALSE(shown);
  EXPECT_EQ(Log().Count("STARTDOC"), 1);
  EXPECT_EQ(Log().pages.size(), 1u);
  EXPECT_FALSE(abortWnd);
}

// The picture must outlive the job that reads it: a close while the
// printout runs cancels the printout first and closes after it; the end of
// the session waits for it.
TEST_F(PrintTest, ClosingWhilePrintingCancelsThePrintoutThenCloses) {
  MakePicture(64, 64, 2);
  Spec().onBand = [&](int band) {
    // The close box, or Close of the system menu.
    if (band == 1) PostMessage(limnarWnd[PARENTWND], WM_SYSCOMMAND, SC_CLOSE, 0);
  };
  PrintCommand("3");
  // Had the program closed there, the job would have gone on printing from
  // a picture that is gone.
  EXPECT_TRUE(Log().pages.empty());
  EXPECT_LE(Log().Count("NEXTBAND"), 2);
  EXPECT_EQ(Log().Count("ABORTDOC"), 1);
  EXPECT_EQ(Log().escapes.back(), "ENDDOC");
  Pump();
  EXPECT_FALSE(IsWindow(limnarWnd[PARENTWND])) << "the close is not lost";
}

TEST_F(PrintTest, TheSessionDoesNotEndWhilePrinting) {
  MakePicture(64, 64, 2);
  LRESULT answer = 1;
  Spec().onBand = [&](int band) {
    if (band == 1) answer = SendMessage(limnarWnd[PARENTWND], WM_QUERYENDSESSION, 0, 0);
  };
  PrintCommand();
  EXPECT_EQ(answer, 0);
  EXPECT_EQ(Log().pages.size(), 1u) << "the printout goes on";
  EXPECT_TRUE(IsWindow(limnarWnd[PARENTWND]));
}

TEST_F(PrintTest, TheCancelDialogNamesThePicture) {
  struct Case {
    const char* fileName;
    const char* shown;
  } cases[] = {{"", "Untitled"},
               {"CAT.LMR", "CAT.LMR"},
               {"D:\\PICS\\CAT.LMR", "D:CAT.LMR"},
               {"pics/dog.tif", "dog.tif"}};
  MakePicture(16, 16, 2);
  for (const Case& c : cases) {
    lstrcpy(fileName, c.fileName);
    std::string shown;
    Spec().onStartDoc = [&] {
      char text[64];
      GetDlgItemText(abortWnd, IDC_PRINTNAME, text, sizeof text);
      shown = text;
    };
    RECT src = {0, 0, 16, 16}, dst = src;
    PrintImg(&src, &dst, 0, 1);
    EXPECT_EQ(shown, c.shown) << c.fileName;
  }
}

// --- Colour printers -------------------------------------------------------------------

TEST_F(PrintTest, AOneBitPictureOnAColourPrinterIsPaintedInBlackAndWhite) {
  struct Case {
    int bits, planes, colors;
    bool table;
  } cases[] = {{8, 1, 256, true}, {4, 1, 2, false}, {24, 1, 0, true}, {1, 4, 16, false}};
  MakePicture(120, 90, 11);
  const auto rows = PictureRows();
  for (const Case& c : cases) {
    SCOPED_TRACE("bits " + std::to_string(c.bits) + " planes " + std::to_string(c.planes));
    Log() = FakeLog();
    Spec().bits = c.bits;
    Spec().planes = c.planes;
    Spec().colors = c.colors;
    Spec().colorTable = c.table;
    RECT src = {0, 0, 120, 90}, dst = {5, 5, 125, 95};
    PrintImg(&src, &dst, 0, 1);
    ASSERT_EQ(Log().pages.size(), 1u);
    EXPECT_EQ(Log().pages[0]->bitsPerPixel, 32);
    EXPECT_EQ(WrongPixels(*Log().pages[0], RECT{0, 0, 130, 100},
                          [&](int x, int y) {
                            return x >= 5 && x < 125 && y >= 5 && y < 95 &&
                                   Black(rows, x - 5, y - 5);
                          }),
              0);
    // A printer that takes a colour table gets the screen's.
    EXPECT_EQ(Log().colorTable.size(), c.table ? 16u : 0u);
    if (c.table) {
      EXPECT_EQ(Log().colorTable[0].Index, 0);
      EXPECT_EQ(Log().colorTable[0].rgb, RGB(0, 0, 0));
      EXPECT_EQ(Log().colorTable[15].rgb, RGB(255, 255, 255));
    }
  }
}

// --- Failures ------------------------------------------------------------------------------

TEST_F(PrintTest, ADriverFailureEndsTheDocumentAndIsToldUnlessTheDriverHasToldIt) {
  struct Case {
    bool atStart;
    int code;
    const char* message;  // null: none
    std::vector<std::string> escapes;
  } cases[] = {
      {false,
       SP_OUTOFDISK,
       "Not enough disk space to print the picture",
       {"STARTDOC", "NEXTBAND", "NEXTBAND", "ABORTDOC"}},
      {false,
       SP_OUTOFDISK & ~SP_NOTREPORTED,
       nullptr,
       {"STARTDOC", "NEXTBAND", "NEXTBAND", "ABORTDOC"}},
      {false,
       SP_OUTOFMEMORY,
       "Not enough memory to print the picture",
       {"STARTDOC", "NEXTBAND", "NEXTBAND", "ABORTDOC"}},
      {false,
       SP_ERROR,
       "The picture could not be printed",
       {"STARTDOC", "NEXTBAND", "NEXTBAND", "ABORTDOC"}},
      {true, SP_ERROR, "The picture could not be printed", {"STARTDOC"}},
      {true, SP_ERROR & ~SP_NOTREPORTED, nullptr, {"STARTDOC"}},
  };
  MakePicture(64, 64, 9);
  const auto rows = PictureRows();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Log() = FakeLog();
    dlg::ClearTranscript();
    Spec().failStartDoc = c.atStart;
    Spec().failBand = c.atStart ? 0 : 2;
    Spec().failCode = c.code;
    Answer("OK", "Enter print options ...");
    if (c.message) Answer("OK", c.message);
    Command(IDM_PRINT);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(Log().escapes, c.escapes);
    std::vector<std::string> texts = Texts();
    EXPECT_EQ(texts.size(), c.message ? 1u : 0u);
    EXPECT_TRUE(IsWindowEnabled(limnarWnd[PAINTWND]));
    EXPECT_FALSE(abortWnd);
  }
  EXPECT_EQ(PictureRows(), rows);
}

TEST_F(PrintTest, WithoutAPrinterPrintIsGrayedAndAPrintIsToldItCannotBeDone) {
  EXPECT_FALSE(Grayed(IDM_PRINT));
  lstrcpy(deviceStr, "Gone,NOSUCHDRV,LPT1:");
  SplitDeviceStr();
  PrinterChanged();
  EXPECT_TRUE(Grayed(IDM_PRINT));
  Answer("OK", "The printer cannot be reached; choose one with Printer Setup");
  RECT src = {0, 0, 10, 10};
  PrintImg(&src, &src, 0, 1);
  EXPECT_EQ(Pending(), 0u);
  // Nothing to print: nothing asked of the printer.
  lstrcpy(deviceStr, "Fake,FAKEPRT,LPT1:");
  SplitDeviceStr();
  RECT none = {5, 5, 5, 9};
  PrintImg(&src, &none, 0, 1);
  PrintImg(&none, &src, 0, 1);
  EXPECT_TRUE(Log().escapes.empty());
}

TEST_F(PrintTest, TheInformationButtonShowsThePrintersPixels) {
  // The tiny button in the corner, pressed as the user would.
  Answer("108", "Enter print options ...");
  Answer("<Enter>", "bpixel 1, planes 1, numclr 2, VertRes 3150, HorizRes 2400");
  Answer("Cancel", "Enter print options ...");
  Command(IDM_PRINT);
  EXPECT_EQ(Pending(), 0u);
  const auto shown = Shown();
  bool captioned = false;
  for (const auto& s : shown) captioned |= s.facts.messageBox && s.facts.caption == "PrinterInfo";
  EXPECT_TRUE(captioned);
}

// --- The number check ----------------------------------------------------------------------

TEST(StrNum, ANumberIsDigitsWithOnePointAndMaybeAMinusAndAWordAfterABlank) {
  struct Case {
    const char* text;
    int number;
  } cases[] = {
      {"12.5", 1}, {"-3", 1},  {"7", 1},  {"7 cm", 1}, {"  42", 1}, {"\t5", 1},   {"-.5", 1},
      {"5.", 1},   {"7cm", 0}, {"", 0},   {" ", 0},    {".", 0},    {"1.2.3", 0}, {"-", 0},
      {"--1", 0},  {"1-", 0},  {"+1", 0}, {"1e3", 0},  {"- 1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrNum(c.text), c.number) << '"' << c.text << '"';
  EXPECT_EQ(StrNum(nullptr), 0);
}

// --- Marking a partial print ------------------------------------------------------------------

TEST_F(PrintTest, ThePrintAreaIsTheRectangleDraggedWithTheLeftButton) {
  HWND w = limnarWnd[PAINTWND];
  auto send = [&](UINT m, int x, int y) { PrintDP(w, m, 0, MAKELPARAM(x, y)); };
  send(WM_LBUTTONDOWN, 30, 40);
  EXPECT_TRUE(drawing);
  send(WM_MOUSEMOVE, 50, 45);
  send(WM_MOUSEMOVE, 12, 5);
  send(WM_LBUTTONUP, 12, 5);
  EXPECT_FALSE(drawing);
  EXPECT_EQ(imageRect, (RECT{12, 5, 30, 40}));
  // The right button gives it up; a release without a press marks nothing.
  send(WM_LBUTTONDOWN, 1, 1);
  send(WM_RBUTTONDOWN, 8, 8);
  EXPECT_FALSE(drawing);
  send(WM_LBUTTONUP, 8, 8);
  EXPECT_TRUE(IsRectEmpty(&imageRect));
}

}  // namespace
}  // namespace printtest
