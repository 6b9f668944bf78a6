// Dialogs from templates: the window and its controls in dialog units of
// the dialog's font, WM_INITDIALOG, the modal loop of DialogBox, modeless
// dialogs, EndDialog.
#include <map>
#include <memory>

#include "kernel.h"
#include "user/controls/controls.h"
#include "user/dialog/dialog.h"
#include "user/pointer.h"

namespace platform::user::dialog {
namespace {

// Builds dialog windows from templates and runs them. CreateFromTemplate makes the window, enters
// its state in a table keyed by the window handle, then makes the controls and sends
// WM_INITDIALOG. A modal dialog goes on to RunModal, which disables the owner and handles messages
// until EndDialog marks the state as ended or the window is gone; a modeless one is returned to
// the caller, whose own loop must serve it. The table owns each state until ForgetDialog erases
// it, so a state pointer must be looked up again after messages have run.
std::map<WORD, std::unique_ptr<DialogState>>& Table() {
  static std::map<WORD, std::unique_ptr<DialogState>> table;
  return table;
}

// The font a template names, made at the size of its points on the screen.
HFONT TemplateFont(const DialogTemplate& t) {
  // A null font makes the callers use the default font's base units and send no WM_SETFONT.
  if (!(t.style & DS_SETFONT) || t.pointSize == 0) return HFONT();
  HDC screen = GetDC(HWND());
  int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen) ReleaseDC(HWND(), screen);
  if (dpi <= 0) dpi = 96;
  // Points are 1/72 inch and adding 36 rounds to the nearest pixel: 8 points at 96 dpi is (768 +
  // 36) / 72 = 11. The minus sign asks for character height rather than cell height.
  int height = -((t.pointSize * dpi + 36) / 72);
  return CreateFont(height, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                    CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, VARIABLE_PITCH | FF_SWISS,
                    t.faceName.c_str());
}

void BaseUnitsOf(HFONT font, int* x, int* y) {
  if (!font) {
    DWORD units = GetDialogBaseUnits();
    *x = LOWORD(units);
    *y = HIWORD(units);
    return;
  }
  controls::FontSize size = controls::MeasureFont(HWND(), font);
  *x = size.aveWidth > 0 ? size.aveWidth : 8;
  *y = size.height > 0 ? size.height : 16;
}

// Template class names are those of the script; the system's classes are
// registered in lower case and found in any case.
std::string ItemClass(const DialogItemTemplate& item) {
  return item.className.empty() ? std::string("static") : item.className;
}

// Keeps a dialog on the screen, as far as it fits.
void KeepOnScreen(RECT& r) {
  // The order matters for a dialog larger than the screen: left and top are put right last, so its
  // top left corner stays in view. On a screen 640 wide, 600..1300 first moves to -60..640 and
  // then to 0..700.
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  if (r.right > sw) OffsetRect(&r, sw - r.right, 0);
  if (r.bottom > sh) OffsetRect(&r, 0, sh - r.bottom);
  if (r.left < 0) OffsetRect(&r, -r.left, 0);
  if (r.top < 0) OffsetRect(&r, 0, -r.top);
}

}  // namespace

// Null for a window that is not a dialog made here, and also for messages that arrive while
// CreateWindowEx is still making the dialog window.
DialogState* StateOf(HWND hDlg) {
  auto it = Table().find(WORD(hDlg));
  return it == Table().end() ? nullptr : it->second.get();
}

void ForgetDialog(HWND hDlg) {
  auto it = Table().find(WORD(hDlg));
  if (it == Table().end()) return;
  // The font and brush must be deleted before the erase, which destroys the state that holds their
  // handles.
  DialogState& st = *it->second;
  if (st.ownFont && st.font) DeleteObject(st.font);
  if (st.background) DeleteObject(st.background);
  Table().erase(it);
}

// Starts with the window itself and climbs through its parents. It stops at the first window
// without WS_CHILD, because GetParent would give that window's owner, and a control must not be
// taken for part of the owner's dialog.
HWND DialogOfControl(HWND hwnd) {
  for (HWND h = hwnd; h; h = GetParent(h)) {
    if (StateOf(h)) return h;
    if (!(GetWindowLong(h, GWL_STYLE) & WS_CHILD)) break;
  }
  return HWND();
}

// A child window cannot own a pop-up, so the climb ends at the first window that is not a child,
// or at null.
HWND OwnerWindow(HWND hWndParent) {
  HWND h = hWndParent;
  while (h && (GetWindowLong(h, GWL_STYLE) & WS_CHILD)) h = GetParent(h);
  return h;
}

// A horizontal unit is a quarter of the base width and a vertical one an eighth of the base
// height. Width and height are converted on their own and then added, so controls of equal size in
// the template stay equal in pixels wherever they lie: with baseX 7, a width of 50 is always 87.
RECT DialogUnitsToPixels(const DialogState& st, int x, int y, int cx, int cy) {
  RECT r;
  r.left = x * st.baseX / 4;
  r.top = y * st.baseY / 8;
  r.right = r.left + cx * st.baseX / 4;
  r.bottom = r.top + cy * st.baseY / 8;
  return r;
}

std::vector<HWND> Controls(HWND hDlg) {
  std::vector<HWND> out;
  for (HWND h = GetWindow(hDlg, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) out.push_back(h);
  return out;
}

HWND CreateFromTemplate(HINSTANCE hInstance, const DialogTemplate& t, HWND owner, DLGPROC proc,
                        LPARAM param, bool modal) {
  auto state = std::make_unique<DialogState>();
  state->proc = proc;
  state->modal = modal;
  state->font = TemplateFont(t);
  state->ownFont = bool(state->font);
  BaseUnitsOf(state->font, &state->baseX, &state->baseY);
  state->background = CreateSolidBrush(GetSysColor(COLOR_WINDOW));

  // Kept hidden until it is complete, so that the resizing and the making of the controls are not
  // seen.
  DWORD style = t.style & ~WS_VISIBLE;
  DWORD exStyle = (t.style & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  RECT client = DialogUnitsToPixels(*state, t.x, t.y, t.cx, t.cy);
  // Child dialogs sit in their parent's client area, pop-ups relative to
  // the owner's (on the screen with DS_ABSALIGN).
  POINT origin{client.left, client.top};
  if (!(style & WS_CHILD) && owner && !(t.style & DS_ABSALIGN)) ClientToScreen(owner, &origin);
  HMENU menu;
  if (!t.menu.Empty()) {
    std::string name = t.menu.ToString();
    menu = t.menu.IsNumber() ? LoadMenu(hInstance, MAKEINTRESOURCE(t.menu.number))
                             : LoadMenu(hInstance, name.c_str());
  }
  std::string cls = t.className.empty() ? std::string(kDialogClass) : t.className;
  int cx = client.right - client.left, cy = client.bottom - client.top;
  // Made larger than asked at first: the frame is measured on a window that
  // has room for a client area, then the window takes its real size.
  HWND hDlg = CreateWindowEx(exStyle, cls.c_str(), t.caption.c_str(), style, origin.x, origin.y,
                             cx + 200, cy + 200, owner, menu, hInstance, nullptr);
  // The state is not in the table yet, so ForgetDialog could not find it and its font and brush
  // are deleted here.
  if (!hDlg) {
    if (state->ownFont) DeleteObject(state->font);
    DeleteObject(state->background);
    if (menu) DestroyMenu(menu);
    return HWND();
  }
  // The pointer stays good after the move, since the table takes over the same object.
  DialogState* st = state.get();
  Table()[WORD(hDlg)] = std::move(state);

  RECT wr, cr;
  GetWindowRect(hDlg, &wr);
  GetClientRect(hDlg, &cr);
  // The client rectangle starts at 0,0, so its right and bottom are its size. A window 300 by 300
  // with a client area of 294 by 274 has a frame of 6 by 26.
  st->frame = POINT{(wr.right - wr.left) - cr.right, (wr.bottom - wr.top) - cr.bottom};
  if (style & WS_CHILD) {
    MoveWindow(hDlg, origin.x, origin.y, cx + st->frame.x, cy + st->frame.y, FALSE);
  } else {
    RECT want{wr.left, wr.top, wr.left + cx + st->frame.x, wr.top + cy + st->frame.y};
    // Only pop-ups are kept on the screen; a child's position is in its parent's client area.
    KeepOnScreen(want);
    MoveWindow(hDlg, want.left, want.top, want.right - want.left, want.bottom - want.top, FALSE);
  }
  if (st->font) SendMessage(hDlg, WM_SETFONT, WORD(st->font), FALSE);

  for (const DialogItemTemplate& item : t.items) {
    RECT r = DialogUnitsToPixels(*st, item.x, item.y, item.cx, item.cy);
    std::string itemClass = ItemClass(item);
    HWND ctl = CreateWindowEx(0, itemClass.c_str(), item.text.c_str(), item.style | WS_CHILD,
                              r.left, r.top, r.right - r.left, r.bottom - r.top, hDlg,
                              HMENU(item.id), hInstance, nullptr);
    if (!ctl) {
      // One control that cannot be made fails the whole dialog.
      DestroyWindow(hDlg);
      return HWND();
    }
    // Template order is the order of the children: Tab follows it.
    SetWindowPos(ctl, HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOREDRAW);
    if (st->font) SendMessage(ctl, WM_SETFONT, WORD(st->font), FALSE);
    // The first control that reports itself as the default push button wins; later ones do not
    // replace it.
    if (!st->defId && (SendMessage(ctl, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON))
      st->defId = item.id;
  }

  // The first tab stop is offered to the procedure in wParam. It can be null if the template has
  // none.
  HWND first = GetNextDlgTabItem(hDlg, HWND(), FALSE);
  st->savedFocus = first;
  if (SendMessage(hDlg, WM_INITDIALOG, WPARAM(WORD(first)), param)) {
    // The procedure may have destroyed the dialog during WM_INITDIALOG, so the window is checked
    // before st is used again.
    if (!IsWindow(hDlg)) return HWND();
    if (first) {
      st->savedFocus = first;
      if (SendMessage(first, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessage(first, EM_SETSEL, 0, MAKELPARAM(0, 0x7FFF));
    }
  } else {
    if (!IsWindow(hDlg)) return HWND();
    // The procedure chose the focus itself, or left it for us.
    HWND f = GetFocus();
    if (f && IsChild(hDlg, f)) st->savedFocus = f;
  }
  if (t.style & DS_SYSMODAL) SetSysModalWindow(hDlg);
  // A modal dialog is shown by RunModal instead, and one that was ended during WM_INITDIALOG is
  // not shown at all.
  if ((t.style & WS_VISIBLE) && !modal && !st->ended) {
    ShowWindow(hDlg, SW_SHOWNORMAL);
    UpdateWindow(hDlg);
  }
  return hDlg;
}

std::vector<HWND>& WaitingModalDialogs() {
  static std::vector<HWND> waiting;
  return waiting;
}

int RunModal(HWND hDlg, HWND owner) {
  DialogState* st = StateOf(hDlg);
  if (!st) return -1;
  bool reenable = owner && IsWindow(owner) && IsWindowEnabled(owner);
  if (reenable) EnableWindow(owner, FALSE);
  bool idleMessages = !(GetWindowLong(hDlg, GWL_STYLE) & DS_NOIDLEMSG);
  HWND before = GetActiveWindow();
  if (!st->ended) {
    ShowWindow(hDlg, SW_SHOWNORMAL);
    UpdateWindow(hDlg);
    HWND f = GetFocus();
    if (GetActiveWindow() == hDlg && (!f || !IsChild(hDlg, f)) && st->savedFocus &&
        IsWindow(st->savedFocus))
      SetFocus(st->savedFocus);
  }
  RecordShown(hDlg);
  bool quit = false;
  int quitCode = 0;
  bool idleSent = false;
  bool pointerSet = false;
  while (IsWindow(hDlg) && (st = StateOf(hDlg)) && !st->ended) {
    MSG msg;
    if (!PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
      if (idleMessages && owner && !idleSent) {
        idleSent = true;
        SendMessage(owner, WM_ENTERIDLE, 0 /* MSGF_DIALOGBOX */, LPARAM(WORD(hDlg)));
        continue;
      }
      bool answered = ModalIdle(hDlg);
      if (!IsWindow(hDlg) || !StateOf(hDlg) || StateOf(hDlg)->ended) break;
      if (answered) continue;
      if (!pointerSet) {
        // Waiting for input now: the pointer shows what lies under it (the
        // arrow over the box), not the hourglass of the work that led here.
        pointerSet = true;
        RefreshPointer();
        continue;
      }
      WaitingModalDialogs().push_back(hDlg);
      WaitMessage();
      auto& w = WaitingModalDialogs();
      for (auto it = w.begin(); it != w.end(); ++it)
        if (*it == hDlg) {
          w.erase(it);
          break;
        }
      continue;
    }
    idleSent = false;
    if (msg.message == WM_QUIT) {
      quit = true;
      quitCode = int(msg.wParam);
      break;
    }
    if (!IsDialogMessage(hDlg, &msg)) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
  }
  int result = (st = StateOf(hDlg)) ? st->result : 0;
  RecordEnded(hDlg, result);
  if (reenable && IsWindow(owner)) EnableWindow(owner, TRUE);
  if (IsWindow(hDlg)) {
    if (GetSysModalWindow() == hDlg) SetSysModalWindow(HWND());
    // The owner is active again before the dialog goes, so that it does
    // not lose its place to another window.
    // An owner that another modal dialog keeps disabled cannot take it: the
    // window that was active before this one, that dialog, gets it back.
    // So does the owner when nothing is active (the dialog hid itself, or
    // a window it opened went while the owner was still disabled): the
    // keyboard must not be left with nobody.
    if (GetActiveWindow() == hDlg || !GetActiveWindow()) {
      HWND next = owner;
      if (next && IsWindow(next) && !IsWindowEnabled(next) && before && before != hDlg &&
          IsWindow(before) && IsWindowEnabled(before))
        next = before;
      if (next && IsWindow(next) && IsWindowVisible(next)) SetActiveWindow(next);
    }
    DestroyWindow(hDlg);
  } else if (!GetActiveWindow() && owner && IsWindow(owner) && IsWindowVisible(owner)) {
    SetActiveWindow(owner);
  }
  if (quit) PostQuitMessage(quitCode);
  return result;
}

}  // namespace platform::user::dialog

using namespace platform::user::dialog;

namespace {

// The pointer must lead to a parsed platform::DialogTemplate, not to the bytes of a binary
// template; nothing here can check that.
const platform::DialogTemplate* AsTemplate(const void* p) {
  return static_cast<const platform::DialogTemplate*>(p);
}

int BoxFrom(HINSTANCE hInstance, const platform::DialogTemplate* t, HWND hWndParent, DLGPROC proc,
            LPARAM param) {
  if (!t) return -1;
  HWND owner = OwnerWindow(hWndParent);
  HWND hDlg = CreateFromTemplate(hInstance, *t, owner, proc, param, true);
  if (!hDlg) return -1;
  return RunModal(hDlg, owner);
}

HWND ModelessFrom(HINSTANCE hInstance, const platform::DialogTemplate* t, HWND hWndParent,
                  DLGPROC proc, LPARAM param) {
  if (!t) return HWND();
  // A child dialog keeps the very parent it was given, since it lies in that window's client area;
  // a pop-up gets the nearest window that can own it.
  HWND owner = (t->style & WS_CHILD) ? hWndParent : OwnerWindow(hWndParent);
  return CreateFromTemplate(hInstance, *t, owner, proc, param, false);
}

}  // namespace

int DialogBox(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent, DLGPROC lpDialogFunc) {
  return DialogBoxParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

int DialogBoxParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                   DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return BoxFrom(hInstance, platform::FindDialogResource(hInstance, lpTemplateName), hWndParent,
                 lpDialogFunc, dwInitParam);
}

int DialogBoxIndirect(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                      DLGPROC lpDialogFunc) {
  return DialogBoxIndirectParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0);
}

int DialogBoxIndirectParam(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                           DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return BoxFrom(hInstance, AsTemplate(lpTemplate), hWndParent, lpDialogFunc, dwInitParam);
}

HWND CreateDialog(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                  DLGPROC lpDialogFunc) {
  return CreateDialogParam(hInstance, lpTemplateName, hWndParent, lpDialogFunc, 0);
}

HWND CreateDialogParam(HINSTANCE hInstance, LPCSTR lpTemplateName, HWND hWndParent,
                       DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return ModelessFrom(hInstance, platform::FindDialogResource(hInstance, lpTemplateName),
                      hWndParent, lpDialogFunc, dwInitParam);
}

HWND CreateDialogIndirect(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                          DLGPROC lpDialogFunc) {
  return CreateDialogIndirectParam(hInstance, lpTemplate, hWndParent, lpDialogFunc, 0);
}

HWND CreateDialogIndirectParam(HINSTANCE hInstance, const void* lpTemplate, HWND hWndParent,
                               DLGPROC lpDialogFunc, LPARAM dwInitParam) {
  return ModelessFrom(hInstance, AsTemplate(lpTemplate), hWndParent, lpDialogFunc, dwInitParam);
}

// Only marks the state; the window is not destroyed here. RunModal sees the mark and destroys a
// modal dialog, while a modeless one is just hidden and remains the caller's to destroy.
void EndDialog(HWND hDlg, int nResult) {
  DialogState* st = StateOf(hDlg);
  if (!st) return;
  st->ended = true;
  st->result = nResult;
  if (st->modal) {
    // Wakes the modal loop when it waits (EndDialog may come from outside).
    PostMessage(hDlg, WM_NULL, 0, 0);
  } else {
    ShowWindow(hDlg, SW_HIDE);
  }
}

DWORD GetDialogBaseUnits() {
  platform::user::controls::FontSize size = platform::user::controls::MeasureFont(HWND(), HFONT());
  // Width is in the low word and height in the high word, the order in which BaseUnitsOf and
  // MapDialogRect unpack them.
  return DWORD(MAKELONG(size.aveWidth, size.height));
}

// Uses the dialog's own font units, or the default ones for a window that is no dialog. Each edge
// is converted by itself, so a width can differ by a pixel from DialogUnitsToPixels: with baseX 7,
// 5..55 becomes 8..96, where the other gives 8..95.
void MapDialogRect(HWND hDlg, LPRECT lpRect) {
  if (!lpRect) return;
  DialogState fallback;
  DialogState* st = StateOf(hDlg);
  if (!st) {
    DWORD units = GetDialogBaseUnits();
    fallback.baseX = LOWORD(units);
    fallback.baseY = HIWORD(units);
    st = &fallback;
  }
  lpRect->left = lpRect->left * st->baseX / 4;
  lpRect->right = lpRect->right * st->baseX / 4;
  lpRect->top = lpRect->top * st->baseY / 8;
  lpRect->bottom = lpRect->bottom * st->baseY / 8;
}
