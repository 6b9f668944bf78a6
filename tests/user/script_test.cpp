// The script runner: the sample program run headless from a script.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

struct Outcome {
  int status;
  std::string out, err;
};

class Script : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/user_script_XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  Outcome Execute(const std::string& script, const std::string& extra = "") {
    std::ofstream(dir + "/test.script") << script;
    std::string cmd = "XDG_CACHE_HOME='" + dir + "' " + std::string(LIMNAR_BINARY_DIR) +
                      "/user_sample_program --headless --script '" + dir + "/test.script' " +
                      extra + " > '" + dir + "/out' 2> '" + dir + "/err'";
    int rc = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    r.out = Read(dir + "/out");
    // Notes of the font library about its cache are not the runner's.
    std::istringstream lines(Read(dir + "/err"));
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("Fontconfig", 0) != 0) r.err += l + "\n";
    return r;
  }
  static std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir;
};

// File/New sends command 101, which sets the title. Pixel 30,30 lies in the black box from 20,20
// to 120,70, while 5,5 lies outside it on the white background. Status 7 is what the sample posts
// when destroyed.
TEST_F(Script, WorksTheProgramAndPrintsWhatItShows) {
  Outcome r = Execute(
      "# the sample program, from a script\n"
      "print windows\n"
      "menu \"File/New\"\n"
      "expect title \"Sample - 101\"\n"
      "key alt+o r         # Options/Ruler from the keyboard\n"
      "use title \"Sample - 101\"\n"
      "expect pixel 30 30 000000\n"
      "print pixel 5 5\n"
      "screenshot shot.png\n"
      "echo \"about to leave\"\n"
      "menu \"File/Exit\"\n");
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_EQ(r.out,
            "  \"Sample\" (SampleMain) at 40,30 size 480x320 active\n"
            "window \"Sample - 101\" (SampleMain) title\n"
            "pixel 5,5 FFFFFF\n"
            "about to leave\n"
            "window \"Sample - 101\" (SampleMain) hidden\n"
            "program ended with 7\n");
  std::ifstream png(dir + "/shot.png", std::ios::binary);
  char sig[8] = {};
  png.read(sig, 8);
  // A PNG file starts with the byte 0x89, so the letters begin at index 1.
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");
}

TEST_F(Script, TitlesArePrintedInUtf8) {
  Outcome r =
      Execute("print windows\nexpect title \"Caf\u00e9\"\nmenu \"File/Exit\"\n", "Caf\u00e9");
  EXPECT_EQ(r.status, 7) << r.err;
  EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
            "  \"Caf\u00e9\" (SampleMain) at 40,30 size 480x320 active");
  EXPECT_NE(r.out.find("window \"Caf\u00e9\" (SampleMain) hidden"), std::string::npos) << r.out;
}

// The title is still "Sample", so the first step fails and the echo after it must print nothing.
TEST_F(Script, StopsAtTheFirstFailure) {
  Outcome r = Execute(
      "expect title \"Nope\"\n"
      "echo never\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "line 1: expect: the title is \"Sample\"\n");
  EXPECT_EQ(r.out.find("never"), std::string::npos);
  // Unknown steps, wrong arguments and bad options are reported too.
  r = Execute("fly away\n");
  EXPECT_EQ(r.err, "line 1: unknown step \"fly\"\n");
  r = Execute("click 10\n");
  EXPECT_EQ(r.err, "line 1: click: usage: click X Y [left|right|middle]\n");
  r = Execute("", "--screen 10x10");
  // A bad option ends with 2, apart from the 1 of a failed step.
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--screen takes"), std::string::npos);
}

}  // namespace
