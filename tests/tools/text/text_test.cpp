// Typing: where the text lands, Enter, Backspace, the limit of a block, a
// click that starts the next block, and what a block holds and releases.
#include "text_fixture.h"

#include "platform/gdi_debug.h"
#include "platform/handles.h"

namespace texttest {
namespace {

using painting::Show;

struct Placement {
  const char* name;
  friend void PrintTo(const Placement& p, std::ostream* os) { *os << p.name; }
  bool outline;  // an outline face at 20 pixels, else the first face (System)
  int x, y;
};

class Placed : public TextTest, public ::testing::WithParamInterface<Placement> {};

// What is typed is what TextOut draws with the baseline on the click,
// including a click so near the top that the cell starts above the window.
TEST_P(Placed, ATypedLineLandsWithItsBaselineOnTheClick) {
  const Placement& c = GetParam();
  if (c.outline) {
    std::string face = FaceOfFamily(FF_SWISS, false);
    ASSERT_FALSE(face.empty());
    ChooseFace(face);
    ChooseSize(20);
  }
  ClickText(c.x, c.y);
  Type("Limnar, 1990!");
  LOGFONT lf = Font();
  EXPECT_EQ(ScreenAll(), Reference(lf, c.x, c.y, {"Limnar, 1990!"}, 0)) << Show(ScreenAll());
  TEXTMETRIC tm = Metrics(lf);
  EXPECT_EQ(Caret().y, c.y - tm.tmAscent);
  // Accepted, it is the picture's.
  Accept();
  EXPECT_EQ(Picture(0, 0, kWidth, kHeight), Reference(lf, c.x, c.y, {"Limnar, 1990!"}, 0));
}

INSTANTIATE_TEST_SUITE_P(Text, Placed,
                         ::testing::Values(Placement{"System", false, 12, 40},
                                           Placement{"Outline", true, 30, 60},
                                           Placement{"NearTheTop", true, 8, 6}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextTest, EnterStartsALineOneLineHeightBelow) {
  ClickText(10, 30);
  Type("first");
  Enter();
  Type("second");
  Enter();
  Enter();
  Type("fourth");
  LOGFONT lf = Font();
  TEXTMETRIC tm = Metrics(lf);
  int line = tm.tmHeight + tm.tmExternalLeading;
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"first", "second", "", "fourth"}, line))
      << Show(ScreenAll());
  EXPECT_EQ(Caret().y, 30 - tm.tmAscent + 3 * line);
}

TEST_F(TextTest, BackspaceTakesCharactersAndLineEndsBackToTheStart) {
  ClickText(10, 30);
  Type("ab");
  POINT afterAb = Caret();
  Enter();
  Type("c");
  LOGFONT lf = Font();
  TEXTMETRIC tm = Metrics(lf);
  Backspace();  // the c
  Backspace();  // the line end: back after "ab", the lower line's rows restored
  EXPECT_EQ(Caret().x, afterAb.x);
  EXPECT_EQ(Caret().y, afterAb.y);
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"ab"}, 0)) << Show(ScreenAll());
  Type("d");
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"abd"}, 0)) << Show(ScreenAll());
  for (int i = 0; i < 3; i++) Backspace();
  Text blank(kHeight, std::string(kWidth, '.'));
  EXPECT_EQ(ScreenAll(), blank);
  // Nothing left to take: nothing changes, and typing starts at the click.
  Backspace();
  EXPECT_EQ(ScreenAll(), blank);
  EXPECT_EQ(Caret().x, 10);
  Type("x");
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"x"}, 0));
  (void)tm;
}

TEST_F(TextTest, ABackspaceRestoresWhatTheBlockCoveredFromThePicture) {
  // A black bar through the block's rows, accepted into the picture: the
  // text goes over it, and Backspace gives the bar back, not white.
  ChooseTool(11);
  SetColors(0, 0);
  d_->Drag(paint_, 0, 24, kWidth - 1, 34, platform::Button::Left, 2);
  Accept();
  Text before = Picture(0, 0, kWidth, kHeight);
  ChooseTool(3);
  SetColors(1, 0);  // white text on the bar
  ClickText(10, 32);
  Type("wo");
  EXPECT_NE(ScreenAll(), before);
  Backspace();
  Backspace();
  EXPECT_EQ(ScreenAll(), before) << Show(ScreenAll());
}

TEST_F(TextTest, AClickElsewhereKeepsTheBlockAndOpensANewOne) {
  ClickText(10, 30);
  Type("one");
  EXPECT_EQ(Global(updateFlag), 1);
  ClickText(10, 90);
  // The first block is in the picture; Undo and Accept stay for the new one.
  LOGFONT lf = Font();
  EXPECT_EQ(Picture(0, 0, kWidth, kHeight), Reference(lf, 10, 30, {"one"}, 0));
  EXPECT_EQ(Global(updateFlag), 1);
  Type("two");
  Backspace();
  Backspace();
  Backspace();
  Backspace();  // the new block is empty: the old one is not touched
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"one"}, 0));
  // Undo takes away the open block only.
  Type("two");
  Undo();
  EXPECT_EQ(ScreenAll(), Reference(lf, 10, 30, {"one"}, 0));
}

TEST_F(TextTest, ABlockHoldsAtMost2500CharactersLineEndsIncluded) {
  ClickText(4, 20);
  std::string chunk(100, 'i');
  for (int i = 0; i < 24; i++) Type(chunk);
  Enter();
  Type(std::string(99, 'i'));  // 2500 now
  POINT full = Caret();
  Type("W");
  Enter();
  EXPECT_EQ(Caret().x, full.x);
  EXPECT_EQ(Caret().y, full.y);
  // Backspace makes room again.
  Backspace();
  Type("W");
  EXPECT_GT(Caret().x, full.x);
  EXPECT_EQ(TakeMessageBox(), "");
  // The whole block, lines longer than the window, drawn again in a style.
  Command(IDM_SHADOW);
  EXPECT_EQ(TakeMessageBox(), "");
  EXPECT_EQ(Global(shadow), 1);
  Text shown = ScreenAll();
  EXPECT_GT(Ink(shown), 0);
}

// The caret stays at the click, as in a block opened in that font: the
// first letter starts there, and a later redraw does not move it.
TEST_F(TextTest, AFontChangeOfAnEmptyBlockOnlyMovesTheCaret) {
  ClickText(40, 50);
  Command(IDM_ITALIC);
  TEXTMETRIC tm = Metrics(Font());
  ASSERT_GT(tm.tmOverhang, 0);
  EXPECT_EQ(Caret().x, 40);
  EXPECT_EQ(Caret().y, 50 - tm.tmAscent);
  EXPECT_EQ(ScreenAll(), Text(kHeight, std::string(kWidth, '.')));
  Type("abc");
  Text want = Reference(Font(), 40, 50, {"abc"}, 0);
  EXPECT_EQ(ScreenAll(), want) << Diff(ScreenAll(), want);
  Backspace();
  Type("c");
  EXPECT_EQ(ScreenAll(), want) << Diff(ScreenAll(), want);
}

TEST_F(TextTest, TypedAfterAChangeTheTextGoesOnWhereItEnded) {
  // Italic (with an overhang) after two letters: the third follows them as
  // in a line typed in italic from the start.
  ClickText(10, 40);
  Type("ab");
  Command(IDM_ITALIC);
  Type("c");
  EXPECT_EQ(ScreenAll(), Reference(Font(), 10, 40, {"abc"}, 0))
      << Diff(ScreenAll(), Reference(Font(), 10, 40, {"abc"}, 0));
}

// The kinds of GDI objects a block holds: none once it ended.
struct Held {
  size_t dcs, bitmaps, fonts, brushes;
  bool operator==(const Held&) const = default;
};
Held Count() {
  using platform::Kind;
  using platform::LiveCount;
  return Held{LiveCount(Kind::DC), LiveCount(Kind::Bitmap), LiveCount(Kind::Font),
              LiveCount(Kind::Brush)};
}

TEST_F(TextTest, ABlockReleasesWhatItHeldWhenTheToolEnds) {
  Held before;
  Baton([&] { before = Count(); });
  ClickText(10, 40);
  Type("abc");
  Enter();
  Type("de");
  Backspace();
  Command(IDM_SHADOW);
  Type("f");
  Command(IDM_BOLD);
  ClickText(10, 90);
  Type("gh");
  Backspace();
  ChooseTool(7);  // another tool ends the block
  Held after;
  Baton([&] { after = Count(); });
  EXPECT_EQ(after.dcs, before.dcs);
  EXPECT_EQ(after.bitmaps, before.bitmaps);
  EXPECT_EQ(after.fonts, before.fonts);
  EXPECT_EQ(after.brushes, before.brushes);
}

TEST_F(TextTest, ABrushThatCannotBeMadeEndsTheBlockAndKeepsWhatWasTyped) {
  ClickText(10, 40);
  Type("ab");
  Held before;
  Baton([&] { before = Count(); });
  Baton([] { platform::debug::FailGdiCreationAfter(platform::Kind::Brush, 0); });
  Type("c");
  std::string said = TakeMessageBox();
  Baton([] { platform::debug::ClearGdiFaults(); });
  EXPECT_EQ(said, "Not Enough Memory Left for this Operation");
  // What the window showed went into the picture; the block is over.
  EXPECT_EQ(Picture(0, 0, kWidth, kHeight), Reference(Font(), 10, 40, {"ab"}, 0));
  Type("d");
  EXPECT_EQ(ScreenAll(), Reference(Font(), 10, 40, {"ab"}, 0));
  Held after;
  Baton([&] { after = Count(); });
  EXPECT_LT(after.dcs, before.dcs);  // the window DC and the character DC are gone
  EXPECT_LT(after.fonts, before.fonts);
}

}  // namespace
}  // namespace texttest
