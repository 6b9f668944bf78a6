// The band store under Limnar's client: what Limnar adopts as its picture
// when the store is handed over. Its layout is Limnar's own: rows of whole
// 16-bit words, bands of 16384 / row bytes rows, a table of the band
// handles with 0 after the last, and the geometry record (width, height,
// bands, rows per band, planes, bytes per row, bits per pixel).
#include <algorithm>
#include <cstring>

#include "lnscan.h"

namespace lnscan {

BandStore::~BandStore() { Free(); }

bool BandStore::Begin(int width, int rows) {
  Free();
  if (width < 1 || width > kMaxSide || rows < 0 || rows > kMaxSide) return false;
  width_ = width;
  rowBytes_ = RowBytesOf(width);
  bandRows_ = BandRowsOf(width);
  rows_ = pendingRows_ = 0;
  pending_.assign(size_t(rowBytes_) * size_t(bandRows_), 0xFF);
  // A height known beforehand is made room for at once, so that a picture
  // too large is told before the scan rather than in the middle of it.
  const int bands = (rows + bandRows_ - 1) / bandRows_;
  for (int b = 0; b < bands; ++b)
    if (!AddBand()) {
      Free();
      return false;
    }
  return true;
}

bool BandStore::AddBand() {
  VHANDLE h = KLVVIRTUALALLOC(client_, 0, DWORD(rowBytes_) * DWORD(bandRows_));
  if (!h) return false;
  bands_.push_back(h);
  return true;
}

bool BandStore::FlushBand() {
  if (!pendingRows_) return true;
  const size_t band = size_t((rows_ - pendingRows_) / bandRows_);
  if (band == bands_.size() && !AddBand()) return false;
  LPSTR bits = KLVVIRTUALLOCK(client_, bands_[band]);
  if (!bits) return false;
  // The spare rows of a last band are white.
  std::fill(pending_.begin() + ptrdiff_t(pendingRows_) * rowBytes_, pending_.end(), BYTE(0xFF));
  memcpy(bits, pending_.data(), pending_.size());
  KLVVIRTUALDIRTY(client_, bands_[band], 1);
  KLVVIRTUALUNLOCK(client_, bands_[band]);
  pendingRows_ = 0;
  return true;
}

bool BandStore::Add(const BYTE* row) {
  if (!width_ || rows_ >= kMaxSide) return false;
  memcpy(pending_.data() + size_t(pendingRows_) * size_t(rowBytes_), row, size_t(rowBytes_));
  ++pendingRows_;
  ++rows_;
  return pendingRows_ < bandRows_ || FlushBand();
}

bool BandStore::WriteTable() {
  const DWORD bytes = DWORD(bands_.size() + 1) * sizeof(VHANDLE);
  table_ = KLVVIRTUALALLOC(client_, 0, bytes);
  if (!table_) return false;
  LPSTR p = KLVVIRTUALLOCK(client_, table_);
  if (!p) return false;
  std::vector<VHANDLE> entries(bands_);
  entries.push_back(0);
  memcpy(p, entries.data(), bytes);
  KLVVIRTUALDIRTY(client_, table_, 1);
  KLVVIRTUALUNLOCK(client_, table_);
  return true;
}

bool BandStore::Finish() {
  if (!rows_ || !FlushBand()) return false;
  // Bands made for rows that never came go again.
  const size_t used = size_t((rows_ + bandRows_ - 1) / bandRows_);
  while (bands_.size() > used) {
    KLVVIRTUALFREE(client_, bands_.back());
    bands_.pop_back();
  }
  if (!WriteTable()) return false;
  const WORD record[7] = {
      WORD(width_), WORD(rows_), WORD(bands_.size()), WORD(bandRows_), 1, WORD(rowBytes_), 1};
  geometry_ = KLVVIRTUALALLOC(client_, 0, sizeof record);
  if (!geometry_) return false;
  LPSTR p = KLVVIRTUALLOCK(client_, geometry_);
  if (!p) return false;
  memcpy(p, record, sizeof record);
  KLVVIRTUALDIRTY(client_, geometry_, 1);
  KLVVIRTUALUNLOCK(client_, geometry_);
  return true;
}

void BandStore::Forget() {
  bands_.clear();
  table_ = geometry_ = 0;
  rows_ = pendingRows_ = width_ = 0;
}

void BandStore::Free() {
  if (geometry_) KLVVIRTUALFREE(client_, geometry_);
  if (table_) KLVVIRTUALFREE(client_, table_);
  for (VHANDLE h : bands_) KLVVIRTUALFREE(client_, h);
  Forget();
}

}  // namespace lnscan
