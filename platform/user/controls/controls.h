// What the system's controls share with each other and with the dialog
// manager: their classes, their private messages, and small helpers for
// notifications, fonts and the colours a parent chooses (WM_CTLCOLOR).
#pragma once

#include <string>
#include <string_view>

#include "gdi.h"
#include "user.h"

namespace platform::user::controls {

// Enters the classes "button", "static", "edit", "listbox" and
// "scrollbar", global to every program. The class registry calls it once.
void RegisterControlClasses();

// Private messages of the system's controls; programs never send them.
// Buttons: act as if clicked by the user (check state and BN_CLICKED).
inline constexpr UINT kBmClick = WM_USER + 0x180;

// WM_COMMAND to the control's parent: id in wParam, the control and the
// notification code in lParam.
void NotifyParent(HWND hwnd, WORD code);

// A window's text (WM_GETTEXT), whatever its length.
std::string TextOf(HWND hwnd);

// The character after the "&" of a text ("&&" is a plain "&"), in upper
// case; 0 when the text has none.
char MnemonicOf(std::string_view text);

// Each control keeps the font WM_SETFONT gave it; 0 means the system font.
// Selects it into a DC for the life of the object.
class FontScope {
 public:
  FontScope(HDC hdc, HFONT font);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  HDC hdc_;
  HFONT old_;
};

// Height and average width of a font (0: the system font).
struct FontSize {
  int height = 16;
  int aveWidth = 8;
};
FontSize MeasureFont(HWND hwnd, HFONT font);

// A solid brush that lives for a scope.
class SolidBrush {
 public:
  explicit SolidBrush(COLORREF c) : brush_(CreateSolidBrush(c)) {}
  ~SolidBrush() {
    if (brush_) DeleteObject(brush_);
  }
  SolidBrush(const SolidBrush&) = delete;
  SolidBrush& operator=(const SolidBrush&) = delete;
  HBRUSH get() const { return brush_; }

 private:
  HBRUSH brush_;
};

// Asks the parent for the colours of a control (WM_CTLCOLOR with one of the
// CTLCOLOR_ codes). The parent sets the DC's text and background colours
// and returns a brush; when it gives none, the window colours are used with
// a brush of this object's own.
class CtlColor {
 public:
  CtlColor(HWND hwnd, HDC hdc, int type);
  ~CtlColor();
  CtlColor(const CtlColor&) = delete;
  CtlColor& operator=(const CtlColor&) = delete;
  HBRUSH brush() const { return brush_; }

 private:
  HBRUSH brush_;
  HBRUSH own_;
};

void FillSolid(HDC hdc, const RECT& r, COLORREF c);
// A one-pixel frame inside r.
void FrameSolid(HDC hdc, const RECT& r, COLORREF c);

// The state record a control keeps in its first extra window bytes.
template <class T>
T* StateOf(HWND hwnd) {
  return reinterpret_cast<T*>(GetWindowLongPtr(hwnd, 0));
}

// The records are the system's, made at WM_NCCREATE and freed at
// WM_NCDESTROY; those of controls still open when the system ends go with it.
void KeepState(HWND hwnd, void* state, void (*free)(void*));
void FreeState(HWND hwnd);
template <class T>
T* NewStateOf(HWND hwnd) {
  T* s = new T;
  KeepState(hwnd, s, [](void* p) { delete static_cast<T*>(p); });
  SetWindowLongPtr(hwnd, 0, reinterpret_cast<intptr_t>(s));
  return s;
}

// Window procedures of the classes, for RegisterControlClasses.
LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT ScrollBarCtlProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace platform::user::controls
