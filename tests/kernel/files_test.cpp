#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ktest::Sandbox() / "files";
    fs::remove_all(dir);
    fs::create_directories(dir + "/Sub");
    dos = ktest::Dos(dir);
    opened = debug::OpenFileCount();
  }
  void TearDown() override {
    debug::ClearFileFaults();
    debug::ClearFakeDiskFree();
    EXPECT_EQ(debug::OpenFileCount(), opened);  // every test closes what it opens
  }
  std::string D(const std::string& name) { return dos + "\\" + name; }
  std::string dir, dos;
  size_t opened = 0;
};

}  // namespace

TEST_F(Files, OpenFileModes) {
  OFSTRUCT of;
  // Create: an upper-case name is made in lower case; szPathName names it.
  int h = OpenFile(D("SUB\\DATA.BIN").c_str(), &of, OF_CREATE | OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_TRUE(fs::exists(dir + "/Sub/data.bin"));
  EXPECT_EQ(std::string(of.szPathName), dos + "\\Sub\\data.bin");
  EXPECT_EQ(of.nErrCode, 0);
  EXPECT_EQ(_lwrite(h, "hello", 5), 5);
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(_lclose(h), HFILE_ERROR);
  // Reopen through the record, in any letter case it was given.
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE);
  ASSERT_NE(h, HFILE_ERROR);
  char buf[8] = {};
  EXPECT_EQ(_lread(h, buf, 8), 5);
  EXPECT_STREQ(buf, "hello");
  _lclose(h);
  // Exist: the file is opened and closed again.
  EXPECT_NE(OpenFile(D("sub\\DATA.bin").c_str(), &of, OF_EXIST), HFILE_ERROR);
  EXPECT_EQ(debug::OpenFileCount(), opened);
  // Parse: the full path, nothing opened, nothing needed on disk.
  ASSERT_TRUE(DosChDir(dos.c_str()));
  EXPECT_EQ(OpenFile("NOWHERE\\X.LMR", &of, OF_PARSE), 0);
  EXPECT_EQ(std::string(of.szPathName), dos + "\\NOWHERE\\X.LMR");
  // Errors: 2 file not found, 3 path not found, 5 access denied.
  struct {
    std::string name;
    WORD style;
    WORD error;
  } failures[] = {{D("NONE.BIN"), OF_READ, 2},
                  {D("NODIR\\X.BIN"), OF_READ, 3},
                  {D("NODIR\\X.BIN"), OF_CREATE, 3},
                  {"Q:\\X.BIN", OF_READ, 3},
                  {D("SUB"), OF_READ, 5},
                  {D("NONE.BIN"), OF_DELETE, 2}};
  for (auto& f : failures) {
    EXPECT_EQ(OpenFile(f.name.c_str(), &of, f.style), HFILE_ERROR) << f.name;
    EXPECT_EQ(of.nErrCode, f.error) << f.name;
  }
  // Delete.
  EXPECT_EQ(OpenFile(D("SUB\\DATA.BIN").c_str(), &of, OF_DELETE), 1);
  EXPECT_FALSE(fs::exists(dir + "/Sub/data.bin"));
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READ), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 2);
}

// OF_VERIFY reopens only the file as it was when the record was filled.
TEST_F(Files, VerifyComparesTheDateAndTime) {
  ktest::WriteFile(dir + "/v.txt", "v");
  fs::last_write_time(dir + "/v.txt", fs::file_time_type::clock::now() - std::chrono::hours(48));
  OFSTRUCT of;
  int h = OpenFile(D("V.TXT").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  h = OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  fs::last_write_time(dir + "/v.txt", fs::file_time_type::clock::now());
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_VERIFY | OF_READ), HFILE_ERROR);
}

// The record's stamp is the local time of the last change, in the zone of
// the moment: on either side of a change to summer time, and again for the
// same second once the zone is another.
TEST_F(Files, TheStampIsTheLocalTimeOfTheChange) {
  const std::string path = dir + "/t.txt";
  ktest::WriteFile(path, "t");
  const char* oldTz = std::getenv("TZ");
  const std::string keptTz = oldTz ? oldTz : "";
  auto stamp = [&](time_t when) {
    timespec times[2] = {{when, 0}, {when, 0}};
    EXPECT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    OFSTRUCT of;
    int h = OpenFile(D("T.TXT").c_str(), &of, OF_READ);
    EXPECT_NE(h, HFILE_ERROR);
    _lclose(h);
    return std::vector<int>{of.reserved[3] << 8 | of.reserved[2],
                            of.reserved[1] << 8 | of.reserved[0]};
  };
  auto dos = [](int y, int mo, int d, int h, int mi, int s) {
    return std::vector<int>{(y - 1980) << 9 | mo << 5 | d, h << 11 | mi << 5 | s / 2};
  };
  const time_t change = 1679792400;  // 2023-03-26 01:00:00 UTC, when Europe's summer time began
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  tzset();
  for (int twice = 0; twice < 2; ++twice) {
    EXPECT_EQ(stamp(change - 1), dos(2023, 3, 26, 1, 59, 59));
    EXPECT_EQ(stamp(change), dos(2023, 3, 26, 3, 0, 0));
  }
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  tzset();
  EXPECT_EQ(stamp(change), dos(2023, 3, 25, 21, 0, 0));
  if (oldTz)
    setenv("TZ", keptTz.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

TEST_F(Files, CreateTruncatesAndReadOnlyOpensRefuseWrites) {
  ktest::WriteFile(dir + "/Old.txt", "old content");
  OFSTRUCT of;
  int h = OpenFile(D("OLD.TXT").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "x", 1), WORD(HFILE_ERROR));
  _lclose(h);
  h = _lcreat(D("OLD.TXT").c_str(), 0);  // the existing file, whatever the case
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(fs::file_size(dir + "/Old.txt"), 0u);
  EXPECT_FALSE(fs::exists(dir + "/old.txt"));
  h = _lopen(D("old.txt").c_str(), WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  char c;
  EXPECT_EQ(_lread(h, &c, 1), WORD(HFILE_ERROR));
  _lclose(h);
  EXPECT_EQ(_lopen(D("MISSING").c_str(), READ), HFILE_ERROR);
}

TEST_F(Files, SeekingAndZeroWritesSetTheLength) {
  int h = _lcreat(D("SWAP.TMP").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  std::vector<char> data(100, 'a');
  EXPECT_EQ(_lwrite(h, data.data(), 100), 100);
  EXPECT_EQ(_llseek(h, 40, 0), 40);
  EXPECT_EQ(_lwrite(h, data.data(), 0), 0);  // cut back to 40
  EXPECT_EQ(_llseek(h, 0, 2), 40);
  EXPECT_EQ(_llseek(h, 60, 1), 100);  // past the end is allowed
  char buf[4];
  EXPECT_EQ(_lread(h, buf, 4), 0);
  EXPECT_EQ(_lwrite(h, data.data(), 0), 0);  // and lengthens the file
  EXPECT_EQ(fs::file_size(dir + "/swap.tmp"), 100u);
  EXPECT_EQ(_llseek(h, -1, 0), HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 0, 3), HFILE_ERROR);
  // 32-bit counts carry blocks of 64 KB and more.
  std::vector<char> big(200000, 'z'), back(200000);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_hwrite(h, big.data(), DWORD(big.size())), big.size());
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_hread(h, back.data(), DWORD(back.size())), back.size());
  EXPECT_EQ(back, big);
  _lclose(h);
  EXPECT_EQ(_lread(h, buf, 1), WORD(HFILE_ERROR));
}

// A refused seek leaves the position where it was; a write past the end
// leaves zeros between. A file that cannot seek (a pipe) still streams.
TEST_F(Files, PositionsAndFilesThatCannotSeek) {
  int h = _lcreat(D("POS.BIN").c_str(), 0);
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "abcdef", 6), 6);
  EXPECT_EQ(_llseek(h, -7, 1), HFILE_ERROR);
  EXPECT_EQ(_llseek(h, 0, 1), 6);
  EXPECT_EQ(_llseek(h, -2, 1), 4);
  char buf[8] = {};
  EXPECT_EQ(_lread(h, buf, 8), 2);
  EXPECT_STREQ(buf, "ef");
  EXPECT_EQ(_llseek(h, -1, 2), 5);
  EXPECT_EQ(_llseek(h, 10, 0), 10);
  EXPECT_EQ(_lwrite(h, "x", 1), 1);
  _lclose(h);
  EXPECT_EQ(ktest::ReadFile(dir + "/pos.bin"), std::string("abcdef\0\0\0\0x", 11));

  ASSERT_EQ(mkfifo((dir + "/pipe").c_str(), 0600), 0);
  h = _lopen(D("PIPE").c_str(), READ_WRITE);  // both ends: opening does not wait
  ASSERT_NE(h, HFILE_ERROR);
  EXPECT_EQ(_lwrite(h, "hi", 2), 2);
  std::memset(buf, 0, sizeof buf);
  EXPECT_EQ(_lread(h, buf, 2), 2);
  EXPECT_STREQ(buf, "hi");
  EXPECT_EQ(_llseek(h, 0, 0), HFILE_ERROR);
  _lclose(h);
}

TEST_F(Files, TaskEndClosesItsFiles) {
  BatonGuard guard;
  Task* t = TaskStart(
      "t", "", 1, [&](Task*) { return _lcreat(D("LEFT.TXT").c_str(), 0) == HFILE_ERROR ? 1 : 0; });
  EXPECT_EQ(TaskJoin(t), 0);
  EXPECT_EQ(debug::OpenFileCount(), opened);
}

TEST_F(Files, TempFileNames) {
  char name[MAX_DOS_PATH];
  std::string tmp = ktest::Dos(ktest::Sandbox() / "tmp");
  // Number 0: a unique file is made and its number given back.
  int n1 = GetTempFileName(0, "VME", 0, name);
  ASSERT_NE(n1, 0);
  char expect[32];
  snprintf(expect, sizeof expect, "\\~VME%04X.TMP", n1);
  EXPECT_EQ(std::string(name), tmp + expect);
  snprintf(expect, sizeof expect, "/~vme%04x.tmp", n1);
  EXPECT_TRUE(fs::exists(ktest::Sandbox() / "tmp" + expect));
  int n2 = GetTempFileName(0, "VME", 0, name);
  EXPECT_NE(n2, n1);
  // Non-zero: the name only.
  EXPECT_EQ(GetTempFileName(0, "VMEXYZ", 0x1A, name), 0x1A);
  EXPECT_EQ(std::string(name), tmp + "\\~VME001A.TMP");  // three prefix characters
  EXPECT_FALSE(fs::exists(ktest::Sandbox() / "tmp/~vme001a.tmp"));
  // TF_FORCEDRIVE: drive, colon, bare name.
  EXPECT_EQ(GetTempFileName('c' | TF_FORCEDRIVE, "VME", 1, name), 1);
  EXPECT_STREQ(name, "C:~VME0001.TMP");
  // A forced name with number 0 is made in that drive's current directory.
  ASSERT_TRUE(DosChDir(dos.c_str()));
  int n3 = GetTempFileName('C' | TF_FORCEDRIVE, "VME", 0, name);
  ASSERT_NE(n3, 0);
  snprintf(expect, sizeof expect, "/~vme%04x.tmp", n3);
  EXPECT_TRUE(fs::exists(dir + expect));
  EXPECT_EQ(GetTempDrive(0), 'C');
}

// Fake figures in bytes and the function 36h figures they give.
struct DiskCase {
  uint64_t freeBytes, totalBytes;
  WORD sectors, available, total;
};

TEST_F(Files, DiskFreeFiguresFitSixteenBits) {
  DiskCase cases[] = {
      {1 << 20, 10 << 20, 1, 2048, 20480},
      {uint64_t(100) << 20, uint64_t(1) << 30, 64, 3200, 32768},
      {uint64_t(100) << 20, uint64_t(1000) << 20, 32, 6400, 64000},
      {uint64_t(100) << 30, uint64_t(500) << 30, 64, 65535, 65535},  // capped at 2 GB
      {0, 1 << 20, 1, 0, 2048},
  };
  for (auto& c : cases) {
    debug::SetFakeDiskFree(4, c.freeBytes, c.totalBytes);
    DOSDISKFREE f;
    ASSERT_TRUE(DosGetDiskFree(4, &f));
    EXPECT_EQ(f.sectorsPerCluster, c.sectors) << c.totalBytes;
    EXPECT_EQ(f.bytesPerSector, 512);
    EXPECT_EQ(f.availableClusters, c.available) << c.freeBytes;
    EXPECT_EQ(f.totalClusters, c.total) << c.totalBytes;
    uint64_t product = uint64_t(f.availableClusters) * f.sectorsPerCluster * f.bytesPerSector;
    EXPECT_LE(product, c.freeBytes);
    EXPECT_LE(product, 0x7FFFFFFFu);
  }
  EXPECT_EQ(DosGetDiskFreeBytes(4), DWORD(0));
  debug::SetFakeDiskFree(4, uint64_t(5) << 30, uint64_t(6) << 30);
  EXPECT_EQ(DosGetDiskFreeBytes(4), 0xFFFFFFFFu);
  // The host's own figures for drive C:, through the current drive (0).
  DOSDISKFREE c;
  ASSERT_TRUE(DosGetDiskFree(0, &c));
  EXPECT_GT(c.totalClusters, 0);
  EXPECT_LE(uint64_t(c.totalClusters) * c.sectorsPerCluster * c.bytesPerSector, 0x7FFFFFFFu);
  DOSDISKFREE bad;
  EXPECT_FALSE(DosGetDiskFree(17, &bad));  // Q: is not mapped
  EXPECT_EQ(bad.sectorsPerCluster, 0xFFFF);
}

TEST_F(Files, WriteFaults) {
  std::vector<char> data(64, 'w');
  // Writes that fail.
  int h = _lcreat(D("ONE.BIN").c_str(), 0);
  debug::FailWrites(debug::FaultTarget::Path(D("one.bin")));
  EXPECT_EQ(_lwrite(h, data.data(), 8), WORD(HFILE_ERROR));
  EXPECT_EQ(_hwrite(h, data.data(), 8), DWORD(HFILE_ERROR));
  EXPECT_EQ(_lwrite(h, data.data(), 0), WORD(HFILE_ERROR));
  _lclose(h);
  debug::ClearFileFaults();
  // Writes that come up short after 10 bytes; other files write as usual.
  h = _lcreat(D("TWO.BIN").c_str(), 0);
  int other = _lcreat(D("OTHER.BIN").c_str(), 0);
  debug::ShortWritesAfter(debug::FaultTarget::Path(D("TWO.BIN")), 10);
  EXPECT_EQ(_lwrite(h, data.data(), 8), 8);
  EXPECT_EQ(_lwrite(h, data.data(), 8), 2);
  EXPECT_EQ(_lwrite(h, data.data(), 8), 0);
  EXPECT_EQ(_lwrite(other, data.data(), 64), 64);
  EXPECT_EQ(fs::file_size(dir + "/two.bin"), 10u);
  _lclose(h);
  _lclose(other);
  debug::ClearFileFaults();
  // A disk full after 10 more bytes: rewriting costs nothing, growing does.
  h = _lcreat(D("THREE.BIN").c_str(), 0);
  EXPECT_EQ(_lwrite(h, data.data(), 40), 40);
  debug::DiskFullAfter(debug::FaultTarget::Path(D("THREE.BIN")), 10);
  EXPECT_EQ(_llseek(h, 0, 0), 0);
  EXPECT_EQ(_lwrite(h, data.data(), 40), 40);
  EXPECT_EQ(_lwrite(h, data.data(), 30), 10);
  EXPECT_EQ(_lwrite(h, data.data(), 1), 0);
  EXPECT_EQ(_llseek(h, 20, 0), 20);
  EXPECT_EQ(_lwrite(h, data.data(), 0), 0);  // shrinking is always possible
  _lclose(h);
}

TEST_F(Files, SwapFilesAndDirectoryFaults) {
  char name[MAX_DOS_PATH];
  ASSERT_NE(GetTempFileName(0, "VME", 0, name), 0);
  std::string swap = name;
  OFSTRUCT of, other;
  int h = OpenFile(swap.c_str(), &of, OF_CREATE);
  ASSERT_NE(h, HFILE_ERROR);
  _lclose(h);
  debug::FailOpen(debug::FaultTarget::SwapFiles());
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_READWRITE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 5);
  h = OpenFile(D("PLAIN.TMP").c_str(), &other, OF_CREATE);  // not a swap file
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  EXPECT_EQ(OpenFile(nullptr, &of, OF_REOPEN | OF_DELETE), 1);  // deleting still works
  debug::ClearFileFaults();
  // Swap writes fail while other files' writes go through.
  debug::FailWrites(debug::FaultTarget::SwapFiles());
  h = OpenFile(swap.c_str(), &of, OF_CREATE);
  EXPECT_EQ(_lwrite(h, "x", 1), WORD(HFILE_ERROR));
  _lclose(h);
  debug::ClearFileFaults();
  // A directory where nothing can be created.
  debug::FailCreateIn(dos);
  EXPECT_EQ(OpenFile(D("NEW.BIN").c_str(), &of, OF_CREATE), HFILE_ERROR);
  EXPECT_EQ(of.nErrCode, 5);
  EXPECT_EQ(_lcreat(D("NEW.BIN").c_str(), 0), HFILE_ERROR);
  EXPECT_FALSE(DosMkDir(D("NEWDIR").c_str()));
  EXPECT_FALSE(DosRename(D("PLAIN.TMP").c_str(), D("RENAMED.TMP").c_str()));
  EXPECT_TRUE(DosChDir(dos.c_str()));
  EXPECT_EQ(GetTempFileName('C' | TF_FORCEDRIVE, "VME", 0, name), 0);
  // Existing files there may still be rewritten.
  h = OpenFile(D("PLAIN.TMP").c_str(), &of, OF_CREATE);
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
  h = OpenFile(D("SUB\\NEW.BIN").c_str(), &of, OF_CREATE);  // another directory
  EXPECT_NE(h, HFILE_ERROR);
  _lclose(h);
}

// A name that is a symbolic link is, to a DOS program, the file it leads
// to: a file renamed onto it replaces that file and the link stays.
TEST_F(Files, RenameOntoALinkReplacesTheFileItLeadsTo) {
  fs::create_directory(dir + "/real");
  ktest::WriteFile(dir + "/real/pic.lmr", "old picture");
  fs::create_symlink("real/pic.lmr", dir + "/link.lmr");
  ktest::WriteFile(dir + "/save.tmp", "new picture");
  EXPECT_TRUE(DosRename(D("SAVE.TMP").c_str(), D("LINK.LMR").c_str()));
  EXPECT_TRUE(fs::is_symlink(dir + "/link.lmr"));
  EXPECT_EQ(ktest::ReadFile(dir + "/real/pic.lmr"), "new picture");
  EXPECT_FALSE(fs::exists(dir + "/save.tmp"));
  // A link that leads nowhere is replaced like any name.
  fs::create_symlink("real/none.lmr", dir + "/dangling.lmr");
  ktest::WriteFile(dir + "/save.tmp", "third");
  EXPECT_TRUE(DosRename(D("SAVE.TMP").c_str(), D("DANGLING.LMR").c_str()));
  EXPECT_EQ(ktest::ReadFile(dir + "/dangling.lmr"), "third");

  // A link to another disk: the file there is replaced all the same.
  std::string other = "/dev/shm/limnar_files_" + std::to_string(getpid());
  std::error_code ec;
  if (!fs::create_directory(other, ec)) GTEST_SKIP() << "no second disk at /dev/shm";
  ktest::WriteFile(other + "/pic.lmr", "far picture");
  fs::permissions(other + "/pic.lmr", fs::perms::owner_read | fs::perms::owner_write);
  fs::create_symlink(other + "/pic.lmr", dir + "/far.lmr");
  ktest::WriteFile(dir + "/save.tmp", "new far picture");
  EXPECT_TRUE(DosRename(D("SAVE.TMP").c_str(), D("FAR.LMR").c_str()));
  EXPECT_EQ(ktest::ReadFile(other + "/pic.lmr"), "new far picture");
  EXPECT_EQ(fs::status(other + "/pic.lmr").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_TRUE(fs::is_symlink(dir + "/far.lmr"));
  EXPECT_FALSE(fs::exists(dir + "/save.tmp"));
  EXPECT_EQ(std::distance(fs::directory_iterator(other), fs::directory_iterator()), 1);
  fs::remove_all(other);
}

TEST_F(Files, MakeDeleteRename) {
  EXPECT_TRUE(DosMkDir(D("NEWDIR").c_str()));
  EXPECT_TRUE(fs::is_directory(dir + "/newdir"));
  EXPECT_FALSE(DosMkDir(D("newdir").c_str()));  // exists already
  ktest::WriteFile(dir + "/Pic.lmr", "old picture");
  ktest::WriteFile(dir + "/save.tmp", "new picture");
  fs::permissions(dir + "/Pic.lmr",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // The saver's rename replaces the old file in one step, keeping its name
  // and its permissions.
  EXPECT_TRUE(DosRename(D("SAVE.TMP").c_str(), D("PIC.LMR").c_str()));
  EXPECT_EQ(ktest::ReadFile(dir + "/Pic.lmr"), "new picture");
  EXPECT_EQ(fs::status(dir + "/Pic.lmr").permissions(),
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_FALSE(fs::exists(dir + "/save.tmp"));
  EXPECT_FALSE(fs::exists(dir + "/pic.lmr"));
  EXPECT_TRUE(DosRename(D("PIC.LMR").c_str(), D("NEWDIR\\MOVED.LMR").c_str()));
  EXPECT_TRUE(fs::exists(dir + "/newdir/moved.lmr"));
  EXPECT_FALSE(DosRename(D("NONE").c_str(), D("X").c_str()));
  EXPECT_TRUE(DosDelete(D("newdir\\MOVED.LMR").c_str()));
  EXPECT_FALSE(DosDelete(D("newdir\\MOVED.LMR").c_str()));
  EXPECT_FALSE(DosDelete(D("NEWDIR").c_str()));  // not a file
}

// A file that replaces another, durably: DosCommitFile flushes the data
// (FALSE when the disk reports an error), DosReplaceFile renames and then
// flushes the directory's entry (29, the rename done, when that fails).
TEST_F(Files, CommitAndReplaceReachTheDiskInOrder) {
  ktest::WriteFile(dir + "/pic.lmr", "old picture");
  OFSTRUCT of;
  HFILE h = OpenFile(D("NEW.TMP").c_str(), &of, OF_CREATE | OF_WRITE);
  ASSERT_NE(h, HFILE_ERROR);
  debug::RecordFileCalls(true);
  EXPECT_EQ(_lwrite(h, "new ", 4), 4);
  EXPECT_EQ(_lwrite(h, "picture", 7), 7);
  EXPECT_TRUE(DosCommitFile(h));
  EXPECT_EQ(_lclose(h), 0);
  EXPECT_EQ(DosReplaceFile(D("NEW.TMP").c_str(), D("PIC.LMR").c_str()), 0);
  std::string temp = dir + "/new.tmp", target = dir + "/pic.lmr";
  EXPECT_EQ(debug::FileCalls(),
            (std::vector<std::string>{"write " + temp, "flush " + temp, "close " + temp,
                                      "rename " + temp + " " + target, "flush-dir " + dir}));
  debug::RecordFileCalls(false);
  EXPECT_EQ(ktest::ReadFile(target), "new picture");
  EXPECT_FALSE(DosCommitFile(HFILE(99)));

  // The disk reports errors: the file's flush fails, and the directory's.
  h = OpenFile(D("NEW.TMP").c_str(), &of, OF_CREATE | OF_WRITE);
  EXPECT_EQ(_lwrite(h, "third", 5), 5);
  debug::FailFileFlushIn(dos);
  EXPECT_FALSE(DosCommitFile(h));
  _lclose(h);
  h = OpenFile(D("SUB\\OTHER.TMP").c_str(), &of, OF_CREATE | OF_WRITE);
  EXPECT_TRUE(DosCommitFile(h)) << "another directory";
  _lclose(h);
  debug::ClearFileFaults();
  debug::FailDirectoryFlush(dos);
  EXPECT_EQ(DosReplaceFile(D("SUB\\OTHER.TMP").c_str(), D("SUB\\PIC.LMR").c_str()), 0)
      << "another directory";
  EXPECT_EQ(DosReplaceFile(D("NEW.TMP").c_str(), D("PIC.LMR").c_str()), 29);
  EXPECT_EQ(ktest::ReadFile(target), "third");
  EXPECT_FALSE(fs::exists(temp));
  EXPECT_FALSE(DosRename(D("PIC.LMR").c_str(), D("AGAIN.LMR").c_str()));
  debug::ClearFileFaults();
  EXPECT_EQ(DosReplaceFile(D("NONE.TMP").c_str(), D("PIC.LMR").c_str()), 2);
}

// A FIFO named like a file never holds the system on the open: read, it
// opens at once and reads as empty while no process writes it; written, it
// fails at once while no process reads it.
TEST_F(Files, AFifoNeverHoldsTheOpen) {
  ASSERT_EQ(mkfifo((dir + "/pipe.pal").c_str(), 0600), 0);
  OFSTRUCT of;
  int h = OpenFile(D("PIPE.PAL").c_str(), &of, OF_READ);
  ASSERT_NE(h, HFILE_ERROR);
  char buf[4];
  EXPECT_EQ(_lread(h, buf, sizeof buf), 0);
  _lclose(h);
  EXPECT_EQ(OpenFile(D("PIPE.PAL").c_str(), &of, OF_WRITE), HFILE_ERROR);
  EXPECT_EQ(_lopen(D("PIPE.PAL").c_str(), OF_WRITE), HFILE_ERROR);
  // A device under a file's name (which would be read without end) does
  // not open at all.
  fs::create_symlink("/dev/zero", dir + "/limnar.hlp");
  EXPECT_EQ(OpenFile(D("LIMNAR.HLP").c_str(), &of, OF_READ), HFILE_ERROR);
}
