// The menu loop: the menu bar, its pop-ups and the system menu worked with
// the mouse and the keyboard.
#include <algorithm>
#include <map>

#include "gdi.h"
#include "kernel.h"
#include "user/classes.h"
#include "user/input.h"
#include "user/internal.h"
#include "user/look.h"
#include "user/menu.h"
#include "user/modal.h"
#include "user/queue.h"

namespace platform::user {
namespace {

// Values of the bar selection below the real item indexes, which start at 0: nothing selected, and
// the system menu box.
const int kNone = -2;
const int kSys = -1;
const char kMenuClass[] = "#32768";

struct PopupWindow {
  HMENU menu;
  int sel = -1;
};
// Connects pop-up windows to the menus they show, keyed by window handle. The window procedure
// knows its handle alone, so painting and OpenPopups depend on this table; the tracker adds an
// entry after creating a window and removes it before destroying it.
std::map<WORD, PopupWindow>& Popups() {
  static std::map<WORD, PopupWindow> p;
  return p;
}

LRESULT MenuWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_MOUSEACTIVATE: return MA_NOACTIVATE;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC hdc = BeginPaint(hwnd, &ps);
      auto it = Popups().find(WORD(hwnd));
      if (it != Popups().end())
        if (Menu* m = MenuOf(it->second.menu)) DrawPopupItems(m, hdc, it->second.sel);
      EndPaint(hwnd, &ps);
      return 0;
    }
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

SystemClassRegistrar menuClass([] {
  WNDCLASS wc{};
  wc.style = CS_SAVEBITS;
  wc.lpfnWndProc = MenuWindowProc;
  wc.lpszClassName = kMenuClass;
  RegisterSystemClass(wc);
});

// One open pop-up in the chain. sys is handed down to cascades, so a choice deep inside the system
// menu still becomes a system command.
struct Level {
  HMENU menu;
  HWND wnd;
  int sel = -1;
  bool sys = false;
};

class Tracker {
 public:
  Tracker(Window* owner, HMENU bar) : ownerH_(owner->hwnd), bar_(bar) {}

  void Run(bool mouseDown, bool keyboardBar) {
    mouseDown_ = mouseDown;
    keyboardBar_ = keyboardBar;
    // Depends on barSel_, so the start call has to come before Run.
    sysByMouse_ = mouseDown && barSel_ == kSys;
    openTime_ = CurrentQueue().last.time;
    Queue& q = CurrentQueue();
    HWND oldCapture = State().capture;
    // While the loop runs, mouse input is directed to the owner, wherever the pointer is.
    State().capture = ownerH_;
    // done_ can be set before Run when a mnemonic names a command on the bar; the loop is then
    // skipped, but the clean-up and the posting below still happen.
    while (!done_ && Win(ownerH_)) {
      MSG m;
      if (!ModalNextMessage(q, &m, 0)) break;
      Handle(m);
    }
    // Pop-ups close first and the bar is deselected next, so the screen is restored before the
    // owner hears that the menu has ended.
    CloseFrom(0);
    SelectBar(kNone);
    // The earlier capture returns only if its window still exists and is not the owner.
    State().capture = (Win(oldCapture) && oldCapture != ownerH_) ? oldCapture : HWND();
    // Flags of 0xFFFF with no menu tell the owner that the menu is closed.
    if (Window* o = Win(ownerH_)) Send(o, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
    if (chosen_) {
      Window* o = Win(ownerH_);
      // Posted rather than sent, so the command runs from the owner's queue after this session is
      // over.
      if (o) PostTo(o, chosenSys_ ? WM_SYSCOMMAND : WM_COMMAND, chosenId_, 0);
    }
  }

  // The entry points.
  void StartBar(int item, bool open, bool selectFirst = false) {
    SelectBar(item);
    if (open) OpenBarPopup(selectFirst);
  }
  void StartPopup(HMENU menu, POINT at) {
    barSel_ = kNone;
    OpenPopup(menu, at, false, false);
  }
  bool Init() {
    Window* o = Win(ownerH_);
    if (!o) return false;
    Send(o, WM_INITMENU, WPARAM(WORD(bar_ ? bar_ : SysMenu())), 0);
    return Win(ownerH_) != nullptr;
  }
  int BarCount() {
    Menu* m = MenuOf(bar_);
    return m ? int(m->items.size()) : 0;
  }
  bool HasSys() {
    Window* o = Win(ownerH_);
    return o && (o->style & WS_SYSMENU);
  }
  HMENU SysMenu() { return GetSystemMenu(ownerH_, FALSE); }
  int FindBarMnemonic(BYTE ch) {
    Menu* m = MenuOf(bar_);
    if (!m) return kNone;
    for (size_t i = 0; i < m->items.size(); ++i)
      if (Mnemonic(m->items[i].text) == ch) return int(i);
    return kNone;
  }
  void Choose(WORD id, bool sys) {
    chosen_ = true;
    chosenId_ = id;
    chosenSys_ = sys;
    done_ = true;
  }
  bool BarItemIsCommand(int i) {
    Menu* m = MenuOf(bar_);
    return m && i >= 0 && size_t(i) < m->items.size() && !m->items[size_t(i)].IsPopup();
  }
  void ChooseBarItem(int i) {
    Menu* m = MenuOf(bar_);
    const MenuItem& it = m->items[size_t(i)];
    if (it.Enabled())
      Choose(it.id, false);
    else
      done_ = true;
  }

 private:
  Window* Owner() { return Win(ownerH_); }

  // --- The bar ---------------------------------------------------------------------
  RECT BarItemScreen(int i) {
    Window* o = Owner();
    POINT wo = WindowOriginOnScreen(o);
    if (i == kSys) {
      if (Iconic(o)) return WindowRectOnScreen(o);
      return RectOffset(SysMenuBoxRect(o), wo.x, wo.y);
    }
    Menu* m = MenuOf(bar_);
    if (!m || i < 0 || size_t(i) >= m->items.size()) return RECT{0, 0, 0, 0};
    MenuBarRect(o);  // lays the bar out
    return RectOffset(m->items[size_t(i)].rect, wo.x, wo.y);
  }

  // Draws a bar item in the given state, but merely inverts the system box whatever the value of
  // on. Calls for the box must therefore come in pairs, which SelectBar sees to.
  void DrawBarSel(int i, bool on) {
    Window* o = Owner();
    if (!o || i == kNone) return;
    if (i == kSys) {
      if (Iconic(o)) return;
      RECT box = SysMenuBoxRect(o);
      if (RectEmpty(box)) return;
      HDC hdc = MakeFrameDC(o);
      // The box is shown inverted while its menu is selected; inverting twice restores it.
      RECT inv{box.left, box.top, box.right - 1, box.bottom};
      InvertRect(hdc, &inv);
      ReleaseDC(o->hwnd, hdc);
      (void)on;
      return;
    }
    Menu* m = MenuOf(bar_);
    if (!m || !HasMenuBar(o)) return;
    MenuBarRect(o);
    HDC hdc = MakeFrameDC(o);
    DrawBarItem(m, hdc, i, on);
    ReleaseDC(o->hwnd, hdc);
  }

  void SelectBar(int i) {
    // Besides saving work, this keeps the system box from being inverted a second time while it
    // stays selected.
    if (i == barSel_) return;
    if (barSel_ != kNone) DrawBarSel(barSel_, false);
    barSel_ = i;
    if (i == kNone) return;
    DrawBarSel(i, true);
    Window* o = Owner();
    if (!o) return;
    if (i == kSys) {
      Send(o, WM_MENUSELECT, WPARAM(WORD(SysMenu())), MAKELPARAM(MF_POPUP | MF_SYSMENU, 0));
    } else if (Menu* m = MenuOf(bar_)) {
      const MenuItem& it = m->items[size_t(i)];
      // The first parameter is the pop-up's handle or the command id; the second packs the item's
      // flags low and the bar's handle high.
      Send(o, WM_MENUSELECT, it.IsPopup() ? WPARAM(WORD(it.popup)) : WPARAM(it.id),
           MAKELPARAM(it.flags, WORD(bar_)));
    }
  }

  int BarHit(POINT p) {
    Window* o = Owner();
    if (!o) return kNone;
    if (HasSys() && RectContains(BarItemScreen(kSys), p.x, p.y)) return kSys;
    for (int i = 0; i < BarCount(); ++i)
      if (RectContains(BarItemScreen(i), p.x, p.y)) return i;
    return kNone;
  }

  // Walks a ring of the system box followed by the bar items. With three items the order is -1, 0,
  // 1, 2, so one step right of 2 is the system box, and one step left of the box is 2. The size is
  // added before the remainder to keep it from going negative.
  int NextBar(int i, int dir) {
    int n = BarCount();
    std::vector<int> order;
    if (HasSys()) order.push_back(kSys);
    for (int k = 0; k < n; ++k) order.push_back(k);
    if (order.empty()) return kNone;
    auto it = std::find(order.begin(), order.end(), i);
    int pos = it == order.end() ? 0 : int(it - order.begin());
    pos = (pos + dir + int(order.size())) % int(order.size());
    return order[size_t(pos)];
  }

  void OpenBarPopup(bool selectFirst) {
    CloseFrom(0);
    if (barSel_ == kNone) return;
    dropped_ = true;  // the titles that follow drop their pop-ups too
    HMENU popup;
    bool sys = barSel_ == kSys;
    if (sys) {
      popup = SysMenu();
    } else {
      Menu* m = MenuOf(bar_);
      const MenuItem& it = m->items[size_t(barSel_)];
      if (!it.IsPopup() || !it.Enabled()) return;  // a grayed pop-up stays closed
      popup = it.popup;
    }
    RECT r = BarItemScreen(barSel_);
    POINT at{r.left, r.bottom};
    if (sys && Iconic(Owner())) at = POINT{r.left, r.top - 1};
    OpenPopup(popup, at, sys, selectFirst, sys && Iconic(Owner()));
  }

  // --- Pop-ups -------------------------------------------------------------------
  void OpenPopup(HMENU menu, POINT at, bool sys, bool selectFirst, bool above = false) {
    Window* o = Owner();
    Menu* m = MenuOf(menu);
    if (!o || !m) return;
    int index = barSel_ >= 0 ? barSel_ : 0;
    if (!levels_.empty()) index = levels_.back().sel;
    Send(o, WM_INITMENUPOPUP, WPARAM(WORD(menu)), MAKELPARAM(index, sys ? 1 : 0));
    if (sys) UpdateSysMenuStates(o, menu);
    if (!Win(ownerH_)) return;
    HDC hdc = CreateCompatibleDC(HDC());
    LayoutPopup(m, hdc);
    DeleteDC(hdc);
    UserState& st = State();
    int x = at.x, y = above ? at.y - m->size.y : at.y;
    if (x + m->size.x > st.screenWidth) x = std::max(0, st.screenWidth - m->size.x);
    if (y + m->size.y > st.screenHeight) y = std::max(0, st.screenHeight - m->size.y);
    HWND wnd = CreateWindowEx(0, kMenuClass, "", WS_POPUP, x, y, m->size.x, m->size.y, ownerH_,
                              HMENU(), o->hInstance, nullptr);
    if (!wnd) return;
    Popups()[WORD(wnd)] = PopupWindow{menu, -1};
    levels_.push_back(Level{menu, wnd, -1, sys});
    SetWindowPos(wnd, HWND(), 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    RedrawPopup(levels_.size() - 1);
    if (selectFirst) SelectInLevel(levels_.size() - 1, NextItem(m, -1, 1));
  }

  void RedrawPopup(size_t level) {
    Level& l = levels_[level];
    // Keeps the selection where MenuWindowProc reads it, so a later paint shows the same item.
    Popups()[WORD(l.wnd)].sel = l.sel;
    Menu* m = MenuOf(l.menu);
    if (!m || !Win(l.wnd)) return;
    HDC hdc = GetDC(l.wnd);
    DrawPopupItems(m, hdc, l.sel);
    ReleaseDC(l.wnd, hdc);
    // The content has just been drawn directly; validating the window avoids a second painting.
    // The frame is marked clean for the same reason, as the border is part of that drawing.
    ValidateRect(l.wnd, nullptr);
    if (Window* pw = Win(l.wnd)) pw->ncDirty = false;
  }

  // Closes this level and the deeper ones, innermost first; 0 closes all. The level and its table
  // entry are gone before DestroyWindow, so code run by the destruction does not meet them.
  void CloseFrom(size_t level) {
    while (levels_.size() > level) {
      HWND wnd = levels_.back().wnd;
      levels_.pop_back();
      Popups().erase(WORD(wnd));
      if (Win(wnd)) DestroyWindow(wnd);
    }
  }

  // The columns of a pop-up: an item with MF_MENUBREAK or MF_MENUBARBREAK
  // starts one. The first item of the column after (dir 1) or before
  // (dir -1) the one that holds item from; -1 when there is none.
  static bool StartsColumn(const MenuItem& it) {
    return it.flags & (MF_MENUBREAK | MF_MENUBARBREAK);
  }
  static int ColumnStart(Menu* m, int from, int dir) {
    int n = int(m->items.size());
    if (from < 0 || from >= n) return -1;
    int start = from;
    while (start > 0 && !StartsColumn(m->items[size_t(start)])) --start;
    int to = -1;
    if (dir > 0) {
      for (int i = from + 1; i < n && to < 0; ++i)
        if (StartsColumn(m->items[size_t(i)])) to = i;
    } else if (start > 0) {
      to = start - 1;
      while (to > 0 && !StartsColumn(m->items[size_t(to)])) --to;
    }
    if (to < 0) return -1;
    // A column that begins with a separator begins at its first item.
    for (int i = to; i < n; ++i) {
      if (i > to && StartsColumn(m->items[size_t(i)])) break;
      if (!m->items[size_t(i)].IsSeparator()) return i;
    }
    return -1;
  }

  // Steps around the menu past separators: of five items, 4 forward leads to 0 and 0 backward to
  // 4. At most n steps are taken, so a menu of nothing but separators gives -1 instead of looping.
  static int NextItem(Menu* m, int from, int dir) {
    int n = int(m->items.size());
    if (n == 0) return -1;
    int i = from;
    for (int k = 0; k < n; ++k) {
      i = (i + dir + n) % n;
      if (i < 0) i += n;
      if (!m->items[size_t(i)].IsSeparator()) return i;
    }
    return -1;
  }

  // Moves the selection within one pop-up, closes the cascades below it and tells the owner; -1
  // clears it without a message.
  void SelectInLevel(size_t level, int item) {
    Level& l = levels_[level];
    // Staying on the same item leaves its cascade open, which matters as mouse moves arrive
    // repeatedly.
    if (l.sel == item) return;
    CloseFrom(level + 1);
    l.sel = item;
    RedrawPopup(level);
    Window* o = Owner();
    Menu* m = MenuOf(l.menu);
    if (o && m && item >= 0) {
      const MenuItem& it = m->items[size_t(item)];
      // The system and mouse bits go into the message alone; the item's stored flags do not
      // change.
      WORD flags = WORD(it.flags | (l.sys ? MF_SYSMENU : 0) | (mouseDown_ ? MF_MOUSESELECT : 0));
      Send(o, WM_MENUSELECT, it.IsPopup() ? WPARAM(WORD(it.popup)) : WPARAM(it.id),
           MAKELPARAM(flags, WORD(l.menu)));
    }
  }

  void OpenCascade(size_t level, bool selectFirst) {
    Level& l = levels_[level];
    Menu* m = MenuOf(l.menu);
    if (!m || l.sel < 0) return;
    const MenuItem& it = m->items[size_t(l.sel)];
    if (!it.IsPopup() || !it.Enabled()) return;
    if (levels_.size() > level + 1 && levels_[level + 1].menu == it.popup) return;
    CloseFrom(level + 1);
    RECT wr = WindowRectOnScreen(Win(l.wnd));
    OpenPopup(it.popup, POINT{wr.left + it.rect.right - 2, wr.top + it.rect.top}, l.sys,
              selectFirst);
  }

  // The level and item under a screen point; false when on no pop-up.
  bool PopupHit(POINT p, size_t* level, int* item) {
    // Searched from the innermost level out, because cascades lie on top of their parents where
    // they overlap. item stays -1 on a border or separator.
    for (size_t k = levels_.size(); k-- > 0;) {
      Window* pw = Win(levels_[k].wnd);
      if (!pw) continue;
      RECT wr = WindowRectOnScreen(pw);
      if (!RectContains(wr, p.x, p.y)) continue;
      *level = k;
      *item = -1;
      Menu* m = MenuOf(levels_[k].menu);
      POINT c{p.x - wr.left, p.y - wr.top};
      for (size_t i = 0; m && i < m->items.size(); ++i)
        if (RectContains(m->items[i].rect, c.x, c.y) && !m->items[i].IsSeparator()) *item = int(i);
      return true;
    }
    return false;
  }

  // Carries out an item: a pop-up opens with its first item selected, a command ends the session.
  // A negative item does nothing, which covers Enter with no selection.
  void ActivateItem(size_t level, int item) {
    Level& l = levels_[level];
    Menu* m = MenuOf(l.menu);
    if (!m || item < 0) return;
    const MenuItem& it = m->items[size_t(item)];
    if (it.IsPopup()) {
      OpenCascade(level, true);
      return;
    }
    // A grayed item ends the menu without a command.
    if (it.Enabled())
      Choose(it.id, l.sys);
    else
      done_ = true;
  }

  // --- Events --------------------------------------------------------------------
  void Handle(const MSG& m) {
    switch (m.message) {
      case WM_MOUSEMOVE: MouseMove(m.pt, m.wParam & (MK_LBUTTON | MK_RBUTTON)); return;
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
      case WM_RBUTTONDBLCLK:
        MouseDown(m.pt, m.time, m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK);
        return;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP: MouseUp(m.pt); return;
      case WM_MBUTTONDOWN:
      case WM_MBUTTONUP:
      case WM_MBUTTONDBLCLK: return;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        if (!Key(WORD(m.wParam))) TranslateMessage(&m);
        return;
      case WM_CHAR:
      case WM_SYSCHAR: Char(BYTE(m.wParam)); return;
      case WM_KEYUP:
      case WM_SYSKEYUP: return;
    }
    DispatchMessage(&m);
  }

  void MouseMove(POINT p, bool buttonDown) {
    size_t level;
    int item;
    if (PopupHit(p, &level, &item)) {
      // Off any item, the innermost pop-up loses its selection, but an outer one keeps it;
      // clearing it there would close the cascade it leads to.
      if (item >= 0 || levels_.size() == level + 1) SelectInLevel(level, item);
      if (item >= 0) OpenCascade(level, false);
      return;
    }
    int b = BarHit(p);
    // The bar follows the pointer while a button is held or pop-ups are in use. A session from
    // TrackPopupMenu has no bar selection and so does not react to the bar.
    if (b != kNone && b != barSel_ && (buttonDown || !levels_.empty() || dropped_) &&
        barSel_ != kNone) {
      SelectBar(b);
      OpenBarPopup(false);
      return;
    }
    if (!levels_.empty()) {
      size_t last = levels_.size() - 1;
      // Off the pop-ups, the innermost selection is cleared while the chain stays open.
      if (levels_[last].sel >= 0) SelectInLevel(last, -1);
    }
  }

  void MouseDown(POINT p, DWORD time, bool left) {
    mouseDown_ = true;
    // A second click on the system-menu box (or an icon) soon after the one
    // that opened it is a double click: it closes the window (or restores
    // the icon).
    if (left && sysByMouse_ && barSel_ == kSys && BarHit(p) == kSys &&
        DWORD(time - openTime_) <= GetDoubleClickTime()) {
      // The unsigned difference stays right when the clock wraps: 0x10 after 0xFFFFFF00 counts as
      // 272. Passing true makes Run post a system command.
      Choose(Iconic(Owner()) ? SC_RESTORE : SC_CLOSE, true);
      return;
    }
    size_t level;
    int item;
    if (PopupHit(p, &level, &item)) {
      if (item >= 0) {
        // Selection comes first, since OpenCascade works from the level's selected item.
        SelectInLevel(level, item);
        OpenCascade(level, false);
      }
      return;
    }
    int b = BarHit(p);
    if (b != kNone) {
      if (b == barSel_ && !levels_.empty() && !pressedOpen_) {
        // A second click on the open title closes the menu.
        done_ = true;
        return;
      }
      SelectBar(b);
      OpenBarPopup(false);
      // Holds until the button goes up and marks the press that opened this title, as opposed to a
      // click on one already open.
      pressedOpen_ = true;
      return;
    }
    done_ = true;  // a click anywhere else ends the menu
  }

  void MouseUp(POINT p) {
    mouseDown_ = false;
    bool justOpened = pressedOpen_;
    pressedOpen_ = false;
    size_t level;
    int item;
    if (PopupHit(p, &level, &item)) {
      // Commands are carried out on release, so a press can be dragged to another item first.
      // Releasing on a separator or border leaves the menu open.
      if (item >= 0) ActivateItem(level, item);
      return;
    }
    int b = BarHit(p);
    if (b != kNone && b == barSel_) {
      if (BarItemIsCommand(b)) ChooseBarItem(b);
      (void)justOpened;
      return;  // the pop-up stays open for the next click or the keyboard
    }
    // Released outside the menus, or with no pop-up open on a title that is not selected: the
    // session ends.
    if (levels_.empty() || b == kNone) done_ = true;
  }

  bool Key(WORD vk) {
    switch (vk) {
      case VK_MENU:
      case VK_F10: done_ = true; return true;
      case VK_ESCAPE:
        if (levels_.size() > 1) {
          CloseFrom(levels_.size() - 1);
        } else if (levels_.size() == 1 && barSel_ != kNone) {
          CloseFrom(0);  // back to the bar
          dropped_ = false;
        } else {
          done_ = true;
        }
        return true;
      case VK_LEFT:
        if (!levels_.empty()) {
          size_t k = levels_.size() - 1;
          Menu* m = MenuOf(levels_[k].menu);
          int col = m ? ColumnStart(m, levels_[k].sel, -1) : -1;
          if (col >= 0) {
            SelectInLevel(k, col);
            return true;
          }
        }
        if (levels_.size() > 1) {
          CloseFrom(levels_.size() - 1);
        } else if (barSel_ != kNone) {
          bool open = !levels_.empty() || dropped_;
          SelectBar(NextBar(barSel_, -1));
          if (open) OpenBarPopup(true);
        }
        return true;
      case VK_RIGHT:
        if (!levels_.empty()) {
          Level& l = levels_.back();
          Menu* m = MenuOf(l.menu);
          if (m && l.sel >= 0 && m->items[size_t(l.sel)].IsPopup()) {
            OpenCascade(levels_.size() - 1, true);
            return true;
          }
          int col = m ? ColumnStart(m, l.sel, 1) : -1;
          if (col >= 0) {
            SelectInLevel(levels_.size() - 1, col);
            return true;
          }
        }
        if (barSel_ != kNone) {
          bool open = !levels_.empty() || dropped_;
          SelectBar(NextBar(barSel_, 1));
          if (open) OpenBarPopup(true);
        }
        return true;
      case VK_UP:
      case VK_DOWN: {
        if (levels_.empty()) {
          if (barSel_ != kNone) OpenBarPopup(true);
          return true;
        }
        size_t k = levels_.size() - 1;
        Menu* m = MenuOf(levels_[k].menu);
        if (m) SelectInLevel(k, NextItem(m, levels_[k].sel, vk == VK_DOWN ? 1 : -1));
        return true;
      }
      case VK_RETURN:
        if (levels_.empty()) {
          if (barSel_ == kNone) return true;
          if (BarItemIsCommand(barSel_))
            ChooseBarItem(barSel_);
          else
            OpenBarPopup(true);
          return true;
        }
        ActivateItem(levels_.size() - 1, levels_.back().sel);
        return true;
    }
    return false;
  }

  // Looks for a mnemonic in the innermost pop-up, or on the bar when none is open. A character
  // that fails in a pop-up beeps and is not tried on the bar.
  void Char(BYTE ch) {
    BYTE up = BYTE(AnsiUpperChar(char(ch)));
    if (!levels_.empty()) {
      size_t k = levels_.size() - 1;
      Menu* m = MenuOf(levels_[k].menu);
      for (size_t i = 0; m && i < m->items.size(); ++i)
        if (!m->items[i].IsSeparator() && Mnemonic(m->items[i].text) == up) {
          // The item is selected before it is carried out: the owner gets its WM_MENUSELECT, and a
          // cascade opens from the selection.
          SelectInLevel(k, int(i));
          ActivateItem(k, int(i));
          return;
        }
      MessageBeep(0);
      return;
    }
    int b = FindBarMnemonic(up);
    if (b == kNone) {
      MessageBeep(0);
      return;
    }
    SelectBar(b);
    if (BarItemIsCommand(b))
      ChooseBarItem(b);
    else
      OpenBarPopup(true);
  }

  HWND ownerH_;
  HMENU bar_;
  int barSel_ = kNone;
  // Open pop-ups from the outermost to the innermost. References into it do not survive OpenPopup,
  // which can make the vector grow.
  std::vector<Level> levels_;
  bool done_ = false;
  bool chosen_ = false;
  WORD chosenId_ = 0;
  bool chosenSys_ = false;
  bool mouseDown_ = false;
  bool keyboardBar_ = false;
  bool pressedOpen_ = false;
  // A pop-up has been dropped from the bar and not put away with Escape:
  // moving along the bar drops each title's pop-up, past grayed titles.
  bool dropped_ = false;
  bool sysByMouse_ = false;
  DWORD openTime_ = 0;
};

HMENU BarOf(Window* w) { return HasMenuBar(w) ? w->menu : HMENU(); }

}  // namespace

std::vector<OpenPopup> OpenPopups() {
  std::vector<OpenPopup> out;
  // Windows that open later sit higher in the z-order: collect bottom to top.
  std::vector<HWND> tops = Desktop()->children;
  // Reading the list from the bottom of the z-order up puts the latest pop-up last, as callers of
  // OpenPopups expect.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    auto p = Popups().find(WORD(*it));
    if (p != Popups().end()) out.push_back(OpenPopup{*it, p->second.menu});
  }
  return out;
}

// Starts a session from a press on the bar. The hit test runs after Init, because the owner may
// change the bar while handling WM_INITMENU; a press on no title opens nothing.
void TrackMenuBarMouse(Window* w, POINT screen) {
  Tracker t(w, BarOf(w));
  if (!t.Init()) return;
  Window* x = Win(w->hwnd);
  if (!x) return;
  POINT wo = WindowOriginOnScreen(x);
  Menu* m = MenuOf(BarOf(x));
  int hit = kNone;
  if (m) {
    // Lays the bar out again so that the rectangles tested below are current.
    MenuBarRect(x);
    for (size_t i = 0; i < m->items.size(); ++i)
      if (RectContains(RectOffset(m->items[i].rect, wo.x, wo.y), screen.x, screen.y)) hit = int(i);
  }
  if (hit == kNone) return;
  t.StartBar(hit, true);
  t.Run(true, false);
}

// From the keyboard the first entry is selected at once; from the mouse nothing is, and Run starts
// with the button held.
void TrackSystemMenu(Window* w, bool fromMouse) {
  if (!(w->style & WS_SYSMENU)) return;
  Tracker t(w, BarOf(w));
  if (!t.Init()) return;
  t.StartBar(kSys, true, !fromMouse);
  t.Run(fromMouse, !fromMouse);
}

// ch is the key pressed with Alt: a space opens the system menu, another character looks for a
// title, and 0 just activates the bar.
void TrackMenuBarKey(Window* w, BYTE ch) {
  // Keys go to the window that has the menu: a child's Alt goes to its top-level window.
  Tracker t(w, BarOf(w));
  if (ch == ' ') {
    TrackSystemMenu(w, false);
    return;
  }
  if (ch) {
    // Searched before Init, so an unknown key beeps without the owner being told of a menu.
    int b = t.FindBarMnemonic(BYTE(AnsiUpperChar(char(ch))));
    if (b == kNone) {
      MessageBeep(0);
      return;
    }
    if (!t.Init()) return;
    // Selects the title without opening it. The second StartBar below finds it selected already
    // and just drops its pop-up; for a command, the choice is recorded and Run posts it straight
    // away.
    t.StartBar(b, false);
    if (t.BarItemIsCommand(b))
      t.ChooseBarItem(b);
    else
      t.StartBar(b, true, true);
    t.Run(false, true);
    return;
  }
  if (!BarOf(w) && !(w->style & WS_SYSMENU)) return;
  if (!t.Init()) return;
  // Selects the first title without opening it, or the system box when the bar is missing or
  // empty.
  t.StartBar(BarOf(w) && t.BarCount() > 0 ? 0 : kSys, false);
  t.Run(false, true);
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL TrackPopupMenu(HMENU hMenu, WORD wFlags, int x, int y, int, HWND hWnd, LPCRECT) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !MenuOf(hMenu)) return FALSE;
  Tracker t(w, HMENU());
  if (!t.Init()) return FALSE;
  Menu* m = MenuOf(hMenu);
  HDC hdc = CreateCompatibleDC(HDC());
  LayoutPopup(m, hdc);
  DeleteDC(hdc);
  if (wFlags & TPM_CENTERALIGN)
    x -= m->size.x / 2;
  else if (wFlags & TPM_RIGHTALIGN)
    x -= m->size.x;
  t.StartPopup(hMenu, POINT{x, y});
  t.Run(((AsyncKeys()[VK_LBUTTON] | AsyncKeys()[VK_RBUTTON]) & 0x80) != 0, false);
  return TRUE;
}
