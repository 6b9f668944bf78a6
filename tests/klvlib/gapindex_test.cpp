// The index behind the place search, on its own, against a plain list per
// file: places inserted anywhere, removed anywhere, gaps changed in either
// direction, up to every node in use. The library only ever inserts where
// first fit puts a block and always widens the gap before a removed place;
// the index must not depend on that.
#include "gapindex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

namespace {

using klvlib::GapIndex;

struct Place {
  int node;
  uint32_t gap;
};

TEST(GapIndex, AgreesWithAPlainListOfPlaces) {
  std::mt19937 rng(4711);
  auto pick = [&](uint32_t n) { return std::uniform_int_distribution<uint32_t>(0, n - 1)(rng); };
  // Few distinct gaps, so that ties decide often, and the extremes.
  auto randomGap = [&]() -> uint32_t {
    switch (pick(8)) {
      case 0: return 0;
      case 1: return 0xFFFFFFFFu;
      default: return pick(64) * 512;
    }
  };

  for (int files : {1, 4}) {
    SCOPED_TRACE(std::to_string(files) + " files");
    auto index = std::make_unique<GapIndex>();
    index->Reset(files);
    std::vector<std::vector<Place>> model(static_cast<size_t>(files));
    std::vector<int> freeNodes;
    for (int n = GapIndex::kNodes - 1; n >= files; --n) freeNodes.push_back(n);
    for (int f = 0; f < files; ++f) model[size_t(f)].push_back({f, 0});

    auto check = [&](int op) {
      for (int f = 0; f < files; ++f) {
        const auto& list = model[size_t(f)];
        ASSERT_EQ(index->Last(f), list.back().node) << "file " << f << ", operation " << op;
        std::vector<uint32_t> sizes{0, 1, 0xFFFFFFFFu, randomGap()};
        const Place& some = list[pick(uint32_t(list.size()))];
        sizes.insert(sizes.end(), {some.gap, some.gap + 1, some.gap - 1});
        for (uint32_t size : sizes) {
          auto it =
              std::find_if(list.begin(), list.end(), [&](const Place& p) { return p.gap >= size; });
          ASSERT_EQ(index->FirstFit(f, size), it == list.end() ? -1 : it->node)
              << "file " << f << ", size " << size << ", operation " << op;
        }
      }
    };

    // Grown to every node in use, then emptied again, with changes all along.
    for (int phase = 0; phase < 2; ++phase) {
      const bool growing = phase == 0;
      for (int op = 0; !HasFailure(); ++op) {
        if (growing && freeNodes.empty()) break;
        size_t total = 0;
        for (const auto& list : model) total += list.size();
        if (!growing && total == size_t(files)) break;
        auto& list = model[pick(uint32_t(files))];
        const uint32_t what = pick(10);
        if (what < (growing ? 6u : 2u)) {
          if (freeNodes.empty()) continue;
          const size_t at = pick(uint32_t(list.size()));
          const int x = freeNodes.back();
          freeNodes.pop_back();
          const Place placed{x, randomGap()};
          index->InsertAfter(list[at].node, x, placed.gap);
          list.insert(list.begin() + ptrdiff_t(at) + 1, placed);
        } else if (what < 8) {
          if (list.size() < 2) continue;  // the head stays
          const size_t at = 1 + pick(uint32_t(list.size() - 1));
          index->Remove(list[at].node);
          EXPECT_FALSE(index->Contains(list[at].node));
          freeNodes.push_back(list[at].node);
          list.erase(list.begin() + ptrdiff_t(at));
        } else {
          Place& p = list[pick(uint32_t(list.size()))];
          p.gap = randomGap();
          index->SetGap(p.node, p.gap);
        }
        if (op % 7 == 0 || freeNodes.size() < 8) check(op);
      }
    }
    check(-1);
  }
}

}  // namespace
