// The Edit Patterns dialog: the foreground entry edited through the
// sliders and the number fields, always a grey; the palette window still
// choosing the entry; OK keeping and Cancel undoing every change; the
// windows and menus it takes away while it is open.
#include "picture_fixture.h"

namespace filestest {
namespace {

class PatternEditor : public PictureTest {
 protected:
  HWND Open() {
    Command(IDM_EDITPATTERNS);
    EXPECT_TRUE(colorWnd);
    EXPECT_EQ(hDlgModeless, colorWnd);
    return colorWnd;
  }
  int Pos(int bar) { return GetScrollPos(GetDlgItem(colorWnd, bar), SB_CTL); }
  std::string Field(int id) {
    char text[32];
    GetDlgItemText(colorWnd, id, text, sizeof text);
    return text;
  }
  void Type(int id, const char* text) {
    SetDlgItemText(colorWnd, id, text);
    Pump();
  }
  void Scroll(int bar, int code, int pos = 0) {
    SendMessage(colorWnd, WM_HSCROLL, WPARAM(code), MAKELONG(pos, WORD(GetDlgItem(colorWnd, bar))));
    Pump();
  }
  void Push(int id) {
    SendMessage(colorWnd, WM_COMMAND, WPARAM(id), 0);
    Pump();
  }
  // A left click on an entry of the palette window.
  void ClickEntry(int entry) {
    RECT r;
    GetClientRect(limnarWnd[COLORWND], &r);
    int cw = r.right / 16, ch = r.bottom / 2;
    SendMessage(limnarWnd[COLORWND], WM_LBUTTONDOWN, MK_LBUTTON,
                MAKELPARAM(2 * cw + (entry / 2) * cw + cw / 2, (entry % 2) * ch + ch / 2));
    Pump();
  }
  // All three sliders and fields show v.
  void ShowsGrey(int v) {
    for (int bar : {IDC_REDBAR, IDC_GREENBAR, IDC_BLUEBAR}) EXPECT_EQ(Pos(bar), v) << bar;
    for (int id : {IDC_REDEDIT, IDC_GREENEDIT, IDC_BLUEEDIT})
      EXPECT_EQ(Field(id), std::to_string(v)) << id;
  }
  // The 8 x 8 pattern a colour makes, as 64 bits (1 = white).
  uint64_t Pattern(COLORREF rgb) {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(8, 8, 1, 1, NULL);
    HBITMAP old = SelectObject(dc, bm);
    HBRUSH br = CREATECOMPATIBLEBWBRUSH(rgb);
    HBRUSH oldBr = SelectObject(dc, br);
    PatBlt(dc, 0, 0, 8, 8, PATCOPY);
    BYTE bits[16];
    GetBitmapBits(bm, sizeof bits, bits);
    SelectObject(dc, oldBr);
    DeleteObject(br);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    uint64_t p = 0;
    for (int r = 0; r < 8; r++) p = p << 8 | bits[2 * r];
    return p;
  }
};

TEST_F(PatternEditor, ItEditsTheForegroundEntryAndTheBrushItMakes) {
  theForeg = 5;
  uint64_t before = Pattern(rgbColor[5]);
  Open();
  ShowsGrey(137);  // entry 5's default
  // The editor is the one window of the program that takes input.
  EXPECT_FALSE(IsWindowEnabled(limnarWnd[PAINTWND]));
  EXPECT_FALSE(IsWindowEnabled(limnarWnd[TOOLWND]));
  EXPECT_FALSE(IsWindowEnabled(limnarWnd[SIZEWND]));
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[COLORWND]));
  for (int pos = 0; pos <= 7; pos++)
    EXPECT_TRUE(GetMenuState(GetMenu(limnarWnd[PARENTWND]), WORD(pos), MF_BYPOSITION) & MF_GRAYED)
        << pos;
  Type(IDC_REDEDIT, "40");
  ShowsGrey(40);
  EXPECT_EQ(rgbColor[5], RGB(40, 40, 40));
  Push(IDOK);
  EXPECT_FALSE(colorWnd);
  EXPECT_FALSE(hDlgModeless);
  EXPECT_EQ(rgbColor[5], RGB(40, 40, 40));
  EXPECT_NE(Pattern(rgbColor[5]), before);
  EXPECT_EQ(Pattern(rgbColor[5]), Pattern(RGB(40, 40, 40)));
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[PAINTWND]));
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[TOOLWND]));
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[SIZEWND]));
  HMENU menu = GetMenu(limnarWnd[PARENTWND]);
  for (int pos = 0; pos <= 7; pos++)
    EXPECT_EQ((GetMenuState(menu, WORD(pos), MF_BYPOSITION) & MF_GRAYED) != 0, pos == 6) << pos;
}

TEST_F(PatternEditor, ANumberIsClampedAndCopiedIntoTheOtherFields) {
  Open();
  const struct {
    const char* typed;
    int grey;
    const char* shown;  // what the typed field shows afterwards
  } cases[] = {{"300", 255, "255"},   {"", 0, ""},           {"grey", 0, "grey"},
               {"77", 77, "77"},      {"40000", 255, "255"}, {"65535", 255, "255"},
               {"99999", 255, "255"}, {"1 2", 0, "1 2"},     {"0", 0, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    Type(IDC_GREENEDIT, c.typed);
    EXPECT_EQ(Field(IDC_GREENEDIT), c.shown);
    for (int bar : {IDC_REDBAR, IDC_GREENBAR, IDC_BLUEBAR}) EXPECT_EQ(Pos(bar), c.grey);
    for (int id : {IDC_REDEDIT, IDC_BLUEEDIT}) EXPECT_EQ(Field(id), std::to_string(c.grey));
    EXPECT_EQ(rgbColor[theForeg], RGB(c.grey, c.grey, c.grey));
  }
}

TEST_F(PatternEditor, AnySliderMovesAllThree) {
  Open();
  const struct {
    int bar, code, pos, want;
  } cases[] = {
      {IDC_REDBAR, SB_BOTTOM, 0, 255},
      {IDC_GREENBAR, SB_LINEDOWN, 0, 255},
      {IDC_BLUEBAR, SB_PAGEUP, 0, 245},
      {IDC_REDBAR, SB_LINEUP, 0, 244},
      {IDC_GREENBAR, SB_THUMBTRACK, 9, 9},
      {IDC_BLUEBAR, SB_PAGEUP, 0, 0},
      {IDC_REDBAR, SB_LINEUP, 0, 0},
      {IDC_GREENBAR, SB_PAGEDOWN, 0, 10},
      {IDC_BLUEBAR, SB_THUMBPOSITION, 128, 128},
      {IDC_REDBAR, SB_ENDSCROLL, 0, 128},
      {IDC_GREENBAR, SB_TOP, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    Scroll(c.bar, c.code, c.pos);
    ShowsGrey(c.want);
    EXPECT_EQ(rgbColor[theForeg], RGB(c.want, c.want, c.want));
  }
}

TEST_F(PatternEditor, ThePaletteFollowsWhenASliderIsLetGo) {
  theForeg = 9;  // a light grey
  Open();
  // The white pixels inside entry 9's cell of the palette window.
  auto whiteInCell = [&] {
    HWND palette = limnarWnd[COLORWND];
    RECT r;
    GetClientRect(palette, &r);
    int cw = r.right / 16, ch = r.bottom / 2, left = 2 * cw + 4 * cw;
    HDC dc = GetDC(palette);
    int n = 0;
    for (int y = ch + 2; y < 2 * ch - 3; y++)
      for (int x = left + 2; x < left + cw - 2; x++) n += GetPixel(dc, x, y) == RGB(255, 255, 255);
    ReleaseDC(palette, dc);
    return n;
  };
  int light = whiteInCell();
  ASSERT_GT(light, 0);
  Scroll(IDC_REDBAR, SB_THUMBTRACK, 0);  // dragged to black: not shown yet
  EXPECT_EQ(whiteInCell(), light);
  Scroll(IDC_REDBAR, SB_THUMBPOSITION, 0);
  EXPECT_EQ(whiteInCell(), 0);
}

TEST_F(PatternEditor, DefaultGivesTheEntrysOwnGrey) {
  Open();
  ClickEntry(2);
  ASSERT_EQ(theForeg, 2);
  Type(IDC_REDEDIT, "200");
  Push(IDC_DEFAULT);
  ShowsGrey(9);
  EXPECT_EQ(rgbColor[2], RGB(9, 9, 9));
}

TEST_F(PatternEditor, CancelPutsBackEveryEntryEditedMeanwhile) {
  std::vector<COLORREF> before(rgbColor, rgbColor + 28);
  Open();
  for (int entry : {3, 11, 20}) {
    ClickEntry(entry);
    ASSERT_EQ(theForeg, entry);
    ShowsGrey(GetRValue(before[size_t(entry)]));  // the editor follows the palette
    Type(IDC_BLUEEDIT, "66");
  }
  EXPECT_EQ(rgbColor[11], RGB(66, 66, 66));
  Push(IDCANCEL);
  EXPECT_FALSE(colorWnd);
  EXPECT_EQ(std::vector<COLORREF>(rgbColor, rgbColor + 28), before);
  EXPECT_TRUE(IsWindowEnabled(limnarWnd[PAINTWND]));
}

TEST_F(PatternEditor, ADoubleClickOnThePaletteOpensItOnce) {
  SendMessage(limnarWnd[COLORWND], WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(80, 5));
  Pump();
  HWND first = colorWnd;
  ASSERT_TRUE(first);
  SendMessage(limnarWnd[COLORWND], WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(80, 5));
  Pump();
  EXPECT_EQ(colorWnd, first);
  Push(IDOK);
  EXPECT_FALSE(IsWindow(first));
}

}  // namespace
}  // namespace filestest
