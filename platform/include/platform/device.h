// Devices that a driver module supplies: printers (and any other device
// that CreateDC names by driver).
//
// A driver module ("PDF.DRV") exports kDeviceDriverEntry, a function that
// returns its DeviceDriver. CreateDC and CreateIC find the driver by module
// name, open a Device through it and keep the module loaded while the DC
// lives. GDI draws on the device's current target, a band surface that the
// device owns (monochrome or colour), and hands every Escape to the device;
// after each Escape it looks at the target again, so a device that bands
// simply changes its target in NEXTBAND.
//
// Drivers that live in the calling program (tests, or a driver built into
// the system) register themselves with RegisterDeviceDriver instead.
#pragma once

#include <memory>

#include "gdi.h"
#include "platform/surface.h"

namespace platform {

// Where GDI draws now. Device point (x, y) is surface point
// (x - origin.x, y - origin.y); drawing is clipped to `visible` (device
// coordinates). A null surface means that nothing can be drawn just now
// (before STARTDOC, between pages).
struct DeviceTarget {
  std::shared_ptr<Surface> surface;
  POINT origin{0, 0};
  RECT visible{0, 0, 0, 0};
};

class Device {
 public:
  virtual ~Device() = default;

  // GetDeviceCaps: HORZRES, VERTRES, HORZSIZE, VERTSIZE, LOGPIXELSX/Y,
  // BITSPIXEL, PLANES, NUMCOLORS, RASTERCAPS, TECHNOLOGY (DT_RASPRINTER)...
  // 0 for an index the device does not know.
  virtual int Caps(int index) const = 0;

  // The printing escapes (QUERYESCSUPPORT, STARTDOC, SETABORTPROC, NEXTBAND,
  // NEWFRAME, SETCOPYCOUNT, GETSCALINGFACTOR, GETCOLORTABLE, SETCOLORTABLE,
  // ABORTDOC, ENDDOC...), with the arguments and results of Escape. hdc is
  // the DC the escape came through: the one to hand the abort procedure.
  // 0: the escape is not supported.
  virtual int Escape(HDC hdc, int nEscape, int nCount, const void* lpInData, void* lpOutData) = 0;

  virtual DeviceTarget Target() const = 0;
};

struct DeviceDriver {
  // The module name CreateDC is called with, without extension ("PDF").
  const char* name;
  // Opens the device for CreateDC (infoOnly false) or CreateIC (true).
  // deviceName, port: the printer's entry in WIN.INI; initData: the
  // driver's DEVMODE, or null. Null when the device cannot be opened.
  std::unique_ptr<Device> (*open)(const char* deviceName, const char* port, const void* initData,
                                  bool infoOnly);
  // The printers the driver finds on the machine by itself (the queues of
  // a print server), for WIN.INI's [devices]: add is called with a device
  // name and its port for each. Null for a driver that finds none.
  void (*listDevices)(void (*add)(void* context, const char* device, const char* port),
                      void* context) = nullptr;
};

// The export a driver module provides, by name:
//   extern "C" const platform::DeviceDriver* LimnarDeviceDriver();
inline constexpr const char kDeviceDriverEntry[] = "LimnarDeviceDriver";
typedef const DeviceDriver* (*DeviceDriverEntryProc)();

// Makes a driver known by name (case-insensitive); the driver must outlive
// its use. A second registration of a name replaces the first.
void RegisterDeviceDriver(const DeviceDriver* driver);
void UnregisterDeviceDriver(const DeviceDriver* driver);

// The device behind a printer DC or IC, or null (the screen, memory DCs).
Device* DeviceOfDC(HDC hdc);

// Offers in WIN.INI's [devices] the printers that the driver module (a file
// name, "CUPS.DRV") finds by itself, as "device=DRIVER,port": those whose
// device name is not there yet and can be written as a key and a value
// (no "=", "," or ";"). Entries already there, the user's own, stay as
// they are. The number of entries added.
int OfferDriverPrinters(const char* driverFile);

}  // namespace platform
