// The "edit" class, single-line: typing, the caret, selection with the
// mouse and with Shift, the clipboard (Shift+Del, Ctrl+Ins, Shift+Ins and
// Ctrl+X, C, V), one level of undo, the length limit, horizontal scrolling
// (ES_AUTOHSCROLL), upper and lower case, passwords, and the EN_
// notifications.
#include <algorithm>
#include <string>

#include "kernel.h"
#include "platform/resources.h"
#include "user/controls/controls.h"
#include "user/controls/edit_text.h"
#include "user/controls/list_items.h"
#include "user/dialog/dialog.h"

namespace platform::user::controls {
namespace {

constexpr int kMargin = 1;  // pixels between the client edge and the text

// One record per window, created at WM_NCCREATE and deleted at WM_NCDESTROY. The characters,
// caret, selection and undo state live in text; scroll depends on the caret and must be brought up
// to date by ScrollToCaret after either changes.
struct Edit {
  EditText text;
  HFONT font;
  int scroll = 0;  // pixels of text scrolled out at the left
  bool focus = false;
  bool tracking = false;
  // 0 shows the text itself.
  char password = 0;
};

LONG StyleOf(HWND hwnd) { return GetWindowLong(hwnd, GWL_STYLE); }

// What the control shows: the text, or as many password characters.
std::string Shown(const Edit& e) {
  if (!e.password) return e.text.Text();
  // One character for each real one, so a position in the text is also a position in what is
  // shown.
  return std::string(size_t(e.text.Length()), e.password);
}

// Measures with a DC of the control holding its font.
class Measure {
 public:
  // Members are initialised in the order they are declared, so hdc_ must stay ahead of fs_, which
  // selects the font into it. The shown text is copied here: after a change to the text a new
  // Measure is needed.
  Measure(HWND hwnd, const Edit& e) : hwnd_(hwnd), hdc_(GetDC(hwnd)), fs_(hdc_, e.font) {
    shown_ = Shown(e);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc_, &tm);
    height_ = tm.tmHeight;
  }
  ~Measure() { ReleaseDC(hwnd_, hdc_); }
  int X(int pos) const {
    if (pos <= 0) return 0;
    // The low word of the extent is the width.
    return LOWORD(GetTextExtent(hdc_, shown_.c_str(), pos));
  }
  int Height() const { return height_; }
  // The position whose left edge is nearest to x.
  int PosAt(int x) const {
    int n = int(shown_.size());
    int prev = 0;
    for (int i = 1; i <= n; ++i) {
      int cur = X(i);
      // The border between two positions is the middle of the character, rounded up. For edges at
      // 10 and 17 it is 14: x = 13 gives the position before the character and x = 14 the one
      // after. An x left of the text gives 0, one beyond it the text's length.
      if (x < (prev + cur) / 2 + ((prev + cur) & 1)) return i - 1;
      prev = cur;
    }
    return n;
  }

 private:
  HWND hwnd_;
  HDC hdc_;
  FontScope fs_;
  std::string shown_;
  int height_ = 16;
};

int TextWidth(HWND hwnd) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return rc.right - 2 * kMargin;
}

int TextTop(HWND hwnd, int fontHeight) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  int top = (rc.bottom - fontHeight) / 2;
  // A font taller than the control starts at the top edge instead of above it.
  return top < 0 ? 0 : top;
}

// Keeps the caret inside the visible part, scrolling by a third of the
// width at a time as the control of the time did.
bool ScrollToCaret(HWND hwnd, Edit& e) {
  Measure m(hwnd, e);
  int width = TextWidth(hwnd);
  int x = m.X(e.text.Caret());
  int old = e.scroll;
  // Without ES_AUTOHSCROLL the text stays at the left edge.
  if (!(StyleOf(hwnd) & ES_AUTOHSCROLL)) {
    e.scroll = 0;
  } else if (x < e.scroll) {
    // With a width of 90, a scroll of 100 and the caret at 50, the scroll becomes 20, which leaves
    // the caret 30 pixels from the left.
    e.scroll = std::max(0, x - width / 3);
  } else if (x > e.scroll + width - 1) {
    // The mirror case: with a width of 90, no scroll and the caret at 200, the scroll becomes 140
    // and the caret shows at 60.
    e.scroll = x - width + width / 3;
  }
  int total = m.X(e.text.Length());
  // Avoids an empty stretch after the end of the text. If the text in the last example is 200
  // wide, only 60 pixels would remain in view at 140, so the scroll is pulled back to 111 and the
  // end shows at 89, the last visible column.
  if (e.scroll > 0 && total - e.scroll < width) e.scroll = std::max(0, total - width + 1);
  // Tells the caller whether to send EN_HSCROLL.
  return e.scroll != old;
}

void PlaceCaret(HWND hwnd, Edit& e) {
  // The system has a single caret, and without the focus it is not ours to move.
  if (!e.focus) return;
  Measure m(hwnd, e);
  SetCaretPos(kMargin + m.X(e.text.Caret()) - e.scroll, TextTop(hwnd, m.Height()));
}

void Paint(HWND hwnd, Edit& e) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_EDIT);
  FillRect(hdc, &rc, cc.brush());
  COLORREF fg = IsWindowEnabled(hwnd) ? GetTextColor(hdc) : GetSysColor(COLOR_GRAYTEXT);
  {
    FontScope fs(hdc, e.font);
    TEXTMETRIC tm{};
    GetTextMetrics(hdc, &tm);
    std::string shown = Shown(e);
    int y = TextTop(hwnd, tm.tmHeight);
    // Where the first character would be drawn; with a scroll of 30 this is -29, and the clip
    // rectangle hides what falls outside.
    int x0 = kMargin - e.scroll;
    RECT clip{kMargin, 0, rc.right - kMargin, rc.bottom};
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, fg);
    // The whole text is drawn in normal colours first; the selected part is then drawn again on
    // top.
    ExtTextOut(hdc, x0, y, ETO_CLIPPED, &clip, shown.c_str(), WORD(shown.size()), nullptr);
    // Without the focus the selection is kept but not shown, unless ES_NOHIDESEL asks for it.
    bool showSel = e.text.HasSelection() && (e.focus || (StyleOf(hwnd) & ES_NOHIDESEL));
    if (showSel) {
      int s = e.text.SelStart(), n = e.text.SelEnd() - s;
      // Both edges are measured from the start of the text, so the selected characters land
      // exactly on those drawn before.
      int xs = x0 + (s ? int(LOWORD(GetTextExtent(hdc, shown.c_str(), s))) : 0);
      int xe = x0 + int(LOWORD(GetTextExtent(hdc, shown.c_str(), s + n)));
      RECT sel{std::max(xs, int(clip.left)), y, std::min(xe, int(clip.right)), y + tm.tmHeight};
      // False when the selection is scrolled completely out of view.
      if (sel.right > sel.left) {
        SetBkMode(hdc, OPAQUE);
        SetBkColor(hdc, GetSysColor(COLOR_HIGHLIGHT));
        SetTextColor(hdc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        // Drawing starts at xs even when that lies left of the clipped rectangle; starting at
        // sel.left would shift the characters.
        ExtTextOut(hdc, xs, y, ETO_CLIPPED | ETO_OPAQUE, &sel, shown.c_str() + s, WORD(n), nullptr);
      }
    }
  }
  EndPaint(hwnd, &ps);
}

void Redraw(HWND hwnd, Edit& e) {
  // Hides the caret while the control is painted. HideCaret and ShowCaret are counted, so each
  // hide needs its show below.
  if (e.focus) HideCaret(hwnd);
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
  if (e.focus) {
    PlaceCaret(hwnd, e);
    ShowCaret(hwnd);
  }
}

// After the text changed: EN_UPDATE before it is shown, EN_CHANGE after.
void Changed(HWND hwnd, Edit& e, bool truncated) {
  // The window's own text follows the control's, for GetWindowText.
  DefWindowProc(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(e.text.Text().c_str()));
  bool scrolled = ScrollToCaret(hwnd, e);
  NotifyParent(hwnd, EN_UPDATE);
  // The parent can destroy the control in any of these handlers, and e goes with it; so the window
  // is tested again before each further use.
  if (!IsWindow(hwnd)) return;
  Redraw(hwnd, e);
  if (scrolled) NotifyParent(hwnd, EN_HSCROLL);
  if (!IsWindow(hwnd)) return;
  NotifyParent(hwnd, EN_CHANGE);
  if (truncated && IsWindow(hwnd)) NotifyParent(hwnd, EN_MAXTEXT);
}

// For changes of caret or selection alone: the text is the same, so neither EN_UPDATE nor
// EN_CHANGE is sent.
void Moved(HWND hwnd, Edit& e) {
  bool scrolled = ScrollToCaret(hwnd, e);
  Redraw(hwnd, e);
  if (scrolled) NotifyParent(hwnd, EN_HSCROLL);
}

// Makes outside text fit for a single line: "ab\r\ncd" becomes "ab", as everything from the first
// line break on is dropped.
std::string Filter(HWND hwnd, std::string_view s) {
  LONG style = StyleOf(hwnd);
  std::string out;
  for (char c : s) {
    if (c == '\r' || c == '\n') break;  // one line only
    if (style & ES_UPPERCASE) c = UpperAnsi(c);
    if (style & ES_LOWERCASE) c = LowerAnsi(c);
    out += c;
  }
  return out;
}

// Without ES_AUTOHSCROLL the text must fit the control: a change that
// would make it wider than the control is refused. (A text set from
// outside may be wider already; deleting from it is always allowed.)
int ShownWidth(HWND hwnd, const Edit& e, const EditText& text) {
  // A stand-alone record with the new text and the control's font and password character lets
  // Measure work without touching the control.
  Edit probe;
  probe.text = text;
  probe.font = e.font;
  probe.password = e.password;
  Measure m(hwnd, probe);
  return m.X(text.Length());
}

bool Fits(HWND hwnd, const Edit& e, const EditText& candidate) {
  if (StyleOf(hwnd) & ES_AUTOHSCROLL) return true;
  int w = ShownWidth(hwnd, e, candidate);
  // With room for 98 pixels and a current text 120 wide, a candidate of 112 is accepted because it
  // is narrower than before, while one of 125 is refused.
  return w <= TextWidth(hwnd) || w <= ShownWidth(hwnd, e, e.text);
}

// The gate for typing, deleting and pasting. The edit was made on a copy, so a refusal leaves the
// control's text, selection and undo as they were. Undo and WM_SETTEXT do not pass through here
// and call Changed directly.
void Apply(HWND hwnd, Edit& e, EditText candidate, EditText::Change c) {
  if (!c.changed) {
    // Nothing could be put in because of the length limit.
    if (c.truncated) {
      MessageBeep(0);
      NotifyParent(hwnd, EN_MAXTEXT);
    }
    return;
  }
  if (!Fits(hwnd, e, candidate)) {
    MessageBeep(0);
    NotifyParent(hwnd, EN_MAXTEXT);
    return;
  }
  e.text = std::move(candidate);
  // When only part of the input fitted, that part stays and EN_MAXTEXT follows EN_CHANGE.
  Changed(hwnd, e, c.truncated);
}

void Insert(HWND hwnd, Edit& e, std::string_view s) {
  EditText t = e.text;
  EditText::Change c = t.ReplaceSel(Filter(hwnd, s));
  Apply(hwnd, e, std::move(t), c);
}

void DeleteSel(HWND hwnd, Edit& e) {
  if (!e.text.HasSelection()) return;
  EditText t = e.text;
  EditText::Change c = t.ReplaceSel({});
  Apply(hwnd, e, std::move(t), c);
}

void Copy(HWND hwnd, const Edit& e) {
  // Hidden text must not reach the clipboard. Cutting from a password field therefore deletes the
  // selection without copying it.
  if (!e.text.HasSelection() || e.password) return;
  std::string sel = e.text.SelectedText();
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(sel.size() + 1));
  if (!h) return;
  char* p = GlobalLock(h);
  std::copy(sel.begin(), sel.end(), p);
  p[sel.size()] = 0;
  GlobalUnlock(h);
  if (!OpenClipboard(hwnd)) {
    // The block is still ours here. Once SetClipboardData has taken it, it belongs to the system
    // and must not be freed.
    GlobalFree(h);
    return;
  }
  EmptyClipboard();
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

void Paste(HWND hwnd, Edit& e) {
  if (!OpenClipboard(hwnd)) return;
  std::string s;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    if (const char* p = GlobalLock(h)) {
      DWORD size = GlobalSize(h);
      // Stops at the terminator or at the end of the block, whichever comes first, so data without
      // a terminator is not read past its end.
      for (DWORD i = 0; i < size && p[i]; ++i) s += p[i];
      GlobalUnlock(h);
    }
  }
  // Closed before the insertion, because that notifies the parent, which may want the clipboard
  // itself. The text has been copied to s by now.
  CloseClipboard();
  if (!s.empty()) Insert(hwnd, e, s);
}

void Undo(HWND hwnd, Edit& e) {
  if (!e.text.CanUndo()) return;
  e.text.Undo();
  Changed(hwnd, e, false);
}

// The high bit of the key state, and so the sign, tells that the key is down.
bool Shift() { return GetKeyState(VK_SHIFT) < 0; }
bool Ctrl() { return GetKeyState(VK_CONTROL) < 0; }

// Left and Right: without Shift a selection collapses to its edge; Ctrl
// goes by words.
void LeftRight(HWND hwnd, Edit& e, bool right) {
  int caret = e.text.Caret();
  if (!Shift() && e.text.HasSelection() && !Ctrl())
    e.text.MoveCaret(right ? e.text.SelEnd() : e.text.SelStart(), false);
  else if (Ctrl())
    e.text.MoveCaret(right ? e.text.WordRight(caret) : e.text.WordLeft(caret), Shift());
  else
    e.text.MoveCaret(right ? caret + 1 : caret - 1, Shift());
  Moved(hwnd, e);
}

void HomeEnd(HWND hwnd, Edit& e, bool end) {
  e.text.MoveCaret(end ? e.text.Length() : 0, Shift());
  Moved(hwnd, e);
}

void Cut(HWND hwnd, Edit& e) {
  Copy(hwnd, e);
  DeleteSel(hwnd, e);
}

// Del deletes forward; Shift+Del cuts.
void DeleteKey(HWND hwnd, Edit& e) {
  if (Shift()) {
    Cut(hwnd, e);
    return;
  }
  EditText t = e.text;
  EditText::Change c = t.DeleteForward();
  Apply(hwnd, e, std::move(t), c);
}

// Shift+Ins pastes, Ctrl+Ins copies.
void InsertKey(HWND hwnd, Edit& e) {
  if (Shift())
    Paste(hwnd, e);
  else if (Ctrl())
    Copy(hwnd, e);
}

void KeyDown(HWND hwnd, Edit& e, WPARAM vk) {
  switch (vk) {
    case VK_LEFT: LeftRight(hwnd, e, false); break;
    case VK_RIGHT: LeftRight(hwnd, e, true); break;
    case VK_HOME: HomeEnd(hwnd, e, false); break;
    case VK_END: HomeEnd(hwnd, e, true); break;
    case VK_DELETE: DeleteKey(hwnd, e); break;
    case VK_INSERT: InsertKey(hwnd, e); break;
    default: break;
  }
}

void Backspace(HWND hwnd, Edit& e) {
  EditText t = e.text;
  EditText::Change c = t.DeleteBack();
  Apply(hwnd, e, std::move(t), c);
}

void Char(HWND hwnd, Edit& e, BYTE ch) {
  switch (ch) {
    case 0x08: Backspace(hwnd, e); return;
    case 0x03: Copy(hwnd, e); return;   // Ctrl+C
    case 0x16: Paste(hwnd, e); return;  // Ctrl+V
    case 0x18: Cut(hwnd, e); return;    // Ctrl+X
    case 0x1A: Undo(hwnd, e); return;   // Ctrl+Z
    default: break;
  }
  if (ch < 0x20 || ch == 0x7F) return;
  char s[1] = {char(ch)};
  Insert(hwnd, e, std::string_view(s, 1));
}

int PosFromPoint(HWND hwnd, const Edit& e, LPARAM lParam) {
  Measure m(hwnd, e);
  // The reverse of PlaceCaret: with a scroll of 30, a click at client x = 21 is at 50 in the text.
  return m.PosAt(MAKEPOINT(lParam).x - kMargin + e.scroll);
}

void SetFocusState(HWND hwnd, Edit& e, bool on) {
  e.focus = on;
  if (on) {
    Measure m(hwnd, e);
    // The caret is as tall as the font, so WM_SETFONT comes back here to replace it while the
    // control has the focus.
    CreateCaret(hwnd, HBITMAP(), 0, m.Height());
    PlaceCaret(hwnd, e);
    ShowCaret(hwnd);
  } else {
    DestroyCaret();
  }
  // The selection may appear or vanish with the focus.
  InvalidateRect(hwnd, nullptr, FALSE);
  NotifyParent(hwnd, on ? EN_SETFOCUS : EN_KILLFOCUS);
}

LRESULT GetText(const Edit& e, WPARAM max, LPARAM lParam) {
  char* out = reinterpret_cast<char*>(lParam);
  if (!out || max == 0) return 0;
  // The terminator counts towards max: for "hello" and max 4 the caller gets "hel" and the result
  // 3.
  size_t n = std::min(size_t(max - 1), e.text.Text().size());
  std::copy_n(e.text.Text().data(), n, out);
  out[n] = 0;
  return LRESULT(n);
}

// --- Window messages ------------------------------------------------------------

LRESULT NcCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  Edit* e = NewStateOf<Edit>(hwnd);
  if (StyleOf(hwnd) & ES_PASSWORD) e->password = '*';
  auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  if (cs && cs->lpszName && !IsIntResource(cs->lpszName)) e->text.SetText(cs->lpszName);
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

LRESULT NcDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  FreeState(hwnd);
  return DefWindowProc(hwnd, WM_NCDESTROY, wParam, lParam);
}

void Size(HWND hwnd, Edit& e) {
  ScrollToCaret(hwnd, e);
  InvalidateRect(hwnd, nullptr, FALSE);
}

void SetFont(HWND hwnd, Edit& e, HFONT font, bool redraw) {
  e.font = font;
  if (e.focus) SetFocusState(hwnd, e, true);  // a caret of the new height
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void SetText(HWND hwnd, Edit& e, LPARAM lParam) {
  const char* s = reinterpret_cast<const char*>(lParam);
  e.text.SetText(s ? Filter(hwnd, s) : std::string());
  e.scroll = 0;
  Changed(hwnd, e, false);
}

void GainFocus(HWND hwnd, Edit& e) {
  dialog::FocusChanged(hwnd);
  SetFocusState(hwnd, e, true);
}

void LoseFocus(HWND hwnd, Edit& e) {
  if (e.tracking) {
    e.tracking = false;
    if (GetCapture() == hwnd) ReleaseCapture();
  }
  SetFocusState(hwnd, e, false);
}

// A press places the caret (Shift: extends the selection) and drags a
// selection until the release.
void ButtonDown(HWND hwnd, Edit& e, WPARAM keys, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  if (!IsWindow(hwnd) || GetFocus() != hwnd) return;
  e.text.MoveCaret(PosFromPoint(hwnd, e, lParam), (keys & MK_SHIFT) != 0);
  e.tracking = true;
  SetCapture(hwnd);
  Moved(hwnd, e);
}

void MouseMove(HWND hwnd, Edit& e, LPARAM lParam) {
  if (!e.tracking) return;
  e.text.MoveCaret(PosFromPoint(hwnd, e, lParam), true);
  Moved(hwnd, e);
}

void ButtonUp(Edit& e) {
  if (!e.tracking) return;
  e.tracking = false;
  ReleaseCapture();
}

// A double click selects the word under the mouse.
void SelectWord(HWND hwnd, Edit& e, LPARAM lParam) {
  int pos = PosFromPoint(hwnd, e, lParam);
  e.text.SetSel(e.text.WordLeft(std::min(pos + 1, e.text.Length())), e.text.WordRight(pos));
  Moved(hwnd, e);
}

// Alt+Backspace undoes; other system keys are the system's.
LRESULT SysKeyDown(HWND hwnd, Edit& e, WPARAM wParam, LPARAM lParam) {
  if (wParam != VK_BACK) return DefWindowProc(hwnd, WM_SYSKEYDOWN, wParam, lParam);
  Undo(hwnd, e);
  return 0;
}

// --- The edit control's own messages --------------------------------------------------

void SetSel(HWND hwnd, Edit& e, LPARAM lParam) {
  e.text.SetSel(short(LOWORD(lParam)), short(HIWORD(lParam)));
  Moved(hwnd, e);
}

void ReplaceSel(HWND hwnd, Edit& e, LPARAM lParam) {
  const char* s = reinterpret_cast<const char*>(lParam);
  Insert(hwnd, e, s ? s : "");
}

// -1: the characters of the line that are not selected.
LRESULT LineLength(const Edit& e, int line) {
  if (line == -1) return e.text.Length() - (e.text.SelEnd() - e.text.SelStart());
  return e.text.Length();
}

// The buffer's first word holds its size; the line is not terminated.
LRESULT GetLine(const Edit& e, LPARAM lParam) {
  char* buf = reinterpret_cast<char*>(lParam);
  if (!buf) return 0;
  WORD max = WORD(BYTE(buf[0]) | (BYTE(buf[1]) << 8));
  size_t n = std::min(size_t(max), e.text.Text().size());
  std::copy_n(e.text.Text().data(), n, buf);
  return LRESULT(n);
}

void SetPasswordChar(HWND hwnd, Edit& e, char c) {
  e.password = c;
  Redraw(hwnd, e);
}

void GetRect(HWND hwnd, LPARAM lParam) {
  auto* r = reinterpret_cast<RECT*>(lParam);
  if (!r) return;
  GetClientRect(hwnd, r);
  InflateRect(r, -kMargin, 0);
}

LRESULT Request(HWND hwnd, Edit& e, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_UNDO: Undo(hwnd, e); return TRUE;
    case EM_CANUNDO: return e.text.CanUndo();
    case EM_EMPTYUNDOBUFFER: e.text.EmptyUndo(); return 0;
    case EM_GETSEL: return MAKELONG(e.text.SelStart(), e.text.SelEnd());
    case EM_SETSEL: SetSel(hwnd, e, lParam); return 0;
    case EM_REPLACESEL: ReplaceSel(hwnd, e, lParam); return 0;
    case EM_LIMITTEXT: e.text.SetLimit(int(WORD(wParam))); return 0;
    case EM_GETMODIFY: return e.text.Modified();
    case EM_SETMODIFY: e.text.SetModified(wParam != 0); return 0;
    case EM_GETLINECOUNT: return 1;
    case EM_LINEINDEX:
    case EM_LINEFROMCHAR: return 0;
    case EM_LINELENGTH: return LineLength(e, short(wParam));
    case EM_GETLINE: return GetLine(e, lParam);
    case EM_SETPASSWORDCHAR: SetPasswordChar(hwnd, e, char(wParam)); return 0;
    case EM_GETRECT: GetRect(hwnd, lParam); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

LRESULT EditProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Edit* e = StateOf<Edit>(hwnd);
  if (!e)
    return msg == WM_NCCREATE ? NcCreate(hwnd, wParam, lParam)
                              : DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_NCDESTROY: return NcDestroy(hwnd, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *e); return 0;
    case WM_SIZE: Size(hwnd, *e); return 0;
    case WM_GETDLGCODE: return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETFONT: SetFont(hwnd, *e, HFONT(WORD(wParam)), lParam != 0); return 0;
    case WM_GETFONT: return WORD(e->font);
    case WM_SETTEXT: SetText(hwnd, *e, lParam); return TRUE;
    case WM_GETTEXT: return GetText(*e, wParam, lParam);
    case WM_GETTEXTLENGTH: return e->text.Length();
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case WM_SETFOCUS: GainFocus(hwnd, *e); return 0;
    case WM_KILLFOCUS: LoseFocus(hwnd, *e); return 0;
    case WM_LBUTTONDOWN: ButtonDown(hwnd, *e, wParam, lParam); return 0;
    case WM_MOUSEMOVE: MouseMove(hwnd, *e, lParam); return 0;
    case WM_LBUTTONUP: ButtonUp(*e); return 0;
    case WM_LBUTTONDBLCLK: SelectWord(hwnd, *e, lParam); return 0;
    case WM_KEYDOWN: KeyDown(hwnd, *e, wParam); return 0;
    case WM_CHAR: Char(hwnd, *e, BYTE(wParam)); return 0;
    case WM_SYSKEYDOWN: return SysKeyDown(hwnd, *e, wParam, lParam);
    case WM_CUT: Cut(hwnd, *e); return 0;
    case WM_COPY: Copy(hwnd, *e); return 0;
    case WM_PASTE: Paste(hwnd, *e); return 0;
    case WM_CLEAR: DeleteSel(hwnd, *e); return 0;
    case WM_UNDO: Undo(hwnd, *e); return TRUE;
    default:
      return msg >= WM_USER ? Request(hwnd, *e, msg, wParam, lParam)
                            : DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::user::controls
