// Playing metafiles: each record becomes the call it stands for.
#include <algorithm>
#include <cstring>
#include <string>

#include "metafile.h"

namespace platform::gdi {

namespace {

// Play walks the records, Record makes the call for each, and table_ turns the metafile's object
// numbers into live handles. A player serves one playback, as table_ is not emptied afterwards.
class Player {
 public:
  Player(HDC hdc, const std::vector<uint8_t>& bytes) : hdc_(hdc), b_(bytes) {}
  bool Play();

 private:
  // i counts 16-bit words from the start of the metafile, low byte first. Nothing is checked here:
  // callers must know that the word lies within b_.
  WORD W(size_t i) const { return WORD(b_[2 * i] | (b_[2 * i + 1] << 8)); }
  short S(size_t i) const { return short(W(i)); }
  DWORD D(size_t i) const { return DWORD(W(i)) | (DWORD(W(i + 1)) << 16); }
  void Record(WORD fn, size_t p, size_t n);
  HBITMAP ReadBitmap(size_t p, size_t end);
  // Takes the lowest free slot, so that a number given up by META_DELETEOBJECT is used again: with
  // 0 to 2 taken and 1 deleted, the next object becomes 1.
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

// p is the first parameter word and n the number of them; Play has checked that they lie within
// the bytes. Parameters mostly stand last first, so S(p) is often a call's last argument. A record
// too short for its call is passed over.
void Player::Record(WORD fn, size_t p, size_t n) {
  auto need = [&](size_t k) { return n >= k; };
  switch (fn) {
    case META_SETBKCOLOR: if (need(2)) SetBkColor(hdc_, D(p)); break;
    case META_SETTEXTCOLOR: if (need(2)) SetTextColor(hdc_, D(p)); break;
    case META_SETBKMODE: if (need(1)) SetBkMode(hdc_, S(p)); break;
    case META_SETMAPMODE: if (need(1)) SetMapMode(hdc_, S(p)); break;
    case META_SETROP2: if (need(1)) SetROP2(hdc_, S(p)); break;
    case META_SETPOLYFILLMODE: if (need(1)) SetPolyFillMode(hdc_, S(p)); break;
    case META_SETSTRETCHBLTMODE: if (need(1)) SetStretchBltMode(hdc_, S(p)); break;
    case META_SETTEXTCHAREXTRA: if (need(1)) SetTextCharacterExtra(hdc_, S(p)); break;
    case META_SETTEXTALIGN: if (need(1)) SetTextAlign(hdc_, W(p)); break;
    case META_SETTEXTJUSTIFICATION: if (need(2)) SetTextJustification(hdc_, S(p + 1), S(p)); break;
    case META_SETWINDOWORG: if (need(2)) SetWindowOrg(hdc_, S(p + 1), S(p)); break;
    case META_SETWINDOWEXT: if (need(2)) SetWindowExt(hdc_, S(p + 1), S(p)); break;
    case META_SETVIEWPORTORG: if (need(2)) SetViewportOrg(hdc_, S(p + 1), S(p)); break;
    case META_SETVIEWPORTEXT: if (need(2)) SetViewportExt(hdc_, S(p + 1), S(p)); break;
    case META_OFFSETWINDOWORG: if (need(2)) OffsetWindowOrg(hdc_, S(p + 1), S(p)); break;
    case META_OFFSETVIEWPORTORG: if (need(2)) OffsetViewportOrg(hdc_, S(p + 1), S(p)); break;
    case META_SCALEWINDOWEXT:
      if (need(4)) ScaleWindowExt(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      break;
    case META_SCALEVIEWPORTEXT:
      if (need(4)) ScaleViewportExt(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      break;
    case META_MOVETO: if (need(2)) MoveTo(hdc_, S(p + 1), S(p)); break;
    case META_LINETO: if (need(2)) LineTo(hdc_, S(p + 1), S(p)); break;
    case META_RECTANGLE: if (need(4)) Rectangle(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p)); break;
    case META_ELLIPSE: if (need(4)) Ellipse(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p)); break;
    case META_ROUNDRECT:
      if (need(6)) RoundRect(hdc_, S(p + 5), S(p + 4), S(p + 3), S(p + 2), S(p + 1), S(p));
      break;
    case META_PATBLT:
      if (need(6)) PatBlt(hdc_, S(p + 5), S(p + 4), S(p + 3), S(p + 2), D(p));
      break;
    case META_SETPIXEL: if (need(4)) SetPixel(hdc_, S(p + 3), S(p + 2), D(p)); break;
    case META_FLOODFILL: if (need(4)) FloodFill(hdc_, S(p + 3), S(p + 2), D(p)); break;
    case META_EXTFLOODFILL:
      if (need(5)) ExtFloodFill(hdc_, S(p + 4), S(p + 3), D(p + 1), W(p));
      break;
    case META_INTERSECTCLIPRECT:
      if (need(4)) IntersectClipRect(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      break;
    case META_EXCLUDECLIPRECT:
      if (need(4)) ExcludeClipRect(hdc_, S(p + 3), S(p + 2), S(p + 1), S(p));
      break;
    case META_OFFSETCLIPRGN: if (need(2)) OffsetClipRgn(hdc_, S(p + 1), S(p)); break;
    case META_SAVEDC: SaveDC(hdc_); break;
    case META_RESTOREDC: if (need(1)) RestoreWithin(S(p)); break;
    case META_POLYLINE:
    case META_POLYGON: {
      if (!need(1)) break;
      int c = S(p);
      if (c < 0 || size_t(c) * 2 + 1 > n) break;
      std::vector<POINT> pts(static_cast<size_t>(c));
      for (int i = 0; i < c; ++i) pts[size_t(i)] = POINT{S(p + 1 + 2 * size_t(i)), S(p + 2 + 2 * size_t(i))};
      if (fn == META_POLYLINE)
        Polyline(hdc_, pts.data(), c);
      else
        Polygon(hdc_, pts.data(), c);
      break;
    }
    case META_POLYPOLYGON: {
      if (!need(1)) break;
      int np = S(p);
      if (np < 1 || size_t(np) + 1 > n) break;
      std::vector<int> counts(static_cast<size_t>(np));
      size_t total = 0;
      for (int i = 0; i < np; ++i) {
        counts[size_t(i)] = std::max<int>(S(p + 1 + size_t(i)), 0);
        total += size_t(counts[size_t(i)]);
      }
      // The counts stand before the points, so their sum is known and tested before memory is
      // taken for points or any is read. Two polygons of 3 and 4 points need 1 + 2 + 14 = 17
      // words.
      if (1 + size_t(np) + total * 2 > n) break;
      std::vector<POINT> pts(total);
      size_t q = p + 1 + size_t(np);
      for (size_t i = 0; i < total; ++i) pts[i] = POINT{S(q + 2 * i), S(q + 2 * i + 1)};
      PolyPolygon(hdc_, pts.data(), counts.data(), np);
      break;
    }
    case META_TEXTOUT: {
      if (!need(1)) break;
      int c = S(p);
      // Text is padded to whole words, so 5 characters take 3 words; y and x follow. The max keeps
      // a negative count from becoming a huge size_t before the test below turns it away.
      size_t words = (size_t(std::max(c, 0)) + 1) / 2;
      if (c < 0 || 1 + words + 2 > n) break;
      std::string s(reinterpret_cast<const char*>(b_.data() + 2 * (p + 1)), size_t(c));
      TextOut(hdc_, S(p + 1 + words + 1), S(p + 1 + words), s.data(), c);
      break;
    }
    case META_EXTTEXTOUT: {
      if (!need(4)) break;
      int y = S(p), x = S(p + 1), c = S(p + 2);
      WORD opt = W(p + 3);
      size_t q = p + 4;
      RECT rc{};
      bool hasRect = (opt & (ETO_OPAQUE | ETO_CLIPPED)) != 0;
      if (hasRect) {
        if (!need(8)) break;
        rc = RECT{S(q), S(q + 1), S(q + 2), S(q + 3)};
        q += 4;
      }
      size_t words = (size_t(std::max(c, 0)) + 1) / 2;
      if (c < 0 || q - p + words > n) break;
      std::string s(reinterpret_cast<const char*>(b_.data() + 2 * q), size_t(c));
      q += words;
      std::vector<int> dx;
      // The spacings are passed on only when the record has one for each character; otherwise the
      // text goes out without them.
      if (q - p + size_t(c) <= n)
        for (int i = 0; i < c; ++i) dx.push_back(S(q + size_t(i)));
      ExtTextOut(hdc_, x, y, opt, hasRect ? &rc : nullptr, s.data(), WORD(c),
                 dx.empty() ? nullptr : dx.data());
      break;
    }
    case META_BITBLT:
    case META_STRETCHBLT: {
      const bool st = fn == META_STRETCHBLT;
      // The words before the bitmap: two of raster operation, two more of source size when
      // stretching, and six of coordinates.
      const size_t head = st ? 10 : 8;
      if (!need(head + 7)) break;
      DWORD rop = D(p);
      size_t q = p + 2;
      int sh = 0, sw = 0;
      if (st) {
        sh = S(q);
        sw = S(q + 1);
        q += 2;
      }
      int sy = S(q), sx = S(q + 1), h = S(q + 2), w = S(q + 3), y = S(q + 4), x = S(q + 5);
      HBITMAP bm = ReadBitmap(p + head, p + n);
      if (!bm) break;
      HDC mem = CreateCompatibleDC(hdc_);
      HBITMAP old = SelectObject(mem, bm);
      if (st)
        StretchBlt(hdc_, x, y, w, h, mem, sx, sy, sw, sh, rop);
      else
        BitBlt(hdc_, x, y, w, h, mem, sx, sy, rop);
      // A bitmap should not be deleted while selected into a DC, so the old one goes back first.
      SelectObject(mem, old);
      DeleteDC(mem);
      DeleteObject(bm);
      break;
    }
    case META_CREATEPENINDIRECT:
      if (need(5)) {
        LOGPEN lp{W(p), POINT{S(p + 1), S(p + 2)}, D(p + 3)};
        Put(CreatePenIndirect(&lp));
      }
      break;
    case META_CREATEBRUSHINDIRECT:
      if (need(4)) {
        LOGBRUSH lb{W(p), D(p + 1), S(p + 3)};
        // A pattern brush names its bitmap by a handle, and one read from a metafile means nothing
        // here.
        Put(lb.lbStyle == BS_PATTERN ? HGDIOBJ() : HGDIOBJ(CreateBrushIndirect(&lb)));
      }
      break;
    case META_CREATEPATTERNBRUSH: {
      HBITMAP bm = ReadBitmap(p, p + n);
      Put(bm ? HGDIOBJ(CreatePatternBrush(bm)) : HGDIOBJ());
      if (bm) DeleteObject(bm);
      break;
    }
    case META_CREATEFONTINDIRECT:
      if (need(25)) {
        LOGFONT lf;
        std::memcpy(&lf, b_.data() + 2 * p, sizeof lf);
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        Put(CreateFontIndirect(&lf));
      }
      break;
    case META_CREATEREGION: {
      if (!need(1)) break;
      size_t c = W(p);
      if (1 + c * 4 > n) break;
      // The region starts empty and each rectangle is joined to it; 2 rectangles need 1 + 8 = 9
      // words.
      HRGN r = CreateRectRgn(0, 0, 0, 0);
      for (size_t i = 0; i < c; ++i) {
        HRGN q = CreateRectRgn(S(p + 1 + 4 * i), S(p + 2 + 4 * i), S(p + 3 + 4 * i), S(p + 4 + 4 * i));
        CombineRgn(r, r, q, RGN_OR);
        DeleteObject(q);
      }
      Put(r);
      break;
    }
    case META_SELECTOBJECT:
      if (need(1)) {
        HGDIOBJ o = Slot(W(p));
        if (o) SelectObject(hdc_, o);
      }
      break;
    case META_SELECTCLIPREGION:
      if (need(1)) SelectClipRgn(hdc_, W(p) == 0xFFFF ? HRGN() : HRGN(WORD(Slot(W(p)))));
      break;
    case META_DELETEOBJECT:
      if (need(1) && W(p) < table_.size() && table_[W(p)]) {
        DeleteObject(table_[W(p)]);
        // Emptied so that Put can give the number again and Play does not delete the handle twice.
        table_[W(p)] = HGDIOBJ();
      }
      break;
    case META_FILLREGION:
      if (need(2)) FillRgn(hdc_, HRGN(WORD(Slot(W(p + 1)))), HBRUSH(WORD(Slot(W(p)))));
      break;
    case META_FRAMEREGION:
      if (need(4)) FrameRgn(hdc_, HRGN(WORD(Slot(W(p + 3)))), HBRUSH(WORD(Slot(W(p + 2)))), S(p + 1), S(p));
      break;
    case META_PAINTREGION: if (need(1)) PaintRgn(hdc_, HRGN(WORD(Slot(W(p))))); break;
    case META_INVERTREGION: if (need(1)) InvertRgn(hdc_, HRGN(WORD(Slot(W(p))))); break;
    case META_ESCAPE:
      // The byte count is rounded up to words and follows the escape number, hence the 2 more. The
      // sum is done in int, so a count of 0xFFFF does not wrap.
      if (need(2) && size_t(W(p + 1) + 1) / 2 + 2 <= n)
        Escape(hdc_, S(p), W(p + 1), reinterpret_cast<const char*>(b_.data() + 2 * (p + 2)), nullptr);
      break;
    default:
      break;  // records this system does not make are passed over
  }
}

// Returns false for a bad header before the DC is touched. A bad record stops the playback and
// also gives false, but the records before it have been played and the clean-up still runs.
bool Player::Play() {
  if (b_.size() < 18 || b_.size() % 2) return false;
  const size_t words = b_.size() / 2;
  const size_t header = W(1);
  if (header < 9 || header > words) return false;
  // SelectObject returns the object it replaces, which is how the DC's own three are learned.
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
    // The size counts its own three words. Below 3, size - 3 would wrap, and a size of 0 would
    // never move on.
    if (size < 3 || i + size > words) {
      ok = false;
      break;
    }
    if (fn == 0) break;
    Record(fn, i + 3, size - 3);
    i += size;
  }
  // Comes before the objects are selected again, since a restore brings back the selection saved
  // with the state.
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

