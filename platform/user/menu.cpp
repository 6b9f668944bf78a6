// Menu data: creation from templates, changes, states and queries.
#include "user/menu.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "kernel.h"
#include "platform/handles.h"
#include "platform/resources.h"
#include "user/internal.h"

namespace platform::user {
namespace {

// The bits an item may store. Others in a caller's flags, such as MF_BYPOSITION, are dropped;
// MF_HILITE is absent too, so replacing an item clears its highlight.
const WORD kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_POPUP |
                        MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR | MF_HELP;

Menu* NewMenu(bool popup) {
  SetUserReleasers();
  auto* m = new Menu;
  WORD h = HandleAlloc(Kind::Menu, m);
  if (!h) {
    delete m;
    return nullptr;
  }
  m->hmenu = HMENU(h);
  m->popup = popup;
  return m;
}

// Turns template items into a live menu, calling itself for nested pop-ups. Pop-up items and
// separators keep id 0.
HMENU Build(const std::vector<MenuItemTemplate>& items, bool popup) {
  Menu* m = NewMenu(popup);
  if (!m) return HMENU();
  for (const MenuItemTemplate& t : items) {
    MenuItem it;
    it.flags = WORD(t.flags & kItemFlags);
    it.text = t.text;
    if (t.IsPopup()) {
      it.popup = Build(t.items, true);
      it.flags |= MF_POPUP;
    } else if (!t.IsSeparator()) {
      it.id = t.id;
    }
    m->items.push_back(std::move(it));
  }
  return m->hmenu;
}

// Where the menu appears: bars of windows are redrawn when changed.
void MenuChanged(HMENU h) {
  // Marks top-level windows whose own menu is h. A change made through a pop-up's handle marks
  // nothing, since windows hold the handle of the bar.
  for (HWND hw : Desktop()->children)
    if (Window* w = Win(hw); w && w->menu == h && Visible(w)) w->ncDirty = true;
}

// Refills an item from API arguments whose meaning depends on flags: id is a menu handle with
// MF_POPUP, and text carries a bitmap handle in its low word with MF_BITMAP. Fails when MF_POPUP
// comes with a handle that is no menu; callers therefore fill a temporary item first, so a failure
// leaves the menu as it was.
bool SetItem(MenuItem& it, WORD flags, WORD id, LPCSTR text) {
  it.flags = WORD(flags & kItemFlags);
  it.popup = HMENU();
  it.bitmap = HBITMAP();
  it.text.clear();
  it.id = 0;
  if (flags & MF_POPUP) {
    if (!MenuOf(HMENU(id))) return false;
    it.popup = HMENU(id);
    // A menu made by CreateMenu becomes a pop-up once it is attached under an item.
    MenuOf(it.popup)->popup = true;
  } else if (!(flags & MF_SEPARATOR)) {
    it.id = id;
  }
  if (flags & MF_BITMAP)
    it.bitmap = HBITMAP(WORD(uintptr_t(text)));
  else if (!(flags & MF_SEPARATOR) && text)
    it.text = text;
  return true;
}

}  // namespace

Menu* MenuOf(HMENU h) { return HandleGetAs<Menu>(h, Kind::Menu); }

// By position, looks in h alone; by command, walks the tree depth first, so the first of several
// equal ids wins. owner and index may be null and are written on success alone. The result points
// into the owner's vector, so inserting or erasing items there invalidates it.
MenuItem* FindItem(HMENU h, WORD pos, WORD flags, Menu** owner, int* index) {
  Menu* m = MenuOf(h);
  if (!m) return nullptr;
  if (flags & MF_BYPOSITION) {
    if (pos >= m->items.size()) return nullptr;
    if (owner) *owner = m;
    if (index) *index = pos;
    return &m->items[pos];
  }
  for (size_t i = 0; i < m->items.size(); ++i) {
    MenuItem& it = m->items[i];
    // A pop-up item is not itself matched by command, only what lies inside it.
    if (it.IsPopup()) {
      if (MenuItem* sub = FindItem(it.popup, pos, flags, owner, index)) return sub;
    } else if (!it.IsSeparator() && it.id == pos) {
      if (owner) *owner = m;
      if (index) *index = int(i);
      return &it;
    }
  }
  return nullptr;
}

// Frees the pop-ups below before the menu itself, using the item list while it still exists.
// Bitmaps of items are not deleted here.
void DestroyMenuTree(HMENU h) {
  Menu* m = MenuOf(h);
  if (!m) return;
  for (MenuItem& it : m->items)
    if (it.IsPopup()) DestroyMenuTree(it.popup);
  HandleFree(h);
  delete m;
}

// Cuts at the first tab: "&Close\tAlt+F4" gives "&Close" and "Alt+F4". The label must not be the
// same string as text, because text is read again after the label is written.
void SplitItemText(const std::string& text, std::string* label, std::string* shortcut) {
  size_t tab = text.find('\t');
  // Old menus right-align after "\a" too.
  if (tab == std::string::npos) tab = text.find('\a');
  if (tab == std::string::npos) {
    *label = text;
    shortcut->clear();
  } else {
    *label = text.substr(0, tab);
    *shortcut = text.substr(tab + 1);
  }
}

// Finds the character after the first single "&", skipping "&&" pairs: "Save && E&xit" gives X. A
// trailing "&" has nothing after it and yields 0.
BYTE Mnemonic(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    // An "&" in the shortcut part does not count as a mnemonic.
    if (text[i] == '\t') break;
    if (text[i] == '&') {
      if (text[i + 1] == '&') {
        ++i;
        continue;
      }
      return BYTE(AnsiUpperChar(text[i + 1]));
    }
  }
  return 0;
}

void UpdateSysMenuStates(Window* w, HMENU menu) {
  bool iconic = Iconic(w), zoomed = w->style & WS_MAXIMIZE;
  auto state = [&](WORD id, bool on) { EnableMenuItem(menu, id, on ? MF_ENABLED : MF_GRAYED); };
  state(SC_RESTORE, iconic || zoomed);
  state(SC_MOVE, !zoomed);
  state(SC_SIZE, !iconic && !zoomed);
  state(SC_MINIMIZE, !iconic);
  state(SC_MAXIMIZE, !zoomed);
}

HMENU MakeSystemMenu(Window* w) {
  HMENU h = CreatePopupMenu();
  Menu* m = MenuOf(h);
  if (!m) return HMENU();
  m->system = true;
  bool thick = w->style & WS_THICKFRAME;
  // Restore only where there is something to restore from: a window that
  // can be neither an icon nor enlarged (a dialog, a message box) has none.
  if (w->style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))
    AppendMenu(h, MF_STRING, SC_RESTORE, "&Restore");
  AppendMenu(h, MF_STRING, SC_MOVE, "&Move");
  if (thick) AppendMenu(h, MF_STRING, SC_SIZE, "&Size");
  if (w->style & WS_MINIMIZEBOX) AppendMenu(h, MF_STRING, SC_MINIMIZE, "Mi&nimize");
  if (w->style & WS_MAXIMIZEBOX) AppendMenu(h, MF_STRING, SC_MAXIMIZE, "Ma&ximize");
  AppendMenu(h, MF_SEPARATOR, 0, nullptr);
  AppendMenu(h, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
  if (!w->owner && !(w->style & WS_CHILD)) {
    AppendMenu(h, MF_SEPARATOR, 0, nullptr);
    AppendMenu(h, MF_STRING, SC_TASKLIST, "S&witch To...\tCtrl+Esc");
  }
  return h;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

// The pointer is taken as a platform::MenuTemplate object, already parsed, and not as raw resource
// bytes.
HMENU LoadMenuIndirect(const void* lpMenuTemplate) {
  USER_LOCK;
  if (!lpMenuTemplate) return HMENU();
  const auto* t = static_cast<const platform::MenuTemplate*>(lpMenuTemplate);
  return Build(t->items, false);
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName) {
  USER_LOCK;
  const platform::MenuTemplate* t = platform::FindMenuResource(hInstance, lpMenuName);
  if (!t) return HMENU();
  return Build(t->items, false);
}

HMENU CreateMenu() {
  USER_LOCK;
  Menu* m = NewMenu(false);
  return m ? m->hmenu : HMENU();
}

HMENU CreatePopupMenu() {
  USER_LOCK;
  Menu* m = NewMenu(true);
  return m ? m->hmenu : HMENU();
}

BOOL DestroyMenu(HMENU hMenu) {
  USER_LOCK;
  if (!MenuOf(hMenu)) return FALSE;
  // Windows drop the handle before the menu goes away, so none is left holding a dead one. Child
  // windows are skipped because their menu field is not treated as a menu; GetMenu and SetMenu
  // refuse them too.
  for (HWND h : AllWindows())
    if (Window* w = Win(h); w && w->menu == hMenu && !w->IsChild()) w->menu = HMENU();
  DestroyMenuTree(hMenu);
  return TRUE;
}

HMENU GetMenu(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  return w && !w->IsChild() ? w->menu : HMENU();
}

// Attaches a menu, or detaches with a null handle. The previous menu is not destroyed, so it
// remains the caller's to keep or free.
BOOL SetMenu(HWND hWnd, HMENU hMenu) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || w->IsChild()) return FALSE;
  if (hMenu && !MenuOf(hMenu)) return FALSE;
  w->menu = hMenu;
  // The flags cancel move, size, order and activation, which makes the zeros irrelevant; what
  // remains is a new layout of the frame with or without a bar.
  SetPos(w, HWND(), 0, 0, 0, 0,
         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
  return TRUE;
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return HMENU();
  const MenuItem& it = m->items[size_t(nPos)];
  return it.IsPopup() ? it.popup : HMENU();
}

// Reverting destroys the window's copy and returns null; the next call without bRevert builds a
// fresh one. Handles to the old copy are dead after a revert.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !(w->style & WS_SYSMENU)) return HMENU();
  if (bRevert) {
    if (w->sysMenu) DestroyMenuTree(w->sysMenu);
    w->sysMenu = HMENU();
    return HMENU();
  }
  if (!w->sysMenu) w->sysMenu = MakeSystemMenu(w);
  return w->sysMenu;
}

void DrawMenuBar(HWND hWnd) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !HasMenuBar(w)) return;
  // The bar may have grown or shrunk a row: the frame is laid out again.
  SetPos(w, HWND(), 0, 0, 0, 0,
         SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_DRAWFRAME);
  // The window is looked up again because it may be gone after SetPos.
  if (Window* x = Win(hWnd)) RedrawFrame(x);
}

// Inserts before the item found, which for a command id may sit in a nested pop-up. Position 2 in
// a menu of five makes the new item number 2 and moves the rest up. 0xFFFF, or an item that is not
// found, means the end of hMenu itself.
BOOL InsertMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  if (!m) return FALSE;
  Menu* where = m;
  int index = int(m->items.size());
  if (nPosition != 0xFFFF) {
    int i;
    Menu* owner;
    if (FindItem(hMenu, nPosition, WORD(wFlags & MF_BYPOSITION), &owner, &i)) {
      where = owner;
      index = i;
    } else if (!(wFlags & MF_BYPOSITION)) {
      // No such command: the item goes at the end.
    }
  }
  MenuItem it;
  if (!SetItem(it, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  where->items.insert(where->items.begin() + index, std::move(it));
  // The caller's handle is passed, not the owner's, so that a window whose bar was named gets
  // marked even when the change was made in a pop-up below.
  MenuChanged(hMenu);
  return TRUE;
}

BOOL AppendMenu(HMENU hMenu, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  if (!m) return FALSE;
  MenuItem it;
  if (!SetItem(it, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  m->items.push_back(std::move(it));
  MenuChanged(hMenu);
  return TRUE;
}

// Replaces the whole item, so flags and text that are not given again are lost. The old pop-up is
// destroyed unless the same handle is put back.
BOOL ModifyMenu(HMENU hMenu, WORD nPosition, WORD wFlags, WORD wIDNewItem, LPCSTR lpNewItem) {
  USER_LOCK;
  MenuItem* it = FindItem(hMenu, nPosition, WORD(wFlags & MF_BYPOSITION), nullptr, nullptr);
  if (!it) return FALSE;
  HMENU oldPopup = it->popup;
  MenuItem n;
  // This has to succeed before the old pop-up is destroyed; a failed call leaves the item intact.
  if (!SetItem(n, wFlags, wIDNewItem, lpNewItem)) return FALSE;
  if (oldPopup && oldPopup != n.popup) DestroyMenuTree(oldPopup);
  *it = std::move(n);
  MenuChanged(hMenu);
  return TRUE;
}

// Shared by DeleteMenu and RemoveMenu. Without destroy, a pop-up under the item stays alive and
// its handle is the caller's to free or attach again.
static BOOL Remove(HMENU hMenu, WORD nPosition, WORD wFlags, bool destroy) {
  Menu* owner;
  int index;
  MenuItem* it = FindItem(hMenu, nPosition, WORD(wFlags & MF_BYPOSITION), &owner, &index);
  if (!it) return FALSE;
  // The pop-up handle is read from the item, so this comes before the erase.
  if (destroy && it->IsPopup()) DestroyMenuTree(it->popup);
  owner->items.erase(owner->items.begin() + index);
  MenuChanged(hMenu);
  return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, WORD nPosition, WORD wFlags) {
  USER_LOCK;
  return Remove(hMenu, nPosition, wFlags, true);
}

BOOL RemoveMenu(HMENU hMenu, WORD nPosition, WORD wFlags) {
  USER_LOCK;
  return Remove(hMenu, nPosition, wFlags, false);
}

// Routes the combined call to the separate ones. The operation bits are taken off first, and with
// several set the order of the tests decides: append, delete, remove, change. With none set the
// item is inserted.
BOOL ChangeMenu(HMENU hMenu, WORD nPosition, LPCSTR lpNewItem, WORD wIDNewItem, WORD wFlags) {
  USER_LOCK;
  WORD item = WORD(wFlags & ~(MF_CHANGE | MF_APPEND | MF_DELETE | MF_REMOVE));
  if (wFlags & MF_APPEND) return AppendMenu(hMenu, item, wIDNewItem, lpNewItem);
  if (wFlags & MF_DELETE) return DeleteMenu(hMenu, nPosition, item);
  if (wFlags & MF_REMOVE) return RemoveMenu(hMenu, nPosition, item);
  if (wFlags & MF_CHANGE) return ModifyMenu(hMenu, nPosition, item, wIDNewItem, lpNewItem);
  return InsertMenu(hMenu, nPosition, item, wIDNewItem, lpNewItem);
}

// Returns the old MF_CHECKED bit, or -1 when there is no such item; a caller must tell the two
// apart before using the result as a truth value.
BOOL CheckMenuItem(HMENU hMenu, WORD wIDCheckItem, WORD wCheck) {
  USER_LOCK;
  MenuItem* it = FindItem(hMenu, wIDCheckItem, WORD(wCheck & MF_BYPOSITION), nullptr, nullptr);
  if (!it) return -1;
  BOOL old = it->flags & MF_CHECKED;
  it->flags = WORD((it->flags & ~MF_CHECKED) | (wCheck & MF_CHECKED));
  return old;
}

BOOL EnableMenuItem(HMENU hMenu, WORD wIDEnableItem, WORD wEnable) {
  USER_LOCK;
  Menu* owner = nullptr;
  MenuItem* it = FindItem(hMenu, wIDEnableItem, WORD(wEnable & MF_BYPOSITION), &owner, nullptr);
  if (!it) return -1;
  BOOL old = it->flags & (MF_GRAYED | MF_DISABLED);
  it->flags =
      WORD((it->flags & ~(MF_GRAYED | MF_DISABLED)) | (wEnable & (MF_GRAYED | MF_DISABLED)));
  // Only items of a menu bar show the change at once (DrawMenuBar); pop-ups
  // are drawn when they open.
  return old;
}

BOOL HiliteMenuItem(HWND hWnd, HMENU hMenu, WORD wIDHiliteItem, WORD wHilite) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  if (!m) return FALSE;
  MenuItem* it = FindItem(hMenu, wIDHiliteItem, WORD(wHilite & MF_BYPOSITION), nullptr, nullptr);
  if (!it) return FALSE;
  // The highlight is stored in the item, and DrawBarItem honours it at each redraw until it is
  // cleared by another call.
  it->flags = WORD((it->flags & ~MF_HILITE) | (wHilite & MF_HILITE));
  if (Window* w = Win(hWnd); w && w->menu == hMenu) RedrawFrame(w);
  return TRUE;
}

int GetMenuString(HMENU hMenu, WORD wIDItem, LPSTR lpString, int nMaxCount, WORD wFlag) {
  USER_LOCK;
  if (lpString && nMaxCount > 0) lpString[0] = 0;
  MenuItem* it = FindItem(hMenu, wIDItem, WORD(wFlag & MF_BYPOSITION), nullptr, nullptr);
  if (!it || !lpString || nMaxCount <= 0) return 0;
  // One byte is kept for the terminator: "&File" into a buffer of 5 gives "&Fil" and returns 4.
  // The text is copied raw, with "&" and any tab.
  int n = std::min<int>(int(it->text.size()), nMaxCount - 1);
  memcpy(lpString, it->text.data(), size_t(n));
  lpString[n] = 0;
  return n;
}

// For a pop-up the high byte is its item count, which pushes out flags stored there such as
// MF_HELP: a plain pop-up of three items gives 0x0310. The count wraps at 256. A missing item
// gives 0xFFFF.
WORD GetMenuState(HMENU hMenu, WORD wId, WORD wFlags) {
  USER_LOCK;
  MenuItem* it = FindItem(hMenu, wId, WORD(wFlags & MF_BYPOSITION), nullptr, nullptr);
  if (!it) return 0xFFFF;
  WORD f = WORD(it->flags & ~MF_POPUP);
  if (it->IsPopup()) {
    // The high byte holds the pop-up's item count.
    Menu* sub = MenuOf(it->popup);
    f = WORD((f & 0xFF) | MF_POPUP | ((sub ? sub->items.size() & 0xFF : 0) << 8));
  }
  return f;
}

int GetMenuItemCount(HMENU hMenu) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  return m ? int(m->items.size()) : -1;
}

WORD GetMenuItemID(HMENU hMenu, int nPos) {
  USER_LOCK;
  Menu* m = MenuOf(hMenu);
  if (!m || nPos < 0 || size_t(nPos) >= m->items.size()) return 0xFFFF;
  const MenuItem& it = m->items[size_t(nPos)];
  // 0xFFFF stands for both a pop-up and a bad position; a separator returns its id of 0.
  return it.IsPopup() ? 0xFFFF : it.id;
}

DWORD GetMenuCheckMarkDimensions() {
  USER_LOCK;
  int h = SystemFontHeight();
  return DWORD(MAKELONG(h, h));
}
