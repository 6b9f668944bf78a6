/*
 * Keeps a block's logical size apart from its reserved capacity, so that a shrunk block can grow
 * again in place.
 */
#include "block_storage.h"

#include <cstdlib>
#include <cstring>

namespace platform::kernel {

bool BlockStorage::Allocate(size_t n, bool zero) {
  Release();
  // A zero-byte block still gets a real pointer, so empty() is false for it.
  size_t reserve = n ? n : 1;
  data_ = static_cast<char*>(zero ? std::calloc(reserve, 1) : std::malloc(reserve));
  if (!data_) return false;
  size_ = n;
  capacity_ = reserve;
  return true;
}

bool BlockStorage::Resize(size_t n, bool zero, bool mayMove) {
  if (!data_) return Allocate(n, zero);
  if (n <= capacity_) {
    if (zero && n > size_) std::memset(data_ + size_, 0, n - size_);
    size_ = n;
    return true;
  }
  if (!mayMove) return false;
  auto* p = static_cast<char*>(std::realloc(data_, n));
  // A failed realloc leaves the old block valid, so the members still describe it.
  if (!p) return false;
  if (zero) std::memset(p + size_, 0, n - size_);
  data_ = p;
  size_ = n;
  capacity_ = n;
  return true;
}

void BlockStorage::Release() {
  std::free(data_);
  data_ = nullptr;
  size_ = 0;
  capacity_ = 0;
}

}  // namespace platform::kernel
