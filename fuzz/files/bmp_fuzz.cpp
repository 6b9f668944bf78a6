// The bitmap file reader on any file: the header, then every row.
#include "fuzz_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* name = fuzzfile::Write(data, size);
  BMFILE bm;
  int opened = BitmapFileOpen(&bm, name);
  if (opened <= 0) {
    // A failed open must not leave a file handle behind in bm.
    fuzzfile::Check(bm.hFile == HFILE_ERROR);
    return 0;
  }
  fuzzfile::Check(bm.width >= 0 && bm.height >= 0);
  // Wider rows are skipped and tall pictures cut off, to bound a run's memory and time.
  if (bm.rowBytes <= (1u << 20)) {
    std::vector<BYTE> row(bm.rowBytes);
    int rows = bm.height < 4096 ? bm.height : 4096;
    for (int y = 0; y < rows; y++) BitmapFileRow(&bm, y, row.data());
  }
  // Rows count from 0, so bm.height is one past the last.
  fuzzfile::Check(!BitmapFileRow(&bm, bm.height, nullptr));
  BitmapFileClose(&bm);
  return 0;
}
