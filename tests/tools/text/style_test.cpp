// Styles: Bold, Italic and Underline redraw the open block in place; Outline
// and Shadow draw an edge in the background pattern and widen the advance,
// except for a script face.
#include "text_fixture.h"

namespace texttest {
namespace {

using painting::Show;

struct StyleKey {
  const char* name;
  int vk;       // the accelerator
  LONG weight;  // what theFont has afterwards
  BYTE italic, underline;
};

// Each key in turn: the whole block drawn again in the font it gives, on
// the same baseline.
TEST_F(TextTest, StyleKeysRedrawTheBlockInPlace) {
  const StyleKey steps[] = {
      {"Bold", VK_F6, 700, 0, 0},     {"BoldItalic", VK_F7, 700, 1, 0},
      {"AllThree", VK_F8, 700, 1, 1}, {"ItalicUnderline", VK_F6, 500, 1, 1},
      {"Normal", VK_F5, 500, 0, 0},
  };
  ClickText(12, 36);
  Type("Style");
  Enter();
  Type("kept");
  for (const StyleKey& s : steps) {
    d_->Key(s.vk);
    LOGFONT lf = Font();
    EXPECT_EQ(lf.lfWeight, s.weight) << s.name;
    EXPECT_EQ(lf.lfItalic, s.italic) << s.name;
    EXPECT_EQ(lf.lfUnderline, s.underline) << s.name;
    TEXTMETRIC tm = Metrics(lf);
    EXPECT_EQ(ScreenAll(),
              Reference(lf, 12, 36, {"Style", "kept"}, tm.tmHeight + tm.tmExternalLeading))
        << s.name << Show(ScreenAll());
  }
}

TEST_F(TextTest, StyleItemsCheckAndNormalComesBackWhenNoStyleIsLeft) {
  auto checked = [&](WORD id) {
    UINT state = 0;
    Baton([&] { state = GetMenuState(GetMenu(parent_), id, MF_BYCOMMAND); });
    return (state & MF_CHECKED) != 0;
  };
  Command(IDM_OUTLINE);
  EXPECT_TRUE(checked(IDM_OUTLINE));
  EXPECT_FALSE(checked(IDM_NORMAL));
  Command(IDM_SHADOW);  // shadow clears outline
  EXPECT_TRUE(checked(IDM_SHADOW));
  EXPECT_FALSE(checked(IDM_OUTLINE));
  EXPECT_EQ(Global(outline), 0);
  Command(IDM_BOLD);
  Command(IDM_SHADOW);
  EXPECT_FALSE(checked(IDM_NORMAL));  // bold is left
  Command(IDM_BOLD);
  EXPECT_TRUE(checked(IDM_NORMAL));
  Command(IDM_ITALIC);
  Command(IDM_UNDERLINE);
  Command(IDM_NORMAL);
  for (WORD id = IDM_BOLD; id <= IDM_SHADOW; id++) EXPECT_FALSE(checked(id)) << id;
  EXPECT_TRUE(checked(IDM_NORMAL));
  LOGFONT lf = Font();
  EXPECT_EQ(lf.lfWeight, 500);
  EXPECT_EQ(lf.lfItalic + lf.lfUnderline + Global(shadow) + Global(outline), 0);
}

// Black where any of the copies at offsets lies and the glyphs at d do not.
Text Edge(const Text& glyphs, const std::vector<POINT>& offsets, POINT d) {
  Text out(glyphs.size(), std::string(glyphs[0].size(), '.'));
  Text top = Shifted(glyphs, d.x, d.y);
  for (POINT o : offsets) {
    Text s = Shifted(glyphs, o.x, o.y);
    for (size_t y = 0; y < s.size(); y++)
      for (size_t x = 0; x < s[y].size(); x++)
        if (s[y][x] == '#') out[y][x] = '#';
  }
  for (size_t y = 0; y < out.size(); y++)
    for (size_t x = 0; x < out[y].size(); x++)
      if (top[y][x] == '#') out[y][x] = '.';
  return out;
}

struct Drawn {
  const char* name;
  friend void PrintTo(const Drawn& d, std::ostream* os) { *os << d.name; }
  WORD command;
  int margin;  // the advance's extra and the line's
  POINT textOffset;
  std::vector<POINT> edge;
  bool script;  // in a script face: no extra advance
};

class DrawnStyles : public TextTest, public ::testing::WithParamInterface<Drawn> {};

// White text on a black background entry: the black left on the white
// picture is exactly the edge, and the glyphs sit where the style puts
// them, each advance widened by the margin (0 in a script face) and the
// line by the margin in every face.
TEST_P(DrawnStyles, TurnedOnWhileTypingTheEdgeFollowsTheGlyphs) {
  const Drawn& c = GetParam();
  if (c.script) {
    std::string face = FaceOfFamily(FF_SCRIPT, false);
    ASSERT_FALSE(face.empty()) << "no script face installed";
    ChooseFace(face);
    ChooseSize(28);
  }
  SetColors(1, 0);
  ClickText(10, 40);
  Type("Ax");
  Enter();
  Type("W");
  Command(c.command);
  LOGFONT lf = Font();
  TEXTMETRIC tm = Metrics(lf);
  int extra = c.script ? 0 : c.margin;
  int line = c.margin + tm.tmHeight + tm.tmExternalLeading;
  Text glyphs = Reference(lf, 10, 40, {"Ax", "W"}, line, extra);
  EXPECT_EQ(ScreenAll(), Edge(glyphs, c.edge, c.textOffset))
      << c.name << Diff(ScreenAll(), Edge(glyphs, c.edge, c.textOffset));
  // The caret after the last character: its advance widened too.
  TEXTMETRIC plain = tm;
  POINT caret = Caret();
  DWORD ext = 0;
  Baton([&] {
    HDC dc = CreateCompatibleDC(HDC());
    HFONT f = CreateFontIndirect(&lf);
    HFONT old = SelectObject(dc, f);
    ext = GetTextExtent(dc, "W", 1);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
  });
  EXPECT_EQ(caret.x, 10 + LOWORD(ext) + extra - plain.tmOverhang);
  EXPECT_EQ(caret.y, 40 - tm.tmAscent + line);
  // Typed on in the style, a character lands as in the redrawn line.
  Type("o");
  glyphs = Reference(lf, 10, 40, {"Ax", "Wo"}, line, extra);
  EXPECT_EQ(ScreenAll(), Edge(glyphs, c.edge, c.textOffset))
      << c.name << Diff(ScreenAll(), Edge(glyphs, c.edge, c.textOffset));
}

const std::vector<POINT> kRing = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
const std::vector<POINT> kDiagonal = {{0, 4}, {1, 3}, {2, 2}, {3, 1}, {4, 0}};

INSTANTIATE_TEST_SUITE_P(
    Text, DrawnStyles,
    ::testing::Values(Drawn{"Outline", IDM_OUTLINE, 2, {1, 1}, kRing, false},
                      Drawn{"Shadow", IDM_SHADOW, 4, {3, 1}, kDiagonal, false},
                      Drawn{"ScriptOutline", IDM_OUTLINE, 2, {1, 1}, kRing, true},
                      Drawn{"ScriptShadow", IDM_SHADOW, 4, {3, 1}, kDiagonal, true}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace texttest
