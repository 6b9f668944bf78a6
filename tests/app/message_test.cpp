// Messages to the user, the save question before the picture is dropped,
// and the About box. The boxes are answered in advance, as the user would.
#include "platform/task.h"
#include "shell_fixture.h"
#include "platform/dialogs.h"

namespace shelltest {
namespace {

namespace dlg = platform::dialogs;

class MessageTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(Start());
    platform::BatonGuard baton;
    dlg::ClearTranscript();
  }
  void Answer(const std::string& button, const std::string& expect = "") {
    platform::BatonGuard baton;
    dlg::QueueAnswer(dlg::Answer{expect, {}, button});
  }
  std::vector<dlg::Shown> Shown() {
    platform::BatonGuard baton;
    return dlg::Transcript();
  }
  // The texts of the boxes shown, in order.
  std::vector<std::string> Texts() {
    std::vector<std::string> texts;
    for (const auto& s : Shown()) texts.push_back(s.facts.text);
    return texts;
  }
};

TEST_F(MessageTest, TheTextIsInsertedAndTheBoxIsSystemModal) {
  Answer("Yes");
  EXPECT_EQ(SimpleMessage(IDS_SAVEQUESTION, "C:\\PIC.LMR", 0x23), IDYES);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  const auto& box = shown[0].facts;
  EXPECT_TRUE(box.messageBox);
  EXPECT_EQ(box.text, "Save current image C:\\PIC.LMR ?");
  EXPECT_EQ(box.caption, "Limnar");
  EXPECT_EQ(box.icon, "question");
  EXPECT_EQ(box.style & (MB_TYPEMASK | MB_MODEMASK), MB_YESNOCANCEL | MB_SYSTEMMODAL);
  for (const char* button : {"Yes", "No", "Cancel"})
    EXPECT_TRUE(std::any_of(box.controls.begin(), box.controls.end(),
                            [&](const dlg::ControlFacts& c) {
                              return c.text == button || c.text == std::string("&") + button;
                            }))
        << button;

  Answer("Cancel");
  EXPECT_EQ(SimpleMessage(IDS_SAVEQUESTION, "X", 0x23), IDCANCEL);
  Answer("No");
  EXPECT_EQ(SimpleMessage(IDS_SAVEQUESTION, "X", 0x23), IDNO);
}

TEST_F(MessageTest, WithoutATextTheFormatIsShownAsItStands) {
  Answer("OK");
  EXPECT_EQ(SimpleMessage(IDS_CANTOPEN, NULL, MB_ICONHAND), IDOK);
  Answer("OK");
  LimnarOkError(IDS_NODC, MB_ICONHAND);
  // A "%" in the inserted text is only text.
  Answer("OK");
  SimpleMessage(IDS_CANTOPEN, "100%s %d.LMR", MB_ICONEXCLAMATION);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Unable to open %s", "No DC's left",
                                               "Unable to open 100%s %d.LMR"}));
  EXPECT_EQ(Shown()[0].facts.icon, "hand");
  EXPECT_EQ(Shown()[2].facts.icon, "exclamation");
  for (const auto& s : Shown()) EXPECT_TRUE(s.facts.style & MB_SYSTEMMODAL);
}

TEST_F(MessageTest, AStringThatIsMissingGivesAnEmptyBox) {
  Answer("OK");
  SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
  Answer("OK");
  SimpleMessage(IDS_HELPNOTREADY + 5000, "A", MB_ICONHAND);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Not enough memory for this operation", ""}));
}

TEST_F(MessageTest, TableStrings) {
  EXPECT_STREQ(GetTableString(IDS_UNTITLED), "Untitled");
  EXPECT_EQ(GetFarString(IDS_ON), tableStringBuf);  // one buffer, overwritten
  EXPECT_STREQ(tableStringBuf, " on ");
  EXPECT_STREQ(GetTableString(IDS_HELPNOTREADY + 5000), "");
  EXPECT_STREQ(pgmName, "limnar");
  EXPECT_STREQ(pgmTitle, "Limnar");
  EXPECT_STREQ(noFile, "Untitled");
  EXPECT_STREQ(NotEnoughMem, "Not enough memory for this operation");
}

TEST_F(MessageTest, TheAboutBox) {
  Answer("OK");
  Command(IDM_ABOUT);
  auto shown = Shown();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_FALSE(shown[0].facts.messageBox);
  EXPECT_EQ(shown[0].facts.caption, "Limnar");
  EXPECT_TRUE(shown[0].ended);
  EXPECT_EQ(shown[0].result, 1);
  // Enter (the default button) ends it the same way.
  Answer("");
  Command(IDM_ABOUT);
  EXPECT_EQ(Shown().back().result, 1);
}

// --- The save question -------------------------------------------------------------------

TEST_F(MessageTest, ClosingAnUnchangedPictureAsksNothing) {
  HWND parent = limnarWnd[PARENTWND];
  SendMessage(parent, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(parent));
  EXPECT_TRUE(Shown().empty());
}

TEST_F(MessageTest, CancellingTheSaveQuestionKeepsTheWindow) {
  HWND parent = limnarWnd[PARENTWND];
  imageFlag = 1;
  Answer("Cancel", "Save current image Untitled ?");
  SendMessage(parent, WM_CLOSE, 0, 0);
  ASSERT_EQ(Shown().size(), 1u);
  EXPECT_FALSE(Shown()[0].unexpected);
  EXPECT_TRUE(IsWindow(parent));
  EXPECT_EQ(parentDestroyed, 0);

  // No closes without saving; the named picture is asked for by its name.
  lstrcpy(fileName, "CAT.LMR");
  Answer("No", "Save current image CAT.LMR ?");
  SendMessage(parent, WM_CLOSE, 0, 0);
  EXPECT_FALSE(Shown().back().unexpected);
  EXPECT_FALSE(IsWindow(parent));
}

// The view is written back before the question, so what was painted is
// part of the picture that would be saved.
TEST_F(MessageTest, ClosingWritesTheViewBackFirst) {
  HDC hdc = GetDC(limnarWnd[PAINTWND]);
  PatBlt(hdc, 0, 0, 10, 10, BLACKNESS);
  ReleaseDC(limnarWnd[PAINTWND], hdc);
  UpdFlag(1);
  imageFlag = 1;
  Answer("Cancel");
  SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
  EXPECT_EQ(updateFlag, 0);
  EXPECT_EQ(PicturePixel(3, 3), 0);
}

// An unnamed picture is saved through the file dialog; cancelling it keeps
// the window rather than lose the picture.
TEST_F(MessageTest, YesForAnUnnamedPictureAndACancelledFileDialogKeepTheWindow) {
  HWND parent = limnarWnd[PARENTWND];
  imageFlag = 1;
  Answer("Yes", "Save current image Untitled ?");
  Answer("Cancel");
  SendMessage(parent, WM_CLOSE, 0, 0);
  EXPECT_EQ(Shown().size(), 2u);
  EXPECT_TRUE(IsWindow(parent));
}

TEST_F(MessageTest, ACancelledSessionEndDoesNotEndTheLibraryClient) {
  HWND parent = limnarWnd[PARENTWND];
  imageFlag = 1;
  Answer("Cancel");
  EXPECT_EQ(SendMessage(parent, WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_EQ(bDoNotEndSession, 1);
  SendMessage(parent, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(bDoNotEndSession, 0);
  EXPECT_GE(virtualClient, 0);
  EXPECT_TRUE(IsWindow(parent));

  // Agreed: the session may end, and its end leaves the library.
  Answer("No");
  EXPECT_EQ(SendMessage(parent, WM_QUERYENDSESSION, 0, 0), 1);
  SendMessage(parent, WM_ENDSESSION, TRUE, 0);
  EXPECT_EQ(virtualClient, -1);
}

TEST_F(MessageTest, ClearAsksFirstAndCancelKeepsThePicture) {
  BlackPicture();
  imageFlag = 1;
  Answer("Cancel");
  Command(IDM_CLEAR);
  EXPECT_EQ(PicturePixel(10, 10), 0);
  EXPECT_EQ(imageFlag, 1);

  Answer("No");
  Command(IDM_CLEAR);
  EXPECT_EQ(PicturePixel(10, 10), 1);
  EXPECT_EQ(imageFlag, 0);
  EXPECT_EQ(Shown().size(), 2u);
  // Nothing changed since: no question.
  Command(IDM_CLEAR);
  EXPECT_EQ(Shown().size(), 2u);
}

}  // namespace
}  // namespace shelltest
