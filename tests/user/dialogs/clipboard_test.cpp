// The clipboard: opening, owners and WM_DESTROYCLIPBOARD, the formats and
// the objects the clipboard takes over, delayed rendering, and the viewer
// chain with WM_DRAWCLIPBOARD and WM_CHANGECBCHAIN; the text that goes to
// and comes from a host's clipboard.
#include <cstring>
#include <map>

#include "dialog_env.h"
#include "platform/handles.h"
#include "user/clipboard/host.h"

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
  int Count(HWND w, UINT msg) const {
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
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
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

// --- The host's clipboard -------------------------------------------------------------

TEST(ClipboardHostText, ConvertsTheCodePageAndTheLineEnds) {
  struct Case {
    const char* ansi;
    const char* host;
  };
  // Both ways.
  for (const Case& c : {Case{"plain", "plain"}, Case{"Zo\xe9", "Zoé"}, Case{"\x80 5", "€ 5"},
                        Case{"one\r\ntwo\r\n", "one\ntwo\n"}, Case{"\x81", "\xc2\x81"}}) {
    EXPECT_EQ(platform::user::ClipboardTextToHost(c.ansi), c.host) << c.ansi;
    EXPECT_EQ(platform::user::ClipboardTextFromHost(c.host), c.ansi) << c.host;
  }
  // What the code page lacks, and what is not UTF-8, is one '?' a character;
  // the host's line ends become CR LF, those that are CR LF already stay.
  for (const Case& c : {Case{"a?b", "a→b"}, Case{"?!", "😀!"},
                        Case{"?x",
                             "\xff"
                             "x"},
                        Case{"\xe9?", "é\xa9"}, Case{"L?", "L\xc3"}, Case{"e?", "e\xcc\x81"},
                        Case{"a\r\nb\r\n\r\nc", "a\nb\r\n\nc"}, Case{"a\rb", "a\rb"}}) {
    EXPECT_EQ(platform::user::ClipboardTextFromHost(c.host), c.ansi) << c.host;
  }
  // A lone CR is no line end of the host's either.
  EXPECT_EQ(platform::user::ClipboardTextToHost("a\rb\n"), "a\rb\n");
}

class ClipboardHostTest : public ClipboardTest {
 protected:
  void SetUp() override {
    ClipboardTest::SetUp();
    platform::user::SetClipboardTextHook([this](const std::string& t) { given.push_back(t); });
  }
  void TearDown() override {
    platform::user::SetClipboardTextHook(nullptr);
    ClipboardTest::TearDown();
  }
  // What a program does to copy.
  void Put(HWND w, WORD format, HANDLE h, bool empty = true) {
    ASSERT_TRUE(OpenClipboard(w));
    if (empty) EmptyClipboard();
    SetClipboardData(format, h);
    CloseClipboard();
  }
  std::string TextNow() {
    EXPECT_TRUE(OpenClipboard(b));
    HANDLE h = GetClipboardData(CF_TEXT);
    std::string s = h ? TextOf(h) : "(none)";
    CloseClipboard();
    return s;
  }
  std::vector<std::string> given;  // what the host was given
};

TEST_F(ClipboardHostTest, AProgramsTextGoesToTheHostWhenTheClipboardCloses) {
  Put(a, CF_TEXT, TextBlock("Zo\xe9\r\nAnn"));
  EXPECT_EQ(given, std::vector<std::string>{"Zoé\nAnn"});
  // Opening and closing, emptying, or other formats only: the host keeps it.
  ASSERT_TRUE(OpenClipboard(a));
  CloseClipboard();
  Put(a, CF_BITMAP, CreateBitmap(8, 8, 1, 1, nullptr));
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_EQ(given.size(), 1u);
  // Reading it is no change either.
  EXPECT_EQ(TextNow(), "(none)");
  EXPECT_EQ(given.size(), 1u);
}

TEST_F(ClipboardHostTest, PromisedTextIsRenderedForTheHost) {
  WNDCLASS wc{};
  wc.lpfnWndProc = RendererProc;
  wc.lpszClassName = "HostRenderer";
  RegisterClass(&wc);
  HWND r = CreateWindow("HostRenderer", "", WS_OVERLAPPED, 0, 0, 10, 10, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  Put(r, CF_TEXT, HANDLE());
  EXPECT_EQ(Count(r, WM_RENDERFORMAT), 1);
  EXPECT_EQ(given, std::vector<std::string>{"rendered"});
  EXPECT_EQ(TextNow(), "rendered");
  EXPECT_EQ(Count(r, WM_RENDERFORMAT), 1);  // once only
  DestroyWindow(r);
}

TEST_F(ClipboardHostTest, TheHostsTextComesInOwnedByNoWindowWithTheNotices) {
  using platform::Kind;
  using platform::LiveCount;
  size_t bitmaps = LiveCount(Kind::Bitmap);
  Put(a, CF_TEXT, TextBlock("mine"));
  Put(a, CF_BITMAP, CreateBitmap(8, 8, 1, 1, nullptr), false);
  HWND viewer = RecordingWindow("Viewer");
  HWND next = SetClipboardViewer(viewer);
  given.clear();
  ClearLog();

  EXPECT_TRUE(platform::user::PutHostClipboardText("Léa\nBo"));
  EXPECT_EQ(Count(a, WM_DESTROYCLIPBOARD), 1);
  EXPECT_EQ(Count(viewer, WM_DRAWCLIPBOARD), 1);
  EXPECT_EQ(GetClipboardOwner(), HWND());
  EXPECT_EQ(CountClipboardFormats(), 1);
  EXPECT_EQ(LiveCount(Kind::Bitmap), bitmaps);  // the program's bitmap went with the emptying
  EXPECT_EQ(TextNow(),
            "L\xe9"
            "a\r\nBo");
  EXPECT_TRUE(given.empty());  // not back to the host

  // An edit field pastes it.
  HWND e = CreateWindow("edit", "", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200,
                        24, a, HMENU(1), HINSTANCE(), nullptr);
  EXPECT_TRUE(platform::user::PutHostClipboardText("Léa"));
  SetFocus(e);
  Key(VK_INSERT, HWND(), true);  // Shift+Ins
  char buf[32];
  GetWindowText(e, buf, sizeof buf);
  EXPECT_STREQ(buf,
               "L\xe9"
               "a");
  // The field copies it back: the host hears it again, and has it.
  SendMessage(e, EM_SETSEL, 0, MAKELPARAM(0, 3));
  Key(VK_INSERT, HWND(), false, true);  // Ctrl+Ins
  EXPECT_EQ(given, std::vector<std::string>{"Léa"});
  ChangeClipboardChain(viewer, next);
  DestroyWindow(viewer);
}

TEST_F(ClipboardHostTest, TextThatIsNoNewsChangesNothing) {
  HBITMAP bm = CreateBitmap(8, 8, 1, 1, nullptr);
  Put(a, CF_TEXT, TextBlock("Zo\xe9"));
  Put(a, CF_BITMAP, bm, false);
  ClearLog();
  auto unchanged = [&](const char* what) {
    EXPECT_EQ(GetClipboardOwner(), a) << what;
    EXPECT_EQ(Count(a, WM_DESTROYCLIPBOARD), 0) << what;
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP)) << what;
  };
  // What the host was just given comes back (no loop).
  EXPECT_TRUE(platform::user::PutHostClipboardText(given.back()));
  unchanged("the text given");
  // The host has no text.
  EXPECT_TRUE(platform::user::PutHostClipboardText(""));
  unchanged("no text");
  // The host's text is what the clipboard holds, after all.
  EXPECT_TRUE(platform::user::PutHostClipboardText("Zoé"));
  unchanged("the same text");

  // The program copies a picture only: the host keeps the text it was
  // given, which is no news when it comes back.
  Put(a, CF_BITMAP, CreateBitmap(8, 8, 1, 1, nullptr));
  ClearLog();
  EXPECT_TRUE(platform::user::PutHostClipboardText("Zoé"));
  unchanged("the host's old text");
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // New text is news.
  EXPECT_TRUE(platform::user::PutHostClipboardText("Zoe"));
  EXPECT_EQ(Count(a, WM_DESTROYCLIPBOARD), 1);
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_BITMAP));
  EXPECT_EQ(TextNow(), "Zoe");
}

TEST_F(ClipboardHostTest, WhileAProgramHasTheClipboardOpenTheHostsTextWaits) {
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(platform::user::PutHostClipboardText("later"));
  EXPECT_EQ(CountClipboardFormats(), 0);
  CloseClipboard();
  EXPECT_TRUE(platform::user::PutHostClipboardText("later"));
  EXPECT_EQ(TextNow(), "later");
}

}  // namespace

// --- Images to and from a host's clipboard ------------------------------------

namespace {

// A monochrome bitmap of 10 x 3 with a known pattern.
HBITMAP Pattern() {
  const BYTE bits[] = {0xA5, 0x40, 0xFF, 0xC0, 0x00, 0x00};  // rows of two bytes, 1 = white
  return CreateBitmap(10, 3, 1, 1, bits);
}

class ClipboardHostImageTest : public ClipboardHostTest {
 protected:
  void SetUp() override {
    ClipboardHostTest::SetUp();
    platform::user::SetClipboardImageHook([this](std::shared_ptr<const platform::Surface> image) {
      images.push_back(image);
      order.push_back(image ? "image" : "none");
      return takes;
    });
    platform::user::SetClipboardTextHook([this](const std::string& t) {
      given.push_back(t);
      order.push_back("text");
    });
  }
  void TearDown() override {
    platform::user::SetClipboardImageHook(nullptr);
    ClipboardHostTest::TearDown();
  }
  // A colour surface of w x 1 pixels.
  static platform::Surface Colours(std::vector<uint32_t> px) {
    platform::Surface s;
    s.width = int(px.size());
    s.height = 1;
    s.bitsPerPixel = 32;
    s.stride = s.width * 4;
    s.bits.resize(size_t(s.stride) + 8);
    std::memcpy(s.bits.data(), px.data(), px.size() * 4);
    return s;
  }
  // The clipboard's bitmap: bits per pixel and its first row as GetPixel reads it.
  std::pair<int, std::vector<COLORREF>> BitmapNow() {
    EXPECT_TRUE(OpenClipboard(b));
    HBITMAP h = HBITMAP(GetClipboardData(CF_BITMAP));
    BITMAP bm{};
    std::vector<COLORREF> row;
    if (h && GetObject(h, sizeof bm, &bm)) {
      HDC dc = CreateCompatibleDC(HDC());
      HGDIOBJ old = SelectObject(dc, h);
      for (int x = 0; x < bm.bmWidth; x++) row.push_back(GetPixel(dc, x, 0));
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    CloseClipboard();
    return {bm.bmBitsPixel, row};
  }
  bool takes = true;
  std::vector<std::shared_ptr<const platform::Surface>> images;
  std::vector<std::string> order;
};

TEST_F(ClipboardHostImageTest, AProgramsBitmapGoesToTheHostBeforeItsText) {
  ASSERT_TRUE(OpenClipboard(a));
  EmptyClipboard();
  SetClipboardData(CF_BITMAP, Pattern());
  SetClipboardData(CF_TEXT, TextBlock("caption"));
  CloseClipboard();
  EXPECT_EQ(order, (std::vector<std::string>{"image", "text"}));
  ASSERT_TRUE(images.back());
  const platform::Surface& s = *images.back();
  EXPECT_EQ(s.width, 10);
  EXPECT_EQ(s.height, 3);
  EXPECT_EQ(s.bitsPerPixel, 1);
  EXPECT_EQ(s.bits[0], 0xA5);
  EXPECT_EQ(s.bits[size_t(s.stride)], 0xFF);
  // Text only: the host hears that there is no image now.
  Put(a, CF_TEXT, TextBlock("words"));
  EXPECT_EQ(order.back(), "text");
  EXPECT_EQ(images.back(), nullptr);
  // Opening and closing without a change tells it nothing.
  size_t told = order.size();
  ASSERT_TRUE(OpenClipboard(a));
  CloseClipboard();
  EXPECT_EQ(order.size(), told);
}

TEST_F(ClipboardHostImageTest, TheHostsImageComesInAsABitmapOwnedByNoWindow) {
  Put(a, CF_TEXT, TextBlock("mine"));
  HWND viewer = RecordingWindow("Viewer");
  HWND next = SetClipboardViewer(viewer);
  order.clear();
  ClearLog();
  // Black and white only: a monochrome bitmap.
  EXPECT_TRUE(platform::user::PutHostClipboardImage(Colours({0xFFFFFF, 0, 0, 0xFFFFFF}), "words"));
  EXPECT_EQ(Count(a, WM_DESTROYCLIPBOARD), 1);
  EXPECT_EQ(Count(viewer, WM_DRAWCLIPBOARD), 1);
  EXPECT_EQ(GetClipboardOwner(), HWND());
  auto [bits, row] = BitmapNow();
  EXPECT_EQ(bits, 1);
  EXPECT_EQ(row, (std::vector<COLORREF>{RGB(255, 255, 255), 0, 0, RGB(255, 255, 255)}));
  EXPECT_EQ(TextNow(), "words");
  EXPECT_TRUE(order.empty()) << "not back to the host";
  // Any other colour: a colour bitmap, the colours as they were.
  EXPECT_TRUE(platform::user::PutHostClipboardImage(Colours({0x123456, 0xFFFFFF}), ""));
  std::tie(bits, row) = BitmapNow();
  EXPECT_NE(bits, 1);
  EXPECT_EQ(row, (std::vector<COLORREF>{RGB(0x12, 0x34, 0x56), RGB(255, 255, 255)}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_TEXT));
  // While a program has the clipboard open it waits.
  ASSERT_TRUE(OpenClipboard(a));
  EXPECT_FALSE(platform::user::PutHostClipboardImage(Colours({0}), ""));
  CloseClipboard();
  ChangeClipboardChain(viewer, next);
  DestroyWindow(viewer);
}

TEST_F(ClipboardHostImageTest, AfterAnImageTheHostsOldTextIsNewsAgainOnlyWhenTheHostTookTheImage) {
  for (bool hostTakesImages : {true, false}) {
    takes = hostTakesImages;
    Put(a, CF_TEXT, TextBlock("Zo\xe9"));
    Put(a, CF_BITMAP, Pattern());  // a picture only
    EXPECT_TRUE(platform::user::PutHostClipboardText("Zoé"));
    // A host that took the picture holds it, not the text: its text is new.
    EXPECT_EQ(IsClipboardFormatAvailable(CF_TEXT), hostTakesImages) << hostTakesImages;
    EXPECT_EQ(IsClipboardFormatAvailable(CF_BITMAP), !hostTakesImages) << hostTakesImages;
  }
}

}  // namespace
