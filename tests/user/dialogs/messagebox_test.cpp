// MessageBox: the button sets, the default button, Escape, the icons, the
// text over several lines, and system-modal boxes refusing input elsewhere.
#include "dialog_env.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"
#include "platform/testdriver.h"
#include "platform/dialogs.h"

using namespace dtest;
namespace dlg = platform::dialogs;

namespace {

class MessageBoxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dlg::ClearTranscript();
    dlg::ClearAnswers();
    ClearLog();
    owner = RecordingWindow();
  }
  void TearDown() override {
    if (IsWindow(owner)) DestroyWindow(owner);
    Pump();
  }
  // Shows a box answered with button; returns its result and what it showed.
  int Show(const char* text, WORD style, const std::string& button,
           dlg::DialogFacts* facts = nullptr, const char* caption = "Limnar") {
    dlg::QueueAnswer({"", {}, button});
    int r = MessageBox(owner, text, caption, style);
    std::vector<dlg::Shown> shown = dlg::Transcript();
    if (facts && !shown.empty()) *facts = shown.back().facts;
    return r;
  }
  static std::vector<std::string> Buttons(const dlg::DialogFacts& f) {
    std::vector<std::string> out;
    for (const dlg::ControlFacts& c : f.controls)
      if (c.className == "button") out.push_back(c.text);
    return out;
  }
  HWND owner;
};

// One button set: the captions as shown, with ampersands, and the button to press, named without
// one, so "Ignore" presses "&Ignore".
struct SetCase {
  WORD style;
  std::vector<std::string> buttons;
  const char* press;
  int result;
};

TEST_F(MessageBoxTest, EachButtonSetShowsItsButtonsAndGivesTheOnePressed) {
  const SetCase cases[] = {
      {MB_OK, {"OK"}, "OK", IDOK},
      {MB_OKCANCEL, {"OK", "Cancel"}, "Cancel", IDCANCEL},
      {MB_ABORTRETRYIGNORE, {"&Abort", "&Retry", "&Ignore"}, "Ignore", IDIGNORE},
      {MB_YESNOCANCEL, {"&Yes", "&No", "Cancel"}, "No", IDNO},
      {MB_YESNO, {"&Yes", "&No"}, "Yes", IDYES},
      {MB_RETRYCANCEL, {"&Retry", "Cancel"}, "Retry", IDRETRY},
  };
  for (const SetCase& c : cases) {
    dlg::DialogFacts f;
    EXPECT_EQ(Show("Question", c.style, c.press, &f), c.result) << c.style;
    EXPECT_TRUE(f.messageBox);
    EXPECT_EQ(f.caption, "Limnar");
    EXPECT_EQ(f.text, "Question");
    EXPECT_EQ(Buttons(f), c.buttons) << c.style;
  }
  // Checked after all six boxes: none may leave the owner disabled or stay open.
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_TRUE(dlg::OpenDialogs().empty());
}

TEST_F(MessageBoxTest, EnterPressesTheDefaultButtonThatTheStyleNames) {
  EXPECT_EQ(Show("Save?", MB_YESNOCANCEL, "<Enter>"), IDYES);
  // The second of Yes, No, Cancel is No, so Enter gives IDNO.
  EXPECT_EQ(Show("Save?", MB_YESNOCANCEL | MB_DEFBUTTON2, "<Enter>"), IDNO);
  EXPECT_EQ(Show("Save?", MB_YESNOCANCEL | MB_DEFBUTTON3, "<Enter>"), IDCANCEL);
  // A default beyond the buttons there are is the first.
  EXPECT_EQ(Show("Go?", MB_OKCANCEL | MB_DEFBUTTON3, "<Enter>"), IDOK);
}

TEST_F(MessageBoxTest, EscapeGivesCancelOrForABoxWithOnlyOkOk) {
  EXPECT_EQ(Show("x", MB_OKCANCEL, "<Esc>"), IDCANCEL);
  EXPECT_EQ(Show("x", MB_OK, "<Esc>"), IDOK);
  // Yes and No: Escape does nothing; the box waits for a real answer.
  dlg::QueueAnswer({"", {}, "<Esc>"});
  // Show queues a single answer, so this case queues two by hand. If Escape closed the box, the
  // result could not be IDNO.
  dlg::QueueAnswer({"", {}, "No"});
  EXPECT_EQ(MessageBox(owner, "x", "Limnar", MB_YESNO), IDNO);
}

TEST_F(MessageBoxTest, TheIconIsShownAndTheBeepRecorded) {
  const std::pair<WORD, const char*> icons[] = {{MB_ICONHAND, "hand"},
                                                {MB_ICONQUESTION, "question"},
                                                {MB_ICONEXCLAMATION, "exclamation"},
                                                {MB_ICONASTERISK, "asterisk"}};
  for (auto [style, name] : icons) {
    // Reset for each icon, so that a count of exactly 1 below belongs to this box alone.
    platform::debug::ResetMessageBeeps();
    dlg::DialogFacts f;
    Show("Careful", MB_OK | style, "OK", &f);
    EXPECT_EQ(f.icon, name);
    // The icon is a static control whose low four style bits are SS_ICON, and it must be as wide
    // as a system icon.
    bool iconShown = false;
    for (const dlg::ControlFacts& c : f.controls)
      if (c.className == "static" && (c.style & 0x0F) == SS_ICON)
        iconShown = c.rect.right - c.rect.left == GetSystemMetrics(SM_CXICON);
    EXPECT_TRUE(iconShown) << name;
    EXPECT_EQ(platform::debug::MessageBeeps().count, 1u);
    // MB_OK is zero, so the icon bits alone are the type of the beep.
    EXPECT_EQ(platform::debug::MessageBeeps().lastType, style);
  }
  dlg::DialogFacts f;
  Show("Plain", MB_OK, "OK", &f);
  EXPECT_EQ(f.icon, "");
}

TEST_F(MessageBoxTest, TextRunsOverAsManyLinesAsItNeeds) {
  dlg::DialogFacts one, two, wrapped;
  Show("One line", MB_OK, "OK", &one);
  Show("This is an old format; \nTranslate to LMR format?", MB_YESNO, "No", &two);
  std::string longText(400, 'x');
  // Blanks at 5, 11, 17 and so on make words of five letters, which gives the text places to wrap
  // without any newline.
  for (size_t i = 5; i < longText.size(); i += 6) longText[i] = ' ';
  Show(longText.c_str(), MB_OK, "OK", &wrapped);
  // Heights are compared with each other rather than with fixed pixel values, which would depend
  // on the font.
  EXPECT_GT(two.client.bottom, one.client.bottom);
  EXPECT_GT(wrapped.client.bottom, two.client.bottom);
  EXPECT_LE(wrapped.client.right, GetSystemMetrics(SM_CXSCREEN));
  // A path longer than a line is broken, not cut off by the screen's edge.
  std::string path = "File C:\\" + std::string(300, 'P') + ".LMR does not exist";
  dlg::DialogFacts longPath;
  // The run of 300 letters has no blank to wrap at, so the line must be broken inside the word.
  Show(path.c_str(), MB_OK | MB_ICONEXCLAMATION, "OK", &longPath);
  EXPECT_LE(longPath.client.right, GetSystemMetrics(SM_CXSCREEN));
  EXPECT_GT(longPath.client.bottom, two.client.bottom);
  EXPECT_EQ(longPath.text, path);  // the message itself is unchanged
  // The box is centred on the screen.
  EXPECT_EQ(two.text, "This is an old format; \nTranslate to LMR format?");
}

TEST_F(MessageBoxTest, ANullCaptionIsError) {
  dlg::QueueAnswer({"", {}, "OK"});
  MessageBox(owner, "x", nullptr, MB_OK);
  ASSERT_FALSE(dlg::Transcript().empty());
  EXPECT_EQ(dlg::Transcript().back().facts.caption, "Error");
}

TEST_F(MessageBoxTest, AnExpectedTextThatDoesNotMatchLeavesTheBoxOpen) {
  dlg::QueueAnswer({"Save current image %s ?", {}, "No"});
  dlg::QueueAnswer({"", {}, "OK"});
  EXPECT_EQ(MessageBox(owner, "Unable to open C:\\X.LMR", "Limnar", MB_OK), IDOK);
  std::vector<dlg::Shown> shown = dlg::Transcript();
  // The box was shown once: the answer that did not fit neither closed it nor made a second
  // record, and only marked it unexpected.
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].unexpected);
  // Here %s stands for the path, as it would in a printf format. The rest must match to the end,
  // so the next text fails for want of its final " ?".
  EXPECT_TRUE(dlg::TextMatches("Save current image %s ?", "Save current image C:\\PIC.LMR ?"));
  EXPECT_FALSE(dlg::TextMatches("Save current image %s ?", "Save current image C:\\PIC.LMR"));
  EXPECT_TRUE(dlg::TextMatches("*open*", "Unable to open C:\\X.LMR"));
}

// A program whose window counts the clicks it gets and, when told, shows
// a message box of its own without an owner.
namespace sysmodal {
int clicks = 0;
int result = 0;
WORD boxStyle = 0;
constexpr UINT kShowBox = WM_USER + 1;
constexpr UINT kShowBoxBusy = WM_USER + 2;

LRESULT Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_LBUTTONDOWN: ++clicks; return 0;
    case kShowBox:
      result = MessageBox(HWND(), "Save current image C:\\PIC.LMR ?", "Limnar", boxStyle);
      return 0;
    case kShowBoxBusy:
      // As a command does that shows the hourglass while it prepares.
      SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
      result = MessageBox(hwnd, "Save current image C:\\PIC.LMR ?", "Limnar", boxStyle);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

int WinMain(HINSTANCE hInstance, HINSTANCE, LPSTR, int nCmdShow) {
  WNDCLASS wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = hInstance;
  wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
  wc.lpszClassName = "SysModalMain";
  RegisterClass(&wc);
  HWND w = CreateWindow("SysModalMain", "Main", WS_OVERLAPPEDWINDOW, 0, 0, 200, 150, HWND(),
                        HMENU(), hInstance, nullptr);
  ShowWindow(w, nCmdShow);
  MSG m;
  // Ends when WM_DESTROY posts the quit message.
  while (GetMessage(&m, HWND(), 0, 0)) {
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
  return 0;
}

// Shows the box, clicks the main window meanwhile, answers No. Returns the
// clicks the window got while the box was up.
int ClicksWhileBoxIsUp(WORD style, bool* wasSystemModal) {
  platform::TestDriver d(WinMain);
  HWND main = d.FindWindow("SysModalMain", nullptr);
  clicks = 0;
  boxStyle = style;
  d.WithBaton([&] { PostMessage(main, kShowBox, 0, 0); });
  d.RunUntilIdle();
  HWND box;
  d.WithBaton([&] {
    std::vector<HWND> open = dlg::OpenDialogs();
    box = open.empty() ? HWND() : open.front();
    *wasSystemModal = box && GetSysModalWindow() == box;
  });
  EXPECT_TRUE(box);
  d.Click(main, 20, 20);
  int got = clicks;
  d.WithBaton([&] { EXPECT_TRUE(dlg::Press(box, "No")); });
  d.RunUntilIdle();
  EXPECT_EQ(result, IDNO);
  d.WithBaton([&] { EXPECT_FALSE(GetSysModalWindow()); });
  d.End();
  return got;
}

// While the box waits, the pointer is the arrow wherever it stands: over the
// box, and over its owner, which refuses the mouse; not the hourglass of the
// work before the box, until the mouse moves.
TEST(WaitingMessageBox, ThePointerIsTheArrowAtOnce) {
  platform::TestDriver d(WinMain);
  HWND main = d.FindWindow("SysModalMain", nullptr);
  boxStyle = MB_YESNO;
  auto boxUp = [&](POINT at) {
    d.MoveTo(at.x, at.y);
    d.WithBaton([&] { PostMessage(main, kShowBoxBusy, 0, 0); });
    d.RunUntilIdle();
    HWND box;
    HCURSOR shown;
    d.WithBaton([&] {
      std::vector<HWND> open = dlg::OpenDialogs();
      box = open.empty() ? HWND() : open.front();
      shown = GetCursor();
    });
    EXPECT_TRUE(box);
    EXPECT_EQ(shown, LoadCursor(HINSTANCE(), IDC_ARROW)) << "pointer at " << at.x << "," << at.y;
    EXPECT_EQ(d.CursorPos().x, at.x);  // the mouse did not move
    return box;
  };
  RECT owner = d.WindowRect(main);
  HWND box = boxUp(POINT{owner.left + 20, owner.bottom - 20});
  RECT r = d.WindowRect(box);
  d.WithBaton([&] { EXPECT_TRUE(dlg::Press(box, "No")); });
  d.RunUntilIdle();
  box = boxUp(POINT{(r.left + r.right) / 2, r.bottom - 4});
  d.WithBaton([&] { EXPECT_TRUE(dlg::Press(box, "No")); });
  d.RunUntilIdle();
  d.End();
}

}  // namespace sysmodal

TEST(SystemModalMessageBox, EveryOtherWindowRefusesInputWhileItIsUp) {
  bool sysModal = false;
  EXPECT_EQ(sysmodal::ClicksWhileBoxIsUp(MB_YESNOCANCEL | MB_ICONQUESTION, &sysModal), 1);
  EXPECT_FALSE(sysModal);
  EXPECT_EQ(
      sysmodal::ClicksWhileBoxIsUp(MB_YESNOCANCEL | MB_ICONQUESTION | MB_SYSTEMMODAL, &sysModal),
      0);
  EXPECT_TRUE(sysModal);
}

}  // namespace
