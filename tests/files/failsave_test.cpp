// A save that fails leaves the file it was to replace as it was, and says
// why: a directory where nothing can be created, a disk that fills up.
#include <strings.h>

#include <functional>

#include "picture_fixture.h"
#include "platform/dospath.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace filestest {
namespace {

namespace dbg = platform::debug;

enum class Kind { Lmr, Tiff, Bitmap, Png, Netpbm };

struct Case {
  Kind kind;
  const char* name;
  const char* cannotCreate;  // the message when nothing can be created
};

std::ostream& operator<<(std::ostream& os, const Case& c) { return os << c.name; }

class FailedSave : public PictureTest, public ::testing::WithParamInterface<Case> {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    MakePicture(300, 40, 6);
    WriteBytes(Path(GetParam().name), old_);
  }
  int Save() {
    HWND hwnd = limnarWnd[PARENTWND];
    lstrcpy(fileName, Path(GetParam().name).c_str());
    imageFlag = 1;
    switch (GetParam().kind) {
      case Kind::Lmr: return SaveImg(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
      case Kind::Tiff: wFileType = 1; return SaveTiff(hwnd, 0, 0, imageWid, imageHgt);
      case Kind::Bitmap: return SaveBitmapFile(hwnd, 0, 0, imageWid, imageHgt, imageByteWid);
      case Kind::Png: return SavePng(hwnd, 0, 0, imageWid, imageHgt);
      case Kind::Netpbm: return SavePnm(hwnd, 0, 0, imageWid, imageHgt);
    }
    return 0;
  }
  std::string Dos(const std::string& host) { return *platform::HostToDos(host); }
  // The old file is there as it was, and nothing else is.
  void OnlyTheOldFile() {
    EXPECT_EQ(ReadBytes(Path(GetParam().name)), old_);
    for (const auto& e : fs::directory_iterator(dir_))
      EXPECT_NE(strncasecmp(e.path().filename().c_str(), "~LN", 3), 0) << "left: " << e.path();
    EXPECT_EQ(imageFlag, 1);
  }
  std::string Said(const char* format) {
    std::string s = format;
    s.replace(s.find("%s"), 2, fileName);
    return s;
  }
  Bytes old_ = Bytes(1000, 0x5A);
};

TEST_P(FailedSave, ADirectoryWhereNothingCanBeCreated) {
  dbg::FailCreateIn(Dos(dir_));
  Answer("OK");
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said(GetParam().cannotCreate)});
  OnlyTheOldFile();
}

// Yes to the save question with a save that fails: the command stops and
// the picture stays, still marked as changed.
TEST_P(FailedSave, TheSaveQuestionStopsTheCommandWhenTheSaveFails) {
  lstrcpy(fileName, Path(GetParam().name).c_str());
  wFileType = GetParam().kind == Kind::Tiff ? 1 : GetParam().kind == Kind::Bitmap ? 3 : 0;
  imageFlag = 1;
  dbg::FailCreateIn(Dos(dir_));
  Answer("Yes", "Save current image *");
  Answer("OK");
  Answer("Cancel");  // for a new-picture dialog, which must not come
  Command(IDM_NEW);
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(Shown().size(), 2u) << "no new-picture dialog";
  EXPECT_EQ(imageWid, 300);
  EXPECT_TRUE(SameRows(PictureRows(), PatternRows(300, 40, 6), 300));
  OnlyTheOldFile();

  {
    platform::BatonGuard baton;
    dlg::ClearAnswers();
  }
  Answer("Yes", "Save current image *");
  Answer("OK");
  SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_TRUE(IsWindow(limnarWnd[PARENTWND])) << "the window stays";
  OnlyTheOldFile();
}

// Save As into a directory where nothing can be made: the picture keeps
// the name, directory and kind of its own file, and Save writes that file.
TEST_F(PictureTest, AFailedSaveAsLeavesSaveWritingThePicturesOwnFile) {
  MakePicture(60, 10, 2);
  fs::create_directory(Path("locked"));
  lstrcpy(fileName, "OWN.TIF");
  lstrcpy(filePath, platform::HostToDos(dir_)->c_str());
  wFileType = 1;
  platform::debug::FailCreateIn(*platform::HostToDos(Path("locked")));
  Answer("", "", {{"106", "locked\\new.lmr"}});
  Answer("OK", "Can't create file *");
  Command(IDM_SAVEAS);
  EXPECT_EQ(Pending(), 0u);
  platform::debug::ClearFileFaults();
  Command(IDM_SAVE);
  EXPECT_FALSE(fs::exists(Path("locked/own.tif")));
  Bytes b = ReadBytes(HostPath("OWN.TIF"));
  ASSERT_GT(b.size(), 4u);
  EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'I', 'I', 42, 0}));
}

TEST_P(FailedSave, ADiskThatFillsUpDuringTheRows) {
  dbg::DiskFullAfter(dbg::FaultTarget::Path(Dos(dir_ + "/~LN0000.TMP")), 600);
  Answer("OK");
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said("Not enough disk space for %s")});
  OnlyTheOldFile();
}

TEST_P(FailedSave, ADiskThatIsFullBeforeTheHeader) {
  dbg::DiskFullAfter(dbg::FaultTarget::Path(Dos(dir_ + "/~LN0000.TMP")), 10);
  Answer("OK");
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said("Can't save header of %s")});
  OnlyTheOldFile();
}

// The disk does not take the new file's bytes: a write that failed, and
// the old file stays byte for byte.
TEST_P(FailedSave, AFlushThatFailsKeepsTheOldFile) {
  dbg::FailFileFlushIn(Dos(dir_));
  Answer("OK");
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said("Not enough disk space for %s")});
  OnlyTheOldFile();
}

// The new file took the old one's name, but the disk did not take the
// directory's entry: the save is not one the user may count on.
TEST_P(FailedSave, ADirectoryFlushThatFailsIsAFailedSave) {
  dbg::FailDirectoryFlush(Dos(dir_));
  Answer("OK");
  EXPECT_EQ(Save(), 0);
  EXPECT_EQ(Texts(), std::vector<std::string>{Said("Not enough disk space for %s")});
  EXPECT_EQ(imageFlag, 1);
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_NE(strncasecmp(e.path().filename().c_str(), "~LN", 3), 0) << "left: " << e.path();
}

// The durable order, once per file: the temporary file's bytes written and
// flushed, the file closed and renamed over the target, and the
// directory's entry flushed after that.
TEST_P(FailedSave, TheBytesReachTheDiskBeforeTheRenameAndTheEntryAfterIt) {
  dbg::RecordFileCalls(true);
  EXPECT_EQ(Save(), 1);
  std::vector<std::string> calls = dbg::FileCalls();
  dbg::RecordFileCalls(false);
  std::string target = HostPath(GetParam().name), temp;
  for (const std::string& c : calls)
    if (c.rfind("rename ", 0) == 0 && c.size() > target.size() &&
        c.substr(c.size() - target.size()) == target)
      temp = c.substr(7, c.size() - 8 - target.size());
  ASSERT_FALSE(temp.empty()) << "no rename onto " << target;
  std::vector<std::string> seen;  // the save's calls, repeated writes once
  for (const std::string& c : calls)
    if (c.find(temp) != std::string::npos || c.find(dir_ + " ") != std::string::npos ||
        c == "flush-dir " + dir_)
      if (seen.empty() || seen.back() != c) seen.push_back(c);
  EXPECT_EQ(seen, (std::vector<std::string>{"write " + temp, "flush " + temp, "close " + temp,
                                            "rename " + temp + " " + target, "flush-dir " + dir_}));
}

// Whichever step fails, the save lets go of all it held: DCs, bitmaps,
// memory, files. (The first failure makes what the system keeps: the
// message box's things.)
TEST_P(FailedSave, EveryFailureReleasesWhatTheSaveHeld) {
  using platform::Kind;
  const Kind kinds[] = {Kind::DC, Kind::Bitmap, Kind::Brush, Kind::LocalMemory, Kind::GlobalMemory};
  std::string temp = Dos(dir_ + "/~LN0000.TMP");
  const struct {
    const char* what;
    std::function<void()> fault;
  } faults[] = {
      {"nothing can be created", [&] { dbg::FailCreateIn(Dos(dir_)); }},
      {"a full disk before the header",
       [&] { dbg::DiskFullAfter(dbg::FaultTarget::Path(temp), 10); }},
      {"a full disk in the rows", [&] { dbg::DiskFullAfter(dbg::FaultTarget::Path(temp), 600); }},
      {"writes that fail", [&] { dbg::FailWrites(dbg::FaultTarget::Path(temp)); }},
      {"a flush that fails", [&] { dbg::FailFileFlushIn(Dos(dir_)); }},
      {"a directory flush that fails", [&] { dbg::FailDirectoryFlush(Dos(dir_)); }},
  };
  for (const auto& f : faults) {
    std::vector<size_t> held;
    size_t files = 0;
    for (int round = 0; round < 2; round++) {
      f.fault();
      Answer("OK");
      EXPECT_EQ(Save(), 0) << f.what;
      dbg::ClearFileFaults();
      if (round == 0) {
        for (Kind k : kinds) held.push_back(platform::LiveCount(k));
        files = dbg::OpenFileCount();
        continue;
      }
      for (size_t i = 0; i < std::size(kinds); i++)
        EXPECT_EQ(platform::LiveCount(kinds[i]), held[i])
            << f.what << ": " << platform::KindName(kinds[i]);
      EXPECT_EQ(dbg::OpenFileCount(), files) << f.what;
    }
    WriteBytes(Path(GetParam().name), old_);
  }
  EXPECT_EQ(Pending(), 0u);
}

// A saver that closed its file before putting it in place (as the cut-out
// and palette savers may) gets it flushed all the same, once, before the
// rename.
TEST_F(PictureTest, AFileClosedBeforeItsCommitIsFlushedBeforeTheRename) {
  SAFESAVE save;
  ASSERT_NE(SafeCreate(&save, Path("CLOSED.PAL").c_str()), HFILE_ERROR);
  EXPECT_EQ(_lwrite(save.hFile, "palette", 7), 7);
  EXPECT_EQ(_lclose(save.hFile), 0);
  save.hFile = HFILE_ERROR;
  platform::debug::RecordFileCalls(true);
  EXPECT_EQ(SafeCommit(&save), 1);
  std::vector<std::string> calls = platform::debug::FileCalls();
  platform::debug::RecordFileCalls(false);
  EXPECT_EQ(ReadBytes(HostPath("CLOSED.PAL")), (Bytes{'p', 'a', 'l', 'e', 't', 't', 'e'}));
  ASSERT_EQ(calls.size(), 4u);
  EXPECT_EQ(calls[0].rfind("flush " + dir_ + "/", 0), 0u) << calls[0];
  EXPECT_EQ(calls[1].rfind("close ", 0), 0u) << calls[1];
  EXPECT_EQ(calls[2].rfind("rename ", 0), 0u) << calls[2];
  EXPECT_EQ(calls[3], "flush-dir " + dir_);

  // And a failed flush keeps the file it was to replace.
  ASSERT_NE(SafeCreate(&save, Path("CLOSED.PAL").c_str()), HFILE_ERROR);
  _lwrite(save.hFile, "other", 5);
  _lclose(save.hFile);
  save.hFile = HFILE_ERROR;
  platform::debug::FailFileFlushIn(*platform::HostToDos(dir_));
  EXPECT_EQ(SafeCommit(&save), 0);
  EXPECT_EQ(save.flushFailed, 1);
  EXPECT_EQ(ReadBytes(HostPath("CLOSED.PAL")), (Bytes{'p', 'a', 'l', 'e', 't', 't', 'e'}));
}

TEST_P(FailedSave, WhenTheFaultIsGoneTheFileIsReplaced) {
  EXPECT_EQ(Save(), 1);
  EXPECT_NE(ReadBytes(Path(GetParam().name)), old_);
  EXPECT_EQ(imageFlag, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, FailedSave,
                         ::testing::Values(Case{Kind::Lmr, "old.lmr", "Can't create file %s"},
                                           Case{Kind::Tiff, "old.tif", "Unable to open %s"},
                                           Case{Kind::Bitmap, "old.bmp", "Can't create file %s"},
                                           Case{Kind::Png, "old.png", "Can't create file %s"},
                                           Case{Kind::Netpbm, "old.pgm", "Can't create file %s"}),
                         [](const auto& info) { return std::string(info.param.name).substr(4); });

}  // namespace
}  // namespace filestest
