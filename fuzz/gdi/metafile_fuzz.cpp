// Plays arbitrary bytes as a metafile into a small picture.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include "gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/gdi_metafile_fuzz_" + std::to_string(getpid()) + ".wmf";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  HMETAFILE mf = GetMetaFile(path.c_str());
  if (!mf) return 0;
  HDC dc = CreateCompatibleDC(HDC());
  HBITMAP bm = CreateBitmap(64, 48, 1, 1, nullptr);
  HBITMAP old = SelectObject(dc, bm);
  PlayMetaFile(dc, mf);
  SelectObject(dc, old);
  DeleteObject(bm);
  DeleteDC(dc);
  DeleteMetaFile(mf);
  return 0;
}

// The stock objects live as long as the process: their memory at exit is
// no leak of a run.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:MakeStock\nleak:DefaultBitmap\n";
}
