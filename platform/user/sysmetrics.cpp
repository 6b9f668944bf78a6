// System metrics, the system colours (WIN.INI [colors]) and the system font.
#include <cstdio>
#include <cstring>

#include "gdi.h"
#include "kernel.h"
#include "user/internal.h"

namespace platform::user {
namespace {

// A row of kColors. The rows must stay in the order of the COLOR_ indexes, because Load copies
// them by position.
struct ColorEntry {
  const char* key;
  COLORREF def;
};

// The classic scheme; WIN.INI [colors] may change every entry.
const ColorEntry kColors[COLOR_ENDCOLORS + 1] = {
    {"Scrollbar", RGB(192, 192, 192)},     {"Background", RGB(192, 192, 192)},
    {"ActiveTitle", RGB(0, 0, 128)},       {"InactiveTitle", RGB(255, 255, 255)},
    {"Menu", RGB(255, 255, 255)},          {"Window", RGB(255, 255, 255)},
    {"WindowFrame", RGB(0, 0, 0)},         {"MenuText", RGB(0, 0, 0)},
    {"WindowText", RGB(0, 0, 0)},          {"TitleText", RGB(255, 255, 255)},
    {"ActiveBorder", RGB(192, 192, 192)},  {"InactiveBorder", RGB(192, 192, 192)},
    {"AppWorkspace", RGB(255, 255, 255)},  {"Hilight", RGB(0, 0, 128)},
    {"HilightText", RGB(255, 255, 255)},   {"ButtonFace", RGB(192, 192, 192)},
    {"ButtonShadow", RGB(128, 128, 128)},  {"GrayText", RGB(128, 128, 128)},
    {"ButtonText", RGB(0, 0, 0)},          {"InactiveTitleText", RGB(0, 0, 0)},
    {"ButtonHilight", RGB(255, 255, 255)},
};

// The values are filled by Load. Brushes are made on demand by SysColorBrush and dropped by
// SetSysColors when their colour changes.
struct Colors {
  bool loaded = false;
  COLORREF value[COLOR_ENDCOLORS + 1];
  HBRUSH brush[COLOR_ENDCOLORS + 1];
};

Colors& TheColors() {
  static Colors c;
  return c;
}

// Takes three decimal numbers from 0 to 255. "0 0 128" is accepted, while "300 0 0" or "12 5"
// gives the default.
COLORREF ParseColor(const char* s, COLORREF def) {
  int r, g, b;
  if (sscanf(s, "%d %d %d", &r, &g, &b) != 3) return def;
  if (r < 0 || r > 255 || g < 0 || g > 255 || b < 0 || b > 255) return def;
  return RGB(r, g, b);
}

// Reads WIN.INI once only, so colours set later by SetSysColors are not overwritten.
void Load() {
  Colors& c = TheColors();
  if (c.loaded) return;
  c.loaded = true;
  for (int i = 0; i <= COLOR_ENDCOLORS; ++i) {
    char buf[64];
    GetProfileString("colors", kColors[i].key, "", buf, sizeof buf);
    c.value[i] = buf[0] ? ParseColor(buf, kColors[i].def) : kColors[i].def;
  }
}

// The initial sizes remain in use when no DC can be made or the metrics cannot be read.
struct FontInfo {
  bool measured = false;
  int height = 16;
  int avgWidth = 8;
};

FontInfo& Font() {
  static FontInfo f;
  if (!f.measured) {
    // Set before measuring, so a failed attempt is not repeated on each call.
    f.measured = true;
    HDC hdc = CreateCompatibleDC(HDC());
    if (hdc) {
      HGDIOBJ old = SelectObject(hdc, GetStockObject(SYSTEM_FONT));
      TEXTMETRIC tm;
      if (GetTextMetrics(hdc, &tm) && tm.tmHeight > 0) {
        f.height = tm.tmHeight;
        f.avgWidth = tm.tmAveCharWidth > 0 ? tm.tmAveCharWidth : 8;
      }
      // The old font goes back first, so the DC is not deleted with the stock font still selected.
      SelectObject(hdc, old);
      DeleteDC(hdc);
    }
  }
  return f;
}

bool swapped = false;
WORD doubleClickTime = 500;

}  // namespace

HFONT SystemFont() { return HFONT(WORD(GetStockObject(SYSTEM_FONT))); }
int SystemFontHeight() { return Font().height; }
int SystemFontAvgWidth() { return Font().avgWidth; }

// An index out of range falls back to the window colour. The brush is shared and belongs to this
// table: callers must not delete it, nor keep it across a SetSysColors call, which may delete it.
HBRUSH SysColorBrush(int index) {
  if (index < 0 || index > COLOR_ENDCOLORS) index = COLOR_WINDOW;
  Load();
  Colors& c = TheColors();
  if (!c.brush[index]) c.brush[index] = CreateSolidBrush(c.value[index]);
  return c.brush[index];
}

// A class may give a colour index plus one in place of a brush, so 6 means index 5. Zero and real
// brush handles pass through unchanged.
HBRUSH BackgroundBrush(HBRUSH classBrush) {
  WORD v = classBrush;
  if (v >= 1 && v <= COLOR_ENDCOLORS + 1) return SysColorBrush(v - 1);
  return classBrush;
}

bool MouseButtonsSwapped() { return swapped; }

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

int GetSystemMetrics(int nIndex) {
  USER_LOCK;
  UserState& st = State();
  int caption = std::max(20, SystemFontHeight() + 4);
  int menu = std::max(18, SystemFontHeight() + 2);
  switch (nIndex) {
    case SM_CXSCREEN: return st.screenWidth;
    case SM_CYSCREEN: return st.screenHeight;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 17;
    case SM_CYCAPTION: return caption;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 4;
    case SM_CXICON:
    case SM_CYICON: return 32;
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CYMENU: return menu;
    case SM_CXFULLSCREEN: return st.screenWidth;
    case SM_CYFULLSCREEN: return st.screenHeight - caption;
    case SM_CYKANJIWINDOW: return 0;
    case SM_MOUSEPRESENT: return 1;
    case SM_DEBUG: return 0;
    case SM_SWAPBUTTON: return swapped ? 1 : 0;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 3 * (caption - 2) + 2 * 4 + 2 * SystemFontAvgWidth();
    case SM_CYMIN:
    case SM_CYMINTRACK: return caption + 2 * 4 - 1;
    case SM_CXSIZE:
    case SM_CYSIZE: return caption - 2;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXICONSPACING: return 72;
    case SM_CYICONSPACING: return 32 + 8 + SystemFontHeight() + 8;
    case SM_MENUDROPALIGNMENT: return 0;
  }
  return 0;
}

// An index out of range gives 0, which is also the value of black.
DWORD GetSysColor(int nIndex) {
  USER_LOCK;
  if (nIndex < 0 || nIndex > COLOR_ENDCOLORS) return 0;
  Load();
  return TheColors().value[nIndex];
}

void SetSysColors(int nChanges, const int* lpSysColor, const COLORREF* lpColorValues) {
  USER_LOCK;
  if (nChanges <= 0 || !lpSysColor || !lpColorValues) return;
  // Must come before the changes, or the first later Load would replace them with the WIN.INI
  // values.
  Load();
  Colors& c = TheColors();
  for (int i = 0; i < nChanges; ++i) {
    int k = lpSysColor[i];
    if (k < 0 || k > COLOR_ENDCOLORS) continue;
    c.value[k] = lpColorValues[i];
    // The cached brush still has the old colour. Clearing the slot makes SysColorBrush create a
    // new one.
    if (c.brush[k]) {
      DeleteObject(c.brush[k]);
      c.brush[k] = HBRUSH();
    }
  }
  // Sent once all values are in place, so a window that asks for colours while handling it sees
  // the complete new set.
  SendMessage(HWND_BROADCAST, WM_SYSCOLORCHANGE, 0, 0);
  InvalidateRect(HWND(), nullptr, TRUE);
}

WORD GetDoubleClickTime() {
  USER_LOCK;
  return doubleClickTime;
}

// Zero restores the default of 500.
void SetDoubleClickTime(WORD wCount) {
  USER_LOCK;
  doubleClickTime = wCount ? wCount : 500;
}

BOOL SwapMouseButton(BOOL bSwap) {
  USER_LOCK;
  BOOL old = swapped;
  swapped = bSwap;
  return old;
}
