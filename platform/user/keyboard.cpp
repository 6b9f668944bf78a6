// The keyboard layout (US) and the key states.
#include <cstring>

#include "user/input.h"

namespace platform::user {
namespace {

struct OemKey {
  WORD vk;
  char plain;
  char shifted;
};
const OemKey kOem[] = {
    {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
    {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
    {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
    {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},
};
// Indexed by the digit's value, so ')' for 0 comes first and '!' for 1 follows.
const char kShiftedDigits[] = ")!@#$%^&*(";

BYTE asyncKeys[256];
BYTE syncKeys[256];

}  // namespace

BYTE* AsyncKeys() { return asyncKeys; }
BYTE* SyncKeys() { return syncKeys; }

void UpdateSyncKeys(const MSG& m) {
  auto down = [](WORD vk, bool d) {
    if (d) {
      if (!(syncKeys[vk] & 0x80)) syncKeys[vk] ^= 0x01;
      syncKeys[vk] |= 0x80;
    } else {
      syncKeys[vk] &= ~0x80;
    }
  };
  switch (m.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: down(WORD(m.wParam & 0xFF), true); break;
    case WM_KEYUP:
    case WM_SYSKEYUP: down(WORD(m.wParam & 0xFF), false); break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: down(VK_LBUTTON, true); break;
    case WM_LBUTTONUP:
    case WM_NCLBUTTONUP: down(VK_LBUTTON, false); break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_NCRBUTTONDOWN:
    case WM_NCRBUTTONDBLCLK: down(VK_RBUTTON, true); break;
    case WM_RBUTTONUP:
    case WM_NCRBUTTONUP: down(VK_RBUTTON, false); break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
    case WM_NCMBUTTONDOWN:
    case WM_NCMBUTTONDBLCLK: down(VK_MBUTTON, true); break;
    case WM_MBUTTONUP:
    case WM_NCMBUTTONUP: down(VK_MBUTTON, false); break;
  }
}

WORD MouseKeyFlags(bool async) {
  const BYTE* k = async ? asyncKeys : syncKeys;
  WORD f = 0;
  if (k[VK_LBUTTON] & 0x80) f |= MK_LBUTTON;
  if (k[VK_RBUTTON] & 0x80) f |= MK_RBUTTON;
  if (k[VK_MBUTTON] & 0x80) f |= MK_MBUTTON;
  if (k[VK_SHIFT] & 0x80) f |= MK_SHIFT;
  if (k[VK_CONTROL] & 0x80) f |= MK_CONTROL;
  return f;
}

BYTE CharFromKey(WORD vk, bool shift, bool caps, bool ctrl) {
  if (vk >= 'A' && vk <= 'Z') {
    // Ctrl with a letter gives its place in the alphabet, 'C' giving 3, whatever Shift and Caps
    // Lock say.
    if (ctrl) return BYTE(vk - 'A' + 1);
    // Shift and Caps Lock cancel each other: both on gives a lower-case letter.
    bool upper = shift != caps;
    return BYTE(upper ? vk : vk - 'A' + 'a');
  }
  // With Ctrl, keys outside this list give no character, digits included.
  if (ctrl) {
    switch (vk) {
      case VK_RETURN: return '\n';
      case VK_BACK: return 0x7F;
      case VK_ESCAPE: return 0x1B;
      case VK_SPACE: return ' ';
      case VK_OEM_4: return 0x1B;
      case VK_OEM_5: return 0x1C;
      case VK_OEM_6: return 0x1D;
      default: return 0;
    }
  }
  // Caps Lock affects letters only; digits look at Shift alone.
  if (vk >= '0' && vk <= '9') return BYTE(shift ? kShiftedDigits[vk - '0'] : vk);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return BYTE('0' + vk - VK_NUMPAD0);
  switch (vk) {
    case VK_SPACE: return ' ';
    case VK_RETURN: return '\r';
    case VK_BACK: return '\b';
    case VK_TAB: return '\t';
    case VK_ESCAPE: return 0x1B;
    case VK_MULTIPLY: return '*';
    case VK_ADD: return '+';
    case VK_SUBTRACT: return '-';
    case VK_DECIMAL: return '.';
    case VK_DIVIDE: return '/';
  }
  for (const OemKey& k : kOem)
    if (k.vk == vk) return BYTE(shift ? k.shifted : k.plain);
  return 0;
}

bool KeyForChar(BYTE ch, WORD* vk, bool* shift) {
  *shift = false;
  if (ch >= 'a' && ch <= 'z') {
    *vk = WORD(ch - 'a' + 'A');
    return true;
  }
  if (ch >= 'A' && ch <= 'Z') {
    *vk = ch;
    *shift = true;
    return true;
  }
  if (ch >= '0' && ch <= '9') {
    *vk = ch;
    return true;
  }
  for (int i = 0; i < 10; ++i)
    if (kShiftedDigits[i] == char(ch)) {
      *vk = WORD('0' + i);
      *shift = true;
      return true;
    }
  switch (ch) {
    case ' ': *vk = VK_SPACE; return true;
    case '\r':
    case '\n': *vk = VK_RETURN; return true;
    case '\b': *vk = VK_BACK; return true;
    case '\t': *vk = VK_TAB; return true;
    case 0x1B: *vk = VK_ESCAPE; return true;
  }
  for (const OemKey& k : kOem) {
    if (k.plain == char(ch)) {
      *vk = k.vk;
      return true;
    }
    if (k.shifted == char(ch)) {
      *vk = k.vk;
      *shift = true;
      return true;
    }
  }
  return false;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

int GetKeyState(int nVirtKey) {
  USER_LOCK;
  BYTE s = SyncKeys()[nVirtKey & 0xFF];
  // The cast to short makes the result negative while the key is down: down and toggled is 0x8001,
  // or -32767.
  return short((s & 0x80 ? 0x8000 : 0) | (s & 1));
}

int GetAsyncKeyState(int vKey) {
  USER_LOCK;
  BYTE s = AsyncKeys()[vKey & 0xFF];
  // Reports only whether the key is down; the toggle bit is left out.
  return short(s & 0x80 ? 0x8000 : 0);
}

void GetKeyboardState(BYTE* lpKeyState) {
  USER_LOCK;
  // The caller's buffer must have room for 256 bytes.
  if (lpKeyState) memcpy(lpKeyState, SyncKeys(), 256);
}

void SetKeyboardState(BYTE* lpKeyState) {
  USER_LOCK;
  // Replaces the sync table alone. GetAsyncKeyState and the flags of newly injected mouse events
  // do not change.
  if (lpKeyState) memcpy(SyncKeys(), lpKeyState, 256);
}
