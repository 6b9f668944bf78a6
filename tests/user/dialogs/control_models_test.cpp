// The edit control's text model and the list box's items, on their own.
#include <gtest/gtest.h>

#include "user/controls/edit_text.h"
#include "user/controls/list_items.h"

using platform::user::controls::CompareItemText;
using platform::user::controls::EditText;
using platform::user::controls::ListItems;

TEST(EditText, TypingReplacesTheSelectionAndMovesTheCaret) {
  EditText t;
  t.SetText("CAT.LMR");
  EXPECT_FALSE(t.Modified());
  t.SetSel(0, 3);
  EXPECT_EQ(t.SelectedText(), "CAT");
  EditText::Change c = t.ReplaceSel("DOG");
  EXPECT_TRUE(c.changed);
  EXPECT_EQ(t.Text(), "DOG.LMR");
  EXPECT_EQ(t.Caret(), 3);
  EXPECT_FALSE(t.HasSelection());
  EXPECT_TRUE(t.Modified());
}

TEST(EditText, SelectionPositionsAreClampedAndNegativeStartDeselects) {
  EditText t;
  t.SetText("abc");
  t.SetSel(0, 32767);  // "select all" as dialogs ask for it
  EXPECT_EQ(t.SelStart(), 0);
  EXPECT_EQ(t.SelEnd(), 3);
  t.SetSel(2, 1);  // a backwards selection keeps the caret at its end
  EXPECT_EQ(t.SelStart(), 1);
  EXPECT_EQ(t.SelEnd(), 2);
  EXPECT_EQ(t.Caret(), 1);
  t.SetSel(-1, 0);
  EXPECT_FALSE(t.HasSelection());
  EXPECT_EQ(t.Caret(), 1);
}

TEST(EditText, TheLimitCutsInsertionsButNotSetText) {
  EditText t;
  t.SetLimit(5);
  t.SetText("1234567");  // WM_SETTEXT is not limited
  EXPECT_EQ(t.Length(), 7);
  t.SetText("abc");
  t.MoveCaret(3, false);
  EditText::Change c = t.ReplaceSel("defg");
  EXPECT_TRUE(c.changed);
  EXPECT_TRUE(c.truncated);
  EXPECT_EQ(t.Text(), "abcde");
  c = t.ReplaceSel("x");
  EXPECT_FALSE(c.changed);
  EXPECT_TRUE(c.truncated);
  // Replacing a selection makes room.
  t.SetSel(0, 2);
  c = t.ReplaceSel("XY");
  EXPECT_TRUE(c.changed);
  EXPECT_FALSE(c.truncated);
  EXPECT_EQ(t.Text(), "XYcde");
  t.SetLimit(0);  // back to the default
  EXPECT_EQ(t.Limit(), EditText::kDefaultLimit);
}

TEST(EditText, BackspaceDeleteAndTheirEdges) {
  EditText t;
  t.SetText("ab");
  EXPECT_FALSE(t.DeleteBack().changed);  // caret at the start
  t.MoveCaret(2, false);
  EXPECT_FALSE(t.DeleteForward().changed);  // caret at the end
  EXPECT_TRUE(t.DeleteBack().changed);
  EXPECT_EQ(t.Text(), "a");
  t.SetSel(0, 1);
  EXPECT_TRUE(t.DeleteForward().changed);  // the selection goes, not one more
  EXPECT_EQ(t.Text(), "");
}

TEST(EditText, UndoSwapsTheLastChangeBackAndForth) {
  EditText t;
  t.SetText("one");
  EXPECT_FALSE(t.CanUndo());
  t.SetSel(0, 3);
  t.ReplaceSel("two");
  ASSERT_TRUE(t.CanUndo());
  EXPECT_TRUE(t.Undo());
  EXPECT_EQ(t.Text(), "one");
  EXPECT_TRUE(t.Undo());
  EXPECT_EQ(t.Text(), "two");
  t.EmptyUndo();
  EXPECT_FALSE(t.Undo());
}

TEST(EditText, WordSteps) {
  EditText t;
  t.SetText("open  the file");
  EXPECT_EQ(t.WordRight(0), 6);
  EXPECT_EQ(t.WordRight(6), 10);
  EXPECT_EQ(t.WordRight(10), 14);
  EXPECT_EQ(t.WordLeft(14), 10);
  EXPECT_EQ(t.WordLeft(10), 6);
  EXPECT_EQ(t.WordLeft(5), 0);
}

TEST(ListItems, SortedInsertionIgnoresCaseAndKeepsEqualsInOrder) {
  ListItems items;
  for (const char* s : {"pear", "Apple", "banana", "apple", "Cherry", "123"}) items.AddSorted(s);
  std::vector<std::string> got;
  for (int i = 0; i < items.Count(); ++i) got.push_back(items.At(i).text);
  EXPECT_EQ(got, (std::vector<std::string>{"123", "Apple", "apple", "banana", "Cherry", "pear"}));
}

TEST(ListItems, CompareFollowsTheAnsiCodePage) {
  EXPECT_EQ(CompareItemText("\xE9t\xE9", "\xC9T\xC9"), 0);  // accented letters fold too
  EXPECT_LT(CompareItemText("ab", "abc"), 0);
  EXPECT_GT(CompareItemText("b", "ABC"), 0);
}

TEST(ListItems, InsertAndEraseByIndex) {
  ListItems items;
  EXPECT_EQ(items.Insert(-1, "a"), 0);
  EXPECT_EQ(items.Insert(0, "b"), 0);
  EXPECT_EQ(items.Insert(5, "x"), -1);
  EXPECT_EQ(items.At(1).text, "a");
  EXPECT_TRUE(items.Erase(0));
  EXPECT_FALSE(items.Erase(3));
  EXPECT_EQ(items.Count(), 1);
}

TEST(ListItems, PrefixSearchStartsAfterTheGivenItemAndWraps) {
  ListItems items;
  for (const char* s : {"LPT1 on PDF", "Laser on LPT2", "Ink on COM1", "laser on lpt1"})
    items.Insert(-1, s);
  EXPECT_EQ(items.FindPrefix(-1, "laser"), 1);
  EXPECT_EQ(items.FindPrefix(1, "laser"), 3);
  EXPECT_EQ(items.FindPrefix(3, "laser"), 1);  // wrapped round
  EXPECT_EQ(items.FindPrefix(-1, "none"), -1);
  EXPECT_EQ(items.FindPrefix(-1, ""), 0);
  EXPECT_EQ(items.FindInitial(0, 'i'), 2);
}

// A letter typed in a list of directories and drives ("[name]", "[-c-]")
// goes to the entry whose name begins with it, past the bracket and dash.
TEST(ListItems, ALetterFindsDirectoriesAndDrivesByTheirNames) {
  ListItems items;
  for (const char* s : {"[..]", "[long name]", "[sub1]", "[sub2]", "[-c-]", "[-d-]", "dog.lmr"})
    items.Insert(-1, s);
  struct Case {
    int start;
    char letter;
    int found;
  };
  const Case cases[] = {
      {-1, 's', 2},  {2, 's', 3},   {3, 'S', 2},                // the next one, wrapping
      {-1, 'c', 4},  {-1, 'l', 1},  {-1, 'd', 5}, {5, 'd', 6},  // the drive, then the file
      {-1, '[', 0},  {0, '[', 1},                               // the bracket itself still works
      {-1, '-', -1}, {-1, 'x', -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("from ") + std::to_string(c.start) + " letter " + c.letter);
    EXPECT_EQ(items.FindInitial(c.start, c.letter), c.found);
  }
}
