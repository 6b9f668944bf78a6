// TIFF files through libtiff (TIFFLIB), for the loader, the information box
// and the page question.
#pragma once

#include "limnar.h"

typedef struct tiff TIFF;

// The file for reading, through the platform's files; libtiff says nothing
// of what it finds wrong. Null when it cannot be opened or is no TIFF file
// libtiff takes. Close with TIFFClose.
TIFF* TiffOpenRead(LPCSTR name);
int TiffPageCount(TIFF* tif);
// Whether libtiff decodes a compression.
int TiffCodecKnown(WORD compression);

// What libtiff finds in a file's first page, and its pages.
typedef struct tagTIFFPROBE {
  int pages;
  DWORD width, length;
  WORD bitsPerSample, samplesPerPixel;
  WORD orientation;
  int codec;  // libtiff has the page's compression
} TIFFPROBE;

// 1 with the probe filled, 0 when libtiff does not take the file.
int TiffProbe(LPCSTR name, TIFFPROBE* probe);
// Whether the own reader's header result (with ts as it read it) refuses
// something that libtiff reads.
int TiffForLibtiff(int result, const TIFFPROBE* probe);

// Asks which page of a file of pages pages to open: the page (0 the first),
// or -1 for Cancel.
int AskTiffPage(HWND hwnd, LPCSTR name, int pages);
BOOL TIFFPAGEDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
