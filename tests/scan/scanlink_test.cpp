// The parent window's side of the scanner link, talked to by a scanner of
// the test's own (a window in the test's task): the DDE sequence with its
// atoms and acknowledgements, the hand-over, PM_SCANCLEAR, the end of the
// conversation, and the Scan Image command with the program loader.
#include <chrono>
#include <thread>

#include "platform/dialogs.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

std::string AtomName(ATOM a) {
  char buf[64] = "";
  if (a) GlobalGetAtomName(a, buf, sizeof buf);
  return buf;
}

// What a scanner window was sent or posted.
struct Got {
  UINT message;
  HWND from;
  WORD low, high;
  std::string lowName, highName;  // the atoms' names as they came
};
std::vector<Got>& Log() {
  static std::vector<Got> log;
  return log;
}

LRESULT ClientWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_DDE_FIRST && message <= WM_DDE_LAST) {
    Got g{message, HWND(WORD(wParam)), LOWORD(lParam), HIWORD(lParam), "", ""};
    if (message == WM_DDE_ACK) {
      g.lowName = AtomName(g.low);
      g.highName = AtomName(g.high);
    }
    Log().push_back(g);
    return 0;
  }
  return DefWindowProc(hwnd, message, wParam, lParam);
}

// A store as a scanner builds it under our client: 100 x 25 pixels in 3
// bands of 10 rows, row y black up to column y.
struct Store {
  VHANDLE geometry = 0, table = 0;
  std::vector<VHANDLE> bands;
  HANDLE data;
};
Store BuildStore() {
  Store s;
  const WORD rec[SCAN_WORDS] = {100, 25, 3, 10, 1, 14, 1};
  s.geometry = VirtualAlloc(0, sizeof rec);
  memcpy(VirtualLock(s.geometry), rec, sizeof rec);
  VirtualDirty(s.geometry, 1);
  VirtualUnlock(s.geometry);
  VHANDLE entries[4] = {};
  for (int b = 0; b < 3; ++b) {
    VHANDLE h = VirtualAlloc(0, 14 * 10);
    BYTE* bits = (BYTE*)VirtualLock(h);
    memset(bits, 0xFF, 140);
    for (int r = 0; r < 10; ++r)
      for (int x = 0; x < b * 10 + r; ++x) bits[r * 14 + x / 8] &= BYTE(~(0x80 >> (x % 8)));
    VirtualDirty(h, 1);
    VirtualUnlock(h);
    entries[b] = h;
    s.bands.push_back(h);
  }
  s.table = VirtualAlloc(0, sizeof entries);
  memcpy(VirtualLock(s.table), entries, sizeof entries);
  VirtualDirty(s.table, 1);
  VirtualUnlock(s.table);
  s.data = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, 8);
  WORD words[4] = {0x2000, 0, WORD(s.geometry), WORD(s.table)};
  memcpy(GlobalLock(s.data), words, sizeof words);
  GlobalUnlock(s.data);
  return s;
}

class ScanLinkTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    Setting("Limnar", "scan", "yes");
    ASSERT_TRUE(Start());
    lnsPtr = LNSPath;  // as WINMAIN makes it after the start-up
    WNDCLASS wc = {};
    wc.lpfnWndProc = ClientWP;
    wc.hInstance = hInst;
    wc.lpszClassName = "TestScanner";
    ASSERT_TRUE(RegisterClass(&wc));
    scanner_ = NewClient();
    Log().clear();
  }
  HWND NewClient() {
    return CreateWindow("TestScanner", "", WS_POPUP, 0, 0, 10, 10, HWND(), HMENU(), hInst, NULL);
  }
  HWND Parent() const { return limnarWnd[PARENTWND]; }
  // WM_DDE_INITIATE as a scanner sends it; true when answered. The atoms
  // of the answer go, as the scanner's to delete.
  bool Initiate(HWND from, const char* app, const char* topic) {
    ATOM a = app ? GlobalAddAtom(app) : 0, t = topic ? GlobalAddAtom(topic) : 0;
    Log().clear();
    LRESULT r = SendMessage(Parent(), WM_DDE_INITIATE, WPARAM(WORD(from)), MAKELONG(a, t));
    EXPECT_EQ(r, 0);
    if (a) GlobalDeleteAtom(a);
    if (t) GlobalDeleteAtom(t);
    bool answered = false;
    for (const Got& g : Log())
      if (g.message == WM_DDE_ACK) {
        answered = true;
        GlobalDeleteAtom(g.low);
        GlobalDeleteAtom(g.high);
      }
    return answered;
  }
  // The acknowledgements the last step posted, once the queue is through.
  std::vector<Got> Acks() {
    Pump();
    std::vector<Got> acks;
    for (const Got& g : Log())
      if (g.message == WM_DDE_ACK) acks.push_back(g);
    Log().clear();
    return acks;
  }
  void Poke(HWND from, HANDLE data, ATOM item) {
    Log().clear();
    EXPECT_EQ(SendMessage(Parent(), WM_DDE_POKE, WPARAM(WORD(from)), MAKELONG(WORD(data), item)),
              0);
  }
  HWND scanner_;
};

TEST_F(ScanLinkTest, OnlyTheFirstThreeAndFourLettersOfTheNamesCount) {
  struct Case {
    const char *app, *topic;
    bool opens;
  } const cases[] = {
      {"lns", "scan", true},  {"lnsX", "scan", true},   {"lns", "scanparms", true},
      {"LNS", "scan", false}, {"lns", "Scan", false},   {"ln", "scan", false},
      {"lns", "sca", false},  {nullptr, "scan", false}, {"lns", nullptr, false},
      {"lnx", "scan", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.app ? c.app : "(none)") + " / " + (c.topic ? c.topic : "(none)"));
    ddeInProgress = 0;
    EXPECT_EQ(Initiate(scanner_, c.app, c.topic), c.opens);
    EXPECT_EQ(ddeInProgress, c.opens ? 1 : 0);
    if (c.opens) {
      ASSERT_EQ(Log().size(), 1u);
      EXPECT_EQ(Log()[0].from, Parent());
      EXPECT_EQ(Log()[0].lowName, "lns");
      EXPECT_EQ(Log()[0].highName, "scan");
      EXPECT_EQ(scannerWnd, scanner_);
    }
    // Every atom went with its owner.
    for (const char* name : {"lns", "scan", "scanparms", "lnsX", "ln", "sca", "lnx"})
      EXPECT_EQ(GlobalFindAtom(name), 0) << name;
  }
}

TEST_F(ScanLinkTest, AnOpenConversationAnswersNoOtherInitiate) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  HWND second = NewClient();
  EXPECT_FALSE(Initiate(second, "lns", "scan"));
  EXPECT_FALSE(Initiate(scanner_, "lns", "scan"));
  EXPECT_EQ(scannerWnd, scanner_);
}

TEST_F(ScanLinkTest, APokeIsTakenFromTheScannerWithTheItemScanparmsOnly) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  lstrcpy(fileName, "CAT.LMR");
  SetTitle(fileName);
  HWND other = NewClient();
  ATOM wrongItem = GlobalAddAtom("scanparm");
  ATOM item = GlobalAddAtom("scanparms");
  Store s = BuildStore();
  struct Refused {
    const char* why;
    HWND from;
    ATOM item;
  } const refused[] = {{"another window", other, item},
                       {"another item", scanner_, wrongItem},
                       {"no item", scanner_, 0}};
  for (const Refused& r : refused) {
    SCOPED_TRACE(r.why);
    Poke(r.from, s.data, r.item);
    EXPECT_TRUE(Acks().empty());
    EXPECT_EQ(imageWid, 50);
    EXPECT_NE(GlobalSize(s.data), 0u) << "the block is left alone";
  }
  GlobalDeleteAtom(wrongItem);

  Poke(scanner_, s.data, item);
  std::vector<Got> acks = Acks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].from, Parent());
  EXPECT_EQ(acks[0].low, DDE_ACKPOSITIVE);
  EXPECT_EQ(acks[0].high, item);
  EXPECT_EQ(GlobalFindAtom("scanparms"), 0) << "the item is deleted";
  EXPECT_EQ(GlobalSize(s.data), 0u) << "the hand-over block is freed";
  EXPECT_EQ(imageWid, 100);
  EXPECT_EQ(imageHgt, 25);
  EXPECT_EQ(hImageBitmap, s.table);
  for (int y : {0, 9, 10, 24}) {
    EXPECT_EQ(PicturePixel(y - 1 < 0 ? 0 : y - 1, y), y ? 0 : 1) << y;
    EXPECT_EQ(PicturePixel(y, y), 1) << y;
  }
  char title[80];
  GetWindowText(Parent(), title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled");
  EXPECT_STREQ(fileName, "");
  EXPECT_EQ(imageFlag, 1);
  EXPECT_EQ(FirstPrint, 1);
  EXPECT_EQ(ddeInProgress, 1) << "one conversation hands over any number of pictures";
}

TEST_F(ScanLinkTest, APokeAsksBeforeItReplacesAChangedPicture) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  BlackPicture();
  imageFlag = 1;
  ATOM item = GlobalAddAtom("scanparms");
  Store s = BuildStore();
  platform::dialogs::QueueAnswer({"Save current image Untitled ?", {}, "Cancel"});
  Poke(scanner_, s.data, item);
  std::vector<Got> acks = Acks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].low, 0) << "declined";
  EXPECT_EQ(acks[0].high, item);
  EXPECT_EQ(imageWid, 50);
  EXPECT_EQ(PicturePixel(5, 5), 0) << "the picture stays";
  EXPECT_NE(GlobalSize(s.data), 0u) << "the block stays the scanner's";
  EXPECT_EQ(GlobalFindAtom("scanparms"), item) << "and so does the item";

  platform::dialogs::QueueAnswer({"Save current image Untitled ?", {}, "No"});
  Poke(scanner_, s.data, item);
  acks = Acks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].low, DDE_ACKPOSITIVE);
  EXPECT_EQ(imageWid, 100);
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
}

// A store of another layout is refused: the picture, its name and its
// changes stay as they were, so that Save still writes the picture's file.
TEST_F(ScanLinkTest, ARefusedStoreLeavesThePictureAndItsName) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  lstrcpy(fileName, "CAT.LMR");
  SetTitle(fileName);
  imageFlag = 0;
  ATOM item = GlobalAddAtom("scanparms");
  Store s = BuildStore();
  const WORD bad[SCAN_WORDS] = {100, 25, 3, 10, 1, 12, 1};  // rows too short for the width
  memcpy(VirtualLock(s.geometry), bad, sizeof bad);
  VirtualDirty(s.geometry, 1);
  VirtualUnlock(s.geometry);
  Poke(scanner_, s.data, item);
  EXPECT_EQ(imageWid, 50);
  char title[80];
  GetWindowText(Parent(), title, sizeof title);
  EXPECT_STREQ(title, "Limnar - CAT.LMR");
  EXPECT_STREQ(fileName, "CAT.LMR");
  EXPECT_EQ(imageFlag, 0);
}

TEST_F(ScanLinkTest, ScanClearLeavesABlankDefaultPictureAndAsksNothing) {
  AllocImg(200, 100, 1, 1, 1);
  BlackPicture();
  lstrcpy(fileName, "CAT.LMR");
  SetTitle(fileName);
  ATOM atom = GlobalAddAtom("clear please");
  // Not without a conversation, and not from another window.
  SendMessage(Parent(), PM_SCANCLEAR, WPARAM(WORD(scanner_)), MAKELONG(0, atom));
  EXPECT_TRUE(Acks().empty());
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  Log().clear();
  SendMessage(Parent(), PM_SCANCLEAR, WPARAM(WORD(NewClient())), MAKELONG(0, atom));
  EXPECT_TRUE(Acks().empty());
  EXPECT_EQ(imageWid, 200);

  SendMessage(Parent(), PM_SCANCLEAR, WPARAM(WORD(scanner_)), MAKELONG(0x1234, atom));
  std::vector<Got> acks = Acks();
  ASSERT_EQ(acks.size(), 1u);
  EXPECT_EQ(acks[0].low, DDE_ACKPOSITIVE);
  EXPECT_EQ(acks[0].high, atom);
  EXPECT_EQ(acks[0].highName, "clear please");
  EXPECT_EQ(GlobalFindAtom("clear please"), atom) << "the atom is the scanner's";
  EXPECT_EQ(imageWid, 50);
  EXPECT_EQ(imageHgt, 50);
  EXPECT_EQ(PicturePixel(5, 5), 1);
  char title[80];
  GetWindowText(Parent(), title, sizeof title);
  EXPECT_STREQ(title, "Limnar - Untitled") << "a Save must not put the blank picture in CAT.LMR";
  EXPECT_STREQ(fileName, "");
  EXPECT_EQ(imageFlag, 0);
  EXPECT_TRUE(platform::dialogs::Transcript().empty());
  GlobalDeleteAtom(atom);
}

TEST_F(ScanLinkTest, TheScannersTerminateEndsTheConversationWithoutAnAnswer) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  Log().clear();
  SendMessage(Parent(), WM_DDE_TERMINATE, WPARAM(WORD(NewClient())), 0);
  EXPECT_EQ(ddeInProgress, 1);
  SendMessage(Parent(), WM_DDE_TERMINATE, WPARAM(WORD(scanner_)), 0);
  EXPECT_EQ(ddeInProgress, 0);
  Pump();
  EXPECT_TRUE(Log().empty());
  // A new scanner may open one again.
  EXPECT_TRUE(Initiate(NewClient(), "lns", "scan"));
}

TEST_F(ScanLinkTest, ClosingLimnarTerminatesTheConversationOnce) {
  ASSERT_TRUE(Initiate(scanner_, "lns", "scan"));
  HWND parent = Parent();
  Log().clear();
  DestroyWindow(parent);
  Pump();
  int terminates = 0;
  for (const Got& g : Log())
    if (g.message == WM_DDE_TERMINATE) {
      ++terminates;
      EXPECT_EQ(g.from, parent);
    }
  EXPECT_EQ(terminates, 1);
  EXPECT_EQ(ddeInProgress, 0);
}

// --- Scan Image and the loader ------------------------------------------------------

// Waits (up to a few seconds of real time) for the atom a started program leaves.
bool AtomComes(const std::string& name) {
  for (int i = 0; i < 500; ++i) {
    if (GlobalFindAtom(name.c_str())) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// The build's directory as a DOS path (C: is the host's root).
std::string BinaryDir() {
  std::string path = std::string("C:") + LIMNAR_BINARY_DIR;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

TEST_F(ScanLinkTest, WinspawnHandsTheLoaderItsParameterBlock) {
  const std::string program = BinaryDir() + "\\TESTPROG.EXE";
  WORD h = WINSPAWN(program.c_str(), "1A2B", 3);
  EXPECT_GE(h, 32);
  // The test program tells its command line, its length and its show.
  EXPECT_TRUE(AtomComes("1A2B|4|3|0|its own string"));
  EXPECT_LT(WINSPAWN((BinaryDir() + "\\NOSUCH.EXE").c_str(), "1A2B", 1), 32);
}

TEST_F(ScanLinkTest, ScanImageStartsTheScannerWithOurIdOrSaysItCannot) {
  imageFlag = 1;
  // Missing: told, and the picture keeps its unsaved mark.
  lstrcpy(LNSPath, (BinaryDir() + "\\NOSUCH\\NOLNSCAN.EXE").c_str());
  platform::dialogs::QueueAnswer({"Could Not Find LNScan.exe", {}, "OK"});
  Command(IDM_SCAN);
  ASSERT_EQ(platform::dialogs::Transcript().size(), 1u);
  EXPECT_EQ(platform::dialogs::Transcript()[0].facts.icon, "exclamation");
  EXPECT_EQ(imageFlag, 1);

  // Started: with our instance handle as four hex digits, shown normally.
  lstrcpy(LNSPath, (BinaryDir() + "\\TESTPROG.EXE").c_str());
  Command(IDM_SCAN);
  char id[8];
  snprintf(id, sizeof id, "%4.4X", unsigned(WORD(hInst)));
  EXPECT_TRUE(AtomComes(std::string(id) + "|4|1|0|its own string"));
  EXPECT_EQ(imageFlag, 1) << "the save question comes when a scan replaces the picture";
  EXPECT_EQ(platform::dialogs::Transcript().size(), 1u);
}

TEST_F(ScanLinkTest, ScanImageDuringAConversationBringsTheScannerForward) {
  HWND scanner = CreateWindow("TestScanner", "scanner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100,
                              100, HWND(), HMENU(), hInst, NULL);
  ASSERT_TRUE(Initiate(scanner, "lns", "scan"));
  ShowWindow(scanner, SW_MINIMIZE);
  SetActiveWindow(Parent());
  lstrcpy(LNSPath, (BinaryDir() + "\\TESTPROG.EXE").c_str());
  Command(IDM_SCAN);
  EXPECT_EQ(GetActiveWindow(), scanner);
  EXPECT_FALSE(IsIconic(scanner));
  // A scanner gone without a word leaves no conversation: the next command
  // starts another.
  DestroyWindow(scanner);
  Command(IDM_SCAN);
  EXPECT_EQ(ddeInProgress, 0);
  char id[8];
  snprintf(id, sizeof id, "%4.4X", unsigned(WORD(hInst)));
  EXPECT_TRUE(AtomComes(std::string(id) + "|4|1|0|its own string"));
}

}  // namespace
}  // namespace shelltest
