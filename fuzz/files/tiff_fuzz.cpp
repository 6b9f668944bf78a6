// The TIFF reader on any file: the header, then every strip of every plane
// (with and without spreading the rows apart), within bounds.
#include "fuzz_file.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* name = fuzzfile::Write(data, size);
  OFSTRUCT of;
  ts.hFile = OpenFile(name, &of, OF_READ);
  fuzzfile::Check(ts.hFile != HFILE_ERROR);
  if (READTIFFHEADER(&ts) == 0) {
    uint64_t strip = (uint64_t)ts.rowSize * ts.rowsPerStrip;
    uint64_t strips = (uint64_t)ts.stripsPerPlane * ts.planes;
    if (strip <= (4u << 20) && strips <= 4096) {
      int spread = size & 1;
      std::vector<BYTE> dest((size_t)((ts.rowSize + spread) * ts.rowsPerStrip));
      for (DWORD p = 0; p < ts.planes; p++)
        for (DWORD k = 0; k < ts.stripsPerPlane; k++) READTIFFSTRIP(&ts, dest.data(), k, p, spread);
      fuzzfile::Check(READTIFFSTRIP(&ts, dest.data(), ts.stripsPerPlane, 0, 0) == TIFF_RANGE);
    }
    ENDTIFFREAD(&ts);
  }
  _lclose(ts.hFile);
  return 0;
}
