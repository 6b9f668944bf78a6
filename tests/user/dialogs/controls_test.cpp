// The standard controls as the user works them: buttons of every style,
// statics, the single-line edit and the list box, and the scroll bar
// control, with the notifications their parents get.
#include <algorithm>

#include "dialog_env.h"
#include "platform/kernel_debug.h"
#include "user/controls/controls.h"
#include "user/overlay.h"

using namespace dtest;

namespace {

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    parent = RecordingWindow();
  }
  void TearDown() override {
    if (IsWindow(parent)) DestroyWindow(parent);
    Pump();
  }
  HWND Make(const char* cls, const char* text, DWORD style, int id, int x, int y, int cx, int cy) {
    HWND h = CreateWindow(cls, text, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy, parent,
                          HMENU(WORD(id)), HINSTANCE(), nullptr);
    Pump();
    return h;
  }
  // Notifications (id, code) from one control.
  std::vector<int> Codes(int id) {
    std::vector<int> out;
    for (auto [i, code] : Commands())
      if (i == id) out.push_back(code);
    return out;
  }
  std::string Text(HWND h) {
    char buf[256];
    GetWindowText(h, buf, sizeof buf);
    return buf;
  }
  HWND parent;
};

// --- Buttons ----------------------------------------------------------------------

TEST_F(ControlTest, APushButtonClicksOnlyWhenReleasedOverIt) {
  HWND b = Make("button", "Push", BS_PUSHBUTTON, 10, 10, 10, 80, 30);
  Press(b, 10, 10);
  EXPECT_TRUE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);  // highlighted while held
  EXPECT_EQ(GetFocus(), b);
  Release();
  EXPECT_EQ(Codes(10), std::vector<int>{BN_CLICKED});
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
  ClearLog();
  Press(b, 10, 10);
  MoveMouse(b, 200, 10);  // dragged off: no longer highlighted
  EXPECT_FALSE(SendMessage(b, BM_GETSTATE, 0, 0) & 0x0004);
  Release();
  EXPECT_TRUE(Codes(10).empty());
  Key(VK_SPACE);  // the focused button and the space bar
  EXPECT_EQ(Codes(10), std::vector<int>{BN_CLICKED});
}

TEST_F(ControlTest, CheckBoxesAndTheirAutoAndThreeStateStyles) {
  HWND plain = Make("button", "Plain", BS_CHECKBOX, 11, 10, 10, 100, 20);
  HWND autoBox = Make("button", "Auto", BS_AUTOCHECKBOX, 12, 10, 40, 100, 20);
  HWND three = Make("button", "Three", BS_AUTO3STATE, 13, 10, 70, 100, 20);
  Click(plain, 5, 10);
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 0);  // the program checks it
  EXPECT_EQ(Codes(11), std::vector<int>{BN_CLICKED});
  Click(autoBox, 5, 10);
  EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), 1);
  Click(autoBox, 5, 10);
  EXPECT_EQ(SendMessage(autoBox, BM_GETCHECK, 0, 0), 0);
  std::vector<LRESULT> states;
  for (int i = 0; i < 3; ++i) {
    Click(three, 5, 10);
    states.push_back(SendMessage(three, BM_GETCHECK, 0, 0));
  }
  EXPECT_EQ(states, (std::vector<LRESULT>{1, 2, 0}));
  SendMessage(plain, BM_SETCHECK, 2, 0);  // two-state boxes stop at 1
  EXPECT_EQ(SendMessage(plain, BM_GETCHECK, 0, 0), 1);
}

TEST_F(ControlTest, AutoRadioButtonsOfAGroupCheckOneAtATime) {
  HWND r1 = Make("button", "One", BS_AUTORADIOBUTTON | WS_GROUP, 21, 10, 10, 100, 20);
  HWND r2 = Make("button", "Two", BS_AUTORADIOBUTTON, 22, 10, 40, 100, 20);
  HWND other = Make("button", "Other", BS_AUTORADIOBUTTON | WS_GROUP, 23, 10, 70, 100, 20);
  // Children made one by one are in the order made only when asked.
  SetWindowPos(r1, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(r2, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SetWindowPos(other, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  SendMessage(other, BM_SETCHECK, 1, 0);
  Click(r1, 5, 10);
  Click(r2, 5, 10);
  EXPECT_EQ(SendMessage(r1, BM_GETCHECK, 0, 0), 0);
  EXPECT_EQ(SendMessage(r2, BM_GETCHECK, 0, 0), 1);
  EXPECT_EQ(SendMessage(other, BM_GETCHECK, 0, 0), 1);  // another group
  ClearLog();
  DoubleClick(r2, 5, 10);
  std::vector<int> codes = Codes(22);
  EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DOUBLECLICKED), codes.end());
}

TEST_F(ControlTest, UserButtonsLeaveTheDrawingToTheirParent) {
  HWND u = Make("button", "", BS_USERBUTTON, 30, 10, 10, 40, 40);
  std::vector<int> painted = Codes(30);
  EXPECT_NE(std::find(painted.begin(), painted.end(), BN_PAINT), painted.end());
  // Repaints (BN_PAINT) may come between, as the focus moves.
  auto noPaint = [&] {
    std::vector<int> c = Codes(30);
    c.erase(std::remove(c.begin(), c.end(), int(BN_PAINT)), c.end());
    return c;
  };
  ClearLog();
  Press(u, 5, 5);
  EXPECT_EQ(noPaint(), std::vector<int>{BN_HILITE});
  Release();
  EXPECT_EQ(noPaint(), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED}));
  // The driver's click is a press and a release as well.
  ClearLog();
  SendMessage(u, platform::user::controls::kBmClick, 0, 0);
  EXPECT_EQ(noPaint(), (std::vector<int>{BN_HILITE, BN_UNHILITE, BN_CLICKED}));
  ClearLog();
  DoubleClick(u, 5, 5);
  std::vector<int> codes = Codes(30);
  EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DOUBLECLICKED), codes.end());
  ClearLog();
  EnableWindow(u, FALSE);
  UpdateWindow(u);
  InvalidateRect(u, nullptr, TRUE);
  UpdateWindow(u);
  codes = Codes(30);
  EXPECT_NE(std::find(codes.begin(), codes.end(), BN_DISABLE), codes.end());
}

TEST_F(ControlTest, GroupBoxesAndStaticsLetTheMouseThrough) {
  HWND group = Make("button", "Group", BS_GROUPBOX, 40, 0, 0, 300, 200);
  HWND label = Make("static", "Label", SS_LEFT, 41, 10, 250, 100, 20);
  HWND inside = Make("button", "In", BS_PUSHBUTTON, 42, 20, 40, 80, 30);
  // The group box is on top of the button inside it.
  SetWindowPos(group, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  Click(inside, 10, 10);
  EXPECT_EQ(Codes(42), std::vector<int>{BN_CLICKED});
  ClearLog();
  Click(label, 5, 5);
  bool parentGotIt = std::any_of(Log().begin(), Log().end(), [&](const Msg& m) {
    return m.hwnd == parent && m.msg == WM_LBUTTONDOWN;
  });
  EXPECT_TRUE(parentGotIt);
  EXPECT_EQ(SendMessage(group, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

// --- Statics ----------------------------------------------------------------------

// The columns of a window where its text put dark pixels.
std::pair<int, int> InkColumns(HWND h) {
  RECT rc;
  GetClientRect(h, &rc);
  HDC hdc = GetDC(h);
  int first = -1, last = -1;
  for (int x = 0; x < rc.right; ++x)
    for (int y = 0; y < rc.bottom; ++y) {
      COLORREF c = GetPixel(hdc, x, y);
      if (GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 128) {
        if (first < 0) first = x;
        last = x;
        break;
      }
    }
  ReleaseDC(h, hdc);
  return {first, last};
}

TEST_F(ControlTest, StaticTextIsPlacedLeftCentredOrRight) {
  HWND left = Make("static", "Width", SS_LEFT, 50, 10, 10, 200, 20);
  HWND centre = Make("static", "Width", SS_CENTER, 51, 10, 40, 200, 20);
  HWND right = Make("static", "Width", SS_RIGHT, 52, 10, 70, 200, 20);
  auto [l0, l1] = InkColumns(left);
  auto [c0, c1] = InkColumns(centre);
  auto [r0, r1] = InkColumns(right);
  ASSERT_GE(l0, 0);
  EXPECT_LE(l0, 2);
  EXPECT_GE(r1, 196);
  EXPECT_NEAR(c0, 200 - 1 - c1, 3);
  EXPECT_EQ(l1 - l0, r1 - r0);
  SetWindowText(right, "");
  EXPECT_EQ(InkColumns(right).first, -1);
}

// --- Edit controls ----------------------------------------------------------------

TEST_F(ControlTest, TypingInAnEditNotifiesEveryChange) {
  HWND e = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL, 60, 10, 10, 200, 24);
  SetFocus(e);
  Pump();
  EXPECT_EQ(Codes(60), std::vector<int>{EN_SETFOCUS});
  ClearLog();
  Type("ab");
  EXPECT_EQ(Text(e), "ab");
  EXPECT_EQ(Codes(60), (std::vector<int>{EN_UPDATE, EN_CHANGE, EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(2, 2));
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  Key(VK_BACK);
  EXPECT_EQ(Text(e), "a");
  ClearLog();
  SetWindowText(e, "set");  // a new text is a change too
  EXPECT_EQ(Codes(60), (std::vector<int>{EN_UPDATE, EN_CHANGE}));
  EXPECT_EQ(GetWindowTextLength(e), 3);
  ClearLog();
  HWND other = Make("button", "x", BS_PUSHBUTTON, 61, 10, 50, 40, 20);
  SetFocus(other);
  EXPECT_EQ(Codes(60), std::vector<int>{EN_KILLFOCUS});
}

TEST_F(ControlTest, TheLimitStopsTypingWithABeepAndEnMaxText) {
  HWND e = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL, 62, 10, 10, 200, 24);
  SendMessage(e, EM_LIMITTEXT, 3, 0);
  SetFocus(e);
  platform::debug::ResetMessageBeeps();
  ClearLog();
  Type("abcd");
  EXPECT_EQ(Text(e), "abc");
  EXPECT_EQ(Codes(62).back(), EN_MAXTEXT);
  EXPECT_EQ(platform::debug::MessageBeeps().count, 1u);
}

TEST_F(ControlTest, WithoutAutoScrollTheTextMustFitTheControl) {
  HWND narrow = Make("edit", "", WS_BORDER, 63, 10, 10, 40, 24);
  HWND wide = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL, 64, 10, 40, 40, 24);
  SetFocus(narrow);
  Type("wwwwwwwwwwwwwwww");
  int fitted = GetWindowTextLength(narrow);
  EXPECT_GT(fitted, 0);
  EXPECT_LT(fitted, 16);
  // A longer text set from outside can still be shortened.
  SetWindowText(narrow, "wwwwwwwwwwwwwwwwwwww");
  Key(VK_END);
  Key(VK_BACK);
  EXPECT_EQ(GetWindowTextLength(narrow), 19);
  SetFocus(wide);
  Type("wwwwwwwwwwwwwwww");
  EXPECT_EQ(GetWindowTextLength(wide), 16);
  POINT caret;
  GetCaretPos(&caret);
  EXPECT_LT(caret.x, 40);  // scrolled so that the caret shows
}

TEST_F(ControlTest, CaseStylesAndPasswords) {
  HWND upper = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_UPPERCASE, 65, 10, 10, 200, 24);
  SetFocus(upper);
  Type("cat.lmr");
  EXPECT_EQ(Text(upper), "CAT.LMR");
  HWND lower = Make("edit", "", WS_BORDER | ES_AUTOHSCROLL | ES_LOWERCASE, 66, 10, 40, 200, 24);
  SetWindowText(lower, "MiXed");
  EXPECT_EQ(Text(lower), "mixed");
}

TEST_F(ControlTest, SelectionAndTheClipboardKeys) {
  HWND e = Make("edit", "hello world", WS_BORDER | ES_AUTOHSCROLL, 67, 10, 10, 200, 24);
  SetFocus(e);
  Key(VK_END);
  Key(VK_LEFT, HWND(), true, true);  // Ctrl+Shift+Left: the last word
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(6, 11));
  Key(VK_DELETE, HWND(), true);  // Shift+Del: cut
  EXPECT_EQ(Text(e), "hello ");
  ASSERT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  Key(VK_HOME);
  Key(VK_INSERT, HWND(), true);  // Shift+Ins: paste
  EXPECT_EQ(Text(e), "worldhello ");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 5));
  Key(VK_INSERT, HWND(), false, true);  // Ctrl+Ins: copy
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(-1, 0));
  Key(VK_END);
  Type("!");
  SendMessage(e, WM_UNDO, 0, 0);
  EXPECT_EQ(Text(e), "worldhello ");
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "worldhello world");
}

TEST_F(ControlTest, TheMousePlacesTheCaretAndDragsASelection) {
  HWND e = Make("edit", "abcdefgh", WS_BORDER | ES_AUTOHSCROLL, 68, 10, 10, 200, 24);
  HDC hdc = GetDC(e);
  int w = LOWORD(GetTextExtent(hdc, "abc", 3));
  ReleaseDC(e, hdc);
  Press(e, 1 + w, 10);
  EXPECT_EQ(GetFocus(), e);
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(3, 3));
  MoveMouse(e, 190, 10);
  Release();
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(3, 8));
}

TEST_F(ControlTest, TheEditControlsRequestsAndItsOtherKeys) {
  HWND e = Make("edit", "one two", WS_BORDER | ES_AUTOHSCROLL, 69, 10, 10, 200, 24);
  SetFocus(e);
  // The line: its length, less the selection for -1; EM_GETLINE keeps to
  // the size in the buffer's first word and adds no terminator.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 3));
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, 0, 0), 7);
  EXPECT_EQ(SendMessage(e, EM_LINELENGTH, WPARAM(-1), 0), 4);
  char buf[16] = {5, 0, 'x', 'x', 'x', 'x', 'x', 'x'};
  EXPECT_EQ(SendMessage(e, EM_GETLINE, 0, reinterpret_cast<LPARAM>(buf)), 5);
  EXPECT_EQ(std::string(buf, 6), "one tx");
  // Left and Right collapse a selection to its edges.
  Key(VK_RIGHT);
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(3, 3));
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(1, 3));
  Key(VK_LEFT);
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(1, 1));
  Key(VK_RIGHT, HWND(), false, true);  // Ctrl+Right: to the next word
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(4, 4));
  // Replacing the selection can be undone, with Alt+Backspace too.
  SendMessage(e, EM_SETMODIFY, FALSE, 0);
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(4, 7));
  SendMessage(e, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>("six"));
  EXPECT_EQ(Text(e), "one six");
  EXPECT_TRUE(SendMessage(e, EM_GETMODIFY, 0, 0));
  EXPECT_TRUE(SendMessage(e, EM_CANUNDO, 0, 0));
  Key(VK_BACK, HWND(), false, false, true);
  EXPECT_EQ(Text(e), "one two");
  SendMessage(e, EM_EMPTYUNDOBUFFER, 0, 0);
  EXPECT_FALSE(SendMessage(e, EM_CANUNDO, 0, 0));
  // Ctrl+X, Ctrl+V and Ctrl+Z as characters.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 4));
  SendMessage(e, WM_CHAR, 0x18, 0);
  EXPECT_EQ(Text(e), "two");
  SendMessage(e, WM_CHAR, 0x16, 0);
  EXPECT_EQ(Text(e), "one two");
  SendMessage(e, WM_CHAR, 0x1A, 0);
  EXPECT_EQ(Text(e), "two");
  // A double click selects the word under the mouse.
  SetWindowText(e, "abc defg");
  HDC hdc = GetDC(e);
  int x = LOWORD(GetTextExtent(hdc, "abc de", 6));
  ReleaseDC(e, hdc);
  DoubleClick(e, x, 10);
  EXPECT_EQ(SendMessage(e, EM_GETSEL, 0, 0), MAKELONG(4, 8));
  // The formatting rectangle lies a margin inside the client area; a
  // password character hides the text but not what GetWindowText reads.
  RECT client, r;
  GetClientRect(e, &client);
  SendMessage(e, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  EXPECT_GT(r.left, client.left);
  EXPECT_LT(r.right, client.right);
  SendMessage(e, EM_SETPASSWORDCHAR, '#', 0);
  EXPECT_EQ(Text(e), "abc defg");
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 8));
  SendMessage(e, WM_COPY, 0, 0);  // a password is never copied
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(8, 8));
  SendMessage(e, WM_PASTE, 0, 0);
  EXPECT_EQ(Text(e), "abc defgone ");  // what Ctrl+X cut
}

// --- List boxes -------------------------------------------------------------------

class ListBoxTest : public ControlTest {
 protected:
  HWND MakeList(DWORD style, int rows = 5) {
    int h = rows * ItemHeight() + 2;
    return Make("listbox", "", style | WS_BORDER, 70, 10, 10, 150, h);
  }
  int ItemHeight() {
    HDC hdc = GetDC(HWND());
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    ReleaseDC(HWND(), hdc);
    return tm.tmHeight;
  }
  std::vector<std::string> Items(HWND lb) {
    std::vector<std::string> out;
    LRESULT n = SendMessage(lb, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[64];
      SendMessage(lb, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  void Add(HWND lb, std::initializer_list<const char*> items) {
    for (const char* s : items) SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s));
  }
};

TEST_F(ListBoxTest, SortedListsSortWithoutRegardToCaseOthersKeepTheOrderGiven) {
  HWND sorted = MakeList(LBS_SORT);
  Add(sorted, {"pear", "Apple", "fig", "banana"});
  EXPECT_EQ(Items(sorted), (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
  EXPECT_EQ(SendMessage(sorted, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("cherry")), 2);
  DestroyWindow(sorted);
  HWND plain = MakeList(0);
  Add(plain, {"pear", "Apple"});
  SendMessage(plain, LB_INSERTSTRING, 1, reinterpret_cast<LPARAM>("fig"));
  EXPECT_EQ(Items(plain), (std::vector<std::string>{"pear", "fig", "Apple"}));
}

TEST_F(ListBoxTest, TheSelectionMessages) {
  HWND lb = MakeList(LBS_SORT);
  Add(lb, {"LPT1", "Laser on LPT2", "Ink on COM1", "laser on LPT1"});
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("LASER")), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, 1, reinterpret_cast<LPARAM>("laser")), 2);
  EXPECT_EQ(SendMessage(lb, LB_FINDSTRING, WPARAM(-1), reinterpret_cast<LPARAM>("none")), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 1, 0), 13);
  EXPECT_EQ(SendMessage(lb, LB_GETTEXTLEN, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  SendMessage(lb, LB_SETCURSEL, 3, 0);
  EXPECT_EQ(SendMessage(lb, LB_DELETESTRING, 0, 0), 3);  // what is left
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);     // the same item
  SendMessage(lb, LB_SETITEMDATA, 1, 1234);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 1234);
  SendMessage(lb, LB_RESETCONTENT, 0, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
  EXPECT_TRUE(Codes(70).empty());  // the program's own changes notify nobody
}

TEST_F(ListBoxTest, ClicksAndKeysSelectAndNotify) {
  HWND lb = MakeList(LBS_NOTIFY);
  Add(lb, {"one", "two", "three", "four"});
  int ih = ItemHeight();
  ClearLog();
  Click(lb, 20, ih + ih / 2);  // "two"
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  std::vector<int> codes = Codes(70);
  EXPECT_EQ(codes, (std::vector<int>{LBN_SETFOCUS, LBN_SELCHANGE}));
  ClearLog();
  Key(VK_DOWN);
  Key(VK_END);
  Key(VK_END);  // no change: no notification
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  EXPECT_EQ(Codes(70), (std::vector<int>{LBN_SELCHANGE, LBN_SELCHANGE}));
  ClearLog();
  Type("t");  // the next item that begins with the letter
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  ClearLog();
  DoubleClick(lb, 20, 2 * ih + ih / 2);
  codes = Codes(70);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  ASSERT_FALSE(codes.empty());
  EXPECT_EQ(codes.back(), LBN_DBLCLK);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 1);
}

// A program may take the selection away and leave the dotted frame where
// it was (the file dialog does, as its name field gets the focus): the keys
// then go on from the framed item, not from the top of the list.
TEST_F(ListBoxTest, WithoutASelectionTheKeysGoOnFromTheFramedItem) {
  HWND lb = MakeList(LBS_NOTIFY | WS_VSCROLL, 5);
  Add(lb, {"ant", "ape", "bat", "bee", "cat", "cow", "dog", "doe", "eel", "elk", "fox", "fly"});
  SetFocus(lb);
  Pump();
  struct Case {
    const char* name;
    WORD key;
    char letter;
    int selected;
  };
  const Case cases[] = {
      {"Down selects the framed item", VK_DOWN, 0, 7},
      {"Up selects the framed item", VK_UP, 0, 7},
      {"Page Down goes a page on from it", VK_NEXT, 0, 11},
      {"Page Up goes a page back from it", VK_PRIOR, 0, 3},
      {"a letter finds the framed item first", 0, 'd', 7},
      {"a letter finds the next one after", 0, 'e', 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(lb, LB_SETCURSEL, 7, 0);  // doe
    SendMessage(lb, LB_SETCURSEL, WPARAM(-1), 0);
    ASSERT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), LB_ERR);
    if (c.key)
      Key(c.key);
    else
      Type(std::string(1, c.letter));
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), c.selected);
  }
  // A list that never had a selection starts at its top.
  HWND fresh = Make("listbox", "", LBS_NOTIFY | WS_BORDER, 71, 200, 10, 150, 5 * ItemHeight() + 2);
  Add(fresh, {"one", "two", "three"});
  SetFocus(fresh);
  Pump();
  Key(VK_DOWN);
  EXPECT_EQ(SendMessage(fresh, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, MultipleSelectionMessagesAndClicks) {
  HWND lb = MakeList(LBS_MULTIPLESEL | LBS_NOTIFY);
  Add(lb, {"one", "two", "three", "four", "five"});
  auto selected = [&] {
    int items[8] = {};
    int n = int(SendMessage(lb, LB_GETSELITEMS, 8, reinterpret_cast<LPARAM>(items)));
    return std::vector<int>(items, items + std::max(n, 0));
  };
  EXPECT_EQ(SendMessage(lb, LB_SETCURSEL, 1, 0), LB_ERR);  // single selection only
  EXPECT_EQ(SendMessage(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(1, 3)), 0);
  EXPECT_EQ(selected(), (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, FALSE, 2), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 2, 0), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 3, 0), 1);
  EXPECT_EQ(SendMessage(lb, LB_GETSEL, 9, 0), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_SETSEL, TRUE, 9), LB_ERR);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 2);
  int first[1] = {-1};  // the buffer's size is kept to
  EXPECT_EQ(SendMessage(lb, LB_GETSELITEMS, 1, reinterpret_cast<LPARAM>(first)), 1);
  EXPECT_EQ(first[0], 1);
  // A click toggles the item under it and moves the caret there.
  int ih = ItemHeight();
  ClearLog();
  Click(lb, 20, 4 * ih + ih / 2);
  Click(lb, 20, ih + ih / 2);
  EXPECT_EQ(selected(), (std::vector<int>{3, 4}));
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  std::vector<int> codes = Codes(70);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 2);
  SendMessage(lb, LB_SETSEL, TRUE, -1);  // every item
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), 5);
  RECT r{};
  EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r)), 0);
  EXPECT_EQ(r.top, 2 * ih);
  EXPECT_EQ(r.bottom, 3 * ih);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, 5, reinterpret_cast<LPARAM>(&r)), LB_ERR);
  HWND single = MakeList(0);
  EXPECT_EQ(SendMessage(single, LB_GETSELCOUNT, 0, 0), LB_ERR);
  EXPECT_EQ(SendMessage(single, LB_SETSEL, TRUE, 0), LB_ERR);
}

TEST_F(ListBoxTest, WithoutLbsNotifyTheParentHearsNothing) {
  HWND lb = MakeList(0);
  Add(lb, {"one", "two"});
  ClearLog();
  Click(lb, 20, 2);
  DoubleClick(lb, 20, 2);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
  EXPECT_TRUE(Codes(70).empty());
}

TEST_F(ListBoxTest, LongListsScrollAndKeepTheSelectionInView) {
  HWND lb = MakeList(LBS_NOTIFY | WS_VSCROLL, 5);
  for (int i = 0; i < 20; ++i) {
    std::string s = "item " + std::to_string(100 + i);
    SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str()));
  }
  int mn = -1, mx = -1;
  GetScrollRange(lb, SB_VERT, &mn, &mx);
  EXPECT_EQ(mn, 0);
  EXPECT_EQ(mx, 15);
  SetFocus(lb);
  Key(VK_END);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 15);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 15);
  SendMessage(lb, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 0);
  SendMessage(lb, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 4);
  SendMessage(lb, LB_SETTOPINDEX, 30, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 4);
}

TEST_F(ListBoxTest, WithRedrawOffChangesWaitForTheProgram) {
  HWND lb = MakeList(0);
  UpdateWindow(lb);
  SendMessage(lb, WM_SETREDRAW, FALSE, 0);
  Add(lb, {"one", "two"});
  RECT r;
  EXPECT_FALSE(GetUpdateRect(lb, &r, FALSE));
  SendMessage(lb, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(lb, nullptr, TRUE);
  EXPECT_TRUE(GetUpdateRect(lb, &r, FALSE));
}

TEST_F(ListBoxTest, TheHeightIsCutToWholeItemsUnlessAskedNotTo) {
  int ih = ItemHeight();
  HWND cut = Make("listbox", "", 0, 71, 10, 10, 100, 3 * ih + ih / 2);
  HWND kept = Make("listbox", "", LBS_NOINTEGRALHEIGHT, 72, 120, 10, 100, 3 * ih + ih / 2);
  RECT rc;
  GetClientRect(cut, &rc);
  EXPECT_EQ(rc.bottom, 3 * ih);
  GetClientRect(kept, &rc);
  EXPECT_EQ(rc.bottom, 3 * ih + ih / 2);
}

// --- Scroll bar controls ------------------------------------------------------------

TEST_F(ControlTest, AScrollBarControlKeepsItsRangeAndTellsItsParent) {
  HWND sb = Make("scrollbar", "", SBS_HORZ, 80, 10, 10, 200, GetSystemMetrics(SM_CYHSCROLL));
  SetScrollRange(sb, SB_CTL, 0, 255, FALSE);
  EXPECT_EQ(SetScrollPos(sb, SB_CTL, 300, TRUE), 0);
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 255);
  SetScrollPos(sb, SB_CTL, 10, TRUE);
  int mn, mx;
  GetScrollRange(sb, SB_CTL, &mn, &mx);
  EXPECT_EQ(mx, 255);
  ClearLog();
  Click(sb, 200 - 3, GetSystemMetrics(SM_CYHSCROLL) / 2);  // the right arrow
  std::vector<std::pair<int, int>> codes;
  for (const Msg& m : Log())
    if (m.msg == WM_HSCROLL) {
      EXPECT_EQ(HWND(HIWORD(m.lParam)), sb);
      codes.emplace_back(int(m.wParam), 0);
    }
  ASSERT_GE(codes.size(), 2u);
  EXPECT_EQ(codes.front().first, SB_LINEDOWN);
  EXPECT_EQ(codes.back().first, SB_ENDSCROLL);
  // The bar does not move by itself: the parent decides.
  EXPECT_EQ(GetScrollPos(sb, SB_CTL), 10);
}

// A scroll bar control with the focus shows it by its thumb blinking: a
// gray caret of the thumb's size over the thumb, that follows it.
TEST_F(ControlTest, AFocusedScrollBarBlinksItsThumb) {
  int h = GetSystemMetrics(SM_CYHSCROLL);
  HWND sb = Make("scrollbar", "", SBS_HORZ | WS_TABSTOP, 82, 10, 10, 200, h);
  HWND other = Make("scrollbar", "", SBS_HORZ | WS_TABSTOP, 83, 10, 40, 200, h);
  SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
  SetScrollPos(sb, SB_CTL, 0, TRUE);
  const platform::user::Overlay& o = platform::user::TheOverlay();
  EXPECT_NE(o.caretWnd, sb);
  SetFocus(sb);
  Pump();
  ASSERT_EQ(o.caretWnd, sb);
  EXPECT_TRUE(o.caretGray);
  EXPECT_GT(o.caretW, 4);
  EXPECT_GT(o.caretH, 4);
  EXPECT_LT(o.caretW, 200 / 2);
  POINT left;
  GetCaretPos(&left);
  EXPECT_GT(left.x, 0);
  EXPECT_GT(left.y, 0);
  // It follows the thumb, whoever moves it.
  SetScrollPos(sb, SB_CTL, 100, TRUE);
  POINT right;
  GetCaretPos(&right);
  EXPECT_GT(right.x, 200 / 2);
  EXPECT_LT(right.x + o.caretW, 200);
  Key(VK_HOME);  // the parent is told, and does nothing: the thumb stays
  GetCaretPos(&right);
  EXPECT_GT(right.x, 200 / 2);
  // Without a range there is no thumb and nothing blinks.
  SetScrollRange(sb, SB_CTL, 0, 0, TRUE);
  EXPECT_NE(o.caretHide, 0);
  SetScrollRange(sb, SB_CTL, 0, 100, TRUE);
  EXPECT_EQ(o.caretHide, 0);
  SetFocus(other);
  Pump();
  EXPECT_NE(o.caretWnd, sb);
}

TEST_F(ControlTest, AVerticalScrollBarControlSendsWmVscroll) {
  HWND sb =
      Make("scrollbar", "", SBS_VERT | WS_TABSTOP, 81, 10, 10, GetSystemMetrics(SM_CXVSCROLL), 200);
  SetScrollRange(sb, SB_CTL, 0, 100, FALSE);
  SetFocus(sb);
  ClearLog();
  Key(VK_NEXT);
  std::vector<int> codes;
  for (const Msg& m : Log())
    if (m.msg == WM_VSCROLL) codes.push_back(int(m.wParam));
  EXPECT_EQ(codes, (std::vector<int>{SB_PAGEDOWN, SB_ENDSCROLL}));
}

}  // namespace

namespace {

COLORREF PixelOf(HWND h, int x, int y) {
  HDC hdc = GetDC(h);
  COLORREF c = GetPixel(hdc, x, y);
  ReleaseDC(h, hdc);
  return c;
}

// The look of the time: push buttons framed in black with their corners
// left out, the default one twice as heavy, a white bevel at the top and
// left; check boxes cross when checked, radio buttons show a dot.
TEST_F(ControlTest, ButtonsLookAsTheyDidThen) {
  HWND push = Make("button", "Push", BS_PUSHBUTTON, 90, 10, 10, 80, 30);
  HWND def = Make("button", "Default", BS_DEFPUSHBUTTON, 91, 100, 10, 80, 30);
  COLORREF black = GetSysColor(COLOR_WINDOWFRAME), white = GetSysColor(COLOR_BTNHIGHLIGHT);
  COLORREF window = GetSysColor(COLOR_WINDOW), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(PixelOf(push, 0, 0), window);  // the corner
  EXPECT_EQ(PixelOf(push, 1, 0), black);
  EXPECT_EQ(PixelOf(push, 0, 1), black);
  EXPECT_EQ(PixelOf(push, 1, 1), white);  // the bevel
  EXPECT_EQ(PixelOf(push, 78, 28), shadow);
  EXPECT_EQ(PixelOf(def, 1, 1), black);  // the heavy frame
  EXPECT_EQ(PixelOf(def, 2, 2), white);
  SendMessage(push, BM_SETSTATE, TRUE, 0);  // pressed: no white bevel
  EXPECT_NE(PixelOf(push, 1, 1), white);
  SendMessage(push, BM_SETSTATE, FALSE, 0);
  EXPECT_EQ(PixelOf(push, 1, 1), white);

  HWND check = Make("button", "Check", BS_CHECKBOX, 92, 10, 50, 100, 20);
  HWND radio = Make("button", "Radio", BS_RADIOBUTTON, 93, 10, 80, 100, 20);
  int box = [] {
    HDC hdc = GetDC(HWND());
    TEXTMETRIC tm;
    GetTextMetrics(hdc, &tm);
    ReleaseDC(HWND(), hdc);
    return tm.tmHeight * 3 / 4;
  }();
  int cy = (20 - box) / 2 + box / 2, cx = box / 2;
  EXPECT_EQ(PixelOf(check, cx, cy), window);
  EXPECT_EQ(PixelOf(radio, cx, cy), window);
  SendMessage(check, BM_SETCHECK, 1, 0);
  SendMessage(radio, BM_SETCHECK, 1, 0);
  EXPECT_EQ(PixelOf(check, cx, cy), black);  // where the two strokes of the cross meet
  EXPECT_EQ(PixelOf(radio, cx, cy), black);
  EXPECT_EQ(PixelOf(check, 0, (20 - box) / 2), black);  // the box's frame
}

// A user button with the focus shows it as a dotted frame round its edge,
// over what its parent drew, so that the keyboard's place can be seen.
TEST_F(ControlTest, AUserButtonShowsTheFocusAsADottedFrame) {
  HWND u = Make("button", "", BS_USERBUTTON, 30, 10, 10, 40, 30);
  HWND other = Make("button", "", BS_USERBUTTON, 31, 60, 10, 40, 30);
  COLORREF ground = PixelOf(u, 20, 15);
  auto dots = [&](HWND h) {
    int n = 0;
    for (int y = 0; y < 30; ++y) n += (PixelOf(h, 0, y) != ground) + (PixelOf(h, 39, y) != ground);
    for (int x = 0; x < 40; ++x) n += (PixelOf(h, x, 0) != ground) + (PixelOf(h, x, 29) != ground);
    return n;
  };
  EXPECT_EQ(dots(u), 0);
  SetFocus(u);
  Pump();
  EXPECT_GT(dots(u), 20);
  EXPECT_EQ(dots(other), 0);
  // A repaint keeps it; the focus moving on takes it along.
  InvalidateRect(u, nullptr, TRUE);
  UpdateWindow(u);
  EXPECT_GT(dots(u), 20);
  SetFocus(other);
  Pump();
  EXPECT_EQ(dots(u), 0);
  EXPECT_GT(dots(other), 20);
}

// The keyboard's place in a list box shows as a dotted frame while it has
// the focus, on the selected item or, with nothing selected, on the first.
TEST_F(ListBoxTest, TheFocusFrameShowsWhereTheKeyboardIsEvenWithoutASelection) {
  HWND lb = MakeList(0);
  Add(lb, {"one", "two", "three"});
  int ih = ItemHeight();
  COLORREF window = GetSysColor(COLOR_WINDOW);
  // Dots of the frame on the left edge of an item, left free by the text.
  auto frameDots = [&](int item, COLORREF ground) {
    int n = 0;
    for (int y = item * ih; y < (item + 1) * ih; ++y) n += PixelOf(lb, 0, y) != ground;
    return n;
  };
  COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_EQ(frameDots(0, window), 0);
  SetFocus(lb);
  Pump();
  EXPECT_GT(frameDots(0, window), 0);
  SendMessage(lb, LB_SETCURSEL, 2, 0);
  Pump();
  EXPECT_EQ(frameDots(0, window), 0);
  EXPECT_GT(frameDots(2, highlight), 0);
  SetFocus(parent);
  Pump();
  EXPECT_EQ(frameDots(2, highlight), 0);
}

}  // namespace
