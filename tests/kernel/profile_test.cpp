#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kernel.h"
#include "kernel_env.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace {

class Profile : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::remove(ktest::WinIni()); }
  // The default "?" tells a missing key from one that is present but empty: the first gives "?",
  // the second "". Tests below rely on that difference.
  std::string Get(const char* app, const char* key, const char* def = "?") {
    char buf[512];
    GetProfileString(app, key, def, buf, sizeof buf);
    return buf;
  }
};

// Takes the length from the returned count, because a listing has a zero after each name and a
// plain C string would stop at the first one.
std::string Listing(const char* buf, int n) { return std::string(buf, size_t(n)); }

}  // namespace

TEST_F(Profile, FirstRunWritesTheDefaultFile) {
  ASSERT_FALSE(std::filesystem::exists(ktest::WinIni()));
  std::string device = Get("windows", "device");
  EXPECT_EQ(device.rfind("PDF Printer,PDF,C:\\", 0), 0u) << device;
  ASSERT_TRUE(std::filesystem::exists(ktest::WinIni()));
  // The port is a directory given as a DOS path.
  EXPECT_EQ(Get("devices", "PDF Printer"), device.substr(strlen("PDF Printer,")));
  for (const char* key : {"Pictures", "cutouts", "colors"})
    EXPECT_EQ(Get("Limnar", key), "") << key;
  // The help file is looked for beside the program.
  auto helpDir = platform::DosToHost(Get("Limnar", "help"));
  ASSERT_TRUE(helpDir);
  EXPECT_EQ(std::filesystem::path(*helpDir),
            std::filesystem::canonical("/proc/self/exe").parent_path());
  EXPECT_EQ(Get("KLVLIB", "lntemp"), "");
  char keys[1024];
  int n = GetProfileString("colors", nullptr, "", keys, sizeof keys);
  std::string all = Listing(keys, n);
  int count = 0;
  for (char c : all) count += c == 0;
  EXPECT_EQ(count, 19);
  EXPECT_EQ(Get("colors", "ButtonShadow"), "128 128 128");
  EXPECT_EQ(Get("colors", "Hilight"), "0 0 128");
  // The budget is documented but left to its default.
  std::string text = ktest::ReadFile(ktest::WinIni());
  EXPECT_NE(text.find("[kernel]"), std::string::npos);
  EXPECT_EQ(Get("kernel", "GlobalBudget"), "?");
}

// Keys "alpha", "be", "c": the full list needs 12 bytes.
struct ListCase {
  // Must stay below 32, the size of the test's buffer, since the byte just past it is read as
  // well.
  int size;
  std::string expected;
  // Bytes copied, without the last closing zero.
  int result;
};

void PrintTo(const ListCase& c, std::ostream* os) { *os << "buffer of " << c.size; }

class KeyListing : public Profile, public ::testing::WithParamInterface<ListCase> {};

TEST_P(KeyListing, TruncatesToTwoZeros) {
  ktest::WriteFile(ktest::WinIni(),
                   "[s]\nalpha=1\n; note\nbe=2\nALPHA=3\nc=\nnot a key\n[t]\nd=4\n");
  const ListCase& c = GetParam();
  char buf[32];
  memset(buf, 'x', sizeof buf);
  int n = GetProfileString("S", nullptr, "dflt", buf, c.size);
  EXPECT_EQ(n, c.result);
  EXPECT_EQ(std::string(buf, size_t(c.size)), c.expected);
  EXPECT_EQ(buf[c.size], 'x');  // nothing written beyond the buffer
}

INSTANTIATE_TEST_SUITE_P(Profile, KeyListing,
                         ::testing::Values(ListCase{20, std::string("alpha\0be\0c\0\0xxxxxxxx", 20),
                                                    11},
                                           ListCase{12, std::string("alpha\0be\0c\0\0", 12), 11},
                                           ListCase{11, std::string("alpha\0be\0\0\0", 11), 9},
                                           ListCase{8, std::string("alpha\0\0\0", 8), 6},
                                           ListCase{5, std::string("alp\0\0", 5), 3},
                                           ListCase{2, std::string("\0\0", 2), 0}));

TEST_F(Profile, LookupIgnoresCaseAndGivesDefaults) {
  ktest::WriteFile(ktest::WinIni(),
                   "[Limnar]\nPictures = C:\\PICS  \nquoted=\"a b\"\n[limnar]\nPictures=second\n");
  EXPECT_EQ(Get("LIMNAR", "pictures"), "C:\\PICS");  // first section, blanks trimmed
  EXPECT_EQ(Get("limnar", "QUOTED"), "a b");
  EXPECT_EQ(Get("Limnar", "missing", "dflt"), "dflt");
  EXPECT_EQ(Get("Nowhere", "x", nullptr), "");
  char small[5];
  // A single value needs just one closing zero, so 5 bytes hold 4 characters, where a key listing
  // would give up two.
  EXPECT_EQ(GetProfileString("Limnar", "Pictures", "", small, sizeof small), 4);
  EXPECT_STREQ(small, "C:\\P");
  // Sections are listed with a null section name.
  char buf[64];
  int n = GetProfileString(nullptr, nullptr, "", buf, sizeof buf);
  // The two sections differ only in case and are listed once: six letters and a zero make 7.
  EXPECT_EQ(Listing(buf, n), std::string("Limnar\0", 7));
}

TEST_F(Profile, IntegersTakeLeadingDigits) {
  ktest::WriteFile(ktest::WinIni(), "[n]\na=42\nb=  7x\nc=\nd=abc\ne=-3\n");
  EXPECT_EQ(GetProfileInt("n", "a", 9), 42);
  EXPECT_EQ(GetProfileInt("n", "b", 9), 7);
  // An empty value counts as no number and gives the default, while text without digits, as in d,
  // gives 0.
  EXPECT_EQ(GetProfileInt("n", "c", 9), 9);
  EXPECT_EQ(GetProfileInt("n", "d", 9), 0);
  // The result is an unsigned 16-bit word, so -3 comes back as 65533.
  EXPECT_EQ(GetProfileInt("N", "E", 9), WORD(-3));
  EXPECT_EQ(GetProfileInt("n", "missing", 9), 9);
}

TEST_F(Profile, WritingKeepsCommentsAndLayout) {
  ktest::WriteFile(ktest::WinIni(),
                   "; top comment\r\n[one]\r\nKey=old\r\n; inner\r\n\r\n[two]\r\nx=1\r\n");
  EXPECT_TRUE(WriteProfileString("ONE", "key", "new"));
  EXPECT_TRUE(WriteProfileString("one", "added", "v"));
  EXPECT_TRUE(WriteProfileString("three", "y", "2"));
  EXPECT_TRUE(WriteProfileString("two", "x", nullptr));  // remove a key
  // The replaced key keeps its spelling in the file, the added key goes right after the section's
  // last key and before the comment, and the new section is set off by a blank line. Removing the
  // only key of a section leaves its header.
  EXPECT_EQ(ktest::ReadFile(ktest::WinIni()),
            "; top comment\r\n[one]\r\nKey=new\r\nadded=v\r\n; inner\r\n\r\n[two]\r\n\r\n"
            "[three]\r\ny=2\r\n");
  EXPECT_TRUE(WriteProfileString("one", nullptr, nullptr));  // remove a section
  EXPECT_EQ(Get("one", "key"), "?");
  EXPECT_EQ(Get("three", "y"), "2");
  // A value that would add lines of its own is refused.
  EXPECT_FALSE(WriteProfileString("two", "x", "1\n[windows]\ndevice=evil"));
  EXPECT_FALSE(WriteProfileString("two", "a=b", "1"));
  EXPECT_FALSE(WriteProfileString("two", "[windows", "1"));  // would open a section
  EXPECT_FALSE(WriteProfileString("two", ";k", "1"));        // would be a comment
  EXPECT_FALSE(WriteProfileString("tw]o", "k", "1"));
  EXPECT_EQ(Get("windows", "device"), "?");
}

// WIN.INI is replaced durably: the new file's bytes flushed before it is
// renamed over the old one, the directory's entry after. A flush that
// fails is a write that failed, and the old file stays as it was; so it
// does when the first run's default file cannot be flushed.
TEST_F(Profile, WinIniIsReplacedDurably) {
  namespace dbg = platform::debug;
  std::string ini = ktest::WinIni(), dir = std::filesystem::path(ini).parent_path().string();
  const std::string old = "[one]\r\nkey=old\r\n";
  ktest::WriteFile(ini, old);
  dbg::RecordFileCalls(true);
  EXPECT_TRUE(WriteProfileString("one", "key", "new"));
  std::vector<std::string> calls = dbg::FileCalls();
  dbg::RecordFileCalls(false);
  ASSERT_EQ(calls.size(), 5u);
  std::string temp = calls[0].substr(6);
  EXPECT_EQ(temp.rfind(ini, 0), 0u) << "beside the target: " << temp;
  EXPECT_EQ(calls, (std::vector<std::string>{"write " + temp, "flush " + temp, "close " + temp,
                                             "rename " + temp + " " + ini, "flush-dir " + dir}));

  ktest::WriteFile(ini, old);
  dbg::FailFileFlushIn(ktest::Dos(dir));
  EXPECT_FALSE(WriteProfileString("one", "key", "new"));
  EXPECT_EQ(ktest::ReadFile(ini), old);
  for (const auto& e : std::filesystem::directory_iterator(dir))
    EXPECT_NE(e.path().filename().string().rfind("WIN.INI.", 0), 0u) << "left: " << e.path();
  std::filesystem::remove(ini);
  EXPECT_EQ(Get("one", "key"), "?");  // the defaults hold, unwritten
  EXPECT_FALSE(std::filesystem::exists(ini));
  dbg::ClearFileFaults();
}

TEST_F(Profile, ChangesOnDiskAreSeenAtOnce) {
  ktest::WriteFile(ktest::WinIni(), "[Limnar]\nscan=no\n");
  EXPECT_EQ(Get("Limnar", "scan"), "no");
  // Same size, same second: the content still decides.
  ktest::WriteFile(ktest::WinIni(), "[Limnar]\nscan=NO\n");
  EXPECT_EQ(Get("Limnar", "scan"), "NO");
  ktest::WriteFile(ktest::WinIni(), "[Limnar]\nscan=yes\n");
  EXPECT_EQ(Get("Limnar", "scan"), "yes");
  std::filesystem::remove(ktest::WinIni());
  // The default file has no scan key but does have an empty Pictures, so "?" here and "" below
  // together show that it was written anew.
  EXPECT_EQ(Get("Limnar", "scan"), "?");  // a fresh default file
  EXPECT_EQ(Get("Limnar", "Pictures"), "");
}

TEST_F(Profile, PrivateProfiles) {
  std::string dir = ktest::Sandbox() / "priv";
  std::filesystem::create_directories(dir);
  std::string dos = ktest::Dos(dir) + "\\APP.INI";
  char buf[64];
  EXPECT_EQ(GetPrivateProfileString("a", "k", "d", buf, sizeof buf, dos.c_str()), 1);
  EXPECT_STREQ(buf, "d");
  EXPECT_FALSE(std::filesystem::exists(dir + "/app.ini"));  // reading creates nothing
  EXPECT_TRUE(WritePrivateProfileString("a", "k", "v", dos.c_str()));
  EXPECT_EQ(ktest::ReadFile(dir + "/app.ini"), "[a]\nk=v\n");    // upper-case name made lower
  EXPECT_EQ(GetPrivateProfileInt("A", "K", 5, dos.c_str()), 0);  // not a number
  EXPECT_TRUE(WritePrivateProfileString("a", "n", "12", dos.c_str()));
  EXPECT_EQ(GetPrivateProfileInt("A", "N", 5, dos.c_str()), 12);
  // A bare name lives beside WIN.INI.
  EXPECT_TRUE(WritePrivateProfileString("s", "k", "v", "OWN.INI"));
  EXPECT_TRUE(std::filesystem::exists(ktest::Sandbox() / "own.ini"));
  EXPECT_EQ(GetPrivateProfileString("s", "k", "", buf, sizeof buf, "own.ini"), 1);
}

// WIN.INI is where the environment says at each call, however the
// environment was changed in between.
TEST_F(Profile, WinIniFollowsTheEnvironment) {
  namespace fs = std::filesystem;
  const std::string base = ktest::Sandbox() / "env";
  for (const char* d : {"a", "b", "xdg/limnar", "home/.config/limnar"}) {
    fs::create_directories(base + "/" + d);
    ktest::WriteFile(base + "/" + d + "/WIN.INI", std::string("[t]\nk=") + d + "\n");
  }
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const std::string oldXdg = xdg ? xdg : "", oldHome = std::getenv("HOME");
  setenv("LIMNAR_WININI", (base + "/a/WIN.INI").c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "a");
  setenv("LIMNAR_WININI", (base + "/b/WIN.INI").c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "b");
  // A string given to putenv and changed in its place.
  std::string entry = "LIMNAR_WININI=" + base + "/a/WIN.INI";
  putenv(entry.data());
  EXPECT_EQ(Get("t", "k"), "a");
  entry[entry.size() - 9] = 'b';
  EXPECT_EQ(Get("t", "k"), "b");
  unsetenv("LIMNAR_WININI");
  setenv("XDG_CONFIG_HOME", (base + "/xdg").c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "xdg/limnar");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", (base + "/home").c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "home/.config/limnar");
  // An unrelated variable added, then the path's own one again.
  setenv("LIMNAR_UNRELATED", "1", 1);
  EXPECT_EQ(Get("t", "k"), "home/.config/limnar");
  setenv("LIMNAR_WININI", (base + "/a/WIN.INI").c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "a");
  unsetenv("LIMNAR_UNRELATED");
  setenv("HOME", oldHome.c_str(), 1);
  if (xdg) setenv("XDG_CONFIG_HOME", oldXdg.c_str(), 1);
  setenv("LIMNAR_WININI", ktest::WinIni().c_str(), 1);
  EXPECT_EQ(Get("t", "k"), "?");
}
