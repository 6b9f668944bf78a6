// GTTIFINF: the header of a TIFF file without its image, for the file
// dialog's information box and the zoomed-out view.
#include "limnar.h"
#include "tifflib.h"

void TiffHeaderMessage(int result, LPCSTR name) {
  // What libtiff could not read either: a compression it does not know, or
  // a broken file.
  if (result == TIFF_UNSUPPORTED && !ts.tiled && ts.compression != TIFF_NONE &&
      ts.compression != TIFF_LZW && ts.compression != TIFF_PACKBITS) {
    if (!TiffCodecKnown(ts.compression)) {
      SimpleMessage(IDS_TIFFCOMPRESSION, name, MB_ICONEXCLAMATION);
      return;
    }
  }
  SimpleMessage(IDS_CANTREADHEADER, name, MB_ICONHAND);
}

int GetTiffFileInfo(HWND hwnd, LPCSTR name) {
  (void)hwnd;
  WaitCursor wait;
  int result;
  {
    TiffReading file(name);
    if (!file.opened()) {
      SimpleMessage(IDS_CANTOPEN, name, MB_ICONHAND);
      return 0;
    }
    result = file.ReadHeader();
  }
  TIFFPROBE probe;
  int lib = TiffProbe(name, &probe);
  picInfo.pages = lib ? probe.pages : 1;
  if (!result) return 1;
  if (lib && TiffForLibtiff(result, &probe)) {
    // The first page as libtiff reads it.
    ts.width = probe.width;
    ts.length = probe.length;
    ts.bitsPerSample = probe.bitsPerSample;
    ts.samplesPerPixel = probe.samplesPerPixel;
    return 1;
  }
  TiffHeaderMessage(result, name);
  return 0;
}

int GetTiffInfo(HWND hDlg) {
  char name[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, name, sizeof name);
  return GetTiffFileInfo(hDlg, name);
}
