// DC lifetime, object selection, saved states and clipping bounds.
#include "dc.h"

#include <algorithm>
#include <cmath>

#include "metafile.h"

namespace platform::gdi {

DC* GetDC(HDC hdc) { return HandleGetAs<DC>(hdc, Kind::DC); }

// Counts the states that hold an object, current and saved alike, so a pen in the current state
// and in one saved copy counts twice. Handles without an object are passed over.
void Retain(WORD h) {
  if (Object* o = GetAnyObject(h)) ++o->selections;
}

void Release(WORD h) {
  if (Object* o = GetAnyObject(h))
    if (o->selections > 0) --o->selections;
}

namespace {

void RetainState(const DCState& s) {
  Retain(s.pen);
  Retain(s.brush);
  Retain(s.font);
  Retain(s.bitmap);
}

bool StateHoldsBitmap(const DC& dc, WORD bm) {
  if (dc.st.bitmap == bm) return true;
  for (const DCState& s : dc.saved)
    if (s.bitmap == bm) return true;
  return false;
}

// A bitmap stays tied to this DC while its current state or any saved one names it, so selecting
// another bitmap after SaveDC does not free the first for other DCs.
void ReleaseBitmap(DC& dc, WORD bm) {
  Release(bm);
  if (BitmapObject* b = GetBitmap(bm))
    if (b->selectedIn == &dc && !StateHoldsBitmap(dc, bm)) b->selectedIn = nullptr;
}

void ReleaseState(DC& dc, const DCState& s) {
  Release(s.pen);
  Release(s.brush);
  Release(s.font);
  ReleaseBitmap(dc, s.bitmap);
}

// Does nothing without a bitmap, which lets AddDC call it for every kind of DC without losing a
// surface that is already set.
void BindBitmap(DC& dc) {
  if (BitmapObject* b = GetBitmap(dc.st.bitmap)) {
    dc.surface = b->surface;
    EnsureSlack(*dc.surface);
    dc.origin = POINT{0, 0};
    dc.visible.reset();
  }
}

}  // namespace

HDC AddDC(std::unique_ptr<DC> dc) {
  if (Refuse(Kind::DC)) return HDC();
  dc->st.pen = HPEN(WORD(GetStockObject(BLACK_PEN)));
  dc->st.brush = HBRUSH(WORD(GetStockObject(WHITE_BRUSH)));
  dc->st.font = HFONT(WORD(GetStockObject(SYSTEM_FONT)));
  if (dc->kind == DCKind::Memory) {
    dc->st.bitmap = DefaultBitmap();
  }
  SetGdiReleasers();
  WORD h = HandleAlloc(Kind::DC, dc.get());
  if (!h) return HDC();
  DC* raw = dc.release();
  raw->handle = h;
  RetainState(raw->st);
  BindBitmap(*raw);
  return HDC(h);
}

// An absent region places no limit, whereas an empty one lets nothing be drawn. Without a surface
// the result is empty.
Region DeviceClip(const DC& dc) {
  if (!dc.surface) return Region();
  Region r = Region::FromRect(-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
                              dc.surface->height - dc.origin.y);
  if (dc.visible) r = Region::Combine(r, *dc.visible, RGN_AND);
  if (dc.st.clip) r = Region::Combine(r, *dc.st.clip, RGN_AND);
  return r;
}

bool DeviceClipRect(const DC& dc, RECT* out) {
  if (!dc.surface) return false;
  RECT r{-dc.origin.x, -dc.origin.y, dc.surface->width - dc.origin.x,
         dc.surface->height - dc.origin.y};
  for (const std::optional<Region>* g : {&dc.visible, &dc.st.clip}) {
    if (!*g) continue;
    const Region& rg = **g;
    if (rg.Empty()) {
      r = RECT{0, 0, 0, 0};
      continue;
    }
    if (rg.Type() != SIMPLEREGION) return false;
    RECT b = rg.Box();
    r = RECT{std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
             std::min(r.bottom, b.bottom)};
  }
  *out = r;
  return true;
}

void MarkDirty(DC& dc, const RECT& d) {
  if (!dc.surface || d.left >= d.right || d.top >= d.bottom) return;
  // Device coordinates become surface coordinates by adding the origin, then are cut to the
  // surface: columns 5 to 20 with an origin of 30 mark 35 to 50.
  RECT s{std::max(d.left + dc.origin.x, 0), std::max(d.top + dc.origin.y, 0),
         std::min(d.right + dc.origin.x, dc.surface->width),
         std::min(d.bottom + dc.origin.y, dc.surface->height)};
  if (s.left < s.right && s.top < s.bottom) dc.surface->MarkDirty(s);
}

}  // namespace platform::gdi

using namespace platform;
using namespace platform::gdi;

HDC CreateCompatibleDC(HDC hdc) {
  auto dc = std::make_unique<DC>();
  dc->kind = DCKind::Memory;
  // Without a reference DC the defaults stand: a colour device and no copied capabilities, so
  // GetDeviceCaps answers as for the screen.
  if (hdc) {
    DC* ref = gdi::GetDC(hdc);
    if (!ref || ref->kind == DCKind::Meta) return HDC();
    dc->colorDevice = ref->colorDevice;
    // A memory DC compatible with a printer answers with the printer's
    // capabilities; it keeps the device only while the printer DC lives,
    // so it takes a copy of the answers.
    if (ref->device) {
      // Only even indices are asked for, as the capability constants are even; odd ones stay 0.
      dc->compatCaps.resize(128);
      for (int i = 0; i < 128; i += 2) dc->compatCaps[size_t(i)] = ref->device->Caps(i);
    } else {
      dc->compatCaps = ref->compatCaps;
    }
  }
  return AddDC(std::move(dc));
}

BOOL DeleteDC(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) DiscardMetaRecording(*dc);
  std::vector<DCState> saved = std::move(dc->saved);
  dc->saved.clear();
  for (const DCState& s : saved) ReleaseState(*dc, s);
  ReleaseState(*dc, dc->st);
  HandleFree(hdc);
  // This comes before the delete because the device has to be destroyed while its driver module is
  // still loaded.
  CloseDeviceOf(*dc);
  delete dc;
  return TRUE;
}

int SaveDC(HDC hdc) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return 0;
  if (dc->meta) return MetaRecord(*dc, META_SAVEDC, {}) ? 1 : 0;
  dc->saved.push_back(dc->st);
  // The copy pushed above needs its own counts, which RestoreDC or DeleteDC later gives back.
  RetainState(dc->st);
  return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int nSavedDC) {
  DC* dc = gdi::GetDC(hdc);
  if (!dc) return FALSE;
  if (dc->meta) return MetaRecord(*dc, META_RESTOREDC, {WORD(nSavedDC)});
  // Negative levels count from the newest: with three states saved, -1 gives 3 + 1 - 1 = 3. Level
  // 0 fails, as does any level beyond the stack.
  int level = nSavedDC < 0 ? int(dc->saved.size()) + 1 + nSavedDC : nSavedDC;
  if (level < 1 || level > int(dc->saved.size())) return FALSE;
  DCState old = dc->st;
  dc->st = dc->saved[size_t(level - 1)];
  // The states above the level are copied out before the stack shrinks, because their objects
  // still have to be released. Restoring level 2 of 3 drops the third and leaves one saved.
  std::vector<DCState> dropped(dc->saved.begin() + level, dc->saved.end());
  dc->saved.resize(size_t(level - 1));
  // The restored state's objects stay held (now as the current state);
  // the state left and the states above the level are let go.
  ReleaseState(*dc, old);
  for (const DCState& s : dropped) ReleaseState(*dc, s);
  if (dc->kind == DCKind::Memory) {
    if (BitmapObject* b = GetBitmap(dc->st.bitmap)) b->selectedIn = dc;
    // The restored bitmap may differ from the one just left, so the surface has to be set again.
    BindBitmap(*dc);
  }
  return TRUE;
}

HGDIOBJ SelectObject(HDC hdc, HGDIOBJ hObject) {
  DC* dc = gdi::GetDC(hdc);
  Object* o = GetAnyObject(hObject);
  if (!dc || !o) return HGDIOBJ();
  if (dc->meta) return MetaSelectObject(*dc, *o);
  WORD old = 0;
  switch (o->kind) {
    case Kind::Pen:
      old = dc->st.pen;
      dc->st.pen = HPEN(WORD(hObject));
      break;
    case Kind::Brush:
      old = dc->st.brush;
      dc->st.brush = HBRUSH(WORD(hObject));
      break;
    case Kind::Font:
      old = dc->st.font;
      dc->st.font = HFONT(WORD(hObject));
      break;
    case Kind::Bitmap: {
      auto* b = static_cast<BitmapObject*>(o);
      if (dc->kind != DCKind::Memory) return HGDIOBJ();
      if (b->selectedIn && b->selectedIn != dc && !b->stock) return HGDIOBJ();
      old = dc->st.bitmap;
      if (old == WORD(hObject)) return HGDIOBJ(old);
      dc->st.bitmap = HBITMAP(WORD(hObject));
      Retain(hObject);
      if (!b->stock) b->selectedIn = dc;
      ReleaseBitmap(*dc, old);
      BindBitmap(*dc);
      return HGDIOBJ(old);
    }
    case Kind::Region: return HGDIOBJ(WORD(SelectClipRgn(hdc, HRGN(WORD(hObject)))));
    default: return HGDIOBJ();
  }
  Retain(hObject);
  Release(old);
  return HGDIOBJ(old);
}

HPEN SelectObject(HDC hdc, HPEN hPen) { return HPEN(WORD(SelectObject(hdc, HGDIOBJ(hPen)))); }
HBRUSH SelectObject(HDC hdc, HBRUSH hBrush) {
  return HBRUSH(WORD(SelectObject(hdc, HGDIOBJ(hBrush))));
}
HFONT SelectObject(HDC hdc, HFONT hFont) { return HFONT(WORD(SelectObject(hdc, HGDIOBJ(hFont)))); }
HBITMAP SelectObject(HDC hdc, HBITMAP hBitmap) {
  return HBITMAP(WORD(SelectObject(hdc, HGDIOBJ(hBitmap))));
}
int SelectObject(HDC hdc, HRGN hRgn) { return SelectClipRgn(hdc, hRgn); }
