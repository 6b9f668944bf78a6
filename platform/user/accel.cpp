// Accelerator tables: keys that stand for menu commands.
#include <vector>

#include "kernel/system_end.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/menu.h"

namespace platform::user {
namespace {

struct AccelTable {
  std::vector<platform::AccelEntry> entries;
};

bool Down(int vk) { return SyncKeys()[vk] & 0x80; }

// The pop-up of a menu bar that holds a command, and its position.
HMENU PopupHolding(HMENU bar, WORD id, int* pos) {
  Menu* m = MenuOf(bar);
  if (!m) return HMENU();
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.IsPopup() && FindItem(it.popup, id, MF_BYCOMMAND, nullptr, nullptr)) {
      *pos = int(i);
      return it.popup;
    }
  }
  return HMENU();
}

}  // namespace
}  // namespace platform::user

using namespace platform;
using namespace platform::user;

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName) {
  USER_LOCK;
  const platform::AcceleratorTable* t = platform::FindAcceleratorResource(hInstance, lpTableName);
  if (!t) return HACCEL();
  static const bool released = [] {
    platform::SetReleaser(platform::Kind::Accelerators, [](void* o) { delete static_cast<AccelTable*>(o); });
    return true;
  }();
  (void)released;
  auto* table = new AccelTable{t->entries};
  WORD h = platform::HandleAlloc(platform::Kind::Accelerators, table);
  if (!h) {
    delete table;
    return HACCEL();
  }
  return HACCEL(h);
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
  USER_LOCK;
  auto* table = platform::HandleGetAs<AccelTable>(hAccTable, platform::Kind::Accelerators);
  Window* w = Win(hWnd);
  if (!table || !w || !lpMsg) return 0;
  UINT m = lpMsg->message;
  bool key = m == WM_KEYDOWN || m == WM_SYSKEYDOWN;
  bool chr = m == WM_CHAR || m == WM_SYSCHAR;
  if (!key && !chr) return 0;
  bool shift = Down(VK_SHIFT), ctrl = Down(VK_CONTROL), alt = Down(VK_MENU);
  for (const platform::AccelEntry& e : table->entries) {
    bool virt = e.flags & platform::accelflag::kVirtKey;
    if (virt) {
      if (!key || lpMsg->wParam != e.key) continue;
      if (shift != bool(e.flags & platform::accelflag::kShift)) continue;
      if (ctrl != bool(e.flags & platform::accelflag::kControl)) continue;
      if (alt != bool(e.flags & platform::accelflag::kAlt)) continue;
    } else {
      if (!chr || lpMsg->wParam != e.key) continue;
      if (alt != bool(e.flags & platform::accelflag::kAlt)) continue;
    }
    HWND h = hWnd;
    // A command of the menu: the program may update the menu first, and a
    // disabled or grayed item sends nothing.
    HMENU bar = HasMenuBar(w) ? w->menu : HMENU();
    if (MenuItem* it = bar ? FindItem(bar, e.cmd, MF_BYCOMMAND, nullptr, nullptr) : nullptr) {
      (void)it;
      if (!(e.flags & platform::accelflag::kNoInvert) && !IsIconic(h)) {
        Send(w, WM_INITMENU, WPARAM(WORD(bar)), 0);
        int pos = 0;
        if (HMENU popup = PopupHolding(bar, e.cmd, &pos); popup && Win(h))
          Send(w, WM_INITMENUPOPUP, WPARAM(WORD(popup)), MAKELPARAM(pos, 0));
      }
      if (!Win(h)) return TRUE;
      MenuItem* now = FindItem(bar, e.cmd, MF_BYCOMMAND, nullptr, nullptr);
      if (now && !now->Enabled()) return TRUE;
    } else if (HMENU sys = w->sysMenu; sys && FindItem(sys, e.cmd, MF_BYCOMMAND, nullptr, nullptr)) {
      Send(w, WM_SYSCOMMAND, e.cmd, 0);
      return TRUE;
    }
    Send(Win(h), WM_COMMAND, e.cmd, MAKELPARAM(0, 1));
    return TRUE;
  }
  return 0;
}
