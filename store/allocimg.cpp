// ALLOCIMG: making the band store of a new picture, the file strip, and
// adopting a store that the scanner program built for us.
#include <string.h>

#include "limnar.h"

// Bytes of one row of one plane of a bitmap of width pixels: what GDI gives
// it (always a whole number of words). 0 when no such bitmap can be made.
static int RowBytes(int width, int bits) {
  GdiObject<HBITMAP> hbm(CreateBitmap(width, 1, 1, (BYTE)bits, NULL));
  BITMAP bm;
  return hbm && GetObject(HBITMAP(hbm), sizeof(bm), &bm) ? bm.bmWidthBytes : 0;
}

// Allocates the band table and the bands; the table stays locked in
// imageBitmap. 0 (with its message shown) when not even one band fits.
// *reduced tells that fewer bands than asked for could be had; the caller
// says so once the store is whole, because the message box lets the paint
// window repaint, and a repaint pages from the store.
static int AllocBands(int rowBytes, int planes, int* reduced) {
  *reduced = 0;
  hImageBitmap = VirtualAlloc(0, (DWORD)(imageBands + 1) * sizeof(VHANDLE));
  if (!hImageBitmap) {
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL);
    return 0;
  }
  imageBitmap = (VHANDLE FAR*)VirtualLock(hImageBitmap);
  if (!imageBitmap) {
    VirtualFree(hImageBitmap);
    hImageBitmap = 0;
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL);
    return 0;
  }
  DWORD bandBytes = (DWORD)rowBytes * planes * bandHgt;
  for (int b = 0; b < imageBands; b++) {
    imageBitmap[b] = VirtualAlloc(0, bandBytes);
    if (!imageBitmap[b]) {
      if (b == 0) {
        // A picture without a single row is no picture.
        VirtualUnlock(hImageBitmap);
        VirtualFree(hImageBitmap);
        hImageBitmap = 0;
        imageBitmap = NULL;
        SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL);
        return 0;
      }
      *reduced = 1;
      imageBands = b;
      break;
    }
  }
  imageBitmap[imageBands] = 0;
  return 1;
}

int AllocImg(int width, int height, int planes, int bits, int clear) {
  FreeImg();
  imageCut = 0;
  // A new picture is shown from its top left corner: the view of the one
  // before means nothing in it.
  SetRect(&imageView, 0, 0, 0, 0);
  if (width < 1 || height < 1) return 0;

  int rowBytes;
  {
    WindowDC hdc(limnarWnd[PARENTWND]);
    if (!hdc) return 0;
    if (!planes) planes = GetDeviceCaps(hdc, PLANES);
    if (!bits) bits = GetDeviceCaps(hdc, BITSPIXEL);
    rowBytes = RowBytes(width, bits);
    if (!rowBytes) return 0;
    imageDC = CreateCompatibleDC(hdc);
  }
  if (!imageDC) return 0;

  // A band holds at most 16 KB, so a row must fit in 16 KB.
  if ((long)rowBytes * planes > 16384) {
    DeleteDC(imageDC);
    imageDC = 0;
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL);
    return 0;
  }
  bandHgt = 16384 / (rowBytes * planes);
  imageBands = (height + bandHgt - 1) / bandHgt;

  int reduced;
  if (!AllocBands(rowBytes, planes, &reduced)) {
    DeleteDC(imageDC);
    imageDC = 0;
    imageBands = 0;
    return 0;
  }

  imageWid = width;
  imageHgt = height < imageBands * bandHgt ? height : imageBands * bandHgt;
  imageCut = imageHgt < height;
  imageByteWid = rowBytes;
  imagePixels = bits;
  imagePlanes = planes;
  imageView.right = min(paintWid, imageWid);
  imageView.bottom = min(paintHgt, imageHgt);
  VirtualUnlock(hImageBitmap);
  imageBitmap = NULL;

  int cleared = !clear || ClearImg();
  if (reduced) SimpleMessage(IDS_REDUCINGHEIGHT, NULL, MB_SYSTEMMODAL);
  return cleared;
}

int AllocTemp(int width, int height, int planes, int bits) {
  FreeTemp();  // there is only one strip
  fileBitmap = CreateBitmap(width, height, (BYTE)imagePlanes, (BYTE)bits, NULL);
  if (!fileBitmap) return 0;
  fileDC = CreateCompatibleDC(NULL);
  if (!fileDC) {
    DeleteObject(fileBitmap);
    fileBitmap = 0;
    return 0;
  }
  BITMAP bm;
  if (!GetObject(fileBitmap, sizeof(bm), &bm) || !SelectObject(fileDC, fileBitmap)) {
    FreeTemp();
    return 0;
  }
  // The buffer is a local block: refuse a strip it cannot hold whole.
  long bytes = (long)bm.bmWidthBytes * height * bm.bmPlanes;
  if (bytes > 0xFFFF) {
    FreeTemp();
    return 0;
  }
  hfileBuff = LocalAlloc(LMEM_MOVEABLE | LMEM_ZEROINIT, (WORD)bytes);
  if (hfileBuff) fileBuff = LocalLock(hfileBuff);
  if (!fileBuff) {
    FreeTemp();
    return 0;
  }
  filePlanes = planes;
  fileWid = width;
  fileByteWid = bm.bmWidthBytes;
  return 1;
}

// --- The scanner's store -----------------------------------------------------

static int ScreenPlanes() {
  WindowDC hdc{HWND()};
  return hdc ? GetDeviceCaps(hdc, PLANES) : 1;
}

// The store described by a record and a table must have the layout of our
// own: PageIn and PageOut copy whole bands of that size out of each block.
static BOOL ScanStoreValid(const WORD FAR* rec, VHANDLE hTable) {
  int width = (short)rec[SCAN_WIDTH], height = (short)rec[SCAN_HEIGHT];
  int bands = (short)rec[SCAN_BANDS], rows = (short)rec[SCAN_BANDHGT];
  int planes = (short)rec[SCAN_PLANES], byteWid = (short)rec[SCAN_BYTEWID];
  int bits = (short)rec[SCAN_PIXELS];
  if (width < 1 || height < 1 || bands < 1 || rows < 1 || planes < 1 || bits < 1) return FALSE;
  if ((long)bands * rows < height) return FALSE;
  // Rows of another length than GDI gives a bitmap of that width would be
  // read into the band bitmaps askew.
  if (byteWid != RowBytes(width, bits)) return FALSE;
  DWORD bandBytes = (DWORD)byteWid * planes * rows;
  if (bandBytes > 16384) return FALSE;
  if (VirtualSize(hTable) < (DWORD)(bands + 1) * sizeof(VHANDLE)) return FALSE;
  VirtualLocked locked(hTable);
  if (!locked) return FALSE;
  const VHANDLE FAR* table = locked.as<VHANDLE>();
  for (int b = 0; b < bands; b++)
    if (VirtualSize(table[b]) < bandBytes) return FALSE;
  return TRUE;
}

// Frees a store that cannot be adopted: its bands up to the table's end.
static void FreeScanStore(VHANDLE hTable) {
  int entries = (int)(VirtualSize(hTable) / sizeof(VHANDLE));
  {
    VirtualLocked locked(hTable);
    const VHANDLE FAR* table = locked.as<VHANDLE>();
    for (int b = 0; table && b < entries && table[b]; b++) VirtualFree(table[b]);
  }
  VirtualFree(hTable);
}

int AllocScan(const WORD FAR* rec) {
  rgbColor = bwColor;
  InvalidateRect(limnarWnd[COLORWND], NULL, TRUE);
  int planes = rec[SCAN_PLANES];
  int screenPlanes = ScreenPlanes();
  if (planes != screenPlanes && planes != 1) planes = screenPlanes;
  imageDC = CreateCompatibleDC(NULL);
  if (!imageDC) return 0;
  bandHgt = rec[SCAN_BANDHGT];
  imageBands = rec[SCAN_BANDS];
  imageWid = rec[SCAN_WIDTH];
  imageHgt = rec[SCAN_HEIGHT];
  imageByteWid = rec[SCAN_BYTEWID];
  imagePixels = rec[SCAN_PIXELS];
  imagePlanes = planes;
  return 1;
}

// Adopts the store of a geometry record (size bytes) and a band table when
// it has our layout; otherwise frees it and keeps the picture we have.
static int AdoptOrRefuse(const WORD FAR* rec, DWORD size, VHANDLE hTable, BOOL* kept) {
  if (size < SCAN_WORDS * sizeof(WORD) || !ScanStoreValid(rec, hTable)) {
    // A store of another layout would be read out of bounds: refuse it and
    // keep the picture we have.
    FreeScanStore(hTable);
    return 0;
  }
  *kept = FALSE;
  FreeImg();
  hImageBitmap = hTable;
  if (AllocScan(rec)) return 1;
  // Without a memory DC the store cannot be paged: give it back and carry
  // on with a blank picture.
  hImageBitmap = 0;
  imageBands = 0;
  FreeScanStore(hTable);
  AllocImg(defaultWid, defaultHgt, 1, 1, 1);
  return 0;
}

// The store of a geometry record and a band table adopted, or refused and
// freed; the record is freed too, unless it could not even be read.
static int AdoptScanStore(VHANDLE hGeometry, VHANDLE hTable, BOOL* kept) {
  int result = 0;
  {
    VirtualLocked geometry(hGeometry);
    if (!geometry) return 0;
    const WORD FAR* rec = geometry.as<const WORD>();
    result = AdoptOrRefuse(rec, VirtualSize(hGeometry), hTable, kept);
  }
  VirtualFree(hGeometry);
  return result;
}

int ProcessDDEScan(HANDLE hData, BOOL* kept) {
  BOOL unused;
  if (!kept) kept = &unused;
  *kept = TRUE;
  VHANDLE hGeometry, hTable;
  {
    GlobalLocked data(hData);
    if (!data) return 0;
    memcpy(&hGeometry, data.bytes() + 4, sizeof(hGeometry));
    memcpy(&hTable, data.bytes() + 6, sizeof(hTable));
  }
  int result = AdoptScanStore(hGeometry, hTable, kept);
  GlobalFree(hData);
  return result;
}
