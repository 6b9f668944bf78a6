#include "klv_fixture.h"

#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include "platform/dospath.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace klvtest {

namespace {

// The directory for temporary files before the tests pointed TMPDIR at
// their own.
const fs::path& SystemTemp() {
  // Evaluated once, on the first call, which SetUp makes before it changes TMPDIR; a later
  // evaluation would name a test's own directory.
  static const fs::path dir = fs::temp_directory_path();
  return dir;
}

}  // namespace

void KlvTest::SetUp() {
  std::string pattern = (SystemTemp() / "klvlib-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  root_ = pattern;
  fs::create_directories(root_ / "tmp");
  setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
  setenv("LIMNAR_WININI", (root_ / "WIN.INI").c_str(), 1);
  setenv("XDG_STATE_HOME", (root_ / "state").c_str(), 1);  // the record of held swap files
  Configure({});
  baseGlobal_ = platform::LiveCount(platform::Kind::GlobalMemory);
  baseLocal_ = platform::LiveCount(platform::Kind::LocalMemory);
}

void KlvTest::TearDown() {
  // Clients leave first: their memory and swap files would otherwise count as leftovers below.
  LeaveAll();
  platform::debug::ClearFileFaults();
  platform::debug::ClearFakeDiskFree();
  platform::debug::SetGlobalBudget(0);
  EXPECT_EQ(klvlib::debug::Capacity(), 0) << "the handle table outlived the last client";
  EXPECT_TRUE(SwapFilesOnDisk().empty()) << "swap files left behind";
  EXPECT_EQ(platform::LiveCount(platform::Kind::GlobalMemory), baseGlobal_);
  EXPECT_EQ(platform::LiveCount(platform::Kind::LocalMemory), baseLocal_);
  EXPECT_EQ(platform::debug::OpenFileCount(), 0u);
  setenv("TMPDIR", SystemTemp().c_str(), 1);
  std::error_code ec;
  fs::remove_all(root_, ec);
}

void KlvTest::Configure(const std::vector<std::string>& swapDirs, const std::string& extra) {
  if (swapDirs.empty()) return ConfigureRaw("", extra);
  std::string list;
  for (const std::string& d : swapDirs) {
    fs::create_directories(root_ / d);
    if (!list.empty()) list += ';';
    list += DosOf(root_ / d);
  }
  ConfigureRaw(list, extra);
}

void KlvTest::ConfigureRaw(const std::string& lntempValue, const std::string& extra) {
  std::ofstream ini(root_ / "WIN.INI", std::ios::trunc);
  // The extra lines land in whichever section was opened last, [KLVLIB] when lntemp is given, so
  // they must start with their own section header to belong elsewhere.
  ini << "[windows]\r\n";
  if (!lntempValue.empty()) ini << "[KLVLIB]\r\nlntemp=" << lntempValue << "\r\n";
  ini << extra;
}

std::string KlvTest::DosOf(const fs::path& host) const {
  auto dos = platform::HostToDos(host.string());
  EXPECT_TRUE(dos.has_value()) << host;
  return dos.value_or("");
}

short KlvTest::Start(WORD id) {
  short client = KLVVIRTUALINIT(id);
  EXPECT_GE(client, 0);
  return client;
}

void KlvTest::LeaveAll() {
  // Slots are not checked for being taken: with clients in 0 and 2, slot 1 gets an exit call too.
  for (short c = 0; c < KLV_MAXCLIENTS && klvlib::debug::ClientCount() > 0; ++c) KLVVIRTUALEXIT(c);
}

EntryView KlvTest::Entry(int index) {
  EntryView v{};
  EXPECT_TRUE(klvlib::debug::Entry(index, &v)) << "no entry " << index;
  return v;
}

void KlvTest::Fill(LPSTR p, DWORD size, uint32_t seed) {
  uint32_t x = seed * 2654435761u + 1;
  for (DWORD i = 0; i < size; ++i) {
    // The top byte is used because the low bits of such a generator repeat quickly. Seed 0 starts
    // at x = 1, steps to 1015568748 and stores 60. Size plays no part, so a shorter block holds a
    // prefix of a longer one.
    x = x * 1664525u + 1013904223u;
    p[i] = char(x >> 24);
  }
}

std::string KlvTest::Compare(const char* p, DWORD size, uint32_t seed) {
  if (!p) return "no address";
  uint32_t x = seed * 2654435761u + 1;
  for (DWORD i = 0; i < size; ++i) {
    x = x * 1664525u + 1013904223u;
    if (p[i] != char(x >> 24))
      return "byte " + std::to_string(i) + " of " + std::to_string(size) + " differs";
  }
  return {};
}

VHANDLE KlvTest::NewBlock(short client, DWORD size, uint32_t seed, WORD flags) {
  VHANDLE h = KLVVIRTUALALLOC(client, flags, size);
  EXPECT_GT(h, 0) << "allocation of " << size;
  if (h <= 0) return 0;
  LPSTR p = KLVVIRTUALLOCK(client, h);
  EXPECT_NE(p, nullptr);
  if (!p) return 0;
  Fill(p, size, seed);
  // Marked while still locked, so no discard can drop the new bytes as clean.
  KLVVIRTUALDIRTY(client, h, 1);
  KLVVIRTUALUNLOCK(client, h);
  return h;
}

std::string KlvTest::Verify(short client, VHANDLE h, DWORD size, uint32_t seed) {
  LPSTR p = KLVVIRTUALLOCK(client, h);
  std::string what = Compare(p, size, seed);
  if (p) KLVVIRTUALUNLOCK(client, h);
  return what;
}

int64_t KlvTest::SwapFileLength(int k) {
  auto host = platform::DosToHost(klvlib::debug::SwapFilePath(k));
  if (!host) return -1;
  std::error_code ec;
  auto n = fs::file_size(*host, ec);
  return ec ? -1 : int64_t(n);
}

std::vector<fs::path> KlvTest::SwapFilesOnDisk() const {
  std::vector<fs::path> found;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root_, ec);
       !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    if (it->is_regular_file() && name.find("vme") != std::string::npos) found.push_back(it->path());
  }
  return found;
}

}  // namespace klvtest
