// Recording metafiles, and metafiles as objects and files.
#include "metafile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "kernel.h"

// Disk metafiles go through the kernel's files (DOS paths) when the system
// has them; otherwise the name is taken as a host path.
__attribute__((weak)) HFILE _lcreat(LPCSTR lpPathName, int iAttribute);
__attribute__((weak)) HFILE _lopen(LPCSTR lpPathName, int iReadWrite);
__attribute__((weak)) DWORD _hread(HFILE hFile, LPVOID lpBuffer, DWORD dwBytes);
__attribute__((weak)) DWORD _hwrite(HFILE hFile, const void* lpBuffer, DWORD dwBytes);
__attribute__((weak)) HFILE _lclose(HFILE hFile);

namespace platform::gdi {

namespace {

MetaRecorder* Rec(DC& dc) { return dc.meta; }

// Splits a 32-bit value into two words, low word first: 0x00010002 becomes 0x0002, 0x0001.
void Push32(std::vector<WORD>& w, DWORD v) {
  w.push_back(LOWORD(v));
  w.push_back(HIWORD(v));
}

// Maps a kind to its index in the recorder's current and currentSlot arrays. MetaSelectObject gets
// as far as those arrays only with pens, brushes and fonts, so only 0 to 2 index them.
int KindIndex(Kind k) {
  switch (k) {
    case Kind::Pen: return 0;
    case Kind::Brush: return 1;
    case Kind::Font: return 2;
    case Kind::Region: return 3;
    default: return 4;
  }
}

// Create records carry no slot number; a player puts each new object in its first free slot. This
// search has to make the same choice, so call it once right after each create record, before
// another is written. With slots 0 and 2 in use it returns 1.
int TakeSlot(MetaRecorder& m) {
  for (size_t i = 0; i < m.slots.size(); ++i)
    if (!m.slots[i]) {
      m.slots[i] = true;
      return int(i);
    }
  m.slots.push_back(true);
  // The header reports this peak so that a player can size its handle table; freeing slots never
  // lowers it.
  m.maxSlots = std::max(m.maxSlots, int(m.slots.size()));
  return int(m.slots.size() - 1);
}

// A bitmap record: the 16-bit BITMAP (7 words) and its rows.
void AppendBitmap(std::vector<WORD>& w, const Surface& s, int x0, int y0, int width, int height) {
  const bool mono = s.bitsPerPixel == 1;
  const int wb = mono ? ((width + 15) / 16) * 2 : ((width * 3 + 1) & ~1);
  w.push_back(0);
  w.push_back(WORD(width));
  w.push_back(WORD(height));
  w.push_back(WORD(wb));
  w.push_back(WORD(1 | ((mono ? 1 : 24) << 8)));
  w.push_back(0);
  w.push_back(0);
  std::vector<uint8_t> row(static_cast<size_t>(wb));
  for (int y = 0; y < height; ++y) {
    std::fill(row.begin(), row.end(), 0);
    const int sy = y0 + y;
    for (int x = 0; x < width; ++x) {
      const int sx = x0 + x;
      bool inside = sx >= 0 && sy >= 0 && sx < s.width && sy < s.height;
      if (mono) {
        bool bit =
            inside &&
            ((s.bits[size_t(sy) * size_t(s.stride) + size_t(sx >> 3)] >> (7 - (sx & 7))) & 1);
        if (bit) row[size_t(x >> 3)] |= uint8_t(0x80 >> (x & 7));
      } else if (inside) {
        uint32_t p =
            reinterpret_cast<const uint32_t*>(s.bits.data() + size_t(sy) * size_t(s.stride))[sx];
        row[size_t(x * 3)] = uint8_t(p);
        row[size_t(x * 3 + 1)] = uint8_t(p >> 8);
        row[size_t(x * 3 + 2)] = uint8_t(p >> 16);
      }
    }
    for (int i = 0; i < wb; i += 2) w.push_back(WORD(row[size_t(i)] | (row[size_t(i + 1)] << 8)));
  }
}

// Wraps the recorded words in a 9-word header and a closing record, then serialises them low byte
// first. All sizes count 16-bit words, not bytes. An empty recording comes to 9 + 3 = 12 words, or
// 24 bytes.
std::vector<uint8_t> Finish(const MetaRecorder& m, bool disk) {
  std::vector<WORD> all;
  all.push_back(disk ? 2 : 1);
  all.push_back(9);
  all.push_back(0x0300);
  Push32(all, 0);  // size, below
  all.push_back(WORD(m.maxSlots));
  // The closing record is itself 3 words long and does not pass through MetaRecordWords, so the
  // maximum can't be less than 3.
  Push32(all, std::max<DWORD>(m.maxRecord, 3));
  all.push_back(0);
  all.insert(all.end(), m.records.begin(), m.records.end());
  Push32(all, 3);
  all.push_back(0);  // the closing record
  // The total is known only once the closing record is in, so the two size words reserved in the
  // header are filled in here.
  all[3] = LOWORD(DWORD(all.size()));
  all[4] = HIWORD(DWORD(all.size()));
  std::vector<uint8_t> bytes(all.size() * 2);
  for (size_t i = 0; i < all.size(); ++i) {
    bytes[2 * i] = uint8_t(all[i]);
    bytes[2 * i + 1] = uint8_t(all[i] >> 8);
  }
  return bytes;
}

bool WriteFileBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
  // A weak function that nothing defines has a null address, so each one used must be tested
  // before the first call.
  if (&_lcreat && &_hwrite && &_lclose) {
    HFILE f = _lcreat(name.c_str(), 0);
    if (f == HFILE_ERROR) return false;
    DWORD n = _hwrite(f, bytes.data(), DWORD(bytes.size()));
    _lclose(f);
    // The file is closed before the count is compared, so a short write still releases the handle.
    return n == bytes.size();
  }
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may reach the disk only at fclose, so its result counts towards success as well.
  // The file is closed even when fwrite fell short.
  return std::fclose(f) == 0 && ok;
}

bool ReadFileBytes(const std::string& name, std::vector<uint8_t>& bytes) {
  bytes.clear();
  uint8_t buf[65536];
  if (&_lopen && &_hread && &_lclose) {
    HFILE f = _lopen(name.c_str(), READ);
    if (f == HFILE_ERROR) return false;
    for (;;) {
      DWORD n = _hread(f, buf, sizeof buf);
      // The error value has to be caught before the insert, since buf + n would otherwise point
      // far outside the buffer.
      if (n == 0 || n == DWORD(-1)) break;
      bytes.insert(bytes.end(), buf, buf + n);
    }
    _lclose(f);
    return true;
  }
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) return false;
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
  std::fclose(f);
  return true;
}

}  // namespace

HMETAFILE NewMetaFile(std::vector<uint8_t> bytes) {
  SetGdiReleasers();
  auto* m = new MetaFileObject{std::move(bytes)};
  WORD h = HandleAlloc(Kind::MetaFile, m);
  if (!h) delete m;
  return HMETAFILE(h);
}

MetaFileObject* GetMeta(HMETAFILE h) { return HandleGetAs<MetaFileObject>(h, Kind::MetaFile); }

// Packs two bytes to a word, first byte low, and pads an odd length with a zero byte: "abc" gives
// 0x6261, 0x0063.
void AppendText(std::vector<WORD>& w, const char* s, int n) {
  for (int i = 0; i < n; i += 2) {
    uint8_t a = uint8_t(s[i]), b = i + 1 < n ? uint8_t(s[i + 1]) : 0;
    w.push_back(WORD(a | (b << 8)));
  }
}

// The record writers in this namespace all end up here. A record is its size in words, the
// function number and the parameters; the size includes its own two words and the function word,
// so one parameter makes a record of 4 words. Returns false when the DC is not recording.
bool MetaRecordWords(DC& dc, WORD fn, const std::vector<WORD>& params) {
  MetaRecorder* m = Rec(dc);
  if (!m) return false;
  DWORD size = DWORD(params.size()) + 3;
  Push32(m->records, size);
  m->records.push_back(fn);
  m->records.insert(m->records.end(), params.begin(), params.end());
  m->maxRecord = std::max(m->maxRecord, size);
  return true;
}

bool MetaRecord(DC& dc, WORD fn, std::initializer_list<WORD> params) {
  return MetaRecordWords(dc, fn, std::vector<WORD>(params));
}

// Coordinates are cut to 16 bits, so -1 is stored as 0xFFFF.
bool MetaPoly(DC& dc, WORD fn, const POINT* pts, int n) {
  std::vector<WORD> w{WORD(n)};
  for (int i = 0; i < n; ++i) {
    w.push_back(WORD(pts[i].x));
    w.push_back(WORD(pts[i].y));
  }
  return MetaRecordWords(dc, fn, w);
}

// Writes the polygon count, then every vertex count, then all the points in one run. Counts of 3
// and 4 give 1 + 2 + 14 = 17 parameter words.
bool MetaPolyPolygon(DC& dc, const POINT* pts, const int* counts, int n) {
  if (!pts || !counts || n < 1) return false;
  std::vector<WORD> w{WORD(n)};
  int total = 0;
  for (int i = 0; i < n; ++i) {
    w.push_back(WORD(counts[i]));
    total += counts[i];
  }
  for (int i = 0; i < total; ++i) {
    w.push_back(WORD(pts[i].x));
    w.push_back(WORD(pts[i].y));
  }
  return MetaRecordWords(dc, META_POLYPOLYGON, w);
}

namespace {

bool RecordCreate(DC& dc, Object& o) {
  std::vector<WORD> w;
  switch (o.kind) {
    case Kind::Pen: {
      const LOGPEN& lp = static_cast<PenObject&>(o).log;
      w = {lp.lopnStyle, WORD(lp.lopnWidth.x), WORD(lp.lopnWidth.y), LOWORD(lp.lopnColor),
           HIWORD(lp.lopnColor)};
      return MetaRecordWords(dc, META_CREATEPENINDIRECT, w);
    }
    case Kind::Brush: {
      auto& b = static_cast<BrushObject&>(o);
      if (b.log.lbStyle == BS_PATTERN) {
        auto s = CreateSurface(8, 8, b.monoPattern ? 1 : 32);
        for (int y = 0; y < 8; ++y) {
          if (b.monoPattern)
            s->Row1(y)[0] = b.monoBits[y];
          else
            std::memcpy(s->Row32(y), b.colorBits + y * 8, 32);
        }
        AppendBitmap(w, *s, 0, 0, 8, 8);
        return MetaRecordWords(dc, META_CREATEPATTERNBRUSH, w);
      }
      w = {b.log.lbStyle, LOWORD(b.log.lbColor), HIWORD(b.log.lbColor), WORD(b.log.lbHatch)};
      return MetaRecordWords(dc, META_CREATEBRUSHINDIRECT, w);
    }
    case Kind::Font: {
      const LOGFONT& lf = static_cast<FontObject&>(o).log;
      const auto* p = reinterpret_cast<const uint8_t*>(&lf);
      for (size_t i = 0; i < sizeof lf; i += 2) w.push_back(WORD(p[i] | (p[i + 1] << 8)));
      return MetaRecordWords(dc, META_CREATEFONTINDIRECT, w);
    }
    case Kind::Region: {
      const Region& r = static_cast<RegionObject&>(o).rgn;
      w.push_back(0);
      r.ForEachRect([&](RECT q) {
        w.push_back(WORD(q.left));
        w.push_back(WORD(q.top));
        w.push_back(WORD(q.right));
        w.push_back(WORD(q.bottom));
        ++w[0];
      });
      return MetaRecordWords(dc, META_CREATEREGION, w);
    }
    default: return false;
  }
}

}  // namespace

// Selecting while recording writes a create and a select record, then retires the slot of the
// object of that kind selected before. It returns the previous handle as an ordinary selection
// would, and null for bitmaps and on failure.
HGDIOBJ MetaSelectObject(DC& dc, Object& o) {
  MetaRecorder* m = Rec(dc);
  if (!m || o.kind == Kind::Bitmap) return HGDIOBJ();
  const int k = KindIndex(o.kind);
  if (!RecordCreate(dc, o)) return HGDIOBJ();
  int slot = TakeSlot(*m);
  MetaRecord(dc, META_SELECTOBJECT, {WORD(slot)});
  if (o.kind == Kind::Region) {
    // A clip region is copied on selection: its slot can go at once.
    MetaRecord(dc, META_DELETEOBJECT, {WORD(slot)});
    m->slots[size_t(slot)] = false;
    return HGDIOBJ(WORD(SIMPLEREGION));
  }
  // The old object is deleted only after the new one is selected, because until then it is still
  // in use at playback. The new object therefore never lands in the old slot: successive pens use
  // slots 0, 1, 0, 1.
  if (m->currentSlot[k] >= 0) {
    MetaRecord(dc, META_DELETEOBJECT, {WORD(m->currentSlot[k])});
    m->slots[size_t(m->currentSlot[k])] = false;
  }
  m->currentSlot[k] = slot;
  WORD old = m->current[k];
  m->current[k] = o.handle;
  if (!old) {
    // Before the first selection the DC holds the defaults.
    old = o.kind == Kind::Pen     ? WORD(GetStockObject(BLACK_PEN))
          : o.kind == Kind::Brush ? WORD(GetStockObject(WHITE_BRUSH))
                                  : WORD(GetStockObject(SYSTEM_FONT));
  }
  return HGDIOBJ(old);
}

bool MetaSelectClipRgn(DC& dc, HRGN hRgn) {
  RegionObject* r = GetRegion(hRgn);
  // A handle that is no region is recorded as 0xFFFF in place of a slot, which stands for no clip
  // region.
  if (!r) return MetaRecord(dc, META_SELECTCLIPREGION, {0xFFFF});
  return WORD(MetaSelectObject(dc, *r)) != 0;
}

bool MetaBitBlt(DC& dc, int x, int y, int w, int h, DC* src, int sx, int sy, int sw, int sh,
                DWORD rop, bool stretch) {
  if (!src)
    return MetaRecord(dc, META_PATBLT,
                      {LOWORD(rop), HIWORD(rop), WORD(h), WORD(w), WORD(y), WORD(x)});
  if (!src->surface || src->meta) return false;
  // The source pixels go into the record as a bitmap.
  RECT r = LPtoDPRect(src->st, sx, sy, sx + sw, sy + sh);
  const int bw = r.right - r.left, bh = r.bottom - r.top;
  if (bw <= 0 || bh <= 0) return false;
  std::vector<WORD> p;
  Push32(p, rop);
  if (stretch) {
    p.push_back(WORD(bh));
    p.push_back(WORD(bw));
  }
  p.push_back(0);
  p.push_back(0);
  p.push_back(WORD(stretch ? h : bh));
  p.push_back(WORD(stretch ? w : bw));
  p.push_back(WORD(y));
  p.push_back(WORD(x));
  AppendBitmap(p, *src->surface, r.left + src->origin.x, r.top + src->origin.y, bw, bh);
  return MetaRecordWords(dc, stretch ? META_STRETCHBLT : META_BITBLT, p);
}

// Creates the region and, if given, the brush just for this one call, then deletes both again,
// leaving the current selections alone. w and h matter only for framing.
bool MetaRegionCall(DC& dc, WORD fn, HRGN hRgn, HBRUSH hBrush, int w, int h) {
  MetaRecorder* m = Rec(dc);
  RegionObject* r = GetRegion(hRgn);
  if (!m || !r) return false;
  if (!RecordCreate(dc, *r)) return false;
  int rs = TakeSlot(*m);
  // Stays -1 when the handle is no brush, and then no delete is recorded for it below.
  int bs = -1;
  if (BrushObject* b = GetBrush(hBrush)) {
    if (!RecordCreate(dc, *b)) return false;
    bs = TakeSlot(*m);
  }
  switch (fn) {
    case META_FILLREGION: MetaRecord(dc, fn, {WORD(bs), WORD(rs)}); break;
    case META_FRAMEREGION: MetaRecord(dc, fn, {WORD(h), WORD(w), WORD(bs), WORD(rs)}); break;
    default: MetaRecord(dc, fn, {WORD(rs)}); break;
  }
  MetaRecord(dc, META_DELETEOBJECT, {WORD(rs)});
  m->slots[size_t(rs)] = false;
  if (bs >= 0) {
    MetaRecord(dc, META_DELETEOBJECT, {WORD(bs)});
    m->slots[size_t(bs)] = false;
  }
  return true;
}

// The byte count is stored exactly while the data is padded to words: 3 bytes give 2 + 2 parameter
// words. A negative count is stored as 0.
bool MetaEscape(DC& dc, int nEscape, int nCount, const char* in) {
  std::vector<WORD> w{WORD(nEscape), WORD(std::max(nCount, 0))};
  if (in && nCount > 0) AppendText(w, in, nCount);
  return MetaRecordWords(dc, META_ESCAPE, w);
}

void DiscardMetaRecording(DC& dc) {
  delete dc.meta;
  // Cleared so that the DC no longer counts as recording and a second call does nothing.
  dc.meta = nullptr;
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

// Starts a recording in a DC of its own, which holds the recorder. Without a file name, or with an
// empty one, CloseMetaFile keeps the result in memory only.
HDC CreateMetaFile(LPCSTR lpFilename) {
  auto dc = std::make_unique<DC>();
  dc->kind = DCKind::Meta;
  dc->meta = new MetaRecorder;
  if (lpFilename) dc->meta->fileName = lpFilename;
  return AddDC(std::move(dc));
}

HMETAFILE CloseMetaFile(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc || !dc->meta) return HMETAFILE();
  const bool disk = !dc->meta->fileName.empty();
  // The bytes and the name are taken out of the recorder before its DC is deleted.
  std::vector<uint8_t> bytes = Finish(*dc->meta, disk);
  std::string name = dc->meta->fileName;
  DeleteDC(hdc);
  // The recording DC is gone by now, so a failed write loses the recording and returns a null
  // handle.
  if (disk && !WriteFileBytes(name, bytes)) return HMETAFILE();
  return NewMetaFile(std::move(bytes));
}

BOOL DeleteMetaFile(HMETAFILE hMF) {
  MetaFileObject* m = GetMeta(hMF);
  if (!m) return FALSE;
  HandleFree(hMF);
  delete m;
  return TRUE;
}

HMETAFILE GetMetaFile(LPCSTR lpFilename) {
  if (!lpFilename) return HMETAFILE();
  std::vector<uint8_t> bytes;
  // 18 bytes is the 9-word header, the least that can be a metafile.
  if (!ReadFileBytes(lpFilename, bytes) || bytes.size() < 18) return HMETAFILE();
  return NewMetaFile(std::move(bytes));
}

HMETAFILE CopyMetaFile(HMETAFILE hMF, LPCSTR lpFilename) {
  MetaFileObject* m = GetMeta(hMF);
  if (!m) return HMETAFILE();
  // Works on a copy, so the source object keeps its bytes and its type whatever happens below.
  std::vector<uint8_t> bytes = m->bytes;
  if (lpFilename) {
    // The low byte of the first header word, which Finish sets to 1 for memory and 2 for disk.
    bytes[0] = 2;  // a disk metafile now
    if (!WriteFileBytes(lpFilename, bytes)) return HMETAFILE();
  }
  return NewMetaFile(std::move(bytes));
}
