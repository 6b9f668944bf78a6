// The dialog item functions: controls by id, their texts and numbers, and
// the check state of buttons.
#include <cstdio>
#include <string>

#include "user/controls/controls.h"
#include "user/dialog/dialog.h"

namespace {

// The text of a control as a number: blanks before and after are allowed,
// a minus sign only when signed; anything else, or a value out of range,
// is no number.
bool ParseInt(const std::string& s, bool isSigned, long* out) {
  size_t i = 0, n = s.size();
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (isSigned && i < n && s[i] == '-') {
    negative = true;
    ++i;
  }
  size_t digits = 0;
  long v = 0;
  while (i < n && s[i] >= '0' && s[i] <= '9') {
    // With the cap below, v reaches at most 70000 * 10 + 9 = 700009 here, so a long row of digits
    // cannot overflow it.
    v = v * 10 + (s[i] - '0');
    if (v > 70000) v = 70000;  // far enough out of range to fail below
    ++i;
    ++digits;
  }
  while (i < n && (s[i] == ' ' || s[i] == '\t')) ++i;
  // This refuses empty text, a lone "-", and "12a", where the scan stops before the end. An
  // unsigned "-5" fails too, as its sign is not consumed.
  if (digits == 0 || i != n) return false;
  if (negative) v = -v;
  if (isSigned ? (v < -32768 || v > 32767) : v > 65535) return false;
  *out = v;
  return true;
}

std::string ItemText(HWND hDlg, int id) {
  HWND h = GetDlgItem(hDlg, id);
  return h ? platform::user::controls::TextOf(h) : std::string();
}

}  // namespace

// Ids are compared as 16-bit words, so -1 finds a control with id 0xFFFF. Only direct children are
// searched, and the first wins if an id occurs twice.
HWND GetDlgItem(HWND hDlg, int nIDDlgItem) {
  if (!hDlg) return HWND();
  WORD id = WORD(nIDDlgItem);
  for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetWindowWord(h, GWW_ID) == id) return h;
  return HWND();
}

// The id is not sign-extended: 0xFFFF comes back as 65535.
int GetDlgCtrlID(HWND hWnd) { return hWnd ? int(GetWindowWord(hWnd, GWW_ID)) : 0; }

void SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
  if (HWND h = GetDlgItem(hDlg, nIDDlgItem))
    SendMessage(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : ""));
}

int GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int nMaxCount) {
  if (!lpString || nMaxCount <= 0) return 0;
  HWND h = GetDlgItem(hDlg, nIDDlgItem);
  if (!h) {
    // A missing control leaves the caller an empty string instead of old buffer contents.
    lpString[0] = 0;
    return 0;
  }
  LRESULT n = SendMessage(h, WM_GETTEXT, WPARAM(nMaxCount), reinterpret_cast<LPARAM>(lpString));
  return n < 0 ? 0 : int(n);
}

void SetDlgItemInt(HWND hDlg, int nIDDlgItem, WORD wValue, BOOL bSigned) {
  char buf[16];
  // The same word 0xFFFF is written as "-1" when signed and "65535" when not.
  if (bSigned)
    std::snprintf(buf, sizeof buf, "%d", int(short(wValue)));
  else
    std::snprintf(buf, sizeof buf, "%u", unsigned(wValue));
  SetDlgItemText(hDlg, nIDDlgItem, buf);
}

WORD GetDlgItemInt(HWND hDlg, int nIDDlgItem, BOOL* lpTranslated, BOOL bSigned) {
  long v = 0;
  bool ok = GetDlgItem(hDlg, nIDDlgItem) && ParseInt(ItemText(hDlg, nIDDlgItem), bSigned, &v);
  // Zero is returned for failure as well as for the text "0"; lpTranslated is what tells them
  // apart.
  if (lpTranslated) *lpTranslated = ok;
  return ok ? WORD(v) : WORD(0);
}

void CheckDlgButton(HWND hDlg, int nIDButton, WORD wCheck) {
  if (HWND h = GetDlgItem(hDlg, nIDButton)) SendMessage(h, BM_SETCHECK, wCheck, 0);
}

// Every direct child with an id in the range is set or cleared, whatever its group. A check id
// outside the range clears them all, and ids outside it are left alone.
void CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
  for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    int id = int(GetWindowWord(h, GWW_ID));
    if (id < nIDFirstButton || id > nIDLastButton) continue;
    SendMessage(h, BM_SETCHECK, id == nIDCheckButton ? 1 : 0, 0);
  }
}

WORD IsDlgButtonChecked(HWND hDlg, int nIDButton) {
  HWND h = GetDlgItem(hDlg, nIDButton);
  return h ? WORD(SendMessage(h, BM_GETCHECK, 0, 0)) : WORD(0);
}

// Zero also stands for a missing control, so it can look like a real reply.
LRESULT SendDlgItemMessage(HWND hDlg, int nIDDlgItem, UINT wMsg, WPARAM wParam, LPARAM lParam) {
  HWND h = GetDlgItem(hDlg, nIDDlgItem);
  return h ? SendMessage(h, wMsg, wParam, lParam) : 0;
}
