// Start-up: the state the program starts in, the settings it reads, and
// the file named on the command line.
#include <strings.h>
#include <sys/stat.h>

#include "platform/dospath.h"
#include "platform/task.h"
#include "shell_fixture.h"
#include "platform/dialogs.h"

namespace shelltest {
namespace {

TEST_F(ShellTest, StartsWithABlankUntitledPictureAndTheBrush) {
  ASSERT_TRUE(Start());
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled");

  EXPECT_EQ(theTool, 7);
  EXPECT_EQ(cursTool, 7);
  EXPECT_EQ(theSize, 2);
  EXPECT_EQ(theForeg, 0);
  EXPECT_EQ(theBackg, 1);
  // This compares addresses: rgbColor must point at the bwColor table itself, whose contents the
  // next check looks at.
  EXPECT_EQ(rgbColor, bwColor);
  EXPECT_EQ(memcmp(bwColor, defltBW, sizeof bwColor), 0);

  // The default picture: 50 x 50, one band of 2048 rows, all white.
  EXPECT_EQ(imageWid, 50);
  EXPECT_EQ(imageHgt, 50);
  EXPECT_EQ(imageBands, 1);
  EXPECT_EQ(bandHgt, 2048);
  EXPECT_EQ(PicturePixel(0, 0), 1);
  EXPECT_EQ(PicturePixel(49, 49), 1);
  EXPECT_EQ(imageFlag, 0);
  EXPECT_EQ(updateFlag, 0);

  // PARENTWND is the first index and NUMWNDS lies one past the last, so the parent and its
  // children are all covered.
  for (int i = PARENTWND; i < NUMWNDS; i++) EXPECT_TRUE(IsWindowVisible(limnarWnd[i])) << i;
  EXPECT_EQ(GetClipboardViewer(), limnarWnd[PARENTWND]);
}

TEST_F(ShellTest, StartMenuState) {
  ASSERT_TRUE(Start());
  for (WORD id : {IDM_TOOLS, IDM_PALETTE, IDM_NORMAL, IDM_FONTFIRST})
    EXPECT_TRUE(Checked(id)) << id;
  // The size checked is the height the first face gives for the first size.
  int sizeItem = int(std::find(sizeArray, sizeArray + 39, theFont.lfHeight) - sizeArray);
  ASSERT_LT(sizeItem, 39);
  EXPECT_GE(theFont.lfHeight, sizeArray[0]);
  EXPECT_TRUE(Checked(WORD(IDM_SIZEFIRST + sizeItem)));
  for (WORD id : {IDM_MOUSEPOS, IDM_PICKCLEAR, IDM_BOLD}) EXPECT_FALSE(Checked(id)) << id;

  // Nothing to accept, undo, cut or paste yet.
  for (WORD id : {IDM_ACCEPT, IDM_UNDO, IDM_CUT, IDM_COPY, IDM_PASTE, IDM_COPYTO})
    EXPECT_TRUE(Grayed(id)) << id;
  EXPECT_TRUE(GetMenuState(Menu(), 6, MF_BYPOSITION) & MF_GRAYED) << "Pick menu";
  for (WORD id : {IDM_CLEAR, IDM_SHOWSCREEN, IDM_EXIT, IDM_ABOUT, IDM_TOOLS, IDM_PALETTE,
                  IDM_DISPLAYALL, IDM_DISPLAYNONE, IDM_MOUSEPOS, IDM_OPEN, IDM_SAVE, IDM_SAVEAS,
                  IDM_NEW, IDM_BRUSHSHAPES, IDM_HELP, IDM_HELPINDEX, IDM_ZOOMIN, IDM_ZOOMOUT})
    EXPECT_FALSE(Grayed(id)) << id;
}

TEST_F(ShellTest, ACommandThatIsNotCarriedOutDoesNothing) {
  ASSERT_TRUE(Start());
  // Every command of the menus is carried out now: an id of none.
  ASSERT_FALSE(CommandBuilt(999));
  Command(999);
  EXPECT_EQ(GetActiveWindow(), limnarWnd[PARENTWND]);
  EXPECT_EQ(imageWid, 50);
}

TEST_F(ShellTest, TheScanItemStaysOnlyWhenTheSettingSaysYes) {
  struct Case {
    const char* value;  // null: no key
    bool kept;
  };
  for (Case c : {Case{nullptr, false}, Case{"YES", true}, Case{"Yes", true}, Case{"no", false}}) {
    // Null turns into an empty value, for which Setting drops the key. SetScanOption is called
    // without Start, so the file has to be written again for each case.
    Setting("Limnar", "scan", c.value ? c.value : "");
    WriteIni();
    SetScanOption();
    // The flag has the opposite sense to the setting: 1 takes the item away, 0 keeps it.
    EXPECT_EQ(removeScanMenuItem, c.kept ? 0 : 1) << (c.value ? c.value : "(none)");
  }
}

TEST_F(ShellTest, NoScanSettingRemovesTheScanItem) {
  ASSERT_TRUE(Start());
  // GetMenuState gives -1 for an id that the menu does not hold; the cast brings it to the width
  // of the result.
  EXPECT_EQ(GetMenuState(Menu(), IDM_SCAN, MF_BYCOMMAND), (WORD)-1);
}

TEST_F(ShellTest, ScanYesKeepsTheScanItem) {
  Setting("Limnar", "scan", "yEs");
  ASSERT_TRUE(Start());
  EXPECT_NE(GetMenuState(Menu(), IDM_SCAN, MF_BYCOMMAND), (WORD)-1);
  EXPECT_FALSE(Grayed(IDM_SCAN)) << "it is carried out";
  Command(IDM_PICKCLEAR);  // every command looks at the item again
  EXPECT_NE(GetMenuState(Menu(), IDM_SCAN, MF_BYCOMMAND), (WORD)-1);
}

TEST_F(ShellTest, DirectorySettings) {
  Setting("Limnar", "Pictures", "C:\\PICS");
  Setting("Limnar", "cutouts", "C:\\CUTS");
  Setting("Limnar", "colors", "C:\\PALS");
  ASSERT_TRUE(Start());
  EXPECT_STREQ(filePath, "C:\\PICS");
  EXPECT_STREQ(clipPath, "C:\\CUTS");
  EXPECT_STREQ(colorPath, "C:\\PALS");
}

TEST_F(ShellTest, DefaultPrinterIsSplitIntoItsParts) {
  struct Case {
    const char* device;
    const char *name, *driver, *port;
  };
  for (Case c : {Case{"PDF Printer,PDF,C:\\OUT", "PDF Printer", "PDF", "C:\\OUT"},
                 Case{"Laser;CUPS;lp0", "Laser", "CUPS", "lp0"},
                 Case{"OnlyAName", "OnlyAName", "", ""}, Case{"", "", "", ""}}) {
    // SplitDeviceStr reads deviceStr and leaves its results in globals, so it can be tested
    // without Start. Commas and semicolons both separate, and a part that is absent comes out
    // empty.
    lstrcpy(deviceStr, c.device);
    SplitDeviceStr();
    EXPECT_STREQ(deviceName, c.name) << c.device;
    EXPECT_STREQ(driverName, c.driver) << c.device;
    EXPECT_STREQ(portName, c.port) << c.device;
  }
}

TEST_F(ShellTest, WithoutAPrinterTheResolutionIsTheScreens) {
  // An empty value means that no device key is written at all.
  Setting("windows", "device", "");
  ASSERT_TRUE(Start());
  HDC hdc = GetDC(limnarWnd[PARENTWND]);
  EXPECT_EQ(nHorizRes, GetDeviceCaps(hdc, LOGPIXELSX));
  EXPECT_EQ(nVertRes, GetDeviceCaps(hdc, LOGPIXELSY));
  ReleaseDC(limnarWnd[PARENTWND], hdc);
}

// --- The command line ---------------------------------------------------------------

TEST_F(ShellTest, CommandLineNames) {
  char cwd[PATHLEN];
  ASSERT_TRUE(DosGetCwd(cwd, sizeof cwd));
  std::string longName(100, 'A');
  struct Case {
    std::string line, name, path;
  };
  for (const Case& c : {
           Case{"C:\\PICS\\CAT", "CAT.LMR", "C:\\PICS"},        // directory part; default extension
           Case{"cat.tif", "cat.tif", cwd},                     // extension kept; current directory
           Case{"\\CAT", "\\CAT.LMR", cwd},                     // a "\" in front only
           Case{"my cat", "my cat.LMR", cwd},                   // blanks belong to the name
           Case{"/home/ann/cat", "cat.LMR", "/home/ann"},       // host separators too
           Case{longName, std::string(89, 'A') + ".LMR", cwd},  // cut at 89 characters
       }) {
    fileName[0] = filePath[0] = 0;
    ASSERT_EQ(CmdLineName(c.line.c_str()), 1) << c.line;
    EXPECT_EQ(std::string(fileName), c.name) << c.line;
    EXPECT_EQ(std::string(filePath), c.path) << c.line;
    EXPECT_EQ(namePtr, fileName);
    EXPECT_EQ(pathPtr, filePath);
  }
  EXPECT_EQ(CmdLineName(""), 0);
}

TEST_F(ShellTest, ACommandLineNameIsOpenedFromItsDirectory) {
  // A decoy: if the setting won over the command line, filePath would show this directory.
  Setting("Limnar", "Pictures", "C:\\ELSEWHERE");
  std::string pics = dir_ + "/PICS";
  ASSERT_EQ(mkdir(pics.c_str(), 0755), 0);
  std::string line = pics + "/CAT";
  ASSERT_TRUE(Start(line.c_str()));

  // The command line's directory, not the setting; command 109 is waiting.
  EXPECT_EQ(std::string(filePath), pics);
  EXPECT_STREQ(fileName, "CAT.LMR");
  MSG msg;
  // PM_NOREMOVE leaves the command in the queue, where the Pump below finds it and carries out the
  // open.
  ASSERT_TRUE(PeekMessage(&msg, limnarWnd[PARENTWND], WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
  EXPECT_EQ(msg.wParam, (WPARAM)IDM_OPENCMDLINE);

  // The open changes to that directory. There is no such file: the
  // reader says so and the name is dropped.
  {
    // The answer has to be queued before Pump, because the message box opens and waits inside it.
    // The block ends the guard's life before Pump starts.
    platform::BatonGuard baton;
    platform::dialogs::QueueAnswer({"Unable to open CAT.LMR", {}, "OK"});
  }
  Pump();
  char cwd[PATHLEN];
  ASSERT_TRUE(DosGetCwd(cwd, sizeof cwd));
  // The current directory comes back in DOS form while pics is a host path, so pics is converted
  // and the two are compared without regard to case.
  auto dosPics = platform::HostToDos(pics);
  ASSERT_TRUE(dosPics.has_value());
  EXPECT_EQ(strcasecmp(cwd, dosPics->c_str()), 0) << cwd << " / " << *dosPics;
  EXPECT_STREQ(fileName, "");
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled");
  EXPECT_EQ(imageFlag, 0);
}

TEST_F(ShellTest, StartedMinimisedOpensNothing) {
  // The name is given but must be ignored: fileName stays empty and no open command is posted.
  ASSERT_TRUE(Start("C:\\PICS\\CAT", SW_SHOWMINIMIZED));
  EXPECT_TRUE(IsIconic(limnarWnd[PARENTWND]));
  EXPECT_STREQ(fileName, "");
  MSG msg;
  EXPECT_FALSE(PeekMessage(&msg, limnarWnd[PARENTWND], WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

// --- The end --------------------------------------------------------------------------

TEST_F(ShellTest, ClosingAnUnchangedPictureEndsTheProgram) {
  ASSERT_TRUE(Start());
  HWND parent = limnarWnd[PARENTWND];
  // Sent directly rather than through a helper that pumps, since Pump would take away the WM_QUIT
  // checked at the end.
  SendMessage(parent, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_EQ(parentDestroyed, 1);
  EXPECT_EQ(nextViewer, NOVIEWER);
  EXPECT_NE(GetClipboardViewer(), parent);
  // -1 stands for no client; a running program holds a number of 0 or more.
  EXPECT_EQ(virtualClient, -1);
  MSG msg;
  ASSERT_TRUE(PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(msg.wParam, 0u);
}

TEST_F(ShellTest, ExitClosesThroughTheSystemMenu) {
  ASSERT_TRUE(Start());
  HWND parent = limnarWnd[PARENTWND];
  // Command pumps, so WM_QUIT is already gone afterwards and only the window can be checked.
  Command(IDM_EXIT);
  EXPECT_FALSE(IsWindow(parent));
}

TEST_F(ShellTest, ASessionThatGoesOnKeepsTheLibraryClient) {
  ASSERT_TRUE(Start());
  HWND parent = limnarWnd[PARENTWND];
  EXPECT_EQ(SendMessage(parent, WM_QUERYENDSESSION, 0, 0), 1);
  // FALSE says that the session is not ending after all, so the client must survive. TRUE gives it
  // up although no WM_CLOSE was sent.
  SendMessage(parent, WM_ENDSESSION, FALSE, 0);
  EXPECT_GE(virtualClient, 0);
  SendMessage(parent, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(virtualClient, -1);
}

}  // namespace
}  // namespace shelltest
