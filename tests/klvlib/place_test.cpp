// The place search against the plain first-fit walk along the swap chain,
// on the chains that thousands of random operations leave behind: blocks
// written out, released, freed, shrunk in place and grown, flushed from the
// staging buffer, compacted, and written with the disks filling up, over
// three swap files whose room runs out in turn.
#include <cstdlib>
#include <map>
#include <random>
#include <set>

#include "klv_fixture.h"
#include "platform/kernel_debug.h"

namespace klvtest {
namespace {

using klvlib::debug::SwapFree;
using platform::debug::FaultTarget;

int FileOf(const EntryView& e) { return (e.flags & VF_FILEMASK) >> VF_FILESHIFT; }

// The swap chain from the head of file 0, as the debug view shows it.
std::vector<std::pair<int, EntryView>> Chain() {
  std::vector<std::pair<int, EntryView>> chain;
  const int capacity = klvlib::debug::Capacity();
  for (int i = 0; i != -1 && int(chain.size()) <= capacity; i = chain.back().second.next) {
    EntryView e{};
    if (!klvlib::debug::Entry(i, &e)) break;
    chain.emplace_back(i, e);
  }
  return chain;
}

// The reference: walk from the head of file 0; at each entry either the gap
// up to the next entry of the same file fits, or at a file's end that
// file's room does; at the end of the chain there is no place.
int WalkFirstFit(const std::vector<std::pair<int, EntryView>>& chain, DWORD size) {
  for (size_t k = 0; k < chain.size(); ++k) {
    const EntryView& cur = chain[k].second;
    const DWORD room = SwapFree(FileOf(cur));
    if (cur.next == -1) return room >= size ? chain[k].first : -1;
    const EntryView& next = chain[k + 1].second;
    if (FileOf(next) != FileOf(cur)) {
      if (room >= size) return chain[k].first;
    } else if (DWORD(next.offset - (cur.offset + cur.size)) >= size) {
      return chain[k].first;
    }
  }
  return -1;
}

class Place : public KlvTest {};

TEST_F(Place, SearchGivesTheWalksAnswerOnRandomChains) {
  uint32_t seed = 7031;
  if (const char* s = std::getenv("KLV_PLACE_SEED")) seed = uint32_t(std::strtoul(s, nullptr, 10));
  SCOPED_TRACE("KLV_PLACE_SEED=" + std::to_string(seed));
  std::mt19937 rng(seed);
  auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };

  for (const char* d : {"c", "d", "e"}) fs::create_directories(Dir(d));
  ConfigureRaw(DosOf(Dir("c")) + ";D:\\;E:\\",
               "[drives]\r\nD=" + Dir("d").string() + "\r\nE=" + Dir("e").string() + "\r\n");
  // Small first disks, so that files fill up and places move on to the next
  // file; each disk's free space shrinks as its swap file grows.
  const int64_t capacity[] = {600 << 10, 900 << 10, 64 << 20};
  auto emulateDisks = [&] {
    for (int f = 0; f < 3; ++f) {
      const int64_t length = std::max<int64_t>(SwapFileLength(f), 0);
      platform::debug::SetFakeDiskFree(3 + f, uint64_t(std::max<int64_t>(capacity[f] - length, 0)),
                                       uint64_t(capacity[f]));
    }
  };
  const short c = Start();
  ASSERT_EQ(klvlib::debug::SwapFileCount(), 3);
  emulateDisks();
  platform::debug::SetGlobalBudget(256 << 10);

  struct Block {
    DWORD size;
    DWORD intact;  // the leading bytes that still hold the block's pattern
  };
  std::map<VHANDLE, Block> blocks;
  auto randomSize = [&]() -> DWORD {
    switch (pick(5)) {
      case 0: return 1 + pick(1024);  // staged, flushed in groups
      case 1: return 1025 + pick(3000);
      case 2: return 4096 * (1 + pick(4));  // sizes that fit gaps exactly
      default: return 8192 + pick(8193);
    }
  };
  auto randomBlock = [&] {
    auto it = blocks.begin();
    std::advance(it, pick(uint32_t(blocks.size())));
    return it;
  };

  long compared = 0, placesSeen = 0;
  bool faulty = false;
  const int kOps = 3000;
  for (int op = 0; op < kOps && !HasFailure(); ++op) {
    emulateDisks();
    if (faulty) {
      platform::debug::ClearFileFaults();
      faulty = false;
    }
    const uint32_t what = pick(100);
    if (what < 30 || blocks.size() < 8) {  // a new block, written
      if (blocks.size() >= 600) continue;
      const DWORD size = randomSize();
      const VHANDLE h = KLVVIRTUALALLOC(c, 0, size);
      if (h <= 0) continue;  // no room left: nothing changed
      LPSTR p = KLVVIRTUALLOCK(c, h);
      ASSERT_NE(p, nullptr);
      Fill(p, size, uint32_t(h));
      KLVVIRTUALDIRTY(c, h, 1);  // dropping any place it has
      KLVVIRTUALUNLOCK(c, h);
      blocks[h] = Block{size, size};
    } else if (what < 55) {  // brought in, and changed or read only
      const auto it = randomBlock();
      LPSTR p = KLVVIRTUALLOCK(c, it->first);
      ASSERT_NE(p, nullptr);
      if (what < 45) KLVVIRTUALDIRTY(c, it->first, 1);
      KLVVIRTUALUNLOCK(c, it->first);
    } else if (what < 70) {  // freed: a gap, or a file cut back
      const auto it = randomBlock();
      KLVVIRTUALFREE(c, it->first);
      blocks.erase(it);
    } else if (what < 80) {  // resized: a shrink keeps its place
      const auto it = randomBlock();
      const DWORD size = pick(3) ? 1 + pick(it->second.size) : randomSize();
      ASSERT_EQ(KLVVIRTUALREALLOC(c, it->first, size, 0), it->first);
      it->second.size = size;
      it->second.intact = std::min(it->second.intact, size);
    } else if (what < 88) {
      KLVVIRTUALDISCARD(c, randomBlock()->first);
    } else if (what < 94) {
      GlobalCompact(0xFFFFFFFF);
    } else if (what < 96) {
      KLVVIRTUALCOMPACT(c, 0xFFFFFFF0);
    } else if (what < 98) {  // the disks fill up: writes come up short and are retried
      platform::debug::DiskFullAfter(FaultTarget::SwapFiles(), pick(20000));
      faulty = true;
      GlobalCompact(0xFFFFFFFF);
    } else {
      VIRTRECALCDISKSPACE();
      VIRTTOTALSIZE();
    }

    // Every gap, its neighbours, every file's room and its neighbours, and
    // sizes no place fits.
    const auto chain = Chain();
    ASSERT_EQ(chain.back().second.next, -1) << "the chain does not end";
    std::set<DWORD> sizes{0, 1, 0xFFFFFFFF, DWORD(pick(20000))};
    for (size_t k = 0; k + 1 < chain.size(); ++k) {
      const EntryView& cur = chain[k].second;
      const EntryView& next = chain[k + 1].second;
      if (FileOf(next) != FileOf(cur)) continue;
      ASSERT_GE(next.offset, cur.offset + cur.size)
          << "places overlap after entry " << chain[k].first;
      const DWORD gap = next.offset - (cur.offset + cur.size);
      if (gap > 0) sizes.insert({gap - 1, gap, gap + 1});
    }
    for (int f = 0; f < 3; ++f) sizes.insert({SwapFree(f), SwapFree(f) + 1});
    placesSeen += long(chain.size());
    for (DWORD size : sizes) {
      ASSERT_EQ(klvlib::debug::FindSwapPlace(size), WalkFirstFit(chain, size))
          << "size " << size << " after operation " << op;
      ++compared;
    }
  }
  platform::debug::ClearFileFaults();
  // The chains were long and varied enough to mean something, and no block
  // lost a byte.
  EXPECT_GT(placesSeen / kOps, 100);
  EXPECT_GT(compared, 20 * kOps);
  for (int f = 0; f < 3; ++f) EXPECT_GT(SwapFileLength(f), 100000) << "file " << f;
  for (const auto& [h, b] : blocks)
    EXPECT_EQ(Verify(c, h, b.intact, uint32_t(h)), "") << "block " << h;
}

}  // namespace
}  // namespace klvtest
