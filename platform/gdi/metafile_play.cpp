// Playing metafiles: each record becomes the call it stands for.
#include <algorithm>
#include <cstring>
#include <string>

#include "metafile.h"
#include "window_regions.h"

namespace platform::gdi {

namespace {

class Player {
 public:
  Player(HDC hdc, const std::vector<uint8_t>& bytes) : hdc_(hdc), b_(bytes) {}
  bool Play();

 private:
  WORD W(size_t i) const { return WORD(b_[2 * i] | (b_[2 * i + 1] << 8)); }
  short S(size_t i) const { return short(W(i)); }
  DWORD D(size_t i) const { return DWORD(W(i)) | (DWORD(W(i + 1)) << 16); }
  // A record of function fn, its n parameter words from word p: each group
  // of records is played by its own switch (false: not of the group).
  bool Attribute(WORD fn, size_t p, size_t n);
  bool Drawing(WORD fn, size_t p, size_t n);
  bool Objects(WORD fn, size_t p, size_t n);
  void PlayPoly(WORD fn, size_t p, size_t n);
  void PlayPolyPolygon(size_t p, size_t n);
  void PlayTextOut(size_t p, size_t n);
  void PlayExtTextOut(size_t p, size_t n);
  void PlayBlt(bool stretch, size_t p, size_t n);
  void MakePen(size_t p, size_t n);
  void MakeBrush(size_t p, size_t n);
  void MakePattern(size_t p, size_t n);
  void MakeFont(size_t p, size_t n);
  void MakeRegion(size_t p, size_t n);
  void DeleteSlot(WORD i);
  HBITMAP ReadBitmap(size_t p, size_t end);
  int Put(HGDIOBJ h) {
    for (size_t i = 0; i < table_.size(); ++i)
      if (!table_[i]) {
        table_[i] = h;
        return int(i);
      }
    table_.push_back(h);
    return int(table_.size() - 1);
  }
  HGDIOBJ Slot(WORD i) const { return i < table_.size() ? table_[i] : HGDIOBJ(); }

  // The metafile's saved states lie above the caller's: a restore reaches
  // no lower, and what the metafile leaves saved goes at its end.
  int Depth() const { return int(gdi::GetDC(hdc_)->saved.size()); }
  void RestoreWithin(int n) {
    // A negative n counts back from the newest state: at depth 5 with base_ 3, -1 gives level 5
    // and is restored, while -3 gives level 3, the caller's, and is passed over.
    const int level = n < 0 ? Depth() + 1 + n : n;
    if (level > base_) RestoreDC(hdc_, level);
  }

  HDC hdc_;
  // A reference: the owner must keep the bytes until Play returns.
  const std::vector<uint8_t>& b_;
  std::vector<HGDIOBJ> table_;
  int base_ = 0;
};

HBITMAP Player::ReadBitmap(size_t p, size_t end) {
  // Seven words of header come before the bits. This test also keeps end - p - 7 below from
  // wrapping around.
  if (p + 7 > end) return HBITMAP();
  int w = S(p + 1), h = S(p + 2), wb = S(p + 3);
  int bits = W(p + 4) >> 8;
  // Both sides are in bytes; what remains of the record is counted in words, hence the 2.
  if (w <= 0 || h <= 0 || wb <= 0 || size_t(wb) * size_t(h) > (end - p - 7) * 2) return HBITMAP();
  // The record's row size must be the bitmap's own.
  const int expected = bits == 1 ? ((w + 15) / 16) * 2 : (bits == 24 ? ((w * 3 + 1) & ~1) : -1);
  // Rows are padded to whole words: 17 one-bit pixels take 4 bytes, and 5 pixels of 24 bits take
  // 16. Other depths expect -1, which no positive row size equals.
  if (wb != expected) return HBITMAP();
  const size_t n = size_t(wb) * size_t(h);
  HBITMAP bm = CreateBitmap(w, h, 1, BYTE(bits), nullptr);
  if (bm) SetBitmapBits(bm, DWORD(n), b_.data() + 2 * (p + 7));
  return bm;
}

// Records that set the DC's attributes, its mapping and its clipping.
bool Player::Attribute(WORD fn, size_t p, size_t n) {
  switch (fn) {
    case META_SETBKCOLOR:
      if (n >= 2) SetBkColor(hdc_, D(p));
      return true;
    case META_SETTEXTCOLOR:
      if (n >= 2) SetTextColor(hdc_, D(p));
      return true;
    case META_SETBKMODE:
      if (n >= 1) SetBkMode(hdc_, S(p));
      return true;
    case META_SETMAPMODE:
      if (n >= 1) SetMapMode(hdc_, S(p));
      return true;
    case META_SETROP2:
      if (n >= 1) SetROP2(hdc_, S(p));
      return true;
    case META_SETPOLYFILLMODE:
      if (n >= 1) SetPolyFillMode(hdc_, S(p));
      return true;
    case META_SETSTRETCHBLTMODE:
      if (n >= 1) SetStretchBltMode(hdc_, S(p));
      return true;
    case META_SETTEXTCHAREXTRA:
      if (n >= 1) SetTextCharacterExtra(hdc_, S(p));
      return true;
    case META_SETTEXTALIGN:
      if (n >= 1) SetTextAlign(hdc_, W(p));
      return true;
    case META_SETTEXTJUSTIFICATION:
      if (n >= 2) SetTextJustification(hdc_, S(p + 1), S(p));
      return true;
    case META_SETWINDOWORG:
      if (n >= 2) SetWindowOrg(hdc_, S(p + 1), S(p));
      return true;
    case META_SETWINDOWEXT:
      if (n >= 2) SetWindowExt(hdc_, S(p + 1), S(p));
      return true;
    case META_SETVIEWPORTORG:
      if (n >= 2) SetViewportOrg(hdc_, S(p + 1), S(p));
      return true;
    case META_SETVIEWPORTEXT:
      if (n >= 2) SetViewportExt(hdc_, S(p + 1), S(p));
      return true;
    case META_OFFSETWINDOWORG:
      if (n >= 2) OffsetWindowOrg(hdc_, S(p + 1), S(p));
      return true;
    case META_OFFSETVIEWPORTORG:
      if (n >= 2) OffsetViewportOrg(hdc_, S(p + 1), S(p));
      return true;
    case META_SCALEWINDOWEXT:
      if (n >= 4) ScaleWindowExt(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_SCALEVIEWPORTEXT:
      if (n >= 4) ScaleViewportExt(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_INTERSECTCLIPRECT:
      if (n >= 4) IntersectClipRect(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_EXCLUDECLIPRECT:
      if (n >= 4) ExcludeClipRect(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_OFFSETCLIPRGN:
      if (n >= 2) OffsetClipRgn(hdc_, S(p + 1), S(p));
      return true;
    case META_SAVEDC: SaveDC(hdc_); return true;
    case META_RESTOREDC:
      if (n >= 1) RestoreWithin(S(p));
      return true;
    default: return false;
  }
}

// Records that draw.
bool Player::Drawing(WORD fn, size_t p, size_t n) {
  switch (fn) {
    case META_MOVETO:
      if (n >= 2) MoveTo(hdc_, S(p + 1), S(p));
      return true;
    case META_LINETO:
      if (n >= 2) LineTo(hdc_, S(p + 1), S(p));
      return true;
    case META_RECTANGLE:
      if (n >= 4) Rectangle(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_ELLIPSE:
      if (n >= 4) Ellipse(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_ROUNDRECT:
      if (n >= 6) RoundRect(hdc_, S(p + 5), S(p + 4), S(p + 3), S(p + 2), S(p + 1), S(p));
      return true;
    case META_PATBLT:
      if (n >= 6) PatBlt(hdc_, S(p + 5), S(p + 4), S(p + 3), S(p + 2), D(p));
      return true;
    case META_SETPIXEL:
      if (n >= 4) SetPixel(hdc_, S(p + 3), S(p + 2), D(p));
      return true;
    case META_FLOODFILL:
      if (n >= 4) FloodFill(hdc_, S(p + 3), S(p + 2), D(p));
      return true;
    case META_EXTFLOODFILL:
      if (n >= 5) ExtFloodFill(hdc_, S(p + 4), S(p + 3), D(p + 1), W(p));
      return true;
    case META_POLYLINE:
    case META_POLYGON: PlayPoly(fn, p, n); return true;
    case META_POLYPOLYGON: PlayPolyPolygon(p, n); return true;
    case META_TEXTOUT: PlayTextOut(p, n); return true;
    case META_EXTTEXTOUT: PlayExtTextOut(p, n); return true;
    case META_BITBLT:
    case META_STRETCHBLT: PlayBlt(fn == META_STRETCHBLT, p, n); return true;
    case META_FILLREGION:
      if (n >= 2) FillRgn(hdc_, HRGN(WORD(Slot(W(p + 1)))), HBRUSH(WORD(Slot(W(p)))));
      return true;
    case META_FRAMEREGION:
      if (n >= 4)
        FrameRgn(hdc_, HRGN(WORD(Slot(W(p + 3)))), HBRUSH(WORD(Slot(W(p + 2)))), S(p + 1), S(p));
      return true;
    case META_PAINTREGION:
      if (n >= 1) PaintRgn(hdc_, HRGN(WORD(Slot(W(p)))));
      return true;
    case META_INVERTREGION:
      if (n >= 1) InvertRgn(hdc_, HRGN(WORD(Slot(W(p)))));
      return true;
    case META_ESCAPE:
      if (n >= 2 && size_t(W(p + 1) + 1) / 2 + 2 <= n)
        Escape(hdc_, S(p), W(p + 1), reinterpret_cast<const char*>(b_.data() + 2 * (p + 2)),
               nullptr);
      return true;
    default: return false;
  }
}

// Records that make, select and delete the objects of the metafile's table.
bool Player::Objects(WORD fn, size_t p, size_t n) {
  switch (fn) {
    case META_CREATEPENINDIRECT: MakePen(p, n); return true;
    case META_CREATEBRUSHINDIRECT: MakeBrush(p, n); return true;
    case META_CREATEPATTERNBRUSH: MakePattern(p, n); return true;
    case META_CREATEFONTINDIRECT: MakeFont(p, n); return true;
    case META_CREATEREGION: MakeRegion(p, n); return true;
    case META_SELECTOBJECT:
      if (n >= 1)
        if (HGDIOBJ o = Slot(W(p))) SelectObject(hdc_, o);
      return true;
    case META_SELECTCLIPREGION:
      if (n >= 1) SelectClipRgn(hdc_, W(p) == 0xFFFF ? HRGN() : HRGN(WORD(Slot(W(p)))));
      return true;
    case META_DELETEOBJECT:
      if (n >= 1) DeleteSlot(W(p));
      return true;
    default: return false;
  }
}

void Player::PlayPoly(WORD fn, size_t p, size_t n) {
  if (n < 1) return;
  int c = S(p);
  if (c < 0 || size_t(c) * 2 + 1 > n) return;
  std::vector<POINT> pts(static_cast<size_t>(c));
  for (int i = 0; i < c; ++i)
    pts[size_t(i)] = POINT{S(p + 1 + 2 * size_t(i)), S(p + 2 + 2 * size_t(i))};
  if (fn == META_POLYLINE)
    Polyline(hdc_, pts.data(), c);
  else
    Polygon(hdc_, pts.data(), c);
}

void Player::PlayPolyPolygon(size_t p, size_t n) {
  if (n < 1) return;
  int np = S(p);
  if (np < 1 || size_t(np) + 1 > n) return;
  std::vector<int> counts(static_cast<size_t>(np));
  size_t total = 0;
  for (int i = 0; i < np; ++i) {
    counts[size_t(i)] = std::max<int>(S(p + 1 + size_t(i)), 0);
    total += size_t(counts[size_t(i)]);
  }
  if (1 + size_t(np) + total * 2 > n) return;
  std::vector<POINT> pts(total);
  size_t q = p + 1 + size_t(np);
  for (size_t i = 0; i < total; ++i) pts[i] = POINT{S(q + 2 * i), S(q + 2 * i + 1)};
  PolyPolygon(hdc_, pts.data(), counts.data(), np);
}

void Player::PlayTextOut(size_t p, size_t n) {
  if (n < 1) return;
  int c = S(p);
  size_t words = (size_t(std::max(c, 0)) + 1) / 2;
  if (c < 0 || 1 + words + 2 > n) return;
  std::string s(reinterpret_cast<const char*>(b_.data() + 2 * (p + 1)), size_t(c));
  TextOut(hdc_, S(p + 1 + words + 1), S(p + 1 + words), s.data(), c);
}

void Player::PlayExtTextOut(size_t p, size_t n) {
  if (n < 4) return;
  int y = S(p), x = S(p + 1), c = S(p + 2);
  WORD opt = W(p + 3);
  size_t q = p + 4;
  RECT rc{};
  bool hasRect = (opt & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
  if (hasRect) {
    if (n < 8) return;
    rc = RECT{S(q), S(q + 1), S(q + 2), S(q + 3)};
    q += 4;
  }
  size_t words = (size_t(std::max(c, 0)) + 1) / 2;
  if (c < 0 || q - p + words > n) return;
  std::string s(reinterpret_cast<const char*>(b_.data() + 2 * q), size_t(c));
  q += words;
  std::vector<int> dx;
  if (q - p + size_t(c) <= n)
    for (int i = 0; i < c; ++i) dx.push_back(S(q + size_t(i)));
  ExtTextOut(hdc_, x, y, opt, hasRect ? &rc : nullptr, s.data(), WORD(c),
             dx.empty() ? nullptr : dx.data());
}

void Player::PlayBlt(bool stretch, size_t p, size_t n) {
  const size_t head = stretch ? 10 : 8;
  if (n < head + 7) return;
  DWORD rop = D(p);
  size_t q = p + 2;
  int sh = 0, sw = 0;
  if (stretch) {
    sh = S(q);
    sw = S(q + 1);
    q += 2;
  }
  int sy = S(q), sx = S(q + 1), h = S(q + 2), w = S(q + 3), y = S(q + 4), x = S(q + 5);
  HBITMAP bm = ReadBitmap(p + head, p + n);
  if (!bm) return;
  HDC mem = CreateCompatibleDC(hdc_);
  HBITMAP old = SelectObject(mem, bm);
  if (stretch)
    StretchBlt(hdc_, x, y, w, h, mem, sx, sy, sw, sh, rop);
  else
    BitBlt(hdc_, x, y, w, h, mem, sx, sy, rop);
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(bm);
}

void Player::MakePen(size_t p, size_t n) {
  if (n < 5) return;
  LOGPEN lp{W(p), POINT{S(p + 1), S(p + 2)}, D(p + 3)};
  Put(CreatePenIndirect(&lp));
}

void Player::MakeBrush(size_t p, size_t n) {
  if (n < 4) return;
  LOGBRUSH lb{W(p), D(p + 1), S(p + 3)};
  // A pattern brush comes in a record of its own; this one holds its place.
  Put(lb.lbStyle == BS_PATTERN ? HGDIOBJ() : HGDIOBJ(CreateBrushIndirect(&lb)));
}

void Player::MakePattern(size_t p, size_t n) {
  HBITMAP bm = ReadBitmap(p, p + n);
  Put(bm ? HGDIOBJ(CreatePatternBrush(bm)) : HGDIOBJ());
  if (bm) DeleteObject(bm);
}

void Player::MakeFont(size_t p, size_t n) {
  if (n < 25) return;
  LOGFONT lf;
  std::memcpy(&lf, b_.data() + 2 * p, sizeof lf);
  lf.lfFaceName[LF_FACESIZE - 1] = 0;
  Put(CreateFontIndirect(&lf));
}

void Player::MakeRegion(size_t p, size_t n) {
  if (n < 1) return;
  size_t c = W(p);
  if (1 + c * 4 > n) return;
  Region rgn;
  for (size_t i = 0; i < c; ++i)
    rgn.Add(
        Region::FromRect(S(p + 1 + 4 * i), S(p + 2 + 4 * i), S(p + 3 + 4 * i), S(p + 4 + 4 * i)));
  HRGN r = CreateRectRgn(0, 0, 0, 0);
  SetRegionOf(r, std::move(rgn));
  Put(r);
}

void Player::DeleteSlot(WORD i) {
  if (i >= table_.size() || !table_[i]) return;
  DeleteObject(table_[i]);
  table_[i] = HGDIOBJ();
}

bool Player::Play() {
  if (b_.size() < 18 || b_.size() % 2) return false;
  const size_t words = b_.size() / 2;
  const size_t header = W(1);
  if (header < 9 || header > words) return false;
  HGDIOBJ pen = SelectObject(hdc_, GetStockObject(BLACK_PEN));
  HGDIOBJ brush = SelectObject(hdc_, GetStockObject(WHITE_BRUSH));
  HGDIOBJ font = SelectObject(hdc_, GetStockObject(SYSTEM_FONT));
  // Put the DC's own objects back for the playback, keeping its state.
  SelectObject(hdc_, pen);
  SelectObject(hdc_, brush);
  SelectObject(hdc_, font);
  base_ = Depth();
  size_t i = header;
  bool ok = true;
  while (i + 3 <= words) {
    DWORD size = D(i);
    WORD fn = W(i + 2);
    if (size < 3 || i + size > words) {
      ok = false;
      break;
    }
    if (fn == 0) break;
    // Records this system does not make are passed over.
    if (!Attribute(fn, i + 3, size - 3) && !Drawing(fn, i + 3, size - 3))
      Objects(fn, i + 3, size - 3);
    i += size;
  }
  if (Depth() > base_) RestoreDC(hdc_, base_ + 1);
  // Objects the metafile made go: first the DC's own are selected again.
  SelectObject(hdc_, pen);
  SelectObject(hdc_, brush);
  SelectObject(hdc_, font);
  for (HGDIOBJ o : table_)
    if (o) DeleteObject(o);
  return ok;
}

}  // namespace

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

BOOL PlayMetaFile(HDC hdc, HMETAFILE hMF) {
  MetaFileObject* m = GetMeta(hMF);
  // Depth uses the DC without a test, so a bad handle has to be stopped here.
  if (!m || !gdi::GetDC(hdc)) return FALSE;
  std::vector<uint8_t> bytes = m->bytes;  // playback may delete nothing of it, but be safe
  return Player(hdc, bytes).Play();
}
