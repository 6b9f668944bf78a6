// Notifications, mnemonics, fonts and colours shared by the controls.
#include "user/controls/controls.h"

#include <map>
#include <memory>

#include "kernel/system_end.h"
#include "user/controls/list_items.h"

namespace platform::user::controls {

namespace {

using StateRecord = std::unique_ptr<void, void (*)(void*)>;
std::map<WORD, StateRecord>& States() {
  static auto& states = *new std::map<WORD, StateRecord>;
  static const bool released = (AtSystemEnd([] { States().clear(); }), true);
  (void)released;
  return states;
}

}  // namespace

void KeepState(HWND hwnd, void* state, void (*free)(void*)) {
  States().insert_or_assign(WORD(hwnd), StateRecord(state, free));
}

void FreeState(HWND hwnd) {
  SetWindowLongPtr(hwnd, 0, 0);
  States().erase(WORD(hwnd));
}

// SendMessage returns after the parent has handled the code, and the parent may have destroyed the
// control by then. Callers must test IsWindow before using the window or its state again.
void NotifyParent(HWND hwnd, WORD code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, WPARAM(GetDlgCtrlID(hwnd)), MAKELPARAM(WORD(hwnd), code));
}

std::string TextOf(HWND hwnd) {
  LRESULT n = SendMessage(hwnd, WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) n = 0;
  // One byte more for the terminator; the string is then cut to the count WM_GETTEXT reports.
  std::string s(size_t(n) + 1, '\0');
  LRESULT got = SendMessage(hwnd, WM_GETTEXT, WPARAM(n + 1), reinterpret_cast<LPARAM>(s.data()));
  s.resize(got < 0 ? 0 : size_t(got));
  return s;
}

// "Save &As" gives 'A'. In "A&&B &C" the pair is skipped and the result is 'C'. A lone "&" at the
// very end counts for nothing.
char MnemonicOf(std::string_view text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return UpperAnsi(text[i + 1]);
  }
  return 0;
}

FontScope::FontScope(HDC hdc, HFONT font) : hdc_(hdc) {
  if (font) old_ = SelectObject(hdc, font);
}

FontScope::~FontScope() {
  if (old_) SelectObject(hdc_, old_);
}

FontSize MeasureFont(HWND hwnd, HFONT font) {
  FontSize size;
  HDC hdc = GetDC(hwnd);
  if (!hdc) return size;
  {
    // The inner block puts the old font back before the DC is released.
    FontScope scope(hdc, font);
    TEXTMETRIC tm{};
    if (GetTextMetrics(hdc, &tm)) {
      size.height = tm.tmHeight;
      size.aveWidth = tm.tmAveCharWidth;
    }
  }
  ReleaseDC(hwnd, hdc);
  return size;
}

// A brush from the parent stays the parent's; only the fallback kept in own_ is deleted here.
CtlColor::CtlColor(HWND hwnd, HDC hdc, int type) {
  HWND parent = GetParent(hwnd);
  LRESULT r = 0;
  if (parent) r = SendMessage(parent, WM_CTLCOLOR, WPARAM(WORD(hdc)), MAKELPARAM(WORD(hwnd), type));
  brush_ = HBRUSH(WORD(r));
  if (!brush_) {
    SetTextColor(hdc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(hdc, GetSysColor(COLOR_WINDOW));
    own_ = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
    brush_ = own_;
  }
}

CtlColor::~CtlColor() {
  if (own_) DeleteObject(own_);
}

void FillSolid(HDC hdc, const RECT& r, COLORREF c) {
  SolidBrush b(c);
  FillRect(hdc, &r, b.get());
}

void FrameSolid(HDC hdc, const RECT& r, COLORREF c) {
  SolidBrush b(c);
  FrameRect(hdc, &r, b.get());
}

}  // namespace platform::user::controls
