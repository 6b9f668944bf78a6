// The demo program worked through the test driver as a user would: the
// dialog of every control, a message box, the clipboard and the menu, with
// the outcome read back from the file the demo writes.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "../user/dialogs/dialog_env.h"
#include "platform/testdriver.h"
#include "platform/dialogs.h"

// Runs the demo's WinMain under a TestDriver, which is given the path of a results file as the
// command line. The tests send keys, clicks and menu choices, then look at the dialog on top
// through Top() and at the key=value lines through ReadResults(). Dialog state and queued answers
// are reached only inside WithBaton, and an answer has to be queued before the command that asks
// for it.
int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow);

namespace {

namespace dlg = platform::dialogs;

// Splits each line at its first '=': "name=Zoe" gives the key "name" and the value "Zoe". Lines
// without one are skipped, a repeated key keeps its last value, and a file that can't be opened
// gives an empty map.
std::map<std::string, std::string> ReadResults(const std::string& path) {
  std::map<std::string, std::string> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    size_t eq = line.find('=');
    if (eq != std::string::npos) out[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return out;
}

class DemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = dtest::NewDir(::testing::UnitTest::GetInstance()->current_test_info()->name());
    results = dir + "/results.txt";
    platform::TestDriver::Options o;
    o.commandLine = results;
    d = std::make_unique<platform::TestDriver>(WinMain, o);
    main = d->FindWindow("DemoWindow", "Demo");
    ASSERT_TRUE(main);
  }
  void TearDown() override { d.reset(); }

  // The facts are a copy taken at this moment, so a test has to call again after more input. Empty
  // when no dialog is open.
  std::optional<dlg::DialogFacts> Top() {
    std::optional<dlg::DialogFacts> f;
    d->WithBaton([&] { f = dlg::TopDialog(); });
    return f;
  }
  // The pointer leads into f.controls, so f has to outlive it and must not be assigned anew while
  // it is in use. Null if no control has the id.
  const dlg::ControlFacts* ControlOf(const dlg::DialogFacts& f, int id) {
    for (const dlg::ControlFacts& c : f.controls)
      if (c.id == id) return &c;
    return nullptr;
  }
  // Clicks the middle of a control of the dialog on top.
  void ClickControl(int id) {
    std::optional<dlg::DialogFacts> f = Top();
    ASSERT_TRUE(f);
    const dlg::ControlFacts* c = ControlOf(*f, id);
    ASSERT_TRUE(c);
    d->Click(f->hwnd, (c->rect.left + c->rect.right) / 2, (c->rect.top + c->rect.bottom) / 2);
  }

  std::string dir, results;
  std::unique_ptr<platform::TestDriver> d;
  HWND main;
};

TEST_F(DemoTest, TheDialogHasEveryControlAndGivesWhatTheUserChose) {
  d->Key('D', platform::kCtrl);
  std::optional<dlg::DialogFacts> f = Top();
  ASSERT_TRUE(f);
  EXPECT_EQ(f->caption, "Every Control");
  std::map<std::string, int> classes;
  for (const dlg::ControlFacts& c : f->controls) ++classes[c.className];
  EXPECT_GE(classes["button"], 8);
  EXPECT_GE(classes["static"], 6);
  EXPECT_EQ(classes["edit"], 1);
  EXPECT_EQ(classes["listbox"], 2);
  EXPECT_EQ(classes["scrollbar"], 1);
  EXPECT_EQ(d->ClassName(d->Focus()), "edit");

  d->Type("Zoe");               // over the selected name
  d->Key('F', platform::kAlt);  // "&Fruit:" labels the list
  d->Type("k");                 // kiwi
  ClickControl(114);            // Large
  d->Key('P', platform::kAlt);  // Peeled
  std::optional<dlg::DialogFacts> now = Top();
  ASSERT_TRUE(now);
  const dlg::ControlFacts* amount = ControlOf(*now, 116);
  ASSERT_TRUE(amount);
  // The right arrow of the scroll bar, twice.
  for (int i = 0; i < 2; ++i)
    d->Click(now->hwnd, amount->rect.right - 3, (amount->rect.top + amount->rect.bottom) / 2);
  now = Top();
  EXPECT_EQ(ControlOf(*now, 117)->text, "52");
  d->Key(VK_RETURN);
  EXPECT_FALSE(Top());

  std::map<std::string, std::string> r = ReadResults(results);
  EXPECT_EQ(r["name"], "Zoe");
  EXPECT_EQ(r["fruit"], "kiwi");
  EXPECT_EQ(r["size"], "Large");
  EXPECT_EQ(r["peeled"], "yes");
  EXPECT_EQ(r["amount"], "52");
}

TEST_F(DemoTest, CancelKeepsTheOldChoices) {
  d->Key('D', platform::kCtrl);
  d->Type("Nobody");
  d->Key(VK_ESCAPE);
  EXPECT_FALSE(Top());
  EXPECT_EQ(ReadResults(results)["name"], "Ann");
}

TEST_F(DemoTest, AMessageBoxAnswerAndTheClipboard) {
  // Queued before the menu choice because the box asks during that command. The question is given
  // here with its %s unfilled; the transcript below has Ann in its place.
  d->WithBaton([] { dlg::QueueAnswer({"Keep the changes to %s?", {}, "No"}); });
  ASSERT_TRUE(d->ChooseMenu(main, "File/Message..."));
  EXPECT_EQ(ReadResults(results)["answer"], "No");
  std::vector<dlg::Shown> shown;
  d->WithBaton([&] { shown = dlg::Transcript(); });
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back().facts.text, "Keep the changes to Ann?");
  EXPECT_EQ(shown.back().facts.icon, "question");

  ASSERT_TRUE(d->ChooseMenu(main, "Edit/Copy Name"));
  ASSERT_TRUE(d->ChooseMenu(main, "Edit/Paste Name"));
  EXPECT_EQ(ReadResults(results)["pasted"], "Ann");
}

TEST_F(DemoTest, DoubleClickingADirectoryListsIt) {
  dtest::NewDir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                "/sub");
  dtest::WriteFile(dir + "/sub/inner.txt", "x");
  // The list is filled from the current directory, so this comes before the dialog opens.
  d->WithBaton([&] { DosChDir(dtest::Dos(dir).c_str()); });
  d->Key('D', platform::kCtrl);
  std::optional<dlg::DialogFacts> f = Top();
  ASSERT_TRUE(f);
  const dlg::ControlFacts* files = ControlOf(*f, 120);
  ASSERT_TRUE(files);
  int index = -1;
  for (size_t i = 0; i < files->items.size(); ++i)
    if (files->items[i] == "[sub]") index = int(i);
  ASSERT_GE(index, 0);
  int ih = HIWORD(GetDialogBaseUnits());
  // Aims at the middle of the entry's row: with index 2 and a height of 16 that is 1 + 32 + 8 = 41
  // below the top. This holds only while the list isn't scrolled.
  d->DoubleClick(f->hwnd, files->rect.left + 10, files->rect.top + 1 + index * ih + ih / 2);
  f = Top();
  EXPECT_EQ(ControlOf(*f, 120)->items.front(), "inner.txt");
  d->Key(VK_ESCAPE);
}

TEST_F(DemoTest, ExitEndsTheProgram) {
  ASSERT_TRUE(d->ChooseMenu(main, "File/Exit"));
  EXPECT_EQ(d->WaitForExit(), 0);
}

}  // namespace
