// The bytes of a global or local memory block.
#pragma once

#include <cstddef>

namespace platform::kernel {

class BlockStorage {
 public:
  BlockStorage() = default;
  ~BlockStorage() { Release(); }
  BlockStorage(const BlockStorage&) = delete;
  BlockStorage& operator=(const BlockStorage&) = delete;

  // New storage of n bytes (the old is released); false when memory is out.
  bool Allocate(size_t n, bool zero);
  // Changes the size, keeping the content. Without mayMove the bytes stay
  // where they are: shrinking always works, growing only within what is
  // already reserved. New bytes are zeroed when asked.
  bool Resize(size_t n, bool zero, bool mayMove);
  void Release();

  char* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace platform::kernel
