// Test access to USER: what windows and menus show, read without sending
// them messages (a test driver looks at a program without disturbing it).
// Call with the baton held. Nothing here is part of the program interface.
#pragma once

#include <string>
#include <vector>

#include "wintypes.h"

namespace platform::debug {

// The text a window keeps (its title; a control's caption), as it is,
// without WM_GETTEXT. Empty for a window that does not exist.
std::string WindowText(HWND hwnd);

// A menu item where the screen shows it.
struct MenuItemPlace {
  std::string label;  // its text without the shortcut: "&Open..."
  bool separator = false;
  RECT rect{};  // screen coordinates
};
// The items of the window's menu bar (laid out first); empty without one.
std::vector<MenuItemPlace> MenuBarItems(HWND hwnd);
// The items of the innermost pop-up menu open now; empty when none is.
std::vector<MenuItemPlace> OpenPopupItems();

// A pixel of the window's own surface at a client point: what the window
// drew, whatever covers it on the screen. 0xFFFFFFFF outside it.
COLORREF WindowSurfacePixel(HWND hwnd, int x, int y);

}  // namespace platform::debug
