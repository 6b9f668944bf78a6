// The "listbox" class: a column of text items, sorted (LBS_SORT) or in the
// order given, with one selected item or several (LBS_MULTIPLESEL), the
// window's vertical scroll bar, the keyboard and mouse of the time, and
// LBN_SELCHANGE, LBN_DBLCLK, LBN_SETFOCUS, LBN_KILLFOCUS for LBS_NOTIFY.
#include <algorithm>
#include <string>

#include "user/controls/controls.h"
#include "user/controls/list_items.h"
#include "user/dialog/dialog.h"
#include "user/dialog/dlgdir.h"

namespace platform::user::controls {
namespace {

constexpr int kTextIndent = 2;

// State of one list box window, made at WM_NCCREATE and deleted at WM_NCDESTROY. A
// single-selection list goes by cursel and ignores the items' selected flags; a multiple-selection
// list goes by the flags, and its caret moves independently of them.
struct ListBox {
  ListItems items;
  int cursel = -1;  // single selection: the selected item
  int caret = 0;    // the item with the focus frame
  int anchor = -1;  // multiple selection: where a Shift range starts
  // First item in view; SetTop, DeleteItem and WM_SIZE clamp it to 0..MaxTop.
  int top = 0;
  int itemHeight = 16;
  HFONT font;
  bool redraw = true;
  bool focus = false;
  bool tracking = false;
  bool dblclk = false;  // a double click is waiting for its button release
  // Made with WS_VSCROLL: the bar shows while the items do not fit (the
  // style bit comes and goes with it).
  bool scrollBar = false;
};

LONG StyleOf(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE); }
bool Multi(HWND hwnd) { return StyleOf(hwnd) & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL); }
bool Notifies(HWND hwnd) { return StyleOf(hwnd) & LBS_NOTIFY; }

// Counts whole rows: 100 pixels at 16 each give 6. The minimum of 1 lets the last item still be
// scrolled to the top of a window lower than one row.
int Visible(HWND hwnd, const ListBox& lb) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int n = rc.bottom / std::max(1, lb.itemHeight);
  return n < 1 ? 1 : n;
}

int MaxTop(HWND hwnd, const ListBox& lb) {
  return std::max(0, lb.items.Count() - Visible(hwnd, lb));
}

void UpdateScrollBar(HWND hwnd, const ListBox& lb) {
  if (!lb.scrollBar || !lb.redraw) return;
  int max = MaxTop(hwnd, lb);
  // A range of 0 to 0 makes the system hide the bar. The range is set without drawing, as the
  // position call that follows redraws the bar.
  SetScrollRange(hwnd, SB_VERT, 0, max, FALSE);
  SetScrollPos(hwnd, SB_VERT, lb.top, TRUE);
}

void Invalidate(HWND hwnd, const ListBox& lb) {
  if (lb.redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

RECT ItemRect(HWND hwnd, const ListBox& lb, int i) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Items above top get a negative y, so the rectangle may lie outside the client area.
  int y = (i - lb.top) * lb.itemHeight;
  return RECT{0, y, rc.right, y + lb.itemHeight};
}

void InvalidateItem(HWND hwnd, const ListBox& lb, int i) {
  // Accepts -1 and other invalid indexes, so callers can pass cursel or FocusItem unchecked.
  if (!lb.redraw || !lb.items.Valid(i)) return;
  RECT r = ItemRect(hwnd, lb, i);
  InvalidateRect(hwnd, &r, TRUE);
}

void SetTop(HWND hwnd, ListBox& lb, int top) {
  top = std::clamp(top, 0, MaxTop(hwnd, lb));
  if (top == lb.top) return;
  lb.top = top;
  Invalidate(hwnd, lb);
  UpdateScrollBar(hwnd, lb);
}

// Scrolls just far enough: with top 4 and 6 visible, item 10 gives top 5, while item 2 gives top
// 2.
void ShowItem(HWND hwnd, ListBox& lb, int i) {
  if (!lb.items.Valid(i)) return;
  int vis = Visible(hwnd, lb);
  if (i < lb.top)
    SetTop(hwnd, lb, i);
  else if (i >= lb.top + vis)
    SetTop(hwnd, lb, i - vis + 1);
}

bool IsSelected(HWND hwnd, const ListBox& lb, int i) {
  if (!lb.items.Valid(i)) return false;
  return Multi(hwnd) ? lb.items.At(i).selected : i == lb.cursel;
}

// The item that shows the focus frame. A single-selection list without a
// selection still shows where the keyboard is: at its caret, the first item
// unless the program moved it.
int FocusItem(HWND hwnd, const ListBox& lb) {
  // In an empty list the result is -1, which callers filter out with a validity test.
  if (Multi(hwnd) || lb.cursel < 0) return std::min(lb.caret, lb.items.Count() - 1);
  return lb.cursel;
}

void Paint(HWND hwnd, ListBox& lb) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_LISTBOX);
  // Fills the whole client area, because WM_ERASEBKGND erases nothing.
  FillRect(hdc, &rc, cc.brush());
  // The normal text colour is read before the loop, which overwrites the device context's colour
  // for each row.
  COLORREF fg = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
  FontScope fs(hdc, lb.font);
  SetBkMode(hdc, TRANSPARENT);
  for (int i = lb.top; i < lb.items.Count(); ++i) {
    RECT r = ItemRect(hwnd, lb, i);
    // Stops at the first row wholly below the window, so a partly visible last row is still drawn.
    if (r.top >= rc.bottom) break;
    const std::string& text = lb.items.At(i).text;
    bool sel = IsSelected(hwnd, lb, i);
    if (sel) FillSolid(hdc, r, GetSysColor(COLOR_HIGHLIGHT));
    SetTextColor(hdc, sel ? GetSysColor(COLOR_HIGHLIGHTTEXT) : fg);
    RECT tr = r;
    tr.left += kTextIndent;
    DrawText(hdc, text.c_str(), int(text.size()), &tr,
             DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER |
                 ((StyleOf(hwnd) & LBS_USETABSTOPS) ? DT_EXPANDTABS : 0));
  }
  int focusItem = FocusItem(hwnd, lb);
  if (lb.focus && lb.items.Valid(focusItem)) {
    RECT r = ItemRect(hwnd, lb, focusItem);
    if (r.bottom > 0 && r.top < rc.bottom) DrawFocusRect(hdc, &r);
  }
  EndPaint(hwnd, &ps);
}

void Notify(HWND hwnd, WORD code) {
  if (Notifies(hwnd)) NotifyParent(hwnd, code);
}

// Single selection. Returns whether the selection changed.
bool Select(HWND hwnd, ListBox& lb, int i) {
  // Any invalid index means "no selection", which is how LB_SETCURSEL with -1 clears it.
  if (!lb.items.Valid(i)) i = -1;
  if (i == lb.cursel) return false;
  InvalidateItem(hwnd, lb, lb.cursel);
  // Has to come before cursel changes, since FocusItem derives the old frame position from it.
  InvalidateItem(hwnd, lb, FocusItem(hwnd, lb));  // the frame moves too
  lb.cursel = i;
  // The caret follows the selection but stays put when it is cleared, so the frame remains on the
  // item last selected.
  if (i >= 0) lb.caret = i;
  InvalidateItem(hwnd, lb, i);
  return true;
}

// Changes one flag without telling the parent; UserSelect does the notifying, so messages from the
// program stay silent.
void SetSelFlag(HWND hwnd, ListBox& lb, int i, bool on) {
  if (!lb.items.Valid(i) || lb.items.At(i).selected == on) return;
  lb.items.At(i).selected = on;
  InvalidateItem(hwnd, lb, i);
}

void MoveCaret(HWND hwnd, ListBox& lb, int i) {
  InvalidateItem(hwnd, lb, lb.caret);
  lb.caret = i;
  InvalidateItem(hwnd, lb, i);
}

// The user chose item i (mouse or keyboard).
void UserSelect(HWND hwnd, ListBox& lb, int i, bool toggle) {
  if (!lb.items.Valid(i)) return;
  bool changed;
  if (Multi(hwnd)) {
    MoveCaret(hwnd, lb, i);
    // In a multiple-selection list, moving the caret alone is no selection change and sends no
    // LBN_SELCHANGE.
    changed = toggle;
    if (toggle) SetSelFlag(hwnd, lb, i, !lb.items.At(i).selected);
  } else {
    changed = Select(hwnd, lb, i);
  }
  ShowItem(hwnd, lb, i);
  UpdateWindow(hwnd);
  // Comes last because the parent's handler runs inside this call and may destroy the window,
  // which deletes lb.
  if (changed) Notify(hwnd, LBN_SELCHANGE);
}

int ItemAt(HWND hwnd, const ListBox& lb, LPARAM lParam) {
  POINT pt = MAKEPOINT(lParam);
  RECT rc;
  GetClientRect(hwnd, &rc);
  // Needed because division rounds toward zero: y = -5 with 16-pixel rows would otherwise hit the
  // top item.
  if (pt.y < 0) return -1;
  int i = lb.top + pt.y / std::max(1, lb.itemHeight);
  return lb.items.Valid(i) ? i : -1;
}

void Key(HWND hwnd, ListBox& lb, WPARAM vk) {
  int n = lb.items.Count();
  if (n == 0) return;
  int cur = Multi(hwnd) ? lb.caret : lb.cursel;
  // Nothing selected: the keys start from the framed item, which an arrow
  // selects first.
  bool none = cur < 0;
  if (none) cur = FocusItem(hwnd, lb);
  int vis = Visible(hwnd, lb);
  int to;
  switch (vk) {
    case VK_UP: to = none ? cur : cur - 1; break;
    case VK_DOWN: to = none ? cur : cur + 1; break;
    case VK_PRIOR: to = cur - (vis - 1); break;
    case VK_NEXT: to = cur + (vis - 1); break;
    case VK_HOME: to = 0; break;
    case VK_END: to = n - 1; break;
    case VK_SPACE:
      // Space toggles the caret item and returns, as there is no movement to carry out.
      if (Multi(hwnd)) UserSelect(hwnd, lb, lb.caret, true);
      return;
    default: return;
  }
  // Clamping turns Up on the first item into choosing it again; Select then reports no change and
  // the parent hears nothing.
  UserSelect(hwnd, lb, std::clamp(to, 0, n - 1), false);
}

void Scroll(HWND hwnd, ListBox& lb, WPARAM code, LPARAM lParam) {
  int vis = Visible(hwnd, lb);
  switch (code) {
    case SB_LINEUP: SetTop(hwnd, lb, lb.top - 1); break;
    case SB_LINEDOWN: SetTop(hwnd, lb, lb.top + 1); break;
    // A page keeps one row of the old view: 6 visible rows scroll by 5. The minimum of 1 keeps
    // paging moving when just one row fits.
    case SB_PAGEUP: SetTop(hwnd, lb, lb.top - std::max(1, vis - 1)); break;
    case SB_PAGEDOWN: SetTop(hwnd, lb, lb.top + std::max(1, vis - 1)); break;
    case SB_TOP: SetTop(hwnd, lb, 0); break;
    case SB_BOTTOM: SetTop(hwnd, lb, MaxTop(hwnd, lb)); break;
    case SB_THUMBTRACK:
    // The thumb position is read from the low word of lParam; SetTop clamps it.
    case SB_THUMBPOSITION: SetTop(hwnd, lb, short(LOWORD(lParam))); break;
    default: break;
  }
}

LRESULT CopyText(const ListBox& lb, int i, LPARAM lParam) {
  if (!lb.items.Valid(i)) return LB_ERR;
  char* out = reinterpret_cast<char*>(lParam);
  const std::string& t = lb.items.At(i).text;
  // Without a buffer just the length is returned. Otherwise the buffer must hold the text plus a
  // terminating zero, as no size is passed in.
  if (out) {
    std::copy(t.begin(), t.end(), out);
    out[t.size()] = 0;
  }
  return LRESULT(t.size());
}

// Adds an item as LB_ADDSTRING or LB_INSERTSTRING do.
LRESULT AddItem(HWND hwnd, ListBox& lb, int index, const char* text, bool sorted) {
  std::string_view s = text ? text : "";
  int i = sorted ? lb.items.AddSorted(s) : lb.items.Insert(index, s);
  if (i < 0) return LB_ERR;
  // An item inserted at or before the selected one pushes it down: with cursel 3, an insertion at
  // 3 makes it 4.
  if (lb.cursel >= i) ++lb.cursel;
  // The count already includes the new item, so the first item added to an empty list leaves the
  // caret at 0.
  if (lb.caret >= i && lb.items.Count() > 1) ++lb.caret;
  Invalidate(hwnd, lb);
  UpdateScrollBar(hwnd, lb);
  return i;
}

LRESULT DeleteItem(HWND hwnd, ListBox& lb, int i) {
  if (!lb.items.Erase(i)) return LB_ERR;
  if (lb.cursel == i)
    lb.cursel = -1;
  else if (lb.cursel > i)
    --lb.cursel;
  // Deleting an item before the caret moves it up by one. Deleting the caret item leaves the index
  // on its successor, or on the new last item: with 5 items and caret 4, deleting 4 gives 3.
  if (lb.caret > i || lb.caret >= lb.items.Count()) lb.caret = std::max(0, lb.caret - 1);
  // Fewer items lower MaxTop, so a list scrolled to its end must move back to keep the page full.
  lb.top = std::clamp(lb.top, 0, MaxTop(hwnd, lb));
  Invalidate(hwnd, lb);
  UpdateScrollBar(hwnd, lb);
  return lb.items.Count();
}

void Reset(HWND hwnd, ListBox& lb) {
  // The indexes below refer to these items, so they are reset along with them.
  lb.items.Clear();
  lb.cursel = -1;
  lb.caret = 0;
  lb.anchor = -1;
  lb.top = 0;
  Invalidate(hwnd, lb);
  UpdateScrollBar(hwnd, lb);
}

// The height is cut to a whole number of items unless LBS_NOINTEGRALHEIGHT.
void FitHeight(HWND hwnd, const ListBox& lb) {
  if (StyleOf(hwnd) & LBS_NOINTEGRALHEIGHT) return;
  RECT rc, wr;
  GetClientRect(hwnd, &rc);
  int extra = rc.bottom % std::max(1, lb.itemHeight);
  // A client height of 100 with 16-pixel items leaves 4 to cut. A window no higher than one item
  // keeps its size.
  if (extra == 0 || rc.bottom <= lb.itemHeight) return;
  GetWindowRect(hwnd, &wr);
  // Takes the surplus off the outer height, so borders are preserved.
  SetWindowPos(hwnd, HWND(), 0, 0, wr.right - wr.left, wr.bottom - wr.top - extra,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// --- Window messages ------------------------------------------------------------

LRESULT NcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  ListBox* lb = NewStateOf<ListBox>(hwnd);
  lb->redraw = !(StyleOf(hwnd) & LBS_NOREDRAW);
  lb->scrollBar = StyleOf(hwnd) & WS_VSCROLL;
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT NcDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  FreeState(hwnd);
  return DefWindowProc(hwnd, WM_NCDESTROY, wParam, lParam);
}

void Create(HWND hwnd, ListBox& lb) {
  lb.itemHeight = MeasureFont(hwnd, lb.font).height;
  FitHeight(hwnd, lb);
  UpdateScrollBar(hwnd, lb);
}

void Size(HWND hwnd, ListBox& lb) {
  lb.top = std::clamp(lb.top, 0, MaxTop(hwnd, lb));
  UpdateScrollBar(hwnd, lb);
  InvalidateRect(hwnd, nullptr, TRUE);
}

void SetFont(HWND hwnd, ListBox& lb, HFONT font, bool redraw) {
  lb.font = font;
  lb.itemHeight = MeasureFont(hwnd, lb.font).height;
  UpdateScrollBar(hwnd, lb);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void SetRedraw(HWND hwnd, ListBox& lb, bool on) {
  lb.redraw = on;
  if (lb.redraw) UpdateScrollBar(hwnd, lb);
}

void EndTracking(HWND hwnd, ListBox& lb) {
  if (!lb.tracking) return;
  lb.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

void FocusChange(HWND hwnd, ListBox& lb, bool on) {
  if (on)
    dialog::FocusChanged(hwnd);
  else
    EndTracking(hwnd, lb);
  lb.focus = on;
  InvalidateItem(hwnd, lb, FocusItem(hwnd, lb));
  Notify(hwnd, on ? LBN_SETFOCUS : LBN_KILLFOCUS);
}

// A press selects the item under it; a single-selection list follows the
// mouse until the release, which sends a double click's LBN_DBLCLK.
void ButtonDown(HWND hwnd, ListBox& lb, bool dbl, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd)) return;
  int i = ItemAt(hwnd, lb, lParam);
  if (i >= 0) UserSelect(hwnd, lb, i, Multi(hwnd));
  if (!IsWindow(hwnd)) return;
  lb.dblclk = dbl && i >= 0;
  lb.tracking = !Multi(hwnd);
  if (lb.tracking) SetCapture(hwnd);
  if (lb.dblclk && !lb.tracking) {
    lb.dblclk = false;
    Notify(hwnd, LBN_DBLCLK);
  }
}

// Above or below the list the selection moves on by an item, scrolling.
void MouseMove(HWND hwnd, ListBox& lb, LPARAM lParam) {
  if (!lb.tracking) return;
  POINT pt = MAKEPOINT(lParam);
  RECT rc;
  GetClientRect(hwnd, &rc);
  int i;
  if (pt.y < 0)
    i = std::max(0, lb.top - 1);
  else if (pt.y >= rc.bottom)
    i = std::min(lb.items.Count() - 1, lb.top + Visible(hwnd, lb));
  else
    i = ItemAt(hwnd, lb, lParam);
  if (i >= 0) UserSelect(hwnd, lb, i, false);
}

void ButtonUp(HWND hwnd, ListBox& lb) {
  if (!lb.tracking) return;
  lb.tracking = false;
  ReleaseCapture();
  if (lb.dblclk) {
    lb.dblclk = false;
    Notify(hwnd, LBN_DBLCLK);
  }
}

// A letter selects the next item that starts with it.
void Char(HWND hwnd, ListBox& lb, WPARAM ch) {
  if (ch == ' ' && Multi(hwnd)) return;  // WM_KEYDOWN did it
  int from = Multi(hwnd) ? lb.caret : lb.cursel;
  if (from < 0) from = FocusItem(hwnd, lb) - 1;  // the framed item comes first
  int i = lb.items.FindInitial(from, char(ch));
  if (i >= 0) UserSelect(hwnd, lb, i, false);
}

// --- The list box's own messages ------------------------------------------------------

LRESULT SetCurSel(HWND hwnd, ListBox& lb, int i) {
  if (Multi(hwnd)) return LB_ERR;
  Select(hwnd, lb, i);
  ShowItem(hwnd, lb, i);
  return lb.items.Valid(i) ? i : LB_ERR;
}

LRESULT FindString(const ListBox& lb, int after, LPARAM lParam) {
  const char* p = reinterpret_cast<const char*>(lParam);
  int i = lb.items.FindPrefix(after, p ? p : "");
  return i < 0 ? LB_ERR : i;
}

LRESULT SelectString(HWND hwnd, ListBox& lb, int after, LPARAM lParam) {
  const char* p = reinterpret_cast<const char*>(lParam);
  int i = lb.items.FindPrefix(after, p ? p : "");
  if (i < 0) return LB_ERR;
  if (Multi(hwnd)) {
    SetSelFlag(hwnd, lb, i, true);
    MoveCaret(hwnd, lb, i);
  } else {
    Select(hwnd, lb, i);
  }
  ShowItem(hwnd, lb, i);
  return i;
}

LRESULT SetTopIndex(HWND hwnd, ListBox& lb, int i) {
  if (!lb.items.Valid(i) && lb.items.Count()) return LB_ERR;
  SetTop(hwnd, lb, i);
  return 0;
}

LRESULT GetItemRect(HWND hwnd, const ListBox& lb, int i, LPARAM lParam) {
  if (!lb.items.Valid(i)) return LB_ERR;
  if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = ItemRect(hwnd, lb, i);
  return 0;
}

LRESULT SetItemData(ListBox& lb, int i, LPARAM data) {
  if (!lb.items.Valid(i)) return LB_ERR;
  lb.items.At(i).data = DWORD(data);
  return 0;
}

// Multiple selection: one item, or every item for -1.
LRESULT SetSel(HWND hwnd, ListBox& lb, bool on, int i) {
  if (!Multi(hwnd)) return LB_ERR;
  if (i == -1) {
    for (int k = 0; k < lb.items.Count(); ++k) SetSelFlag(hwnd, lb, k, on);
    return 0;
  }
  if (!lb.items.Valid(i)) return LB_ERR;
  SetSelFlag(hwnd, lb, i, on);
  return 0;
}

LRESULT SelCount(HWND hwnd, const ListBox& lb) {
  if (!Multi(hwnd)) return LB_ERR;
  int n = 0;
  for (int k = 0; k < lb.items.Count(); ++k) n += lb.items.At(k).selected;
  return n;
}

LRESULT SelItems(HWND hwnd, const ListBox& lb, int max, LPARAM lParam) {
  if (!Multi(hwnd)) return LB_ERR;
  int* out = reinterpret_cast<int*>(lParam);
  int n = 0;
  for (int k = 0; k < lb.items.Count() && n < max; ++k)
    if (lb.items.At(k).selected) out[n++] = k;
  return n;
}

LRESULT SelItemRange(HWND hwnd, ListBox& lb, bool on, int first, int last) {
  if (!Multi(hwnd)) return LB_ERR;
  for (int k = first; k <= last; ++k) SetSelFlag(hwnd, lb, k, on);
  return 0;
}

LRESULT Dir(HWND hwnd, WORD attributes, LPARAM lParam) {
  const char* spec = reinterpret_cast<const char*>(lParam);
  return dialog::AddDirectoryItems(hwnd, spec ? spec : "*.*", attributes);
}

LRESULT Request(HWND hwnd, ListBox& lb, UINT msg, WPARAM wParam, LPARAM lParam) {
  const int i = short(wParam);  // most requests name an item
  switch (msg) {
    case LB_ADDSTRING:
      return AddItem(hwnd, lb, -1, reinterpret_cast<const char*>(lParam), StyleOf(hwnd) & LBS_SORT);
    case LB_INSERTSTRING: return AddItem(hwnd, lb, i, reinterpret_cast<const char*>(lParam), false);
    case LB_DELETESTRING: return DeleteItem(hwnd, lb, i);
    case LB_RESETCONTENT: Reset(hwnd, lb); return 0;
    case LB_GETCOUNT: return lb.items.Count();
    case LB_GETTEXT: return CopyText(lb, i, lParam);
    case LB_GETTEXTLEN: return lb.items.Valid(i) ? LRESULT(lb.items.At(i).text.size()) : LB_ERR;
    case LB_SETCURSEL: return SetCurSel(hwnd, lb, i);
    case LB_GETCURSEL: return Multi(hwnd) ? lb.caret : lb.cursel;
    case LB_FINDSTRING: return FindString(lb, i, lParam);
    case LB_SELECTSTRING: return SelectString(hwnd, lb, i, lParam);
    case LB_GETTOPINDEX: return lb.top;
    case LB_SETTOPINDEX: return SetTopIndex(hwnd, lb, i);
    case LB_GETITEMRECT: return GetItemRect(hwnd, lb, i, lParam);
    case LB_GETITEMDATA: return lb.items.Valid(i) ? LRESULT(lb.items.At(i).data) : LB_ERR;
    case LB_SETITEMDATA: return SetItemData(lb, i, lParam);
    case LB_SETSEL: return SetSel(hwnd, lb, wParam != 0, short(LOWORD(lParam)));
    case LB_GETSEL: return lb.items.Valid(i) ? (IsSelected(hwnd, lb, i) ? 1 : 0) : LB_ERR;
    case LB_GETSELCOUNT: return SelCount(hwnd, lb);
    case LB_GETSELITEMS: return SelItems(hwnd, lb, int(wParam), lParam);
    case LB_SELITEMRANGE:
      return SelItemRange(hwnd, lb, wParam != 0, LOWORD(lParam), HIWORD(lParam));
    case LB_DIR: return Dir(hwnd, WORD(wParam), lParam);
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT ListBoxProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  ListBox* lb = StateOf<ListBox>(hwnd);
  if (!lb)
    return msg == WM_NCCREATE ? NcCreate(hwnd, wParam, lParam)
                              : DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE: Create(hwnd, *lb); return 0;
    case WM_NCDESTROY: return NcDestroy(hwnd, wParam, lParam);
    case WM_SIZE: Size(hwnd, *lb); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *lb); return 0;
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFONT: SetFont(hwnd, *lb, HFONT(WORD(wParam)), lParam != 0); return 0;
    case WM_GETFONT: return WORD(lb->font);
    case WM_SETREDRAW: SetRedraw(hwnd, *lb, wParam != 0); return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS: FocusChange(hwnd, *lb, true); return 0;
    case WM_KILLFOCUS: FocusChange(hwnd, *lb, false); return 0;
    case WM_VSCROLL: Scroll(hwnd, *lb, wParam, lParam); return 0;
    case WM_LBUTTONDBLCLK:
    case WM_LBUTTONDOWN: ButtonDown(hwnd, *lb, msg == WM_LBUTTONDBLCLK, lParam); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, *lb, lParam); return 0;
    case WM_LBUTTONUP: ButtonUp(hwnd, *lb); return 0;
    case WM_KEYDOWN: Key(hwnd, *lb, wParam); return 0;
    case WM_CHAR: Char(hwnd, *lb, wParam); return 0;
    default:
      return msg >= WM_USER ? Request(hwnd, *lb, msg, wParam, lParam)
                            : DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::user::controls
