// FONTMENU: the Font menu (one item per face the display offers), the Size
// menu (the heights of sizeArray, labelled in points at the printer's
// resolution and enabled where the face of theFont can be drawn), and the
// Font, Style and Size commands that change theFont.
#include "limnar.h"

#define MAXFACES 60

// The Size items that start a column: heights 24, 44 and 66.
static WORD SizeBreak(int i) {
  int h = sizeArray[i];
  return h == 24 || h == 44 || h == 66 ? MF_MENUBARBREAK : 0;
}

static HMENU ParentMenu() { return GetMenu(limnarWnd[PARENTWND]); }

// --- The Font menu --------------------------------------------------------------------

// The face an item names: it shows "&&" for each ampersand of the name.
static void FaceOfItem(const char* shown, char face[LF_FACESIZE]) {
  int n = 0;
  for (const char* p = shown; *p && n < LF_FACESIZE - 1; p++) {
    if (p[0] == '&' && p[1] == '&') p++;
    face[n++] = *p;
  }
  face[n] = 0;
}

void ClearFontMenu() {
  if (!numFaces) return;
  HMENU hMenu = ParentMenu();
  for (int id = IDM_FONTFIRST + numFaces - 1; id > IDM_FONTFIRST; id--)
    ChangeMenu(hMenu, (WORD)id, NULL, 0, MF_DELETE);
  ChangeMenu(hMenu, IDM_FONTFIRST, " ", IDM_FONTFIRST, MF_CHANGE | MF_GRAYED);
  numFaces = 0;
}

// Each face once: the first one takes the one item there is, each later one
// goes in front of it, so the first face ends at the bottom. The 22nd and
// the 42nd start a column.
int FontMenu(LPLOGFONT lpLogFont, LPTEXTMETRIC, int, LPSTR) {
  if (numFaces >= MAXFACES) return 1;
  HMENU hMenu = ParentMenu();
  // An ampersand of the name is doubled, or the menu takes it for the mark
  // of a mnemonic.
  char name[2 * LF_FACESIZE];
  int n = 0;
  for (int i = 0; i < LF_FACESIZE - 1 && lpLogFont->lfFaceName[i]; i++) {
    if (lpLogFont->lfFaceName[i] == '&') name[n++] = '&';
    name[n++] = lpLogFont->lfFaceName[i];
  }
  name[n] = 0;
  if (numFaces == 0) {
    ChangeMenu(hMenu, IDM_FONTFIRST, name, IDM_FONTFIRST, MF_CHANGE);
  } else {
    WORD brk = numFaces == 21 || numFaces == 41 ? MF_MENUBARBREAK : 0;
    ChangeMenu(hMenu, IDM_FONTFIRST, name, (WORD)(IDM_FONTFIRST + numFaces), MF_INSERT | brk);
  }
  numFaces++;
  return 1;
}

static void LabelSizes(HMENU hMenu);

// The faces, and, when the face in use is among them (a refill after a
// change of WIN.INI), its check mark and its sizes labelled at the
// printer's resolution now: theFont stays as it is.
void FillFontMenu() {
  {
    WindowDC hdc(HWND{});
    if (hdc) EnumFonts(hdc, NULL, lpFontMenu, NULL);
  }
  HMENU hMenu = ParentMenu();
  for (int i = 0; i < numFaces && theFont.lfFaceName[0]; i++) {
    WORD id = (WORD)(IDM_FONTFIRST + i);
    char shown[2 * LF_FACESIZE], face[LF_FACESIZE];
    if (GetMenuString(hMenu, id, shown, sizeof shown, MF_BYCOMMAND) <= 0) continue;
    FaceOfItem(shown, face);
    if (lstrcmpi(face, theFont.lfFaceName) != 0) continue;
    CheckMenuItem(hMenu, id, MF_CHECKED);
    LabelSizes(hMenu);
    break;
  }
}

// --- The Size menu ----------------------------------------------------------------------

void ebalmenu(int height, HMENU hMenu, LPCSTR suffix, WORD flags, int resolution) {
  int i = 0;
  while (i < 39 && sizeArray[i] < height) i++;
  if (i == 39) return;
  if (resolution <= 0) resolution = 300;  // no resolution known: the usual printer's
  char label[24];
  snprintf(label, sizeof label, "%.1f%s", sizeArray[i] * 72.0 / resolution, suffix);
  sizeAvail[i] = 1;
  ChangeMenu(hMenu, (WORD)(IDM_SIZEFIRST + i), label, (WORD)(IDM_SIZEFIRST + i),
             (WORD)(flags | MF_CHANGE | SizeBreak(i)));
}

// Every font of the face: the first one labels the whole menu (a raster
// face grayed, an outline face enabled); each then marks its own height
// with an asterisk, and a raster face also the heights of its two- to
// five-fold scalings.
int FontInf2(LPLOGFONT lpLogFont, LPTEXTMETRIC, int nFontType, LPSTR lpData) {
  WORD* data = (WORD*)lpData;
  HMENU hMenu = HMENU(data[0]);
  int raster = nFontType & RASTER_FONTTYPE;
  int resolution = nVertRes > 0 ? nVertRes : 300;
  if (!data[1]) {
    data[1] = 1;
    for (int i = 0; i < 39; i++) {
      sizeAvail[i] = !raster;
      char label[24];
      snprintf(label, sizeof label, "%.1f ", sizeArray[i] * 72.0 / resolution);
      ChangeMenu(hMenu, (WORD)(IDM_SIZEFIRST + i), label, (WORD)(IDM_SIZEFIRST + i),
                 (WORD)(MF_CHANGE | (raster ? MF_GRAYED : 0) | SizeBreak(i)));
    }
  }
  int h = lpLogFont->lfHeight;
  ebalmenu(h, hMenu, "*", 0, resolution);
  if (raster)
    for (int k = 2; k <= 5; k++) ebalmenu(k * h, hMenu, " ", 0, resolution);
  return 1;
}

// The labels and sizeAvail for the face of theFont.
static void EnumSizes(HMENU hMenu) {
  WORD data[2] = {WORD(hMenu), 0};
  WindowDC hdc(limnarWnd[PARENTWND]);
  if (hdc) EnumFonts(hdc, theFont.lfFaceName, lpFontInf2, (LPSTR)data);
}

// The labels anew, the check on the height in use, which stays.
static void LabelSizes(HMENU hMenu) {
  EnumSizes(hMenu);
  for (int i = 0; i < 39; i++)
    CheckMenuItem(hMenu, (WORD)(IDM_SIZEFIRST + i),
                  sizeArray[i] == theFont.lfHeight ? MF_CHECKED : MF_UNCHECKED);
}

void BuildFontMenu(HMENU hMenu) {
  EnumSizes(hMenu);
  int avail[39], n = 0;
  for (int i = 0; i < 39; i++)
    if (sizeAvail[i]) avail[n++] = i;
  if (!n) return;
  // The largest height not above the user's, or else the smallest.
  int j = 0;
  while (j < n && sizeArray[avail[j]] < FontHeight) j++;
  if (j == n)
    j = n - 1;
  else if (sizeArray[avail[j]] > FontHeight && j > 0)
    j--;
  theFont.lfHeight = (short)sizeArray[avail[j]];
  // A face that reported nothing left the old labels and their check.
  for (int i = 0; i < 39; i++) CheckMenuItem(hMenu, (WORD)(IDM_SIZEFIRST + i), MF_UNCHECKED);
  CheckMenuItem(hMenu, (WORD)(IDM_SIZEFIRST + avail[j]), MF_CHECKED);
}

// --- Choosing a face ------------------------------------------------------------------------

int FontInfo(LPLOGFONT lpLogFont, LPTEXTMETRIC, int, LPSTR) {
  theFont = *lpLogFont;
  return 0;
}

void BuildNewFont() {
  LOGFONT kept = theFont;
  {
    WindowDC hdc(limnarWnd[PARENTWND]);
    if (hdc) EnumFonts(hdc, kept.lfFaceName, lpFontInfo, NULL);
  }
  theFont.lfHeight = kept.lfHeight;
  theFont.lfWeight = kept.lfWeight;
  theFont.lfItalic = kept.lfItalic;
  theFont.lfUnderline = kept.lfUnderline;
  theFont.lfQuality = kept.lfQuality;
  theFont.lfWidth = 0;
}

// --- The Font, Style and Size commands ----------------------------------------------------

static int NoStyleLeft() {
  return theFont.lfWeight != 700 && !theFont.lfItalic && !theFont.lfUnderline && !outline &&
         !shadow;
}

static void CheckItem(HMENU hMenu, WORD id, int on) {
  CheckMenuItem(hMenu, id, on ? MF_CHECKED : MF_UNCHECKED);
}

// A style item set: Normal loses its check; cleared: Normal gets it back
// when no style is left.
static void StyleChecked(HMENU hMenu, WORD id, int on) {
  CheckItem(hMenu, id, on);
  if (on)
    CheckItem(hMenu, IDM_NORMAL, 0);
  else if (NoStyleLeft())
    CheckItem(hMenu, IDM_NORMAL, 1);
}

static void StyleCmd(HMENU hMenu, WORD id) {
  switch (id) {
    case IDM_NORMAL:
      CheckItem(hMenu, IDM_NORMAL, 1);
      for (WORD i = IDM_BOLD; i <= IDM_SHADOW; i++) CheckItem(hMenu, i, 0);
      theFont.lfWeight = 500;
      theFont.lfItalic = theFont.lfUnderline = 0;
      outline = shadow = 0;
      break;
    case IDM_BOLD:
      theFont.lfWeight = theFont.lfWeight == 700 ? 500 : 700;
      StyleChecked(hMenu, id, theFont.lfWeight == 700);
      break;
    case IDM_ITALIC:
      theFont.lfItalic = !theFont.lfItalic;
      StyleChecked(hMenu, id, theFont.lfItalic);
      break;
    case IDM_UNDERLINE:
      theFont.lfUnderline = !theFont.lfUnderline;
      StyleChecked(hMenu, id, theFont.lfUnderline);
      break;
    case IDM_OUTLINE:
    case IDM_SHADOW: {
      int* set = id == IDM_OUTLINE ? &outline : &shadow;
      int* other = id == IDM_OUTLINE ? &shadow : &outline;
      *set = !*set;
      if (*set) {
        *other = 0;
        CheckItem(hMenu, id == IDM_OUTLINE ? IDM_SHADOW : IDM_OUTLINE, 0);
      }
      StyleChecked(hMenu, id, *set);
      break;
    }
  }
}

static void SizeCmd(HMENU hMenu, WORD id) {
  for (int i = 0; i < 39; i++)
    if (sizeArray[i] == theFont.lfHeight) {
      CheckItem(hMenu, (WORD)(IDM_SIZEFIRST + i), 0);
      break;
    }
  theFont.lfHeight = (short)(FontHeight = sizeArray[id - IDM_SIZEFIRST]);
  theFont.lfWidth = 0;
  CheckItem(hMenu, id, 1);
}

static void FaceCmd(HMENU hMenu, WORD id) {
  for (int i = 0; i < numFaces; i++) CheckItem(hMenu, (WORD)(IDM_FONTFIRST + i), 0);
  char shown[2 * LF_FACESIZE];
  if (GetMenuString(hMenu, id, shown, sizeof shown, MF_BYCOMMAND) <= 0) shown[0] = 0;
  FaceOfItem(shown, theFont.lfFaceName);
  BuildNewFont();
  BuildFontMenu(hMenu);
  CheckItem(hMenu, id, 1);
}

int FontCmd(HMENU hMenu, WORD id) {
  int face = id >= IDM_FONTFIRST && id < IDM_FONTFIRST + numFaces;
  int size = id >= IDM_SIZEFIRST && id <= IDM_SIZELAST;
  int style = id >= IDM_NORMAL && id <= IDM_SHADOW;
  if (!face && !size && !style) return 0;
  WaitCursor wait;
  if (face)
    FaceCmd(hMenu, id);
  else if (size)
    SizeCmd(hMenu, id);
  else
    StyleCmd(hMenu, id);
  SendMessage(limnarWnd[PAINTWND], PM_FONTCHANGE, 0, 0);
  return 1;
}
