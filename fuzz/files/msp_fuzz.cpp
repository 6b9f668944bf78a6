// The MSP version 2 row decoder on any row: nothing is written past the
// row buffer, whatever the records say.
#include "fuzz_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  int destLen = data[0] | (data[1] & 0x0F) << 8;
  std::vector<BYTE> row(data + 2, data + size);  // exactly the row's bytes, for the sanitizer
  std::vector<BYTE> dest((size_t)destLen + 16, 0xA5);
  Decode2Buf(dest.data(), row.data(), (int)row.size(), destLen);
  for (size_t i = (size_t)destLen; i < dest.size(); i++) fuzzfile::Check(dest[i] == 0xA5);
  return 0;
}
