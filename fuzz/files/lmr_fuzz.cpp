// The LMR row decoder on any data, with the geometry taken from the first
// bytes: rows never leave their buffer, and a row decoded and encoded
// again decodes to itself.
#include "fuzz_file.h"

#include <string.h>

#include <vector>

static int Decode(const char* name, int rows, int bytesPerLine,
                  std::vector<std::vector<BYTE>>* out) {
  OFSTRUCT of;
  HFILE h = OpenFile(name, &of, OF_READ);
  fuzzfile::Check(h != HFILE_ERROR);
  LNSTREAM s;
  LnStreamOpen(&s, h, "rb");
  size_t size = (size_t)fileByteWid * (imagePlanes > 0 ? imagePlanes : 1);
  for (int r = 0; r < rows; r++) {
    // A guard after the buffer: nothing may be written there.
    std::vector<BYTE> buff(size + 16, 0xA5);
    UnpkBuff(buff.data(), 0, bytesPerLine, &s);
    for (size_t i = size; i < buff.size(); i++) fuzzfile::Check(buff[i] == 0xA5);
    buff.resize(size);
    out->push_back(buff);
  }
  LnStreamClose(&s);
  return 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 4) return 0;
  fileByteWid = (data[0] % 64 + 1) * 2;
  filePlanes = data[1] % 4 + 1;
  imagePlanes = data[2] % 4 + 1;
  int bytesPerLine = data[3] % 160;
  const char* name = fuzzfile::Write(data + 4, size - 4);
  std::vector<std::vector<BYTE>> rows;
  Decode(name, 8, bytesPerLine, &rows);

  // What the encoder makes of a decoded row reads back as that row (the
  // planes of the picture, one line each).
  if (bytesPerLine > fileByteWid || filePlanes != imagePlanes) return 0;
  OFSTRUCT of;
  HFILE h = OpenFile(name, &of, OF_CREATE | OF_WRITE);
  fuzzfile::Check(h != HFILE_ERROR);
  LNSTREAM s;
  LnStreamOpen(&s, h, "wb");
  for (const auto& row : rows) fuzzfile::Check(PackBuff(row.data(), 0, bytesPerLine, &s) == 1);
  fuzzfile::Check(LnStreamClose(&s) == 0);
  std::vector<std::vector<BYTE>> again;
  Decode(name, (int)rows.size(), bytesPerLine, &again);
  for (size_t r = 0; r < rows.size(); r++)
    for (int p = 0; p < imagePlanes; p++)
      fuzzfile::Check(!memcmp(rows[r].data() + p * fileByteWid, again[r].data() + p * fileByteWid,
                              (size_t)bytesPerLine));
  return 0;
}
