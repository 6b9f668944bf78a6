#include "platform/dospath.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "kernel.h"
#include "kernel_env.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class DosPaths : public ::testing::Test {
 protected:
  // The old tree is removed first so that files made by an earlier test cannot satisfy a lookup.
  // The mixed case of the names is deliberate, and the contents of 3 and 4 bytes give the listing
  // test a size to check.
  void SetUp() override {
    root = ktest::Sandbox() / "paths";
    fs::remove_all(root);
    fs::create_directories(root + "/Pics/Sub");
    ktest::WriteFile(root + "/Pics/Cat.lmr", "cat");
    ktest::WriteFile(root + "/Pics/dog.LMR", "dog!");
    ktest::WriteFile(root + "/Pics/notes.txt", "");
    ktest::WriteFile(root + "/Pics/README", "");
    ktest::WriteFile(root + "/Pics/.hidden.lmr", "");
    ktest::WriteFile(root + "/Pics/caf\xC3\xA9.txt", "");  // UTF-8 on disk
    dos = ktest::Dos(root);
  }
  // The same directory twice: root as the host names it, dos as a path on drive C:.
  std::string root, dos;
};

}  // namespace

TEST_F(DosPaths, ResolvesEveryComponentWhateverItsCase) {
  int err = 0;
  EXPECT_EQ(DosToHost(dos + "\\PICS\\CAT.LMR", &err), root + "/Pics/Cat.lmr");
  EXPECT_EQ(DosToHost(dos + "/pics/Sub", &err), root + "/Pics/Sub");  // forward slashes too
  // DosDiskPath stays in DOS form: it folds "." and ".." and gives each remaining component its
  // spelling on disk.
  EXPECT_EQ(DosDiskPath(dos + "\\PICS\\.\\SUB\\..\\CAT.LMR"), dos + "\\Pics\\Cat.lmr");
  // ANSI names meet UTF-8 ones: 0xC9 is the capital of 0xE9.
  EXPECT_EQ(DosToHost(dos + "\\pics\\CAF\xC9.TXT"), root + "/Pics/caf\xC3\xA9.txt");
  // The error tells where the search failed: a missing last name is "file not found", a missing
  // directory before it "path not found".
  EXPECT_FALSE(DosToHost(dos + "\\PICS\\NONE.LMR", &err));
  EXPECT_EQ(err, kDosFileNotFound);
  EXPECT_FALSE(DosToHost(dos + "\\NODIR\\CAT.LMR", &err));
  EXPECT_EQ(err, kDosPathNotFound);
  EXPECT_FALSE(DosToHost(dos + "\\PICS\\CAT.LMR\\X", &err));  // a file is no directory
  EXPECT_EQ(err, kDosPathNotFound);
  EXPECT_FALSE(DosToHost("Q:\\X", &err));
  EXPECT_EQ(err, kDosInvalidDrive);
}

TEST_F(DosPaths, NewNamesInCapitalsAreMadeLowerCase) {
  struct {
    const char* name;
    const char* host;
  } cases[] = {{"NEW.LMR", "new.lmr"}, {"New.LMR", "New.LMR"},
               {"CAT.LMR", "Cat.lmr"}, {"\xC9T\xC9.TXT", "\xC3\xA9t\xC3\xA9.txt"},
               {"123", "123"},         {"sub", "Sub"}};
  for (auto& c : cases)
    EXPECT_EQ(DosToHostForCreate(dos + "\\PICS\\" + c.name), root + "/Pics/" + c.host) << c.name;
  int err = 0;
  EXPECT_FALSE(DosToHostForCreate(dos + "\\NODIR\\NEW.LMR", &err));
  EXPECT_EQ(err, kDosPathNotFound);
}

// Paths that are the full form already stand as they are; those nearly so
// are made full.
TEST(DosFullPaths, NearlyFullFormsAreMadeFull) {
  struct {
    const char* in;
    const char* full;
  } cases[] = {{"C:\\", "C:\\"},
               {"C:\\A", "C:\\A"},
               {"C:\\A\\B.TXT", "C:\\A\\B.TXT"},
               {"C:\\A.B\\...X", "C:\\A.B\\...X"},
               {"C:\\A\\", "C:\\A"},
               {"C:\\A\\\\B", "C:\\A\\B"},
               {"C:\\A\\.\\B", "C:\\A\\B"},
               {"C:\\A\\..\\B", "C:\\B"},
               {"C:\\A\\.", "C:\\A"},
               {"C:\\A\\..", "C:\\"},
               {"C:\\.\\A", "C:\\A"},
               {"C:\\A/B", "C:\\A\\B"},
               {"c:\\A", "C:\\A"}};
  for (auto& c : cases) EXPECT_EQ(DosFullPath(c.in), std::string(c.full)) << c.in;
}

TEST_F(DosPaths, FullPathsAgainstTheCurrentDirectory) {
  ASSERT_TRUE(DosChDir((dos + "\\PICS").c_str()));
  char cwd[MAX_DOS_PATH];
  ASSERT_TRUE(DosGetCwd(cwd, sizeof cwd));
  EXPECT_EQ(std::string(cwd), dos + "\\Pics");  // as the disk spells it
  // The path is worked out from the text and the current directory: X.LMR does not exist, and its
  // case is kept.
  EXPECT_EQ(DosFullPath("SUB\\..\\X.LMR"), dos + "\\Pics\\X.LMR");
  // Without a backslash after the colon the name is relative to the current directory of C:, not
  // to its root.
  EXPECT_EQ(DosFullPath("C:X.LMR"), dos + "\\Pics\\X.LMR");
  EXPECT_EQ(DosFullPath("\\ROOT.TXT"), std::string("C:\\ROOT.TXT"));
  // Surplus ".." components are dropped at the root.
  EXPECT_EQ(DosFullPath("..\\..\\..\\..\\..\\..\\..\\..\\..\\..\\A"), std::string("C:\\A"));
  EXPECT_EQ(DosToHost("cat.lmr"), root + "/Pics/Cat.lmr");
  EXPECT_FALSE(DosFullPath(""));
  EXPECT_FALSE(DosFullPath("Q:\\A"));
  EXPECT_FALSE(DosChDir((dos + "\\PICS\\CAT.LMR").c_str()));  // not a directory
  EXPECT_FALSE(DosChDir((dos + "\\NODIR").c_str()));
  char dir[MAX_DOS_PATH];
  ASSERT_TRUE(DosGetCurDir(0, dir, sizeof dir));
  // The result has neither drive nor leading backslash, so substr(3) takes "C:\" off the expected
  // path. Drive 0 means the current one.
  EXPECT_EQ(std::string(dir), dos.substr(3) + "\\Pics");
  EXPECT_FALSE(DosGetCwd(cwd, 4));  // too small: nothing
  // Drives count from 1 for A:, so C: is 3.
  EXPECT_EQ(DosGetDrive(), 3);
}

TEST_F(DosPaths, DrivesMappedInWinIni) {
  fs::create_directories(root + "/d/Data");
  ktest::WriteFile(root + "/d/Data/file.txt", "x");
  WriteProfileString("drives", "d", (root + "/d/").c_str());
  EXPECT_EQ(DosToHost("D:\\DATA\\FILE.TXT"), root + "/d/Data/file.txt");
  // This file can be reached through C: as well; the drive whose root lies deeper, D:, gives the
  // name.
  EXPECT_EQ(HostToDos(root + "/d/Data/file.txt"), std::string("D:\\Data\\file.txt"));
  EXPECT_EQ(HostToDos(root + "/d"), std::string("D:\\"));
  EXPECT_EQ(HostToDos(root + "/Pics/../Pics/Cat.lmr"), dos + "\\Pics\\Cat.lmr");
  // ".." stops at the drive's root: nothing outside it can be named.
  EXPECT_EQ(DosFullPath("D:\\..\\..\\..\\etc\\passwd"), std::string("D:\\etc\\passwd"));
  EXPECT_EQ(DosToHostForCreate("D:\\..\\..\\new.txt"), root + "/d/new.txt");
  auto drives = DosDrives();
  EXPECT_EQ(std::vector<char>(drives.begin(), drives.end()), (std::vector<char>{'C', 'D'}));
  EXPECT_EQ(DosDriveRoot('d'), root + "/d");
  // Each drive has its own current directory; changing it leaves the
  // current drive alone.
  ASSERT_TRUE(DosChDir("D:\\data"));
  EXPECT_EQ(DosGetDrive(), 3);
  EXPECT_EQ(DosFullPath("D:file.txt"), std::string("D:\\Data\\file.txt"));
  ASSERT_TRUE(DosSetDrive(4));
  // With D: current, a bare name is looked up in the directory set for D: above, which was kept
  // while C: was current.
  EXPECT_EQ(DosToHost("FILE.TXT"), root + "/d/Data/file.txt");
  EXPECT_FALSE(DosSetDrive(17));  // Q: is not mapped
  // A remapped C: no longer holds what lies outside it.
  WriteProfileString("drives", "C", (root + "/d").c_str());
  EXPECT_EQ(DosToHost("C:\\DATA"), root + "/d/Data");
  EXPECT_FALSE(HostToDos("/etc/passwd"));
}

// The directory keeps what gives it its meaning: "C:\" is the root and "C:" the current directory
// of the drive. Joining therefore adds a backslash only where none is present and never after a
// bare "C:" or an empty directory, as "C:" with one added would name the root.
TEST(DosPathParts, SplitAndJoin) {
  struct {
    const char* path;
    // Given in upper case whatever the path has, and 0 when the path names no drive.
    char drive;
    const char* dir;
    const char* name;
  } cases[] = {{"C:\\PICS\\CAT.LMR", 'C', "C:\\PICS", "CAT.LMR"},
               {"c:\\CAT.LMR", 'C', "c:\\", "CAT.LMR"},
               {"C:\\", 'C', "C:\\", ""},
               {"C:CAT.LMR", 'C', "C:", "CAT.LMR"},
               {"CAT.LMR", 0, "", "CAT.LMR"},
               {"\\A\\B/C", 0, "\\A\\B", "C"}};
  for (auto& c : cases) {
    DosPathParts p = DosSplitPath(c.path);
    EXPECT_EQ(p.drive, c.drive) << c.path;
    EXPECT_EQ(p.directory, c.dir) << c.path;
    EXPECT_EQ(p.name, c.name) << c.path;
  }
  EXPECT_EQ(DosJoinPath("C:\\PICS", "A.LMR"), "C:\\PICS\\A.LMR");
  EXPECT_EQ(DosJoinPath("C:\\PICS\\", "A.LMR"), "C:\\PICS\\A.LMR");
  EXPECT_EQ(DosJoinPath("C:", "A.LMR"), "C:A.LMR");
  EXPECT_EQ(DosJoinPath("", "A.LMR"), "A.LMR");
}

TEST(DosWildcards, Match) {
  struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.LMR", "cat.lmr", true},   {"*.LMR", "cat.lmrx", false}, {"*.LMR", "a.b.LMR", true},
      {"*.*", "README", true},      {"*.*", "a.b", true},         {"*", "anything.x", true},
      {"*.", "README", true},       {"*.", "a.txt", false},       {"CAT.*", "cat", true},
      {"C?T.LMR", "Cat.lmr", true}, {"C?T.LMR", "Ct.lmr", false}, {"cat.lmr", "CAT.LMR", true},
      {"*.TIF", "x.tiff", false},   {"\xC9*", "\xE9t\xE9", true}, {"", "x", false}};
  for (auto& c : cases)
    EXPECT_EQ(DosWildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(DosPaths, ListsMatchingEntries) {
  std::vector<DosDirEntry> e;
  ASSERT_TRUE(DosListDirectory(dos + "\\PICS", "*.LMR", e));
  // .hidden.lmr fits the pattern too, but names with a leading dot are left out.
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "Cat.lmr");
  EXPECT_EQ(e[0].size, 3u);
  EXPECT_EQ(e[1].name, "dog.LMR");
  EXPECT_FALSE(e[1].isDirectory);
  ASSERT_TRUE(DosListDirectory(dos + "\\pics", "*.*", e));
  std::vector<std::string> names;
  for (auto& x : e) names.push_back(x.name + (x.isDirectory ? "/" : ""));
  // Entries are sorted without regard to case, names come back in ANSI, and the vector is refilled
  // rather than added to. The parent is listed, "." is not.
  EXPECT_EQ(names, (std::vector<std::string>{"../", "caf\xE9.txt", "Cat.lmr", "dog.LMR",
                                             "notes.txt", "README", "Sub/"}));
  ASSERT_TRUE(DosListDirectory("C:\\", "*.*", e));
  for (auto& x : e) EXPECT_NE(x.name, "..");  // nothing above a root
  EXPECT_FALSE(DosListDirectory(dos + "\\NODIR", "*.*", e));
  EXPECT_FALSE(DosListDirectory(dos + "\\PICS\\CAT.LMR", "*.*", e));
}
