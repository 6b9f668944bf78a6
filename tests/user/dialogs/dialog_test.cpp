// The dialog manager: dialogs from templates, DialogBox and its modal
// loop, the keyboard (Tab, arrows, Enter, Escape, mnemonics), the default
// button, and the dialog item functions.
#include "dialog_env.h"
#include "platform/handles.h"
#include "platform/dialogs.h"

using namespace dtest;

namespace {

// Two edits, a group of three auto radio buttons, a check box, a disabled
// push button, OK (default) and Cancel; labels with mnemonics.
Tmpl Form() {
  Tmpl f(220, 120);
  f.Add("static", "&Name:", -1, SS_LEFT, 4, 6, 30, 8)
      .Add("edit", "first", 100, WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL, 40, 4, 80, 12)
      .Add("static", "&Size:", -1, SS_LEFT, 4, 22, 30, 8)
      .Add("edit", "", 101, WS_BORDER | WS_TABSTOP, 40, 20, 80, 12)
      .Add("button", "&Red", 102, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 4, 40, 40, 12)
      .Add("button", "&Green", 103, BS_AUTORADIOBUTTON, 4, 54, 40, 12)
      .Add("button", "&Blue", 104, BS_AUTORADIOBUTTON, 4, 68, 40, 12)
      .Add("button", "&Keep", 105, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP, 60, 40, 40, 12)
      .Add("button", "&Off", 106, BS_PUSHBUTTON | WS_TABSTOP | WS_DISABLED, 60, 60, 40, 14)
      .Add("button", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 170, 10, 40, 14)
      .Add("button", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 170, 30, 40, 14);
  return f;
}

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    owner = RecordingWindow();
    form = Form();
  }
  void TearDown() override {
    if (dlg && IsWindow(dlg)) DestroyWindow(dlg);
    if (IsWindow(owner)) DestroyWindow(owner);
    Pump();
  }
  HWND Open() {
    dlg = CreateDialogIndirectParam(HINSTANCE(), form.get(), owner, RecordingDlgProc, 77);
    Pump(dlg);
    return dlg;
  }
  HWND Item(int id) { return GetDlgItem(dlg, id); }
  int FocusId() { return GetDlgCtrlID(GetFocus()); }
  // Whether the dialog procedure was told that button id was clicked.
  bool Sent(int id) {
    for (auto [i, code] : Commands())
      if (i == id && code == BN_CLICKED) return true;
    return false;
  }

  HWND owner;
  HWND dlg;
  Tmpl form;
};

TEST_F(DialogTest, TemplateUnitsBecomePixelsOfTheSystemFont) {
  Open();
  ASSERT_TRUE(dlg);
  DWORD units = GetDialogBaseUnits();
  int bx = LOWORD(units), by = HIWORD(units);
  EXPECT_GE(bx, 6);
  EXPECT_LE(bx, 9);
  EXPECT_GE(by, 13);
  EXPECT_LE(by, 18);
  RECT cr;
  GetClientRect(dlg, &cr);
  EXPECT_EQ(cr.right, 220 * bx / 4);
  EXPECT_EQ(cr.bottom, 120 * by / 8);
  // The edit at (40, 4) 80 x 12.
  RECT er;
  GetWindowRect(Item(100), &er);
  POINT tl{er.left, er.top};
  ScreenToClient(dlg, &tl);
  EXPECT_EQ(tl.x, 40 * bx / 4);
  EXPECT_EQ(tl.y, 4 * by / 8);
  EXPECT_EQ(er.right - er.left, 80 * bx / 4);
  RECT mapped{40, 4, 120, 16};
  MapDialogRect(dlg, &mapped);
  EXPECT_EQ(mapped.right - mapped.left, er.right - er.left);
  // Controls keep the template order.
  std::vector<int> ids;
  for (HWND h = GetWindow(dlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    ids.push_back(short(GetDlgCtrlID(h)));
  EXPECT_EQ(ids, (std::vector<int>{-1, 100, -1, 101, 102, 103, 104, 105, 106, IDOK, IDCANCEL}));
}

TEST_F(DialogTest, InitDialogGetsTheFirstTabStopAndTheParameterAndFocusGoesThere) {
  Open();
  ASSERT_TRUE(dlg);
  const Msg* init = nullptr;
  for (const Msg& m : Log())
    if (m.msg == WM_INITDIALOG) init = &m;
  ASSERT_TRUE(init);
  EXPECT_EQ(HWND(WORD(init->wParam)), Item(100));
  EXPECT_EQ(init->lParam, 77);
  EXPECT_EQ(GetFocus(), Item(100));
  // The edit's text is selected, ready to be typed over.
  EXPECT_EQ(SendDlgItemMessage(dlg, 100, EM_GETSEL, 0, 0), MAKELONG(0, 5));
}

TEST_F(DialogTest, TabAndShiftTabVisitTheEnabledTabStopsInOrderAndWrap) {
  Open();
  std::vector<int> forward;
  for (int i = 0; i < 7; ++i) {
    Key(VK_TAB, dlg);
    forward.push_back(FocusId());
  }
  // 106 is disabled; radio buttons other than the group's first have no tab stop.
  EXPECT_EQ(forward, (std::vector<int>{101, 102, 105, IDOK, IDCANCEL, 100, 101}));
  Key(VK_TAB, dlg, true);
  EXPECT_EQ(FocusId(), 100);
  Key(VK_TAB, dlg, true);
  EXPECT_EQ(FocusId(), IDCANCEL);
}

// Tab and Shift+Tab into a group of radio buttons land on the one that is
// checked, wherever the group's tab stop is, and leave the choice alone;
// with none checked they land on the tab stop.
TEST_F(DialogTest, TabIntoARadioGroupLandsOnTheCheckedButton) {
  Open();
  Key(VK_TAB, dlg);  // 101
  Key(VK_TAB, dlg);
  EXPECT_EQ(FocusId(), 102);
  SetFocus(Item(101));
  CheckRadioButton(dlg, 102, 104, 104);
  Key(VK_TAB, dlg);
  EXPECT_EQ(FocusId(), 104);
  Key(VK_TAB, dlg);
  EXPECT_EQ(FocusId(), 105);
  Key(VK_TAB, dlg, true);
  EXPECT_EQ(FocusId(), 104);
  // On out of the group, past its own tab stop.
  Key(VK_TAB, dlg, true);
  EXPECT_EQ(FocusId(), 101);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 1);
  EXPECT_FALSE(Sent(102));
}

TEST_F(DialogTest, ArrowsMoveInsideTheGroupAndCheckAutoRadioButtons) {
  Open();
  SetFocus(Item(102));
  Key(VK_DOWN, dlg);
  EXPECT_EQ(FocusId(), 103);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 103), 1);
  Key(VK_DOWN, dlg);
  Key(VK_DOWN, dlg);  // wraps inside the group, not into the check box
  EXPECT_EQ(FocusId(), 102);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 1);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 103), 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 0);
  Key(VK_UP, dlg);
  EXPECT_EQ(FocusId(), 104);
  // Edits keep their arrows.
  SetFocus(Item(100));
  Key(VK_DOWN, dlg);
  EXPECT_EQ(FocusId(), 100);
}

TEST_F(DialogTest, EnterPressesTheDefaultOrTheFocusedPushButtonAndEscapeCancels) {
  Open();
  ClearLog();
  Key(VK_RETURN, dlg);  // focus in an edit: the default button
  EXPECT_TRUE(Sent(IDOK));
  // EndDialog on a modeless dialog hides it.
  EXPECT_FALSE(IsWindowVisible(dlg));
  ShowWindow(dlg, SW_SHOW);
  SetFocus(Item(IDCANCEL));
  ClearLog();
  Key(VK_RETURN, dlg);
  EXPECT_TRUE(Sent(IDCANCEL));
  EXPECT_FALSE(Sent(IDOK));
  ShowWindow(dlg, SW_SHOW);
  SetFocus(Item(105));
  ClearLog();
  Key(VK_ESCAPE, dlg);
  EXPECT_TRUE(Sent(IDCANCEL));
}

TEST_F(DialogTest, TheHeavyFrameFollowsTheFocusedPushButton) {
  Open();
  auto isDefault = [&](int id) {
    return (SendDlgItemMessage(dlg, id, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0;
  };
  EXPECT_TRUE(isDefault(IDOK));
  SetFocus(Item(IDCANCEL));
  EXPECT_TRUE(isDefault(IDCANCEL));
  EXPECT_FALSE(isDefault(IDOK));
  SetFocus(Item(101));
  EXPECT_TRUE(isDefault(IDOK));
  EXPECT_FALSE(isDefault(IDCANCEL));
  EXPECT_EQ(SendMessage(dlg, DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
  SendMessage(dlg, DM_SETDEFID, IDCANCEL, 0);
  EXPECT_TRUE(isDefault(IDCANCEL));
  EXPECT_FALSE(isDefault(IDOK));
}

TEST_F(DialogTest, MnemonicsFocusTheControlAfterALabelAndClickButtons) {
  Open();
  Key('S', dlg, false, false, true);  // Alt+S: "&Size:" labels the second edit
  EXPECT_EQ(FocusId(), 101);
  Key('K', dlg, false, false, true);  // Alt+K: the check box, clicked
  EXPECT_EQ(FocusId(), 105);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 105), 1);
  // Without Alt a letter is a mnemonic while the focus is not in an edit.
  Type("b", dlg);
  EXPECT_EQ(FocusId(), 104);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 1);
  // A disabled button is not reached.
  Type("o", dlg);
  EXPECT_NE(FocusId(), 106);
  // In an edit, letters are typed.
  SetFocus(Item(101));
  Type("g", dlg);
  EXPECT_EQ(FocusId(), 101);
  char buf[16];
  GetDlgItemText(dlg, 101, buf, sizeof buf);
  EXPECT_STREQ(buf, "g");
}

TEST_F(DialogTest, CheckRadioButtonAndCheckDlgButton) {
  Open();
  CheckRadioButton(dlg, 102, 104, 103);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 102), 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 103), 1);
  CheckRadioButton(dlg, 102, 104, 104);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 103), 0);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 104), 1);
  CheckDlgButton(dlg, 105, 1);
  EXPECT_EQ(IsDlgButtonChecked(dlg, 105), 1);
  CheckDlgButton(dlg, 999, 1);  // no such control: nothing happens
  EXPECT_EQ(IsDlgButtonChecked(dlg, 999), 0);
}

struct IntCase {
  const char* text;
  BOOL isSigned;
  BOOL translated;
  WORD value;
};

TEST_F(DialogTest, GetDlgItemIntReadsNumbersAndSaysWhenItCannot) {
  Open();
  const IntCase cases[] = {
      {"123", FALSE, TRUE, 123},    {"  600", FALSE, TRUE, 600},
      {"42 ", FALSE, TRUE, 42},     {"65535", FALSE, TRUE, 65535},
      {"65536", FALSE, FALSE, 0},   {"-5", FALSE, FALSE, 0},
      {"-5", TRUE, TRUE, WORD(-5)}, {"32767", TRUE, TRUE, 32767},
      {"32768", TRUE, FALSE, 0},    {"-32768", TRUE, TRUE, WORD(-32768)},
      {"", FALSE, FALSE, 0},        {"12a", FALSE, FALSE, 0},
      {"1 2", FALSE, FALSE, 0},     {"abc", TRUE, FALSE, 0},
  };
  for (const IntCase& c : cases) {
    SetDlgItemText(dlg, 101, c.text);
    BOOL ok = 2;
    WORD v = GetDlgItemInt(dlg, 101, &ok, c.isSigned);
    EXPECT_EQ(ok, c.translated) << '"' << c.text << '"';
    EXPECT_EQ(v, c.value) << '"' << c.text << '"';
  }
  EXPECT_EQ(GetDlgItemInt(dlg, 101, nullptr, FALSE), 0);
  SetDlgItemInt(dlg, 101, WORD(-7), TRUE);
  char buf[16];
  GetDlgItemText(dlg, 101, buf, sizeof buf);
  EXPECT_STREQ(buf, "-7");
  SetDlgItemInt(dlg, 101, WORD(-7), FALSE);
  GetDlgItemText(dlg, 101, buf, sizeof buf);
  EXPECT_STREQ(buf, "65529");
}

TEST_F(DialogTest, DialogBoxRunsItsOwnLoopWithTheOwnerDisabled) {
  platform::dialogs::QueueAnswer({"Test", {{"100", "typed"}}, "Cancel"});
  struct Idle {
    static BOOL Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_COMMAND && wParam == IDCANCEL) {
        *Flag() = IsWindowEnabled(GetWindow(hDlg, GW_OWNER));
        char buf[32];
        GetDlgItemText(hDlg, 100, buf, sizeof buf);
        *Text() = buf;
      }
      return RecordingDlgProc(hDlg, msg, wParam, lParam);
    }
    static bool* Flag() {
      static bool f = true;
      return &f;
    }
    static std::string* Text() {
      static std::string t;
      return &t;
    }
  };
  int r = DialogBoxIndirect(HINSTANCE(), form.get(), owner, Idle::Proc);
  EXPECT_EQ(r, IDCANCEL);
  EXPECT_FALSE(*Idle::Flag());
  EXPECT_EQ(*Idle::Text(), "typed");
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
  // The owner heard that the dialog waited for the user.
  bool idle = false;
  for (const Msg& m : Log()) idle |= m.hwnd == owner && m.msg == WM_ENTERIDLE && m.wParam == 0;
  EXPECT_TRUE(idle);
  std::vector<platform::dialogs::Shown> shown = platform::dialogs::Transcript();
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().facts.caption, "Test");
  EXPECT_TRUE(shown.back().answered);
  EXPECT_TRUE(shown.back().ended);
  EXPECT_EQ(shown.back().result, IDCANCEL);
}

// A modal dialog that is destroyed instead of ended leaves its loop: the
// owner is enabled again and the record says the dialog ended.
TEST_F(DialogTest, AModalDialogDestroyedWithoutEndDialogEndsItsLoop) {
  platform::dialogs::ClearTranscript();
  struct Gone {
    static BOOL Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_INITDIALOG) PostMessage(hDlg, WM_USER + 1, 0, 0);
      if (msg == WM_USER + 1) {
        DestroyWindow(hDlg);
        return TRUE;
      }
      return RecordingDlgProc(hDlg, msg, wParam, lParam);
    }
  };
  DialogBoxIndirect(HINSTANCE(), form.get(), owner, Gone::Proc);
  EXPECT_TRUE(IsWindowEnabled(owner));
  std::vector<platform::dialogs::Shown> shown = platform::dialogs::Transcript();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(shown[0].ended);
}

// A modal dialog that hides itself before it ends (as one does that goes on
// working with its own window out of the way) leaves nothing active while
// its owner is disabled; when it ends the owner is active again.
TEST_F(DialogTest, TheOwnerIsActiveAgainAfterADialogThatHidItself) {
  struct Hides {
    static BOOL Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_INITDIALOG) PostMessage(hDlg, WM_USER + 1, 0, 0);
      if (msg == WM_USER + 1) {
        ShowWindow(hDlg, SW_HIDE);
        EndDialog(hDlg, IDOK);
        return TRUE;
      }
      return RecordingDlgProc(hDlg, msg, wParam, lParam);
    }
  };
  EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), form.get(), owner, Hides::Proc), IDOK);
  EXPECT_EQ(GetActiveWindow(), owner);
}

// A message box over a modal dialog, owned by the dialog's (disabled)
// owner: when it goes, the dialog is active again and has the keyboard, and
// the edit field that had it shows its whole text selected, to be typed over.
TEST_F(DialogTest, AMessageBoxOverAModalDialogGivesTheActivationBackToTheDialog) {
  platform::dialogs::QueueAnswer({"Test", {}, "Keep"});
  platform::dialogs::QueueAnswer({"Not found", {}, "OK"});
  platform::dialogs::QueueAnswer({"Test", {}, "Cancel"});
  struct Nested {
    static BOOL Proc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
      if (msg == WM_COMMAND && wParam == 105) {
        SendDlgItemMessage(hDlg, 100, EM_SETSEL, 0, MAKELPARAM(2, 2));
        MessageBox(GetWindow(hDlg, GW_OWNER), "Not found", "Limnar", MB_OK | MB_ICONEXCLAMATION);
        *Active() = GetActiveWindow() == hDlg;
        *Focused() = GetFocus() == GetDlgItem(hDlg, 100);
        *Selection() = DWORD(SendDlgItemMessage(hDlg, 100, EM_GETSEL, 0, 0));
      }
      return RecordingDlgProc(hDlg, msg, wParam, lParam);
    }
    static bool* Active() {
      static bool f = false;
      return &f;
    }
    static bool* Focused() {
      static bool f = false;
      return &f;
    }
    static DWORD* Selection() {
      static DWORD f = 0;
      return &f;
    }
  };
  EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), form.get(), owner, Nested::Proc), IDCANCEL);
  EXPECT_EQ(platform::dialogs::PendingAnswers(), 0u);
  EXPECT_TRUE(*Nested::Active());
  EXPECT_TRUE(*Nested::Focused());
  EXPECT_EQ(*Nested::Selection(), MAKELONG(0, 5));
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, DialogBoxGivesMinusOneWhenTheDialogCannotBeMade) {
  EXPECT_EQ(DialogBox(HINSTANCE(), "NOSUCHDIALOG", owner, RecordingDlgProc), -1);
  Tmpl bad = Form();
  bad.Add("nosuchclass", "", 300, 0, 0, 0, 10, 10);
  size_t windows = platform::LiveCount(platform::Kind::Window);
  EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), bad.get(), owner, RecordingDlgProc), -1);
  Pump();
  EXPECT_EQ(platform::LiveCount(platform::Kind::Window), windows);  // nothing left behind
  EXPECT_TRUE(IsWindowEnabled(owner));
}

TEST_F(DialogTest, EndDialogInsideInitDialogEndsBeforeTheDialogIsShown) {
  struct Quick {
    static BOOL Proc(HWND hDlg, UINT msg, WPARAM, LPARAM) {
      if (msg == WM_INITDIALOG) {
        EndDialog(hDlg, 42);
        return TRUE;
      }
      return FALSE;
    }
  };
  EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), form.get(), owner, Quick::Proc), 42);
}

TEST_F(DialogTest, IsDialogMessageTakesOnlyTheMessagesOfItsDialog) {
  Open();
  MSG m{owner, WM_KEYDOWN, VK_TAB, 0, 0, {0, 0}};
  EXPECT_FALSE(IsDialogMessage(dlg, &m));
  m.hwnd = Item(100);
  EXPECT_TRUE(IsDialogMessage(dlg, &m));
  EXPECT_EQ(FocusId(), 101);
  EXPECT_FALSE(IsDialogMessage(owner, &m));  // not a dialog
}

// A dialog can be neither made an icon nor enlarged: its system menu holds
// Move and Close only, as does a message box's.
TEST_F(DialogTest, TheSystemMenuOfADialogIsMoveAndClose) {
  Open();
  auto commands = [](HWND h) {
    std::vector<WORD> ids;
    HMENU m = GetSystemMenu(h, FALSE);
    for (int i = 0; i < GetMenuItemCount(m); ++i)
      if (GetMenuItemID(m, i)) ids.push_back(WORD(GetMenuItemID(m, i)));
    return ids;
  };
  EXPECT_EQ(commands(dlg), (std::vector<WORD>{SC_MOVE, SC_CLOSE}));
  // A window that can become an icon keeps Restore.
  EXPECT_EQ(commands(owner).front(), SC_RESTORE);
}

TEST_F(DialogTest, CloseFromTheSystemMenuIsCancel) {
  Open();
  ClearLog();
  SendMessage(dlg, WM_SYSCOMMAND, SC_CLOSE, 0);
  Pump(dlg);
  EXPECT_TRUE(Sent(IDCANCEL));
}

TEST_F(DialogTest, FocusComesBackToTheSameControlWhenTheDialogIsActivatedAgain) {
  Open();
  SetFocus(Item(105));
  HWND other = RecordingWindow("Other");
  SetActiveWindow(other);
  Pump();
  EXPECT_NE(GetFocus(), Item(105));
  SetActiveWindow(dlg);
  Pump(dlg);
  EXPECT_EQ(GetFocus(), Item(105));
  DestroyWindow(other);
}

}  // namespace

namespace {

// Everything a dialog or message box makes (windows, DCs, brushes, fonts,
// icons) is gone once it has ended.
TEST(DialogObjects, ADialogAndAMessageBoxLeaveNothingBehind) {
  using platform::Kind;
  HWND owner = RecordingWindow();
  Tmpl form = Form();
  Tmpl withFont = Form();
  withFont.t.style |= DS_SETFONT;
  withFont.t.pointSize = 10;
  withFont.t.faceName = "Helv";
  auto counts = [] {
    std::vector<size_t> c;
    for (Kind k : {Kind::Window, Kind::DC, Kind::Brush, Kind::Pen, Kind::Font, Kind::Bitmap,
                   Kind::Region, Kind::GlobalMemory})
      c.push_back(platform::LiveCount(k));
    return c;
  };
  // A first run may make what the system keeps for good (stock objects,
  // cached icons); the counts are taken after it.
  platform::dialogs::QueueAnswer({"", {}, "OK"});
  DialogBoxIndirect(HINSTANCE(), form.get(), owner, RecordingDlgProc);
  platform::dialogs::QueueAnswer({"", {}, "OK"});
  MessageBox(owner, "x", "y", MB_OK | MB_ICONHAND);
  Pump();
  std::vector<size_t> before = counts();
  for (const Tmpl* t : {&form, &withFont}) {
    platform::dialogs::QueueAnswer({"", {{"100", "typed"}}, "Cancel"});
    EXPECT_EQ(DialogBoxIndirect(HINSTANCE(), t->get(), owner, RecordingDlgProc), IDCANCEL);
  }
  platform::dialogs::QueueAnswer({"", {}, "No"});
  MessageBox(owner, "Save?", "Limnar", MB_YESNOCANCEL | MB_ICONQUESTION);
  Pump();
  EXPECT_EQ(counts(), before);
  DestroyWindow(owner);
}

}  // namespace
