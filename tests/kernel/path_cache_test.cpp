// Resolved paths are kept between calls; these tests change the disk behind
// the kernel's back (host calls, other processes, a forked child) and check
// that every lookup still gives what a fresh look at the disk would.
#include <gtest/gtest.h>
#include <limits.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

extern char** environ;

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Runs a host program to its end (another process changing the disk).
int RunProgram(std::vector<std::string> argv) {
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  pid_t pid;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class PathCache : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ktest::Sandbox() / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(root);
    fs::create_directories(root + "/Pics/Sub");
    ktest::WriteFile(root + "/Pics/Data.txt", "data");
    dos = ktest::Dos(root);
  }
  // Resolves twice, so that the second answer is the kept one (unless the
  // path cannot be kept).
  std::optional<std::string> Warm(const std::string& dosPath, bool kept = true) {
    DosToHost(dosPath);
    uint64_t hits = debug::ResolvedPathHits();
    auto host = DosToHost(dosPath);
    EXPECT_EQ(debug::ResolvedPathHits(), hits + (kept ? 1 : 0)) << dosPath;
    return host;
  }
  std::string root, dos;
};

struct ChangeCase {
  const char* what;
  const char* query;                                // below the case's directory
  std::function<void(const std::string&)> prepare;  // extra layout, before the first lookup
  const char* before;                               // host path below it, as first found
  std::function<void(const std::string&)> change;   // behind the kernel's back
  const char* after;                                // host path found afterwards, or null
  int error;                                        // when not found
  bool kept = true;                                 // whether the path can be kept at all
};

void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.what; }

class ChangesBehindTheCache : public PathCache, public ::testing::WithParamInterface<ChangeCase> {};

TEST_P(ChangesBehindTheCache, AreSeenAtTheNextLookup) {
  const ChangeCase& c = GetParam();
  if (c.prepare) c.prepare(root);
  std::string query = dos + "\\" + c.query;
  EXPECT_EQ(Warm(query, c.kept), root + "/" + c.before);
  c.change(root);
  int err = 0;
  auto host = DosToHost(query, &err);
  if (c.after) {
    EXPECT_EQ(host, root + "/" + c.after);
    // What is found again is kept again.
    EXPECT_EQ(Warm(query, c.kept), root + "/" + c.after);
  } else {
    EXPECT_FALSE(host) << *host;
    EXPECT_EQ(err, c.error);
  }
}

void Rename(const std::string& a, const std::string& b) { fs::rename(a, b); }

INSTANTIATE_TEST_SUITE_P(
    Kernel, ChangesBehindTheCache,
    ::testing::Values(
        ChangeCase{"file renamed to another case", "PICS\\DATA.TXT", nullptr, "Pics/Data.txt",
                   [](auto& r) { Rename(r + "/Pics/Data.txt", r + "/Pics/data.TXT"); },
                   "Pics/data.TXT", 0},
        ChangeCase{"file deleted", "PICS\\DATA.TXT", nullptr, "Pics/Data.txt",
                   [](auto& r) { fs::remove(r + "/Pics/Data.txt"); }, nullptr, kDosFileNotFound},
        ChangeCase{"the exact spelling made beside it", "Pics\\data.txt", nullptr, "Pics/Data.txt",
                   [](auto& r) { ktest::WriteFile(r + "/Pics/data.txt", "x"); }, "Pics/data.txt",
                   0},
        ChangeCase{"directory on the way renamed away", "PICS\\SUB", nullptr, "Pics/Sub",
                   [](auto& r) { Rename(r + "/Pics", r + "/Pictures"); }, nullptr,
                   kDosPathNotFound},
        ChangeCase{"directory on the way renamed to another case", "PICS\\DATA.TXT", nullptr,
                   "Pics/Data.txt", [](auto& r) { Rename(r + "/Pics", r + "/PICS"); },
                   "PICS/Data.txt", 0},
        ChangeCase{"directory replaced by another tree", "PICS\\DATA.TXT", nullptr, "Pics/Data.txt",
                   [](auto& r) {
                     Rename(r + "/Pics", r + "/Old");
                     fs::create_directories(r + "/pics");
                     ktest::WriteFile(r + "/pics/DATA.txt", "new");
                   },
                   "pics/DATA.txt", 0},
        // A link leads elsewhere once a directory far from the path is
        // renamed: no directory on the path itself tells of that, so a path
        // through a link is never kept.
        ChangeCase{"link on the way leads elsewhere", "LINK\\DATA.TXT",
                   [](auto& r) {
                     fs::create_directories(r + "/far/A");
                     ktest::WriteFile(r + "/far/A/Data.txt", "a");
                     fs::create_directory_symlink(r + "/far/A", r + "/Link");
                   },
                   "Link/Data.txt",
                   [](auto& r) {
                     Rename(r + "/far", r + "/far.old");
                     fs::create_directories(r + "/far/A");
                     ktest::WriteFile(r + "/far/A/data.TXT", "b");
                   },
                   "Link/data.TXT", 0, /*kept=*/false}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A name that is not there is told from its directory's kept listing,
// without reading the directory again; an entry of that name made in any
// way, in any case, by anyone, is found at the next lookup.
struct AppearCase {
  const char* what;
  const char* query;  // below the case's directory
  std::function<void(const std::string&)> change;
  const char* after;  // host path found afterwards
};

void PrintTo(const AppearCase& c, std::ostream* os) { *os << c.what; }

class MissingNames : public PathCache, public ::testing::WithParamInterface<AppearCase> {};

TEST_P(MissingNames, AreToldFromTheListingUntilTheyAppear) {
  const AppearCase& c = GetParam();
  const std::string query = dos + "\\" + c.query;
  int err = 0;
  EXPECT_FALSE(DosToHost(query, &err));
  EXPECT_EQ(err, kDosFileNotFound);
  const auto created = DosToHostForCreate(query);
  ASSERT_TRUE(created);
  const uint64_t reads = debug::DirectoryListingReads();
  for (int i = 0; i < 3; ++i) {
    err = 0;
    EXPECT_FALSE(DosToHost(query, &err));
    EXPECT_EQ(err, kDosFileNotFound);
    EXPECT_EQ(DosToHostForCreate(query), created) << "the name to be made is the one a walk gives";
  }
  EXPECT_EQ(debug::DirectoryListingReads(), reads) << "the directory was read again";
  c.change(root);
  EXPECT_EQ(DosToHost(query), root + "/" + c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, MissingNames,
    ::testing::Values(
        AppearCase{"made in another case", "PICS\\NEW.TXT",
                   [](auto& r) { ktest::WriteFile(r + "/Pics/New.Txt", "n"); }, "Pics/New.Txt"},
        AppearCase{"made by another process", "PICS\\NEW.TXT",
                   [](auto& r) {
                     ASSERT_EQ(RunProgram({"/bin/cp", "/dev/null", r + "/Pics/nEw.txt"}), 0);
                   },
                   "Pics/nEw.txt"},
        AppearCase{"renamed into place", "PICS\\NEW.TXT",
                   [](auto& r) { Rename(r + "/Pics/Data.txt", r + "/Pics/new.txt"); },
                   "Pics/new.txt"},
        AppearCase{"a directory made", "PICS\\NEW",
                   [](auto& r) { fs::create_directory(r + "/Pics/New"); }, "Pics/New"},
        AppearCase{"the directory replaced by one that holds it", "PICS\\SUB\\NEW.TXT",
                   [](auto& r) {
                     Rename(r + "/Pics/Sub", r + "/Pics/Old");
                     fs::create_directory(r + "/Pics/sub");
                     ktest::WriteFile(r + "/Pics/sub/NEW.txt", "n");
                   },
                   "Pics/sub/NEW.txt"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// A mapped drive's root is watched up to the host's root: moving a
// directory above it unmaps nothing, but the drive no longer holds the file.
TEST_F(PathCache, DriveRootMovedAway) {
  fs::create_directories(root + "/m/d");
  ktest::WriteFile(root + "/m/d/File.txt", "f");
  ASSERT_TRUE(WriteProfileString("drives", "D", (root + "/m/d").c_str()));
  EXPECT_EQ(Warm("D:\\FILE.TXT"), root + "/m/d/File.txt");
  Rename(root + "/m", root + "/m2");
  int err = 0;
  EXPECT_FALSE(DosToHost("D:\\FILE.TXT", &err));
  EXPECT_EQ(err, kDosPathNotFound);
  Rename(root + "/m2", root + "/m");
  EXPECT_EQ(DosToHost("D:\\FILE.TXT"), root + "/m/d/File.txt");
}

// Other processes rename and delete; OpenFile, by name and through its
// record, finds the file as it is now.
TEST_F(PathCache, ChangesByAnotherProcess) {
  OFSTRUCT of;
  int h = OpenFile((dos + "\\PICS\\DATA.TXT").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(std::string(of.szPathName), dos + "\\Pics\\Data.txt");
  Warm(dos + "\\PICS\\DATA.TXT");
  ASSERT_EQ(RunProgram({"/bin/mv", root + "/Pics/Data.txt", root + "/Pics/DATA.TXT"}), 0);
  EXPECT_EQ(DosToHost(dos + "\\PICS\\DATA.TXT"), root + "/Pics/DATA.TXT");
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(std::string(of.szPathName), dos + "\\Pics\\DATA.TXT");
  ASSERT_EQ(RunProgram({"/bin/rm", root + "/Pics/DATA.TXT"}), 0);
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, kDosFileNotFound);
  // A file another process makes is found, in its own case.
  ASSERT_EQ(RunProgram({"/bin/cp", "/dev/null", root + "/Pics/Made.TXT"}), 0);
  EXPECT_EQ(DosToHost(dos + "\\PICS\\MADE.TXT"), root + "/Pics/Made.TXT");
}

// A file reopened through its record is, whatever happened to its name
// since it was last closed, the file the name leads to now, opened for the
// access asked for, from its start, and only where it may be opened.
struct ReopenCase {
  const char* what;
  std::function<void(const std::string& pics, const std::string& dosPics)> change;
  const char* file;  // below Pics: the file the record leads to now; null: it fails
  const char* content;
  int error = 0;
  std::function<void(const std::string& pics)> prepare = nullptr;  // before the first open
};

void PrintTo(const ReopenCase& c, std::ostream* os) { *os << c.what; }

class ReopenAfterChange : public PathCache, public ::testing::WithParamInterface<ReopenCase> {};

TEST_P(ReopenAfterChange, OpensTheFileAsItIsNow) {
  const ReopenCase& c = GetParam();
  if (c.prepare) c.prepare(root + "/Pics");
  OFSTRUCT of;
  // Opened and closed through the record over and over, as swap files are.
  int h = OpenFile((dos + "\\PICS\\DATA.TXT").c_str(), &of, OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  for (int i = 0; i < 3; ++i) {
    h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE);
    ASSERT_NE(h, HFILE_ERROR);
    EXPECT_EQ(_llseek(h, 0, 2), 4);
    _lclose(h);
  }
  c.change(root + "/Pics", dos + "\\Pics");
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE);
  if (!c.file) {
    EXPECT_EQ(h, HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, c.error);
    debug::ClearFileFaults();
    return;
  }
  ASSERT_NE(h, HFILE_ERROR);
  char buf[32] = {};
  EXPECT_EQ(_lread(h, buf, sizeof buf - 1), strlen(c.content));
  EXPECT_STREQ(buf, c.content);
  _lclose(h);
  // Read only now, after a handle that could write: no write goes through.
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "x", 1), WORD(HFILE_ERROR));
  _lclose(h);
  // Written again after a read-only handle, from the start.
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "X", 1), 1);
  _lclose(h);
  EXPECT_EQ(ktest::ReadFile(root + "/Pics/" + c.file), "X" + std::string(c.content + 1));
}

INSTANTIATE_TEST_SUITE_P(
    Kernel, ReopenAfterChange,
    ::testing::Values(
        ReopenCase{"unchanged", [](auto&, auto&) {}, "Data.txt", "data"},
        ReopenCase{"replaced by another process",
                   [](auto& p, auto&) {
                     ktest::WriteFile(p + "/new", "other data");
                     ASSERT_EQ(RunProgram({"/bin/mv", p + "/new", p + "/Data.txt"}), 0);
                   },
                   "Data.txt", "other data"},
        ReopenCase{"replaced through DosRename",
                   [](auto& p, auto& d) {
                     ktest::WriteFile(p + "/new", "renamed over");
                     ASSERT_TRUE(DosRename((d + "\\NEW").c_str(), (d + "\\DATA.TXT").c_str()));
                   },
                   "Data.txt", "renamed over"},
        ReopenCase{"removed and made again in another case",
                   [](auto& p, auto&) {
                     fs::remove(p + "/Data.txt");
                     ktest::WriteFile(p + "/DATA.txt", "made again");
                   },
                   "DATA.txt", "made again"},
        ReopenCase{"rewritten by another program",
                   [](auto& p, auto&) { ktest::WriteFile(p + "/Data.txt", "longer data"); },
                   "Data.txt", "longer data"},
        // No directory on the way tells of a change where a link leads.
        ReopenCase{
            "a link whose target another process replaced",
            [](auto& p, auto&) {
              ktest::WriteFile(p + "/../far/new", "linked anew");
              ASSERT_EQ(RunProgram({"/bin/mv", p + "/../far/new", p + "/../far/Data.txt"}), 0);
            },
            "Data.txt", "linked anew", 0,
            [](auto& p) {
              fs::create_directory(p + "/../far");
              fs::rename(p + "/Data.txt", p + "/../far/Data.txt");
              fs::create_symlink("../far/Data.txt", p + "/Data.txt");
            }},
        ReopenCase{"removed", [](auto& p, auto&) { fs::remove(p + "/Data.txt"); }, nullptr, nullptr,
                   kDosFileNotFound},
        ReopenCase{
            "no longer to be opened",
            [](auto&, auto& d) { debug::FailOpen(debug::FaultTarget::Path(d + "\\DATA.TXT")); },
            nullptr, nullptr, kDosAccessDenied}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return n;
    });

// Descriptors of this process that lead to the host file, open or deleted.
int DescriptorsOf(const std::string& host) {
  int n = 0;
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    char target[PATH_MAX];
    ssize_t len = readlink(e.path().c_str(), target, sizeof target - 1);
    if (len <= 0) continue;
    std::string t(target, size_t(len));
    if (t == host || t == host + " (deleted)") ++n;
  }
  return n;
}

// A file that was reopened through its record and closed holds no disk
// space once it is removed: by the program (OF_DELETE, DosDelete, replaced
// by DosRename) at once, by another process at the program's next open.
TEST_F(PathCache, ARemovedFileIsNotKeptOpen) {
  const std::string file = root + "/Pics/Data.txt";
  const std::string name = dos + "\\PICS\\DATA.TXT";
  const std::function<void()> removals[] = {
      [&] {
        OFSTRUCT of;
        ASSERT_EQ(OpenFile(name.c_str(), &of, OF_DELETE), 1);
      },
      [&] { ASSERT_TRUE(DosDelete(name.c_str())); },
      [&] {
        ktest::WriteFile(root + "/Pics/new", "n");
        ASSERT_TRUE(DosRename((dos + "\\PICS\\NEW").c_str(), name.c_str()));
      },
      [&] {
        ASSERT_EQ(RunProgram({"/bin/rm", file}), 0);
        OFSTRUCT other;  // any open at all looks at the notices
        EXPECT_EQ(OpenFile((dos + "\\PICS\\NONE.TXT").c_str(), &other, OF_EXIST), HFILE_ERROR);
      },
  };
  for (size_t i = 0; i < std::size(removals); ++i) {
    SCOPED_TRACE(i);
    ktest::WriteFile(file, "data");
    OFSTRUCT of;
    int h = OpenFile(name.c_str(), &of, OF_READ);
    ASSERT_NE(h, HFILE_ERROR);
    _lclose(h);
    for (int k = 0; k < 3; ++k) _lclose(OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE));
    removals[i]();
    EXPECT_EQ(DescriptorsOf(file), 0);
  }
}

// A forked child shares the parent's queue of notices unless it starts its
// own: what it reads would be lost to the parent.
TEST_F(PathCache, AForkedChildLeavesTheParentsNoticesAlone) {
  const std::string name = dos + "\\PICS\\DATA.TXT";
  Warm(name);
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    Rename(root + "/Pics/Data.txt", root + "/Pics/dATA.txt");
    bool ok = DosToHost(name) == root + "/Pics/dATA.txt";
    Rename(root + "/Pics/dATA.txt", root + "/Pics/DaTa.txt");
    ok = ok && DosToHost(name) == root + "/Pics/DaTa.txt";
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(DosToHost(name), root + "/Pics/DaTa.txt");
}

// The drive map follows WIN.INI however it is rewritten: saved by renaming
// a new file into place (as editors save), or reached through a link that
// is pointed elsewhere.
TEST_F(PathCache, DriveMapFollowsWinIni) {
  fs::create_directories(root + "/one");
  fs::create_directories(root + "/two");
  ktest::WriteFile(root + "/one/File.txt", "1");
  ktest::WriteFile(root + "/two/file.TXT", "2");
  auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
  auto save = [&](const std::string& path, const std::string& drive) {
    ktest::WriteFile(path + ".new", "[drives]\nE=" + drive + "\n");
    fs::last_write_time(path + ".new", old);  // a stamp that says nothing new
    Rename(path + ".new", path);
  };
  save(ktest::WinIni(), root + "/one");
  EXPECT_EQ(Warm("E:\\FILE.TXT"), root + "/one/File.txt");
  save(ktest::WinIni(), root + "/two");
  EXPECT_EQ(DosToHost("E:\\FILE.TXT"), root + "/two/file.TXT");

  save(root + "/a.ini", root + "/one");
  save(root + "/b.ini", root + "/two");
  fs::create_symlink(root + "/a.ini", root + "/win.link");
  setenv("LIMNAR_WININI", (root + "/win.link").c_str(), 1);
  EXPECT_EQ(DosToHost("E:\\FILE.TXT"), root + "/one/File.txt");
  fs::remove(root + "/win.link");
  fs::create_symlink(root + "/b.ini", root + "/win.link");
  EXPECT_EQ(DosToHost("E:\\FILE.TXT"), root + "/two/file.TXT");
  setenv("LIMNAR_WININI", ktest::WinIni().c_str(), 1);
}

}  // namespace
