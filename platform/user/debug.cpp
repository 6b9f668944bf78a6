// Test access to USER (platform/user_debug.h): windows and menus as they
// are, read without messages.
#include "platform/user_debug.h"

#include "user/internal.h"
#include "user/menu.h"

namespace platform::debug {
namespace {

std::vector<MenuItemPlace> Places(const user::Menu* m, const user::Window* w) {
  std::vector<MenuItemPlace> out;
  if (!m || !w) return out;
  POINT o = user::WindowOriginOnScreen(w);
  for (const user::MenuItem& it : m->items) {
    RECT r{it.rect.left + o.x, it.rect.top + o.y, it.rect.right + o.x, it.rect.bottom + o.y};
    std::string label, shortcut;
    user::SplitItemText(it.text, &label, &shortcut);
    out.push_back(MenuItemPlace{label, it.IsSeparator(), r});
  }
  return out;
}

}  // namespace

std::string WindowText(HWND hwnd) {
  const user::Window* w = user::Win(hwnd);
  return w ? w->text : std::string();
}

std::vector<MenuItemPlace> MenuBarItems(HWND hwnd) {
  user::Window* w = user::TopLevelOf(user::Win(hwnd));
  if (!w || !user::HasMenuBar(w)) return {};
  user::MenuBarRect(w);  // lays the bar out
  return Places(user::MenuOf(w->menu), w);
}

std::vector<MenuItemPlace> OpenPopupItems() {
  std::vector<user::OpenPopup> open = user::OpenPopups();
  if (open.empty()) return {};
  return Places(user::MenuOf(open.back().menu), user::Win(open.back().wnd));
}

COLORREF WindowSurfacePixel(HWND hwnd, int x, int y) {
  user::Window* w = user::Win(hwnd);
  if (!w) return COLORREF(0xFFFFFFFF);
  std::shared_ptr<Surface> s = user::SurfaceOf(w);
  POINT so = user::SurfaceOrigin(w);
  POINT co = user::ClientOriginOnScreen(w);
  int sx = co.x - so.x + x, sy = co.y - so.y + y;
  if (!s || sx < 0 || sy < 0 || sx >= s->width || sy >= s->height) return COLORREF(0xFFFFFFFF);
  uint32_t p = s->Row32(sy)[sx];
  return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
}

}  // namespace platform::debug
