// A task's local heap: up to 64 KB of blocks, as the one data segment of the
// original gave a program. A full heap discards unlocked discardable blocks,
// least recently locked first, before an allocation fails.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "block_storage.h"
#include "wintypes.h"

namespace platform::kernel {

constexpr size_t kLocalHeapBytes = 0xFFFF;

struct LocalBlock {
  class LocalHeap* heap = nullptr;
  WORD handle = 0;
  bool moveable = false;
  bool discardable = false;
  bool discarded = false;
  unsigned lockCount = 0;
  uint64_t lastUse = 0;
  size_t size = 0;
  BlockStorage storage;
};

class LocalHeap {
 public:
  LocalHeap() = default;
  ~LocalHeap();
  LocalHeap(const LocalHeap&) = delete;
  LocalHeap& operator=(const LocalHeap&) = delete;

  LocalBlock* Create(bool moveable, bool discardable);
  void Destroy(LocalBlock* b);
  void Touch(LocalBlock* b) { b->lastUse = ++useClock_; }
  void Discard(LocalBlock* b);
  // Discards until need more bytes fit; true when they do.
  bool MakeRoom(size_t need, const LocalBlock* exclude);
  size_t Free() const { return kLocalHeapBytes - inUse_; }
  void Add(size_t n) { inUse_ += n; }
  void Remove(size_t n) { inUse_ -= n; }

 private:
  std::map<WORD, std::unique_ptr<LocalBlock>> blocks_;
  size_t inUse_ = 0;
  uint64_t useClock_ = 0;
};

}  // namespace platform::kernel
