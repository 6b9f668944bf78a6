// Metafiles: a metafile DC records the calls made on it as records of the
// classic metafile format (a 9-word header, then records of a 32-bit size
// in words, a function number and the parameters, last first); playing a
// metafile makes the calls again on another DC.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "dc.h"

namespace platform::gdi {

class MetaRecorder {
 public:
  std::vector<WORD> records;  // without the header and the closing record
  std::string fileName;       // empty: in memory
  std::vector<bool> slots;    // the playback object table: taken slots
  int maxSlots = 0;
  DWORD maxRecord = 0;
  WORD current[5] = {};  // the selected pen, brush, font (by kind) as handles
  int currentSlot[5] = {-1, -1, -1, -1, -1};
};

bool MetaRecord(DC& dc, WORD fn, std::initializer_list<WORD> params);
bool MetaRecordWords(DC& dc, WORD fn, const std::vector<WORD>& params);
bool MetaPoly(DC& dc, WORD fn, const POINT* pts, int n);
bool MetaPolyPolygon(DC& dc, const POINT* pts, const int* counts, int n);
HGDIOBJ MetaSelectObject(DC& dc, Object& o);
bool MetaSelectClipRgn(DC& dc, HRGN hRgn);
bool MetaBitBlt(DC& dc, int x, int y, int w, int h, DC* src, int sx, int sy, int sw, int sh,
                DWORD rop, bool stretch);
bool MetaRegionCall(DC& dc, WORD fn, HRGN hRgn, HBRUSH hBrush, int w = 0, int h = 0);
bool MetaEscape(DC& dc, int nEscape, int nCount, const char* in);
void DiscardMetaRecording(DC& dc);

// A closed metafile: the whole of it, header, records and end.
struct MetaFileObject {
  std::vector<uint8_t> bytes;
};
HMETAFILE NewMetaFile(std::vector<uint8_t> bytes);
MetaFileObject* GetMeta(HMETAFILE h);

// Bytes of a string padded to whole words, as records store text.
void AppendText(std::vector<WORD>& w, const char* s, int n);

}  // namespace platform::gdi
