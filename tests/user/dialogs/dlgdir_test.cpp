// Directory lists: DlgDirList fills list boxes with files, directories in
// brackets and drives as [-c-], moves to the directory it is given and
// leaves the file part in the caller's buffer; DlgDirSelect gives back the
// chosen entry; LB_DIR adds entries.
#include <vector>

#include "dialog_env.h"
#include "platform/dospath.h"

using namespace dtest;

namespace {

// Gives each test a small directory tree of its own and a modeless dialog with two sorted list
// boxes, 105 and 136, plus a static, 107, for the path. The current directory outlives a test, so
// each test starts by moving to its own root.
class DlgDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The static counter gives every test in the run another name (dirs0, dirs1), so a file that
    // one test adds cannot upset the exact lists another expects.
    root = NewDir("dirs" + std::to_string(counter++));
    WriteFile(root + "/cat.lmr", "x");
    WriteFile(root + "/Dog.LMR", "x");
    WriteFile(root + "/note.txt", "x");
    // NewDir takes a path relative to the sandbox, so the sandbox prefix and its slash are cut off
    // root, leaving for example dirs0/pics.
    NewDir(root.substr(Sandbox().size() + 1) + "/pics");
    NewDir(root.substr(Sandbox().size() + 1) + "/Arch");
    Tmpl t(200, 160);
    t.Add("listbox", "", 105, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 4, 4, 80, 120)
        .Add("listbox", "", 136, LBS_SORT | LBS_NOTIFY | WS_VSCROLL | WS_BORDER, 90, 4, 80, 120)
        .Add("static", "", 107, SS_LEFT, 4, 130, 190, 10);
    tmpl = t;
    dlg = CreateDialogIndirect(HINSTANCE(), tmpl.get(), HWND(), RecordingDlgProc);
    Pump(dlg);
    ASSERT_TRUE(dlg);
  }
  void TearDown() override {
    DestroyWindow(dlg);
    Pump();
  }
  // Reads the entries back in display order. LB_GETTEXT is given no buffer size, so an entry must
  // fit in the 300 bytes.
  std::vector<std::string> Items(int id) {
    std::vector<std::string> out;
    LRESULT n = SendDlgItemMessage(dlg, id, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char buf[300];
      SendDlgItemMessage(dlg, id, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
      out.push_back(buf);
    }
    return out;
  }
  std::string Cwd() {
    char buf[MAX_DOS_PATH];
    return DosGetCwd(buf, sizeof buf) ? buf : "";
  }
  // LB_SELECTSTRING matches by prefix and -1 searches from the top, so "Dog" is enough to select
  // "Dog.LMR".
  void Select(int id, const char* item) {
    SendDlgItemMessage(dlg, id, LB_SELECTSTRING, WPARAM(-1), reinterpret_cast<LPARAM>(item));
  }

  static inline int counter = 0;
  std::string root;
  Tmpl tmpl;
  HWND dlg;
};

TEST_F(DlgDirTest, FilesOfTheMaskAndTheDirectoryWithDrivesAndSubdirectories) {
  std::string spec = Dos(root) + "\\*.LMR";
  std::vector<char> buf(spec.begin(), spec.end());
  // DlgDirList writes into the specification, so it needs a writable copy; growing it by one adds
  // the terminating zero.
  buf.resize(buf.size() + 1);
  EXPECT_TRUE(DlgDirList(dlg, buf.data(), 105, 107, 0));
  EXPECT_STREQ(buf.data(), "*.LMR");  // the directory part is gone
  // Letter case counts neither for the mask nor for the order: by byte value 'D' (68) would come
  // before 'c' (99).
  EXPECT_EQ(Items(105), (std::vector<std::string>{"cat.lmr", "Dog.LMR"}));
  // It moved to the directory and shows it.
  std::string cwd = Cwd();
  EXPECT_EQ(platform::DosFullPath(cwd), platform::DosFullPath(Dos(root)));
  char shown[MAX_DOS_PATH];
  GetDlgItemText(dlg, 107, shown, sizeof shown);
  EXPECT_EQ(std::string(shown), cwd);

  char all[] = "*.LMR";
  // The mask names no directory, so this lists the one the first call moved to. DDL_EXCLUSIVE
  // keeps ordinary files out.
  EXPECT_TRUE(DlgDirList(dlg, all, 136, 0, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY));
  std::vector<std::string> dirs = Items(136);
  ASSERT_GE(dirs.size(), 4u);
  EXPECT_EQ(dirs[0], "[..]");
  EXPECT_EQ(dirs[1], "[Arch]");
  EXPECT_EQ(dirs[2], "[pics]");
  // Plain sorting would put this entry first, since '-' (45) is below '.' (46).
  EXPECT_EQ(dirs[3], "[-c-]");  // the drives follow the directories
  for (const std::string& d : dirs) EXPECT_EQ(d.front(), '[');
}

TEST_F(DlgDirTest, AFileListWithDirectoriesKeepsFilesFirst) {
  std::string spec = Dos(root) + "\\*.*";
  std::vector<char> buf(spec.begin(), spec.end());
  buf.resize(buf.size() + 1);
  EXPECT_TRUE(DlgDirList(dlg, buf.data(), 105, 0, DDL_DIRECTORY));
  std::vector<std::string> items = Items(105);
  // Three files, the parent and two subdirectories; drives were not asked for.
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0], "cat.lmr");
  EXPECT_EQ(items[1], "Dog.LMR");
  EXPECT_EQ(items[2], "note.txt");
  // By byte value '[' (91) would come before the 'c' (99) of cat.lmr.
  EXPECT_EQ(items[3], "[..]");
}

TEST_F(DlgDirTest, ASpecificationThatNamesADirectoryListsIt) {
  std::string spec = Dos(root) + "\\PICS";  // any letter case
  std::vector<char> buf(spec.begin(), spec.end());
  buf.resize(buf.size() + 1);
  WriteFile(root + "/pics/in.lmr", "x");
  EXPECT_TRUE(DlgDirList(dlg, buf.data(), 105, 0, 0));
  EXPECT_STREQ(buf.data(), "*.*");
  EXPECT_EQ(Items(105), std::vector<std::string>{"in.lmr"});
  EXPECT_EQ(platform::DosFullPath(Cwd()), platform::DosFullPath(Dos(root + "/pics")));
}

TEST_F(DlgDirTest, AMissingDirectoryChangesNothing) {
  std::string spec = Dos(root) + "\\*.LMR";
  std::vector<char> buf(spec.begin(), spec.end());
  buf.resize(buf.size() + 1);
  ASSERT_TRUE(DlgDirList(dlg, buf.data(), 105, 107, 0));
  std::string before = Cwd();
  char bad[] = "C:\\no\\such\\place\\*.LMR";
  EXPECT_FALSE(DlgDirList(dlg, bad, 105, 107, 0));
  EXPECT_STREQ(bad, "C:\\no\\such\\place\\*.LMR");
  EXPECT_EQ(Cwd(), before);
  // The two files are from the first call, so a failing call must not empty the list.
  EXPECT_EQ(Items(105).size(), 2u);
}

TEST_F(DlgDirTest, DlgDirSelectGivesDrivesDirectoriesAndFiles) {
  std::string spec = Dos(root) + "\\*.LMR";
  std::vector<char> buf(spec.begin(), spec.end());
  buf.resize(buf.size() + 1);
  ASSERT_TRUE(DlgDirList(dlg, buf.data(), 105, 0, DDL_DIRECTORY | DDL_DRIVES));
  char out[300] = "untouched";
  EXPECT_FALSE(DlgDirSelect(dlg, out, 105));  // nothing selected
  EXPECT_STREQ(out, "untouched");
  Select(105, "Dog");
  // FALSE means a file here but no selection above; only the buffer tells them apart.
  EXPECT_FALSE(DlgDirSelect(dlg, out, 105));
  EXPECT_STREQ(out, "Dog.LMR");
  Select(105, "[pics");
  EXPECT_TRUE(DlgDirSelect(dlg, out, 105));
  EXPECT_STREQ(out, "pics\\");
  Select(105, "[..");
  EXPECT_TRUE(DlgDirSelect(dlg, out, 105));
  EXPECT_STREQ(out, "..\\");
  Select(105, "[-c-");
  EXPECT_TRUE(DlgDirSelect(dlg, out, 105));
  // The brackets and dashes are dropped and a colon is added.
  EXPECT_STREQ(out, "c:");
}

TEST_F(DlgDirTest, LbDirAddsTheEntriesOfTheCurrentDirectory) {
  ASSERT_TRUE(DosChDir(Dos(root).c_str()));
  HWND list = GetDlgItem(dlg, 105);
  SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("already"));
  LRESULT last = SendMessage(list, LB_DIR, 0, reinterpret_cast<LPARAM>("*.TXT"));
  // LB_DIR returns the index of the last entry it added: "already" keeps 0 and note.txt gets 1.
  EXPECT_EQ(last, 1);
  EXPECT_EQ(Items(105), (std::vector<std::string>{"already", "note.txt"}));
}

}  // namespace
