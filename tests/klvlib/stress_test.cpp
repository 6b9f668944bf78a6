// Thousands of blocks of 1 byte to 16 KB under a global budget far below
// their total, over three swap files on three drives, with a random mix of
// operations. Every lock compares the whole block with a copy kept aside,
// so a single lost or wrong byte fails the test.
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>

#include "klv_fixture.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

struct Shadow {
  short client;
  std::vector<char> bytes;
};

class Stress : public KlvTest {
 protected:
  // With expanded memory: a manager of few pages, so that pages, frame
  // windows and swap files all turn over.
  void RandomMix(bool ems);
};

TEST_F(Stress, RandomMixLosesNothing) { RandomMix(false); }

TEST_F(Stress, RandomMixInExpandedMemoryLosesNothing) { RandomMix(true); }

void Stress::RandomMix(bool ems) {
  uint32_t seed = 20240611;
  if (const char* s = std::getenv("KLV_STRESS_SEED")) seed = uint32_t(std::strtoul(s, nullptr, 10));
  SCOPED_TRACE("KLV_STRESS_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };

  for (const char* d : {"c", "d", "e"}) fs::create_directories(Dir(d));
  ConfigureRaw(DosOf(Dir("c")) + ";D:\\;E:\\", std::string(ems ? "MaxEMS=400\r\n" : "") +
                                                   "[drives]\r\nD=" + Dir("d").string() +
                                                   "\r\nE=" + Dir("e").string() + "\r\n");
  if (ems) platform::debug::SetExpandedMemory(40);  // at most 25 pages for the store
  // Small first drives, so that blocks spill into the later files. Each
  // drive's free space shrinks as its swap file grows.
  const int64_t capacity[] = {3 << 20, 3 << 20, 256 << 20};
  auto emulateDisks = [&] {
    for (int f = 0; f < 3; ++f) {
      const int64_t length = std::max<int64_t>(SwapFileLength(f), 0);
      platform::debug::SetFakeDiskFree(3 + f, uint64_t(std::max<int64_t>(capacity[f] - length, 0)),
                                       uint64_t(capacity[f]));
    }
  };
  const short clients[] = {Start(0x1111), Start(0x2222)};
  ASSERT_EQ(klvlib::debug::SwapFileCount(), 3);
  emulateDisks();
  platform::debug::SetGlobalBudget(2 << 20);
  platform::debug::ResetGlobalCounters();

  std::map<VHANDLE, Shadow> blocks;
  std::vector<VHANDLE> held;  // locked across other operations
  std::map<VHANDLE, LPSTR> heldAt;
  auto randomSize = [&] {
    // Mostly bands and mid sizes, with small blocks for the staging buffer.
    switch (pick(4)) {
      case 0: return 1 + pick(1024);
      case 1: return 1025 + pick(7167);
      default: return 8192 + pick(8193);
    }
  };
  auto randomBlock = [&]() -> std::pair<const VHANDLE, Shadow>* {
    if (blocks.empty()) return nullptr;
    auto it = blocks.begin();
    std::advance(it, pick(uint32_t(std::min<size_t>(blocks.size(), 4096))));
    return &*it;
  };
  auto isHeld = [&](VHANDLE h) { return heldAt.count(h) != 0; };
  auto fillRandom = [&](char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) p[i] = char(rng());
  };
  auto check = [&](VHANDLE h, const Shadow& s, const char* p) -> bool {
    EXPECT_NE(p, nullptr) << "lock of " << h << " failed";
    if (!p) return false;
    if (std::memcmp(p, s.bytes.data(), s.bytes.size()) == 0) return true;
    size_t i = 0;
    while (p[i] == s.bytes[i]) ++i;
    ADD_FAILURE() << "block " << h << " of " << s.bytes.size() << " bytes differs at byte " << i;
    return false;
  };

  // Blocks in the store's pages before the last operation; one that left
  // its page while the operation worked on another was sent to a swap file.
  std::vector<VHANDLE> inPages;
  VHANDLE touched = 0;
  long emsEvictions = 0;
  auto watchStore = [&] {
    if (!ems) return;
    for (VHANDLE o : inPages)
      if (o != touched && blocks.count(o) && !(Flags(o) & VF_EMS)) ++emsEvictions;
    const auto store = klvlib::debug::Ems();
    inPages.clear();
    klvlib::debug::EmsPageView page{};
    for (WORD p = 1; p <= store.pageCount; ++p)
      if (klvlib::debug::EmsPage(p, &page) && page.inUse) inPages.push_back(VHANDLE(page.owner));
  };

  long lockedChecks = 0;
  const int kOps = 25000;
  for (int op = 0; op < kOps && !HasFailure(); ++op) {
    emulateDisks();
    watchStore();
    const uint32_t what = pick(100);
    auto* b = randomBlock();
    touched = b ? b->first : 0;
    if (what < 22 || !b) {  // allocate and write
      if (blocks.size() >= 2500) continue;
      const short c = clients[pick(2)];
      const DWORD size = randomSize();
      VHANDLE h = KLVVIRTUALALLOC(c, pick(8) == 0 ? VA_WRITEONLOCK : 0, size);
      ASSERT_GT(h, 0) << "allocation " << op;
      LPSTR p = KLVVIRTUALLOCK(c, h);
      ASSERT_NE(p, nullptr);
      Shadow s{c, std::vector<char>(size)};
      fillRandom(s.bytes.data(), size);
      std::memcpy(p, s.bytes.data(), size);
      KLVVIRTUALDIRTY(c, h, 1);
      KLVVIRTUALUNLOCK(c, h);
      blocks[h] = std::move(s);
      continue;
    }
    const VHANDLE h = b->first;
    Shadow& s = b->second;
    if (isHeld(h)) {
      // A held block stays where it is and keeps its content.
      EXPECT_EQ(KLVVIRTUALLOCK(s.client, h), heldAt[h]);
      check(h, s, heldAt[h]);
      KLVVIRTUALUNLOCK(s.client, h);
      if (what < 60) {
        KLVVIRTUALUNLOCK(s.client, h);
        heldAt.erase(h);
        held.erase(std::find(held.begin(), held.end(), h));
      }
      continue;
    }
    if (what < 50) {  // lock, check, maybe write part of it
      LPSTR p = KLVVIRTUALLOCK(s.client, h);
      if (!check(h, s, p)) break;
      ++lockedChecks;
      if (what < 35) {
        const size_t from = pick(uint32_t(s.bytes.size()));
        const size_t n = 1 + pick(uint32_t(s.bytes.size() - from));
        fillRandom(s.bytes.data() + from, n);
        std::memcpy(p + from, s.bytes.data() + from, n);
        KLVVIRTUALDIRTY(s.client, h, 1);
      } else if (what < 40) {
        KLVVIRTUALDIRTY(s.client, h, 1);  // dirty without a change
      }
      KLVVIRTUALUNLOCK(s.client, h);
    } else if (what < 58) {  // resize, then write the new tail
      const DWORD size = randomSize();
      ASSERT_EQ(KLVVIRTUALREALLOC(s.client, h, size, 0), h) << "resize " << op;
      const size_t old = s.bytes.size();
      s.bytes.resize(size);
      LPSTR p = KLVVIRTUALLOCK(s.client, h);
      ASSERT_NE(p, nullptr);
      if (size > old) {
        fillRandom(s.bytes.data() + old, size - old);
        std::memcpy(p + old, s.bytes.data() + old, size - old);
        KLVVIRTUALDIRTY(s.client, h, 1);
      }
      if (!check(h, s, p)) break;
      KLVVIRTUALUNLOCK(s.client, h);
    } else if (what < 68) {  // free
      KLVVIRTUALFREE(s.client, h);
      blocks.erase(h);
    } else if (what < 74) {
      KLVVIRTUALDISCARD(s.client, h);
    } else if (what < 77) {  // hold a lock for a while
      // Four windows at most: one stays free for the other blocks.
      if (held.size() >= (ems ? 3u : 4u)) continue;
      LPSTR p = KLVVIRTUALLOCK(s.client, h);
      if (!check(h, s, p)) break;
      held.push_back(h);
      heldAt[h] = p;
    } else if (what < 78 && pick(20) == 0) {
      KLVVIRTUALCOMPACT(s.client, 0xFFFFFFF0);
    } else if (pick(50) == 0) {
      DiscardAll();
    }
  }
  for (VHANDLE h : held) KLVVIRTUALUNLOCK(blocks[h].client, h);
  heldAt.clear();
  held.clear();

  // Everything once more, after all of it was pushed out.
  DiscardAll();
  for (auto& [h, s] : blocks) {
    LPSTR p = KLVVIRTUALLOCK(s.client, h);
    if (!check(h, s, p)) break;
    KLVVIRTUALUNLOCK(s.client, h);
  }
  // The test did page, through every file and the staging buffer.
  EXPECT_GT(platform::debug::GlobalNotificationCount(), 5000u);
  EXPECT_GT(lockedChecks, 5000);
  for (int f = 0; f < 3; ++f) EXPECT_GT(SwapFileLength(f), 100000) << "file " << f;
  if (ems) {
    EXPECT_EQ(klvlib::debug::Ems().maxPages, 25);
    EXPECT_GT(klvlib::debug::Ems().clock, 5000u) << "pages were used";
    EXPECT_GT(emsEvictions, 300) << "pages went to the swap files";
  }

  LeaveAll();
  EXPECT_TRUE(SwapFilesOnDisk().empty());
  EXPECT_EQ(platform::LiveCount(platform::Kind::GlobalMemory), 0u);
  EXPECT_EQ(platform::LiveCount(platform::Kind::LocalMemory), 0u);
  EXPECT_EQ(platform::debug::OpenFileCount(), 0u);
}

}  // namespace
}  // namespace klvtest
