// The clipboard: opening, owners and WM_DESTROYCLIPBOARD, the formats and
// the objects the clipboard takes over, delayed rendering, and the viewer
// chain with WM_DRAWCLIPBOARD and WM_CHANGECBCHAIN.
#include <cstring>
#include <map>

#include "dialog_env.h"
#include "platform/handles.h"

using namespace dtest;

namespace {

HANDLE TextBlock(const char* s) {
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(std::strlen(s) + 1));
  std::strcpy(GlobalLock(h), s);
  GlobalUnlock(h);
  return h;
}

std::string TextOf(HANDLE h) {
  const char* p = GlobalLock(h);
  std::string s = p ? p : "";
  GlobalUnlock(h);
  return s;
}

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearLog();
    a = RecordingWindow("A");
    b = RecordingWindow("B");
    // A clean clipboard owned by nobody in particular.
    ASSERT_TRUE(OpenClipboard(a));
    EmptyClipboard();
    CloseClipboard();
    ClearLog();
  }
  void TearDown() override {
    DestroyWindow(a);
    DestroyWindow(b);
    Pump();
  }
  int Count(HWND w, UINT msg) {
    int n = 0;
    for (const Msg& m : Log()) n += m.hwnd == w && m.msg == msg;
    return n;
  }
  HWND a, b;
};

TEST_F(ClipboardTest, OneWindowAtATimeAndOnlyWhileOpen) {
  EXPECT_FALSE(SetClipboardData(CF_TEXT, TextBlock("x")) != HANDLE());  // not open
  EXPECT_FALSE(EmptyClipboard());
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(OpenClipboard(b));
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(CloseClipboard());
  EXPECT_TRUE(OpenClipboard(b));
  CloseClipboard();
}

TEST_F(ClipboardTest, TextGoesInAndComesOutAndFormatsAreListed) {
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  HANDLE h = TextBlock("hello");
  EXPECT_EQ(SetClipboardData(CF_TEXT, h), h);
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  SetClipboardData(CF_BITMAP, bm);
  CloseClipboard();
  EXPECT_EQ(GetClipboardOwner(), a);
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_METAFILEPICT));
  EXPECT_EQ(CountClipboardFormats(), 2);
  EXPECT_EQ(GetClipboardData(CF_TEXT), HANDLE());  // not open
  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "hello");
  EXPECT_EQ(HBITMAP(WORD(GetClipboardData(CF_BITMAP))), bm);
  EXPECT_EQ(EnumClipboardFormats(0), CF_TEXT);
  EXPECT_EQ(EnumClipboardFormats(CF_TEXT), CF_BITMAP);
  EXPECT_EQ(EnumClipboardFormats(CF_BITMAP), 0);
  CloseClipboard();
}

TEST_F(ClipboardTest, EmptyingTellsThePreviousOwnerAndFreesWhatItHeld) {
  using platform::Kind;
  using platform::LiveCount;
  size_t bitmaps = LiveCount(Kind::Bitmap), metafiles = LiveCount(Kind::MetaFile);
  size_t blocks = LiveCount(Kind::GlobalMemory);
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, CreateBitmap(16, 16, 1, 1, nullptr));
  HDC mdc = CreateMetaFile(nullptr);
  Rectangle(mdc, 0, 0, 10, 10);
  HMETAFILE mf = CloseMetaFile(mdc);
  HANDLE pict = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  auto* p = reinterpret_cast<METAFILEPICT*>(GlobalLock(pict));
  *p = METAFILEPICT{MM_TEXT, 10, 10, mf};
  GlobalUnlock(pict);
  SetClipboardData(CF_METAFILEPICT, pict);
  SetClipboardData(CF_TEXT, TextBlock("one"));
  SetClipboardData(CF_TEXT, TextBlock("two"));  // the first block is freed
  CloseClipboard();
  EXPECT_EQ(LiveCount(Kind::Bitmap), bitmaps + 1);
  EXPECT_EQ(LiveCount(Kind::MetaFile), metafiles + 1);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), blocks + 2);
  ClearLog();
  ASSERT_TRUE(OpenClipboard(b));
  EXPECT_TRUE(EmptyClipboard());
  CloseClipboard();
  EXPECT_EQ(Count(a, WM_DESTROYCLIPBOARD), 1);
  EXPECT_EQ(GetClipboardOwner(), b);
  EXPECT_EQ(CountClipboardFormats(), 0);
  EXPECT_EQ(LiveCount(Kind::Bitmap), bitmaps);
  EXPECT_EQ(LiveCount(Kind::MetaFile), metafiles);
  EXPECT_EQ(LiveCount(Kind::GlobalMemory), blocks);
}

// A window that renders CF_TEXT only when asked.
LRESULT RendererProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Msg{hwnd, msg, wParam, lParam});
  if (msg == WM_RENDERFORMAT && wParam == CF_TEXT) {
    SetClipboardData(CF_TEXT, TextBlock("rendered"));
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

TEST_F(ClipboardTest, ADelayedFormatIsRenderedByItsOwnerOnRequest) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RendererProc;
  wc.lpszClassName = "ClipRenderer";
  RegisterClass(&wc);
  HWND r = CreateWindow("ClipRenderer", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  ASSERT_TRUE(OpenClipboard(r));
  EmptyClipboard();
  SetClipboardData(CF_TEXT, HANDLE());
  CloseClipboard();
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_TEXT));
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_EQ(TextOf(GetClipboardData(CF_TEXT)), "rendered");
  CloseClipboard();
  EXPECT_EQ(Count(r, WM_RENDERFORMAT), 1);
  DestroyWindow(r);
}

// Viewers that keep the chain as programs do.
std::map<WORD, HWND>& NextViewer() {
  static std::map<WORD, HWND> next;
  return next;
}

LRESULT ViewerProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Msg{hwnd, msg, wParam, lParam});
  HWND next = NextViewer()[WORD(hwnd)];
  switch (msg) {
    case WM_DRAWCLIPBOARD:
      if (next) SendMessage(next, msg, wParam, lParam);
      return 0;
    case WM_CHANGECBCHAIN:
      if (HWND(WORD(wParam)) == next)
        NextViewer()[WORD(hwnd)] = HWND(LOWORD(lParam));
      else if (next)
        SendMessage(next, msg, wParam, lParam);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

TEST_F(ClipboardTest, TheViewerChainHearsEveryChangeAndMendsItselfAsViewersLeave) {
  WNDCLASS wc{};
  wc.lpfnWndProc = ViewerProc;
  wc.lpszClassName = "ClipViewer";
  RegisterClass(&wc);
  HWND v[3];
  for (HWND& h : v)
    h = CreateWindow("ClipViewer", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(), HINSTANCE(),
                     nullptr);
  ClearLog();
  for (HWND h : v) NextViewer()[WORD(h)] = SetClipboardViewer(h);
  EXPECT_EQ(GetClipboardViewer(), v[2]);
  for (HWND h : v) EXPECT_GE(Count(h, WM_DRAWCLIPBOARD), 1);  // joining shows the clipboard

  auto change = [&] {
    ClearLog();
    OpenClipboard(a);
    EmptyClipboard();
    SetClipboardData(CF_TEXT, TextBlock("x"));
    CloseClipboard();
  };
  change();
  std::vector<HWND> order;
  for (const Msg& m : Log())
    if (m.msg == WM_DRAWCLIPBOARD) order.push_back(m.hwnd);
  EXPECT_EQ(order, (std::vector<HWND>{v[2], v[1], v[0]}));

  // Opening and closing without a change tells nobody.
  ClearLog();
  OpenClipboard(a);
  CloseClipboard();
  EXPECT_EQ(Count(v[2], WM_DRAWCLIPBOARD), 0);

  // The middle viewer leaves: the one before it learns its new next.
  ChangeClipboardChain(v[1], NextViewer()[WORD(v[1])]);
  EXPECT_EQ(NextViewer()[WORD(v[2])], v[0]);
  change();
  EXPECT_EQ(Count(v[1], WM_DRAWCLIPBOARD), 0);
  EXPECT_EQ(Count(v[0], WM_DRAWCLIPBOARD), 1);

  // The head leaves: the chain starts at its next.
  ChangeClipboardChain(v[2], NextViewer()[WORD(v[2])]);
  EXPECT_EQ(GetClipboardViewer(), v[0]);
  change();
  EXPECT_EQ(Count(v[2], WM_DRAWCLIPBOARD), 0);
  EXPECT_EQ(Count(v[0], WM_DRAWCLIPBOARD), 1);
  ChangeClipboardChain(v[0], HWND());
  EXPECT_FALSE(GetClipboardViewer());
  for (HWND h : v) DestroyWindow(h);
}

TEST_F(ClipboardTest, AClipboardLeftOpenByAWindowThatGoesIsClosed) {
  HWND gone = RecordingWindow("Gone");
  ASSERT_TRUE(OpenClipboard(gone));
  DestroyWindow(gone);
  EXPECT_TRUE(OpenClipboard(a));
  CloseClipboard();
}

TEST_F(ClipboardTest, RegisteredFormatsHaveNames) {
  WORD f = RegisterClipboardFormat("Limnar Cutout");
  EXPECT_GE(f, 0xC000);
  EXPECT_EQ(RegisterClipboardFormat("Limnar Cutout"), f);
  char name[32];
  EXPECT_EQ(GetClipboardFormatName(f, name, sizeof name), 13);
  EXPECT_STREQ(name, "Limnar Cutout");
  EXPECT_EQ(GetClipboardFormatName(CF_TEXT, name, sizeof name), 0);
}

}  // namespace
