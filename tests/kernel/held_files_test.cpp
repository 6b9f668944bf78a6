// Held temporary files: the record a process keeps of them, and what a
// start removes of a gone process's record (only the very files it made,
// none that a live process holds).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "kernel_env.h"

namespace fs = std::filesystem;

namespace {

class HeldFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ktest::Sandbox() / "held";
    records = ktest::Sandbox() / "state/limnar/held";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::create_directories(records);
  }
  void TearDown() override {
    for (pid_t p : children) {
      kill(p, SIGKILL);
      waitpid(p, nullptr, 0);
    }
  }
  std::string Make(const std::string& name) {
    std::string path = dir + "/" + name;
    ktest::WriteFile(path, "content");
    return path;
  }
  // A record's line: device, inode, creation time in ns (0: not compared),
  // path.
  static std::string Line(const std::string& path, const std::string& statOf = "",
                          std::string birth = "0") {
    struct stat st;
    EXPECT_EQ(lstat((statOf.empty() ? path : statOf).c_str(), &st), 0);
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + birth + " " + path +
           "\n";
  }
  static std::string Birth(const std::string& path) {
    struct statx sx {};
    if (statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME, &sx) != 0 || !(sx.stx_mask & STATX_BTIME))
      return "0";
    return std::to_string(uint64_t(sx.stx_btime.tv_sec) * 1000000000u + sx.stx_btime.tv_nsec);
  }
  // A process that holds the file with a lock (and, if given, keeps a
  // record locked too) until the test ends.
  void HoldInChild(const std::string& path, const std::string& record = "") {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t p = fork();
    ASSERT_GE(p, 0);
    if (p == 0) {
      int fd = open(path.c_str(), O_RDONLY);
      int rfd = record.empty() ? -1 : open(record.c_str(), O_RDWR);
      if (fd < 0 || flock(fd, LOCK_EX) != 0 || (rfd >= 0 && flock(rfd, LOCK_EX) != 0)) _exit(1);
      if (write(ready[1], "x", 1) != 1) _exit(1);
      pause();
      _exit(0);
    }
    close(ready[1]);
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    close(ready[0]);
    children.push_back(p);
  }
  // The text of this process's own record.
  std::string OwnRecord() {
    for (const auto& e : fs::directory_iterator(records)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(std::to_string(getpid()) + "-", 0) == 0) return ktest::ReadFile(e.path());
    }
    return "(none)";
  }
  std::string dir, records;
  std::vector<pid_t> children;
};

}  // namespace

TEST_F(HeldFiles, AStartRemovesOnlyWhatAGoneProcessMade) {
  // What a process that is gone recorded (its record is not locked).
  const std::string made = Make("~vme0001.tmp");
  const std::string upper = Make("~LN00A0.TMP");
  const std::string replaced = Make("~vme0002.tmp");
  const std::string oldInode = Line(replaced);
  fs::rename(Make("new"), replaced);                // another file under the same name
  const std::string reborn = Make("~vme0008.tmp");  // made after the record's file
  const std::string picture = Make("cat.lmr");      // not a temporary file's name
  const std::string target = Make("target");
  const std::string link = dir + "/~vme0003.tmp";
  fs::create_symlink(target, link);
  const std::string liveHeld = Make("~vme0004.tmp");
  const std::string unrecorded = Make("~vme0005.tmp");
  ktest::WriteFile(records + "/99999-dead.held", Line(made, "", Birth(made)) + Line(upper) +
                                                     oldInode + Line(reborn, "", "1") +
                                                     Line(picture) + Line(link, target) +
                                                     Line(liveHeld) + "a line of no meaning\n");
  HoldInChild(liveHeld);

  // What a live process recorded.
  const std::string live = Make("~vme0006.tmp");
  ktest::WriteFile(records + "/99998-live.held", Line(live));
  HoldInChild(live, records + "/99998-live.held");

  // This process's first held file is its start: the leftovers go.
  const std::string own = Make("~vme0007.tmp");
  ASSERT_TRUE(HoldTempFile(ktest::Dos(own).c_str()));

  struct Case {
    std::string path;
    bool stays;
  } cases[] = {
      {made, false},      {upper, false}, {replaced, true}, {reborn, true},
      {picture, true},    {link, true},   {target, true},   {liveHeld, true},
      {unrecorded, true}, {live, true},   {own, true},
  };
  for (const Case& c : cases) EXPECT_EQ(fs::exists(fs::symlink_status(c.path)), c.stays) << c.path;
  EXPECT_FALSE(fs::exists(records + "/99999-dead.held"));
  EXPECT_TRUE(fs::exists(records + "/99998-live.held"));
}

TEST_F(HeldFiles, TheRecordFollowsDeletesAndRenames) {
  char name[MAX_DOS_PATH];
  const std::string tmp = ktest::Sandbox() / "tmp";
  ASSERT_NE(GetTempFileName(0, "VME", 0, name), 0);  // held as it is made
  const std::string first = name;
  EXPECT_NE(OwnRecord().find(tmp + "/~vme"), std::string::npos) << OwnRecord();

  const std::string save = Make("~ln0000.tmp");
  ASSERT_TRUE(HoldTempFile(ktest::Dos(save).c_str()));
  EXPECT_TRUE(HoldTempFile(ktest::Dos(save).c_str()));  // twice is once
  EXPECT_NE(OwnRecord().find(save), std::string::npos);
  // A temporary file that becomes the picture is not held any more.
  ASSERT_TRUE(DosRename(ktest::Dos(save).c_str(), ktest::Dos(dir + "/cat.lmr").c_str()));
  EXPECT_EQ(OwnRecord().find(save), std::string::npos);
  ASSERT_TRUE(DosDelete(first.c_str()));
  EXPECT_EQ(OwnRecord(), "");

  EXPECT_FALSE(HoldTempFile(ktest::Dos(dir + "/missing.tmp").c_str()));
  EXPECT_FALSE(HoldTempFile(ktest::Dos(dir).c_str()));  // a directory
  const std::string theirs = Make("~vme0009.tmp");
  HoldInChild(theirs);
  EXPECT_FALSE(HoldTempFile(ktest::Dos(theirs).c_str()));  // another process's
}
