// The message sequences of creating, showing, sizing, activating, painting
// and destroying windows.
#include <gtest/gtest.h>

#include "platform/handles.h"
#include "recorder.h"

using namespace usertest;

namespace {

PAINTSTRUCT lastPaint;

class Sequence : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterRecordingClass();
    Rec().Clear();
    Rec().hook = nullptr;
  }
  HWND Overlapped(const char* title = "Main", DWORD extra = 0) {
    return CreateWindow("Rec", title, WS_OVERLAPPEDWINDOW | extra, 50, 40, 400, 300, HWND(),
                        HMENU(), HINSTANCE(), nullptr);
  }
};

TEST_F(Sequence, CreationThenFirstShow) {
  HWND h = Overlapped();
  ASSERT_TRUE(h);
  // Creation only: no size or move until the window is first shown.
  EXPECT_EQ(Rec().Of(h),
            (std::vector<UINT>{WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE}));
  Rec().Clear();
  EXPECT_FALSE(ShowWindow(h, SW_SHOWNORMAL));
  EXPECT_EQ(Rec().Of(h), (std::vector<UINT>{WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE,
                                            WM_ACTIVATE, WM_SETFOCUS, WM_SIZE, WM_MOVE}));
  const Msg* size = Rec().Last(h, WM_SIZE);
  RECT c;
  GetClientRect(h, &c);
  EXPECT_EQ(size->wParam, WPARAM(SIZENORMAL));
  EXPECT_EQ(LOWORD(size->lParam), c.right);
  EXPECT_EQ(HIWORD(size->lParam), c.bottom);
  EXPECT_EQ(GetActiveWindow(), h);
  EXPECT_EQ(GetFocus(), h);
  // A second show does not size again.
  Rec().Clear();
  EXPECT_TRUE(ShowWindow(h, SW_SHOWNORMAL));
  EXPECT_EQ(Rec().Count(h, WM_SIZE), 0);
  DestroyWindow(h);
}

TEST_F(Sequence, CreatedVisibleAndChild) {
  HWND parent = Overlapped("Parent", WS_VISIBLE);
  EXPECT_EQ(Rec().Count(parent, WM_SIZE), 1);
  Rec().Clear();
  HWND child = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 50, parent,
                            HMENU(7), HINSTANCE(), nullptr);
  ASSERT_TRUE(child);
  EXPECT_EQ(Rec().Of(child), (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE,
                                                WM_SHOWWINDOW, WM_SIZE, WM_MOVE}));
  const Msg* pn = Rec().Last(parent, WM_PARENTNOTIFY);
  ASSERT_TRUE(pn);
  EXPECT_EQ(pn->wParam, WPARAM(WM_CREATE));
  EXPECT_EQ(LOWORD(pn->lParam), WORD(child));
  EXPECT_EQ(HIWORD(pn->lParam), 7);
  // A child never activates.
  EXPECT_EQ(Rec().Count(child, WM_ACTIVATE), 0);
  EXPECT_EQ(GetParent(child), parent);
  EXPECT_EQ(GetWindowWord(child, GWW_ID), 7);
  DestroyWindow(parent);
}

TEST_F(Sequence, SizeAndMove) {
  HWND h = Overlapped("Main", WS_VISIBLE);
  Rec().Clear();
  MoveWindow(h, 60, 40, 400, 300, TRUE);  // moved only
  EXPECT_EQ(Rec().Of(h), (std::vector<UINT>{WM_NCCALCSIZE, WM_MOVE}));
  Rec().Clear();
  MoveWindow(h, 60, 40, 500, 350, TRUE);  // sized only
  EXPECT_EQ(Rec().Of(h), (std::vector<UINT>{WM_NCCALCSIZE, WM_SIZE}));
  EXPECT_EQ(Rec().Count(h, WM_MOVE), 0);
  RECT r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.right - r.left, 500);
  // Maximised and minimised windows say so in WM_SIZE.
  Rec().Clear();
  ShowWindow(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(h));
  EXPECT_EQ(Rec().Last(h, WM_SIZE)->wParam, WPARAM(SIZEFULLSCREEN));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, -GetSystemMetrics(SM_CXFRAME));
  EXPECT_EQ(r.right - r.left, GetSystemMetrics(SM_CXSCREEN) + 2 * GetSystemMetrics(SM_CXFRAME));
  ShowWindow(h, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(h));
  EXPECT_EQ(Rec().Last(h, WM_SIZE)->wParam, WPARAM(SIZEICONIC));
  ShowWindow(h, SW_RESTORE);  // back to maximised, as it was before
  EXPECT_TRUE(IsZoomed(h));
  ShowWindow(h, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(h));
  GetWindowRect(h, &r);
  EXPECT_EQ(r.left, 60);
  EXPECT_EQ(r.right - r.left, 500);
  EXPECT_EQ(Rec().Last(h, WM_SIZE)->wParam, WPARAM(SIZENORMAL));
  DestroyWindow(h);
}

TEST_F(Sequence, Activation) {
  HWND a = Overlapped("A", WS_VISIBLE);
  HWND b = Overlapped("B", 0);
  Rec().Clear();
  ShowWindow(b, SW_SHOWNORMAL);
  // The old window hears of it first, then the new one; the task stays active.
  std::vector<UINT> seenA = Rec().Of(a);
  EXPECT_EQ(seenA, (std::vector<UINT>{WM_NCACTIVATE, WM_ACTIVATE, WM_KILLFOCUS}));
  EXPECT_EQ(Rec().Last(a, WM_ACTIVATE)->wParam, WPARAM(WA_INACTIVE));
  EXPECT_EQ(LOWORD(Rec().Last(a, WM_ACTIVATE)->lParam), WORD(b));
  EXPECT_EQ(Rec().Last(b, WM_ACTIVATE)->wParam, WPARAM(WA_ACTIVE));
  EXPECT_EQ(LOWORD(Rec().Last(b, WM_ACTIVATE)->lParam), WORD(a));
  EXPECT_EQ(Rec().Count(b, WM_ACTIVATEAPP), 0);
  EXPECT_EQ(GetFocus(), b);
  Rec().Clear();
  SetActiveWindow(a);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Rec().Count(a, WM_SETFOCUS), 1);
  // SW_SHOWNA shows without activating.
  ShowWindow(b, SW_HIDE);
  Rec().Clear();
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(Rec().Count(b, WM_ACTIVATE), 0);
  // Destroying the active window activates another.
  SetActiveWindow(b);
  DestroyWindow(b);
  EXPECT_EQ(GetActiveWindow(), a);
  Rec().Clear();
  DestroyWindow(a);
  // The last window of the task gone: the task is no longer active.
  EXPECT_EQ(Rec().Count(a, WM_ACTIVATEAPP), 1);
  EXPECT_EQ(Rec().Last(a, WM_ACTIVATEAPP)->wParam, WPARAM(FALSE));
  EXPECT_FALSE(GetActiveWindow());
}

// An owned pop-up stays above its owner, however the owner comes to the top.
TEST_F(Sequence, OwnedPopupsStayAboveTheirOwner) {
  HWND owner = Overlapped("Owner", WS_VISIBLE);
  HWND other = Overlapped("Other", WS_VISIBLE);
  HWND popup = CreateWindow("Rec", "", WS_POPUP | WS_CAPTION | WS_VISIBLE, 60, 50, 80, 40, owner,
                            HMENU(), HINSTANCE(), nullptr);
  // The pop-up (with its owner) is on top; activating the owner keeps it there.
  SetActiveWindow(owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), popup);
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
  // Bringing the other window up and then the owner again brings the pop-up along.
  SetActiveWindow(other);
  EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), other);
  BringWindowToTop(owner);
  EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), popup);
  EXPECT_EQ(GetWindow(popup, GW_HWNDNEXT), owner);
  SetWindowPos(owner, HWND(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindow(owner, GW_HWNDFIRST), popup);
  DestroyWindow(popup);
  DestroyWindow(other);
  DestroyWindow(owner);
}

// A minimised window keeps no focus in its children: keys go to the icon
// as system keys, not to a window that is not shown.
TEST_F(Sequence, MinimisingTakesTheFocusFromTheChildren) {
  HWND main = Overlapped("Main", WS_VISIBLE);
  HWND child = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, main, HMENU(1),
                            HINSTANCE(), nullptr);
  SetFocus(child);
  ASSERT_EQ(GetFocus(), child);
  ShowWindow(main, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(main));
  EXPECT_EQ(GetActiveWindow(), main);  // nothing else to activate
  EXPECT_EQ(GetFocus(), HWND());
  ShowWindow(main, SW_RESTORE);
  EXPECT_EQ(GetFocus(), main);
  DestroyWindow(main);
}

TEST_F(Sequence, DestroyOrder) {
  HWND top = Overlapped("Top", WS_VISIBLE);
  HWND child = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, top, HMENU(1),
                            HINSTANCE(), nullptr);
  HWND grand = CreateWindow("Rec", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, child, HMENU(2),
                            HINSTANCE(), nullptr);
  HWND owned = CreateWindow("Rec", "Owned", WS_POPUP | WS_CAPTION | WS_VISIBLE, 100, 100, 80, 60,
                            top, HMENU(), HINSTANCE(), nullptr);
  size_t windows = platform::LiveCount(platform::Kind::Window);
  Rec().Clear();
  DestroyWindow(top);
  std::vector<std::pair<HWND, UINT>> order;
  for (const Msg& m : Rec().log)
    if (m.msg == WM_DESTROY || m.msg == WM_NCDESTROY) order.push_back({m.hwnd, m.msg});
  // Owned pop-ups first; WM_DESTROY down the tree, WM_NCDESTROY back up.
  std::vector<std::pair<HWND, UINT>> want{
      {owned, WM_DESTROY}, {owned, WM_NCDESTROY}, {top, WM_DESTROY},     {child, WM_DESTROY},
      {grand, WM_DESTROY}, {grand, WM_NCDESTROY}, {child, WM_NCDESTROY}, {top, WM_NCDESTROY}};
  EXPECT_EQ(order, want);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(grand));
  EXPECT_EQ(platform::LiveCount(platform::Kind::Window), windows - 4);
}

TEST_F(Sequence, PaintWhenQueueIsEmpty) {
  HWND h = Overlapped("Paint", WS_VISIBLE);
  Pump();
  Rec().Clear();
  InvalidateRect(h, nullptr, TRUE);
  PostMessage(h, WM_USER + 5, 0, 0);
  Pump();
  std::vector<UINT> seen = Rec().Of(h);
  // The posted message comes first; WM_PAINT only when nothing else waits.
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen[0], UINT(WM_USER + 5));
  EXPECT_EQ(seen[1], UINT(WM_PAINT));
  EXPECT_EQ(seen[2], UINT(WM_ERASEBKGND));
  EXPECT_EQ(Rec().Count(h, WM_PAINT), 1);

  // rcPaint is what was invalid; without erasing, no WM_ERASEBKGND.
  Rec().hook = [](HWND hw, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_PAINT) return 0;
    *handled = true;
    BeginPaint(hw, &lastPaint);
    EndPaint(hw, &lastPaint);
    return 0;
  };
  Rec().Clear();
  RECT part{10, 20, 30, 40};
  InvalidateRect(h, &part, FALSE);
  Pump();
  EXPECT_EQ(Rec().Count(h, WM_PAINT), 1);
  EXPECT_EQ(Rec().Count(h, WM_ERASEBKGND), 0);
  EXPECT_TRUE(EqualRect(&lastPaint.rcPaint, &part));
  EXPECT_FALSE(lastPaint.fErase);
  // Two invalid parts are painted together, once.
  Rec().Clear();
  RECT a{0, 0, 10, 10}, b{50, 50, 60, 70};
  InvalidateRect(h, &a, TRUE);
  InvalidateRect(h, &b, TRUE);
  Pump();
  EXPECT_EQ(Rec().Count(h, WM_PAINT), 1);
  EXPECT_EQ(Rec().Count(h, WM_ERASEBKGND), 1);
  EXPECT_EQ(lastPaint.rcPaint.left, 0);
  EXPECT_EQ(lastPaint.rcPaint.bottom, 70);
  // Validated before the queue is looked at: no WM_PAINT.
  Rec().Clear();
  InvalidateRect(h, nullptr, TRUE);
  ValidateRect(h, nullptr);
  Pump();
  EXPECT_EQ(Rec().Count(h, WM_PAINT), 0);
  // UpdateWindow paints at once.
  InvalidateRect(h, &part, FALSE);
  UpdateWindow(h);
  EXPECT_EQ(Rec().Count(h, WM_PAINT), 1);
  RECT none;
  EXPECT_FALSE(GetUpdateRect(h, &none, FALSE));
  DestroyWindow(h);
}

}  // namespace

namespace {

TEST_F(Sequence, ExitWindowsAsksEveryWindow) {
  HWND a = Overlapped("A", WS_VISIBLE);
  HWND b = Overlapped("B", WS_VISIBLE);
  static HWND refuser;
  refuser = b;
  Rec().hook = [](HWND h, UINT m, WPARAM, LPARAM, bool* handled) -> LRESULT {
    if (m != WM_QUERYENDSESSION || h != refuser) return 0;
    *handled = true;
    return 0;  // this one says no
  };
  Rec().Clear();
  EXPECT_FALSE(ExitWindows(0, 0));
  EXPECT_EQ(Rec().Last(a, WM_ENDSESSION)->wParam, WPARAM(FALSE));
  MSG m;
  EXPECT_FALSE(PeekMessage(&m, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE));
  refuser = HWND();
  Rec().Clear();
  EXPECT_TRUE(ExitWindows(0, 3));
  EXPECT_EQ(Rec().Count(a, WM_QUERYENDSESSION), 1);
  EXPECT_EQ(Rec().Last(b, WM_ENDSESSION)->wParam, WPARAM(TRUE));
  while (PeekMessage(&m, HWND(), 0, 0, PM_REMOVE) && m.message != WM_QUIT) DispatchMessage(&m);
  EXPECT_EQ(m.message, UINT(WM_QUIT));
  EXPECT_EQ(m.wParam, WPARAM(3));
  DestroyWindow(a);
  DestroyWindow(b);
}

}  // namespace

namespace {

TEST_F(Sequence, BroadcastsReachEveryTopLevelWindow) {
  HWND a = Overlapped("A");
  HWND b = Overlapped("B", WS_VISIBLE);
  HWND child = CreateWindow("Rec", "", WS_CHILD, 0, 0, 10, 10, b, HMENU(1), HINSTANCE(), nullptr);
  Rec().Clear();
  // A DDE client asks everyone; the messages are ordinary ones, the names
  // travel as global atoms.
  ATOM app = GlobalAddAtom("lns"), topic = GlobalAddAtom("scan");
  SendMessage(HWND_BROADCAST, WM_DDE_INITIATE, WPARAM(WORD(a)), MAKELPARAM(app, topic));
  EXPECT_EQ(Rec().Count(a, WM_DDE_INITIATE), 1);
  EXPECT_EQ(Rec().Count(b, WM_DDE_INITIATE), 1);  // hidden or not
  EXPECT_EQ(Rec().Count(child, WM_DDE_INITIATE), 0);
  char name[8];
  GlobalGetAtomName(HIWORD(Rec().Last(b, WM_DDE_INITIATE)->lParam), name, sizeof name);
  EXPECT_STREQ(name, "scan");
  EXPECT_TRUE(PostMessage(HWND_BROADCAST, WM_USER + 9, 0, 0));
  Pump();
  EXPECT_EQ(Rec().Count(a, WM_USER + 9), 1);
  EXPECT_EQ(Rec().Count(b, WM_USER + 9), 1);
  GlobalDeleteAtom(app);
  GlobalDeleteAtom(topic);
  DestroyWindow(a);
  // A window that is gone takes no more messages.
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  EXPECT_EQ(SendMessage(a, WM_GETTEXTLENGTH, 0, 0), 0);
  DestroyWindow(b);
}

}  // namespace
