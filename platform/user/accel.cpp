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

// Only the high bit tells that a key is held; the other bits of the state byte are ignored.
bool Down(int vk) { return SyncKeys()[vk] & 0x80; }

// The pop-ups that lead from a menu to a command, outermost first: each
// step is the menu that holds the pop-up's item and the item's position.
struct Step {
  HMENU holder;
  int pos;
};

bool PathTo(HMENU menu, WORD id, std::vector<Step>* path) {
  Menu* m = MenuOf(menu);
  if (!m) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.IsPopup()) {
      path->push_back(Step{menu, int(i)});
      if (PathTo(it.popup, id, path)) return true;
      path->pop_back();
    } else if (!it.IsSeparator() && it.id == id) {
      return true;
    }
  }
  return false;
}

const MenuItem* ItemAt(const Step& s) {
  Menu* m = MenuOf(s.holder);
  return m && size_t(s.pos) < m->items.size() ? &m->items[size_t(s.pos)] : nullptr;
}

// Whether a user could choose the command now: the item and every pop-up
// on the way to it enabled. Asked again after the program's WM_INIT*
// messages, which may have changed the menu or the way to the item.
bool Choosable(HMENU menu, WORD id) {
  std::vector<Step> path;
  if (!PathTo(menu, id, &path)) return false;
  for (const Step& s : path)
    if (const MenuItem* it = ItemAt(s); !it || !it->Enabled()) return false;
  const MenuItem* item = FindItem(menu, id, MF_BYCOMMAND, nullptr, nullptr);
  return item && item->Enabled();
}

// The program updates the menu as though the user opened it down to the
// command: WM_INITMENU, then WM_INITMENUPOPUP for each pop-up on the way
// as far as one that is grayed (it would not open).
// The system menu is itself the pop-up that opens.
void InitAsOpened(Window* w, HMENU menu, WORD id, bool sys) {
  HWND h = w->hwnd;
  Send(w, WM_INITMENU, WPARAM(WORD(menu)), 0);
  if (sys) {
    if (Win(h)) Send(w, WM_INITMENUPOPUP, WPARAM(WORD(menu)), MAKELPARAM(0, 1));
    if (Win(h)) UpdateSysMenuStates(w, menu);
    return;
  }
  std::vector<Step> path;
  if (!Win(h) || !PathTo(menu, id, &path)) return;
  for (const Step& s : path) {
    const MenuItem* it = ItemAt(s);
    if (!it || !it->Enabled()) return;
    HMENU popup = it->popup;
    Send(w, WM_INITMENUPOPUP, WPARAM(WORD(popup)), MAKELPARAM(s.pos, sys ? 1 : 0));
    if (!Win(h)) return;
  }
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
    platform::SetReleaser(platform::Kind::Accelerators,
                          [](void* o) { delete static_cast<AccelTable*>(o); });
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
    // A command of a menu goes only where the user could choose it: not
    // from a grayed item or an item in a grayed pop-up, and from the
    // window's own menu not while it is minimised. Keys for no menu item
    // always go. With the mouse captured or the window disabled the menu
    // cannot open, so the program is not asked to update it; the command
    // still goes (a painting window holds the capture while the pointer is
    // over it).
    if (!w->sysMenu && (w->style & WS_SYSMENU)) w->sysMenu = MakeSystemMenu(w);
    HMENU sys = w->sysMenu;
    bool inSys = sys && FindItem(sys, e.cmd, MF_BYCOMMAND, nullptr, nullptr);
    HMENU bar = !inSys && !w->IsChild() ? w->menu : HMENU();
    bool inBar = bar && FindItem(bar, e.cmd, MF_BYCOMMAND, nullptr, nullptr);
    if (!inSys && !inBar) {
      Send(w, WM_COMMAND, e.cmd, MAKELPARAM(0, 1));
      return TRUE;
    }
    if (inBar && Iconic(w)) return TRUE;
    HMENU menu = inSys ? sys : bar;
    bool canOpen = !State().capture && !(w->style & WS_DISABLED);
    if (canOpen && !(e.flags & platform::accelflag::kNoInvert)) {
      InitAsOpened(w, menu, e.cmd, inSys);
      if (!Win(hWnd)) return TRUE;
    } else if (inSys) {
      UpdateSysMenuStates(w, sys);
    }
    if (!Choosable(menu, e.cmd)) return TRUE;
    Send(w, inSys ? WM_SYSCOMMAND : WM_COMMAND, e.cmd, MAKELPARAM(0, 1));
    return TRUE;
  }
  return 0;
}
