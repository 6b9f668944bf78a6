// Device contexts: the drawing state, the surface a DC draws on, its
// mapping from logical to device coordinates and its clipping.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "gdi.h"
#include "objects.h"
#include "platform/device.h"
#include "platform/surface.h"
#include "region.h"

namespace platform::gdi {

class MetaRecorder;

struct DCState {
  HPEN pen;
  HBRUSH brush;
  HFONT font;
  HBITMAP bitmap;  // memory DCs only
  COLORREF bkColor = RGB(255, 255, 255);
  COLORREF textColor = RGB(0, 0, 0);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int stretchMode = BLACKONWHITE;
  int polyFillMode = ALTERNATE;
  int mapMode = MM_TEXT;
  POINT windowOrg{0, 0}, windowExt{1, 1}, viewportOrg{0, 0}, viewportExt{1, 1};
  POINT pos{0, 0};       // current position, logical
  POINT brushOrg{0, 0};  // device
  WORD textAlign = 0;
  int charExtra = 0;
  int breakExtra = 0, breakCount = 0;
  std::optional<Region> clip;  // device coordinates
};

enum class DCKind { Memory, Surface, Printer, Info, Meta };

struct DC {
  WORD handle = 0;
  DCKind kind = DCKind::Memory;
  DCState st;
  std::vector<DCState> saved;

  // What the DC draws on: device point (x, y) is surface point
  // (x + origin.x, y + origin.y).
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};
  // The part of the device that may be touched, device coordinates; none
  // means the whole surface.
  std::optional<Region> visible;

  // The device the DC was made compatible with: the screen, or a printer
  // (whose answers to GetDeviceCaps a memory DC keeps, by index).
  bool colorDevice = true;
  std::vector<int> compatCaps;
  Device* device = nullptr;             // printer DCs and ICs
  std::unique_ptr<Device> ownedDevice;  // held by the printer DC itself
  HANDLE driverModule;
  ABORTPROC abortProc = nullptr;

  MetaRecorder* meta = nullptr;

  bool Mono() const { return surface && surface->bitsPerPixel == 1; }
};

DC* GetDC(HDC hdc);
HDC AddDC(std::unique_ptr<DC> dc);  // puts the default objects in

// Logical <-> device.
POINT LPtoDPPoint(const DCState& st, POINT p);
POINT DPtoLPPoint(const DCState& st, POINT p);
// A logical rectangle in device coordinates, normalised.
RECT LPtoDPRect(const DCState& st, int x1, int y1, int x2, int y2);
// A logical length along x (pen widths).
int LPtoDPWidth(const DCState& st, int w);

// The effective clip of a DC in device coordinates: its clip region, its
// visible region and the surface's bounds.
Region DeviceClip(const DC& dc);
// The same when it is a single rectangle (the usual case: no clip region,
// or rectangular ones); false otherwise.
bool DeviceClipRect(const DC& dc, RECT* out);

// Drawing marks the surface dirty (surface coordinates).
void MarkDirty(DC& dc, const RECT& deviceRect);

// Lets a printer DC's device and driver module go (printer.cpp).
void CloseDeviceOf(DC& dc);
// Points the DC at its device's current target.
void BindDeviceTarget(DC& dc);

// Selection bookkeeping.
void Retain(WORD h);
void Release(WORD h);

}  // namespace platform::gdi
