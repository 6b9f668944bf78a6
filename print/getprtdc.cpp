// GETPRTDC: a DC of the printer in use.
#include "limnar.h"

HDC GetPrtDC() {
  if (!portName || !portName[0]) return HDC();
  return CreateDC(driverName, deviceName, portName, NULL);
}
