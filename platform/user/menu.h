// Menus: the items of menu bars and pop-up menus, and their layout.
#pragma once

#include <string>
#include <vector>

#include "user/window.h"

namespace platform::user {

struct MenuItem {
  WORD flags = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP, MF_SEPARATOR,
                   // MF_MENUBARBREAK, MF_MENUBREAK, MF_HELP, MF_BITMAP, MF_HILITE
  WORD id = 0;
  HMENU popup;
  std::string text;
  HBITMAP bitmap;
  RECT rect{};  // laid out: bar items in window coordinates, pop-up items in its client area
  bool IsSeparator() const { return flags & MF_SEPARATOR; }
  bool IsPopup() const { return flags & MF_POPUP; }
  bool Enabled() const { return !(flags & (MF_GRAYED | MF_DISABLED)); }
};

struct Menu {
  HMENU hmenu;
  std::vector<MenuItem> items;
  bool popup = false;   // made as a pop-up (CreatePopupMenu, a POPUP of a template)
  bool system = false;  // a window's system menu
  POINT size{0, 0};     // a pop-up's laid-out size (x wide, y high), border included
};

Menu* MenuOf(HMENU h);
// The item of a command (searched in pop-ups too) or at a position; the
// menu that holds it in *owner.
MenuItem* FindItem(HMENU h, WORD pos, WORD flags, Menu** owner, int* index);
// Lays out a pop-up menu (item rectangles and size).
void LayoutPopup(Menu* m, HDC hdc);
// Lays out a menu bar that is width wide, starting at (x, y) in window
// coordinates; returns its height including the line under it.
int LayoutBar(Menu* m, HDC hdc, int x, int y, int width);
void DrawPopupItems(Menu* m, HDC hdc, int selected);
void DrawBarItem(Menu* m, HDC hdc, int index, bool selected);
// The pop-up menus open now (the menu loop's windows), the latest last.
struct OpenPopup {
  HWND wnd;
  HMENU menu;
};
std::vector<OpenPopup> OpenPopups();

// The text before a tab and the shortcut text after it.
void SplitItemText(const std::string& text, std::string* label, std::string* shortcut);
// The mnemonic character of an item text (upper case), or 0.
BYTE Mnemonic(const std::string& text);

}  // namespace platform::user
