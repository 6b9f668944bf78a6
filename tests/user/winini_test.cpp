// WIN.INI changed outside the system (another process, an editor): every
// top-level window is told with WM_WININICHANGE, once for each change, as a
// program that writes WIN.INI tells them itself.
#include <gtest/gtest.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/testdriver.h"
#include "recorder.h"

using namespace usertest;
using platform::TestDriver;

extern char** environ;

namespace {

namespace fs = std::filesystem;

HWND first, second;

int PASCAL Main(HINSTANCE hInst, HINSTANCE, LPSTR, int) {
  RegisterRecordingClass(hInst);
  first = CreateWindow("Rec", "First", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 20, 20, 200, 150, HWND(),
                       HMENU(), hInst, nullptr);
  second = CreateWindow("Rec", "Second", WS_OVERLAPPEDWINDOW, 260, 20, 200, 150, HWND(), HMENU(),
                        hInst, nullptr);
  char value[16];
  GetProfileString("test", "key", "", value, sizeof value);  // WIN.INI is read
  MSG m;
  while (GetMessage(&m, HWND(), 0, 0)) DispatchMessage(&m);
  return 0;
}

class WinIniChange : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "limnar-winini-XXXXXX").string();
    ASSERT_TRUE(mkdtemp(pattern.data()));
    dir_ = pattern;
    ini_ = dir_ + "/WIN.INI";
    std::ofstream(ini_) << "[windows]\r\n[test]\r\nkey=1\r\n";
    setenv("LIMNAR_WININI", ini_.c_str(), 1);
    d_ = std::make_unique<TestDriver>(Main);
    d_->WithBaton([] { Rec().Clear(); });
  }
  void TearDown() override {
    if (d_) d_->End();
    d_.reset();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // A shell command run by a process of its own, on WIN.INI as $1.
  void ByAnotherProcess(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), "sh", ini_.c_str(), nullptr};
    pid_t pid;
    ASSERT_EQ(posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ), 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command;
  }
  // The WM_WININICHANGE each top-level window was told since the last look.
  std::pair<int, int> Told() {
    d_->RunUntilIdle();
    std::pair<int, int> n;
    d_->WithBaton([&] {
      n = {Rec().Count(first, WM_WININICHANGE), Rec().Count(second, WM_WININICHANGE)};
      Rec().Clear();
    });
    return n;
  }
  std::string Key() {
    char value[16] = "";
    d_->WithBaton([&] { GetProfileString("test", "key", "", value, sizeof value); });
    return value;
  }

  std::string dir_, ini_;
  std::unique_ptr<TestDriver> d_;
};

TEST_F(WinIniChange, AChangeMadeOutsideIsToldToEveryTopLevelWindowOnce) {
  EXPECT_EQ(Told(), std::make_pair(0, 0));
  ByAnotherProcess("printf '[windows]\\r\\n[test]\\r\\nkey=2\\r\\n' > \"$1\"");
  EXPECT_EQ(Told(), std::make_pair(1, 1));  // the hidden window too
  EXPECT_EQ(Key(), "2");
  // Written as it stood, or only touched: nothing changed, nothing told.
  ByAnotherProcess("cp \"$1\" \"$1.new\" && mv \"$1.new\" \"$1\" && touch \"$1\"");
  EXPECT_EQ(Told(), std::make_pair(0, 0));
  // The program's own write: the program tells the others itself.
  d_->WithBaton([] { WriteProfileString("test", "key", "3"); });
  EXPECT_EQ(Told(), std::make_pair(0, 0));
  // Read by the program before the system looks: still told.
  ByAnotherProcess("printf '[test]\\r\\nkey=4\\r\\n' > \"$1\"");
  EXPECT_EQ(Key(), "4");
  EXPECT_EQ(Told(), std::make_pair(1, 1));
  // Taken away: the defaults are written anew, which is a change too.
  ByAnotherProcess("rm \"$1\"");
  EXPECT_EQ(Told(), std::make_pair(1, 1));
  EXPECT_EQ(Key(), "");
  EXPECT_TRUE(fs::exists(ini_));
}

}  // namespace
