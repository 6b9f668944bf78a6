// Printer Setup: the printers of [devices] that can be used, the one
// chosen for the rest of the run, a driver's own setup, and the default
// printer read again when WIN.INI changes.
#include "print_fixture.h"

#include <filesystem>

#include "platform/handles.h"
#include "platform/task.h"

namespace printtest {
namespace {

class PrinterSetup : public PrintTest {
 protected:
  void SetUp() override {
    Setting("devices", "Twin", "FAKEPRT,LPT1:,COM1:");
    Setting("devices", "Gone", "NOSUCHDRV,LPT2:");
    Setting("devices", "Plotter", "FAKEPRT,LPT3:");
    Setting("devices", "Also", "FAKEPRT;LPT4:");
    PrintTest::SetUp();
    Spec().withoutBitBlt = {"Plotter"};
  }
  // The dialog as a modeless window whose list has the focus, as the
  // dialog manager gives it when the dialog opens.
  HWND Open() {
    HWND hDlg =
        CreateDialog(hInst, MAKEINTRESOURCE(IDD_PRINTERSETUP), limnarWnd[PARENTWND], PrinterSetDlg);
    EXPECT_TRUE(hDlg);
    SetFocus(GetDlgItem(hDlg, IDC_PRINTERLIST));
    return hDlg;
  }
  static std::vector<std::string> Items(HWND hDlg) {
    std::vector<std::string> items;
    LRESULT n = SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; i++) {
      char text[256];
      SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETTEXT, WPARAM(i), LPARAM(text));
      items.push_back(text);
    }
    return items;
  }
  static std::string Chosen(HWND hDlg) {
    char text[256];
    GetDlgItemText(hDlg, IDC_PRINTERNAME, text, sizeof text);
    return text;
  }
  static bool Choose(HWND hDlg, const std::string& item, bool twice) {
    platform::BatonGuard baton;
    return dlg::Choose(hDlg, std::to_string(IDC_PRINTERLIST), item, twice);
  }
};

TEST_F(PrinterSetup, TheListHoldsThePrintersThatCanTakeBitmapsEachOnItsFirstPort) {
  HWND hDlg = Open();
  EXPECT_EQ(Items(hDlg),
            (std::vector<std::string>{"Also on LPT4:", "Fake on LPT1:", "Twin on LPT1:"}));
  EXPECT_EQ(Chosen(hDlg), "Fake on LPT1:");
  EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETCURSEL, 0, 0), 1);
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_SETUP)));
  // A click shows the entry as the one chosen.
  EXPECT_TRUE(Choose(hDlg, "Also on LPT4:", false));
  EXPECT_EQ(Chosen(hDlg), "Also on LPT4:");
  SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_STREQ(deviceName, "Fake") << "Cancel keeps the printer in use";
  DestroyWindow(hDlg);
}

TEST_F(PrinterSetup, ADoubleClickChoosesThePrinterForTheRestOfTheRun) {
  Spec().dpi = 600;
  HWND hDlg = Open();
  EXPECT_TRUE(Choose(hDlg, "Twin on LPT1:", true));
  EXPECT_FALSE(IsWindowVisible(hDlg)) << "the double click is OK";
  DestroyWindow(hDlg);
  EXPECT_STREQ(deviceName, "Twin");
  EXPECT_STREQ(driverName, "FAKEPRT");
  EXPECT_STREQ(portName, "LPT1:");
  EXPECT_EQ(bIsPrinterDefault, 0);
  EXPECT_EQ(nHorizRes, 600);
  EXPECT_EQ(nVertRes, 600);
  char device[64];
  GetProfileString("windows", "device", "", device, sizeof device);
  EXPECT_STREQ(device, "Fake,FAKEPRT,LPT1:") << "WIN.INI is not written";
  // WIN.INI changes: the printer chosen stays while it can be reached.
  SendMessage(limnarWnd[PARENTWND], WM_WININICHANGE, 0, 0);
  EXPECT_STREQ(deviceName, "Twin");
  lstrcpy(portName, "");  // no longer reachable: back to the default
  SendMessage(limnarWnd[PARENTWND], WM_WININICHANGE, 0, 0);
  EXPECT_EQ(bIsPrinterDefault, 1);
  EXPECT_STREQ(deviceName, "Fake");
}

TEST_F(PrinterSetup, WithoutADefaultPrinterNothingIsChosenUntilAnEntryIs) {
  Setting("windows", "device", "");
  WriteIni();
  SendMessage(limnarWnd[PARENTWND], WM_WININICHANGE, 0, 0);
  EXPECT_STREQ(deviceName, "");
  EXPECT_TRUE(Grayed(IDM_PRINT));
  HWND hDlg = Open();
  EXPECT_EQ(Chosen(hDlg), "No default printer");
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(hDlg, IDC_SETUP)));
  EXPECT_EQ(SendDlgItemMessage(hDlg, IDC_PRINTERLIST, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessage(hDlg, WM_COMMAND, IDOK, 0);  // changes nothing
  DestroyWindow(hDlg);
  EXPECT_STREQ(deviceName, "");
  EXPECT_EQ(bIsPrinterDefault, 1);

  hDlg = Open();
  EXPECT_TRUE(Choose(hDlg, "Fake on LPT1:", false));
  EXPECT_TRUE(IsWindowEnabled(GetDlgItem(hDlg, IDC_SETUP)));
  SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  DestroyWindow(hDlg);
  EXPECT_STREQ(deviceName, "Fake");
  EXPECT_FALSE(Grayed(IDM_PRINT)) << "Print is offered once there is a printer";
}

TEST_F(PrinterSetup, SetupOpensTheDriversOwnDialogAndTellsEveryProgram) {
  const std::string out = dir_ + "/printed";
  std::filesystem::create_directories(out);
  Setting("devices", "PDF Test", "PDF," + out);
  WriteIni();
  HWND hDlg = Open();
  ASSERT_TRUE(Choose(hDlg, "PDF Test on " + out, false));
  // The driver's dialog, captioned with the device; 600 dpi and Letter chosen.
  Answer("600 dpi", "PDF Test");
  Answer("Letter", "PDF Test");
  Answer("OK", "PDF Test");
  SendMessage(hDlg, WM_COMMAND, IDC_SETUP, 0);
  EXPECT_EQ(Pending(), 0u);
  char value[16];
  GetProfileString("PDF Test", "resolution", "", value, sizeof value);
  EXPECT_STREQ(value, "600");
  GetProfileString("PDF Test", "paper", "", value, sizeof value);
  EXPECT_STREQ(value, "Letter");
  // WM_WININICHANGE went to every top-level window, the parent among them.
  MSG msg;
  bool posted = false;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    posted |= msg.message == WM_WININICHANGE && msg.hwnd == limnarWnd[PARENTWND];
    DispatchMessage(&msg);
  }
  EXPECT_TRUE(posted);
  SendMessage(hDlg, WM_COMMAND, IDOK, 0);
  DestroyWindow(hDlg);
  EXPECT_STREQ(deviceName, "PDF Test");
  EXPECT_EQ(nHorizRes, 600);
  EXPECT_EQ(hResPrt, 5100);
  EXPECT_EQ(hSizePrt, 216);
  // The New dialog's pels are the new printer's dots too.
  HWND newDlg =
      CreateDialog(hInst, MAKEINTRESOURCE(IDD_NEWPICTURE), limnarWnd[PARENTWND], ClearDlg);
  SendMessage(newDlg, WM_COMMAND, UNIT_PELS, 0);
  SetDlgItemText(newDlg, IDC_NEWWIDTH, "5100");
  SendMessage(newDlg, WM_COMMAND, UNIT_INCH, 0);
  char width[16];
  GetDlgItemText(newDlg, IDC_NEWWIDTH, width, sizeof width);
  EXPECT_STREQ(width, "  8.50") << "the width of Letter paper";
  DestroyWindow(newDlg);

  // A driver that cannot be loaded shows nothing; the message goes all the same.
  hDlg = Open();
  dlg::ClearTranscript();
  SetDlgItemText(hDlg, IDC_PRINTERNAME, "Gone on LPT2:");
  SendMessage(hDlg, WM_COMMAND, IDC_SETUP, 0);
  EXPECT_TRUE(Shown().empty());
  posted = false;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) posted |= msg.message == WM_WININICHANGE;
  EXPECT_TRUE(posted);
  SendMessage(hDlg, WM_COMMAND, IDCANCEL, 0);
  DestroyWindow(hDlg);
}

TEST_F(PrinterSetup, TheDriverLoadedForItsSetupGoesWithTheDialogHoweverItEnds) {
  const std::string out = dir_ + "/printed";
  Setting("devices", "PDF Test", "PDF," + out);
  WriteIni();
  const size_t modules = platform::LiveCount(platform::Kind::Module);
  HWND hDlg = Open();
  ASSERT_TRUE(Choose(hDlg, "PDF Test on " + out, false));
  Answer("OK", "PDF Test");
  SendMessage(hDlg, WM_COMMAND, IDC_SETUP, 0);
  EXPECT_EQ(Pending(), 0u);
  // Neither OK nor Cancel: the program ends with the dialog open.
  DestroyWindow(hDlg);
  EXPECT_EQ(platform::LiveCount(platform::Kind::Module), modules);
}

}  // namespace
}  // namespace printtest
