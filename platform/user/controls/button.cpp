// The "button" class: push buttons (with the heavy frame of the default
// button), check boxes, radio buttons (auto or not), three-state boxes,
// group boxes and user buttons that their parent draws (BN_PAINT,
// BN_HILITE, BN_UNHILITE, BN_DISABLE, BN_DOUBLECLICKED).
#include <memory>

#include "user/controls/controls.h"
#include "user/dialog/dialog.h"

namespace platform::user::controls {
namespace {

// BM_GETSTATE bits.
constexpr WORD kCheckMask = 0x0003;
// Set while the button looks pressed. A mouse or space bar release leads to a click only if this
// bit is still set at that moment.
constexpr WORD kHilite = 0x0004;
constexpr WORD kFocus = 0x0008;

// One record per window, created at WM_NCCREATE, reached through the window's extra bytes and
// deleted at WM_NCDESTROY. The low two bits of state hold the check value 0 to 2, and the flags
// sit above them, so BM_GETSTATE can return the word as it is.
struct Button {
  WORD state = 0;
  HFONT font;
  // Not the same as kHilite: dragging the pointer off the button clears the highlight, but
  // tracking goes on so that dragging back restores it.
  bool tracking = false;  // the left button went down on us and is held
};

// The kind is read from the low four style bits on each call and not cached, because BM_SETSTYLE
// can change it during the window's life.
int TypeOf(HWND hwnd) { return int(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

bool IsPush(int type) {
  return type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || type == BS_PUSHBOX;
}
bool IsCheck(int type) {
  return type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
         type == BS_AUTO3STATE;
}
bool IsRadio(int type) { return type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON; }

COLORREF TextColor(HWND hwnd, COLORREF normal) {
  return IsWindowEnabled(hwnd) ? normal : GetSysColor(COLOR_GRAYTEXT);
}

// --- Drawing ------------------------------------------------------------------

void HLine(HDC hdc, int x1, int x2, int y, COLORREF c) {
  FillSolid(hdc, RECT{x1, y, x2, y + 1}, c);
}
void VLine(HDC hdc, int x, int y1, int y2, COLORREF c) {
  FillSolid(hdc, RECT{x, y1, x + 1, y2}, c);
}

// The push button of the time: a black frame with its corner pixels left
// out (two pixels thick for the default button), a face with a white bevel
// at the top and left and a grey one at the bottom and right; pressed, the
// face shows a thin shadow at the top and left and the text moves down and
// right.
void PaintPush(HWND hwnd, HDC hdc, const Button& b) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  bool isDefault = TypeOf(hwnd) == BS_DEFPUSHBUTTON;
  bool pressed = b.state & kHilite;
  {
    // The parent's brush covers the whole client area first, so the corner pixels that the frame
    // leaves out show the parent's colour. The scope ends here to free a fallback brush before the
    // face is drawn.
    CtlColor cc(hwnd, hdc, CTLCOLOR_BTN);
    FillRect(hdc, &rc, cc.brush());
  }
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  COLORREF face = GetSysColor(COLOR_BTNFACE);
  COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  int w = rc.right, h = rc.bottom;
  // Too small for frame and bevel; only the background is painted.
  if (w < 4 || h < 4) return;
  HLine(hdc, 1, w - 1, 0, frame);
  HLine(hdc, 1, w - 1, h - 1, frame);
  VLine(hdc, 0, 1, h - 1, frame);
  VLine(hdc, w - 1, 1, h - 1, frame);
  // For a client area of 60 by 20 this is {1, 1, 59, 19}. The second frame of a default button
  // takes one more pixel on each side, which leaves {2, 2, 58, 18} for the face.
  RECT in{1, 1, w - 1, h - 1};
  if (isDefault) {
    FrameSolid(hdc, in, frame);
    InflateRect(&in, -1, -1);
  }
  FillSolid(hdc, in, face);
  if (pressed) {
    HLine(hdc, in.left, in.right, in.top, shadow);
    VLine(hdc, in.left, in.top, in.bottom, shadow);
  } else {
    // Each pass draws one ring of the bevel. The ends are shortened by i so that light and shadow
    // meet along a diagonal. With a face of {1, 1, 59, 19}, the light top line ends before x = 58
    // in the first pass and before x = 57 in the second.
    for (int i = 0; i < 2; ++i) {
      HLine(hdc, in.left, in.right - i - 1, in.top + i, light);
      VLine(hdc, in.left + i, in.top, in.bottom - i - 1, light);
      HLine(hdc, in.left + i + 1, in.right, in.bottom - i - 1, shadow);
      VLine(hdc, in.right - i - 1, in.top + i + 1, in.bottom, shadow);
    }
  }
  std::string text = TextOf(hwnd);
  FontScope fs(hdc, b.font);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, TextColor(hwnd, GetSysColor(COLOR_BTNTEXT)));
  RECT tr = in;
  if (pressed) OffsetRect(&tr, 1, 1);
  DrawText(hdc, text.c_str(), int(text.size()), &tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (b.state & kFocus) {
    // DT_CALCRECT only measures. The result rebuilds the place where DT_CENTER put the text, so
    // the focus frame can go round it.
    RECT calc{0, 0, 0, 0};
    DrawText(hdc, text.c_str(), int(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
    int cx = calc.right - calc.left, cy = calc.bottom - calc.top;
    // Centred like the text, with two pixels to spare at the sides and one above and below. In a
    // face from 1 to 59, text 30 wide starts at 15, so the frame runs from 13 to 47.
    RECT fr{(tr.left + tr.right - cx) / 2 - 2, (tr.top + tr.bottom - cy) / 2 - 1, 0, 0};
    fr.right = fr.left + cx + 4;
    fr.bottom = fr.top + cy + 2;
    // A caption wider than the face would otherwise put the dotted frame over the button's border.
    IntersectRect(&fr, &fr, &in);
    DrawFocusRect(hdc, &fr);
  }
}

// Check boxes show a cross when checked, radio buttons a round dot; while
// pressed their outline is drawn twice as thick. The text is at the right
// of the box (at the left with BS_LEFTTEXT), with the focus frame round it.
void PaintCheckOrRadio(HWND hwnd, HDC hdc, const Button& b, bool radio) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_BTN);
  FillRect(hdc, &rc, cc.brush());
  // The colour that the parent's answer, or the fallback in CtlColor, left in the DC. It is used
  // for the label of an enabled button further down.
  COLORREF textColor = GetTextColor(hdc);
  FontScope fs(hdc, b.font);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  // The box follows the font: a height of 16 gives 12 pixels. It is at least 8, but the client
  // height has the last word.
  int box = tm.tmHeight * 3 / 4;
  if (box < 8) box = 8;
  if (box > rc.bottom) box = rc.bottom;
  bool leftText = GetWindowLong(hwnd, GWL_STYLE) & BS_LEFTTEXT;
  int bx = leftText ? rc.right - box : 0;
  int by = (rc.bottom - box) / 2;
  RECT br{bx, by, bx + box, by + box};
  COLORREF frame = GetSysColor(COLOR_WINDOWFRAME);
  COLORREF inside = GetSysColor(COLOR_WINDOW);
  int check = b.state & kCheckMask;
  bool pressed = b.state & kHilite;
  if (radio) {
    HPEN pen = CreatePen(PS_SOLID, pressed ? 2 : 1, frame);
    SolidBrush fill(inside);
    HPEN oldPen = SelectObject(hdc, pen);
    HBRUSH oldBrush = SelectObject(hdc, fill.get());
    Ellipse(hdc, br.left, br.top, br.right, br.bottom);
    if (check) {
      SolidBrush dot(frame);
      SelectObject(hdc, dot.get());
      // Without a pen the ellipse has no outline and the dot is made by the brush alone. For a box
      // of 12 the inset is 4, and the dot's rectangle runs from 4 to 9 inside it.
      HPEN nullPen = HPEN(WORD(GetStockObject(NULL_PEN)));
      SelectObject(hdc, nullPen);
      int inset = box / 4 + 1;
      Ellipse(hdc, br.left + inset, br.top + inset, br.right - inset + 1, br.bottom - inset + 1);
      // The dot brush is deleted at the end of this block, and a GDI object must not be deleted
      // while a DC still has it selected.
      SelectObject(hdc, oldBrush);
    }
    // The same rule holds for the fill brush and the pen: both leave the DC before they are
    // destroyed.
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(pen);
  } else {
    FillSolid(hdc, br, inside);
    FrameSolid(hdc, br, frame);
    if (pressed) {
      RECT in = br;
      InflateRect(&in, -1, -1);
      FrameSolid(hdc, in, frame);
    }
    // The third state is a grey square. The inset of 2 keeps a rim of the inside colour between it
    // and a one-pixel outline.
    if (check == 2) {
      RECT in = br;
      InflateRect(&in, -2, -2);
      FillSolid(hdc, in, GetSysColor(COLOR_BTNSHADOW));
    } else if (check == 1) {
      HPEN pen = CreatePen(PS_SOLID, 1, frame);
      HPEN oldPen = SelectObject(hdc, pen);
      // LineTo leaves out its end point, so both strokes aim one pixel past the corner. In a box
      // of 12 at the origin they go from (0, 0) to (12, 12) and from (0, 11) to (12, -1), and the
      // last pixels drawn are (11, 11) and (11, 0).
      MoveTo(hdc, br.left, br.top);
      LineTo(hdc, br.right, br.bottom);
      MoveTo(hdc, br.left, br.bottom - 1);
      LineTo(hdc, br.right, br.top - 1);
      SelectObject(hdc, oldPen);
      DeleteObject(pen);
    }
  }
  std::string text = TextOf(hwnd);
  RECT tr = rc;
  int gap = tm.tmAveCharWidth / 2 + 2;
  if (leftText)
    tr.right = bx - gap;
  else
    tr.left = box + gap;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, TextColor(hwnd, textColor));
  RECT calc{0, 0, 0, 0};
  DrawText(hdc, text.c_str(), int(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
  int cx = calc.right - calc.left, cy = calc.bottom - calc.top;
  // The label is placed by its measured size. Text on the left ends at the gap before the box,
  // text on the right starts after the gap, and both are centred vertically.
  RECT place{leftText ? tr.right - cx : tr.left, (rc.bottom - cy) / 2, 0, 0};
  place.right = place.left + cx;
  place.bottom = place.top + cy;
  DrawText(hdc, text.c_str(), int(text.size()), &place, DT_LEFT | DT_SINGLELINE | DT_NOCLIP);
  if ((b.state & kFocus) && !text.empty()) {
    RECT fr = place;
    InflateRect(&fr, 1, 1);
    IntersectRect(&fr, &fr, &rc);
    DrawFocusRect(hdc, &fr);
  }
}

// A frame round a group of controls with its title cut into the top line.
// The inside is not touched: the controls of the group show through.
void PaintGroup(HWND hwnd, HDC hdc, const Button& b) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_BTN);
  FontScope fs(hdc, b.font);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  RECT frame = rc;
  // The title is drawn from y = 0, so lowering the line by half the font height makes it run
  // through the middle of the text: at y = 8 for a height of 16.
  frame.top += tm.tmHeight / 2;
  FrameSolid(hdc, frame, GetSysColor(COLOR_WINDOWFRAME));
  std::string text = TextOf(hwnd);
  if (text.empty()) return;
  RECT calc{0, 0, 0, 0};
  DrawText(hdc, text.c_str(), int(text.size()), &calc, DT_CALCRECT | DT_SINGLELINE);
  int x = tm.tmAveCharWidth;
  // Two pixels of background are kept on each side of the title. With an average width of 8 and a
  // title 40 wide, the strip runs from 8 to 52 and the text starts at 10.
  RECT tr{x, 0, x + calc.right - calc.left + 4, calc.bottom - calc.top};
  if (tr.right > rc.right - 1) tr.right = rc.right - 1;
  // Wipes out the piece of the top line behind the title, so this must come after the frame and
  // before the text.
  FillRect(hdc, &tr, cc.brush());
  tr.left += 2;
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, TextColor(hwnd, GetTextColor(hdc)));
  DrawText(hdc, text.c_str(), int(text.size()), &tr, DT_LEFT | DT_SINGLELINE);
}

// A user button's background is erased; the parent draws the rest.
void PaintUser(HWND hwnd, HDC hdc) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_BTN);
  FillRect(hdc, &rc, cc.brush());
}

// For a user button the notifications follow EndPaint, so that the parent draws over the erased
// background. Each handler may destroy the button, hence the IsWindow tests between them.
void Paint(HWND hwnd, Button& b) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  int type = TypeOf(hwnd);
  if (IsPush(type))
    PaintPush(hwnd, hdc, b);
  else if (IsCheck(type))
    PaintCheckOrRadio(hwnd, hdc, b, false);
  else if (IsRadio(type))
    PaintCheckOrRadio(hwnd, hdc, b, true);
  else if (type == BS_GROUPBOX)
    PaintGroup(hwnd, hdc, b);
  else
    PaintUser(hwnd, hdc);
  EndPaint(hwnd, &ps);
  if (type == BS_USERBUTTON) {
    // Copied now because b is deleted with the window if the parent destroys the button while
    // handling BN_PAINT.
    bool hilite = b.state & kHilite;
    NotifyParent(hwnd, BN_PAINT);
    if (IsWindow(hwnd) && !IsWindowEnabled(hwnd)) NotifyParent(hwnd, BN_DISABLE);
    if (IsWindow(hwnd) && hilite) NotifyParent(hwnd, BN_HILITE);
    // The focus, over what the parent drew: a dotted frame round the edge.
    if (IsWindow(hwnd) && GetFocus() == hwnd) {
      HDC dc = GetDC(hwnd);
      RECT rc;
      GetClientRect(hwnd, &rc);
      DrawFocusRect(dc, &rc);
      ReleaseDC(hwnd, dc);
    }
  }
}

// UpdateWindow sends WM_PAINT at once instead of leaving it until the queue is empty, so a press
// is visible before the click is acted on. No erase is asked for, as the painting code fills what
// it needs.
void Redraw(HWND hwnd) {
  InvalidateRect(hwnd, nullptr, FALSE);
  UpdateWindow(hwnd);
}

// --- Behaviour ------------------------------------------------------------------

void SetHilite(HWND hwnd, Button& b, bool on) {
  // Mouse moves call this again and again while the button is held. Without this test each move
  // would repaint, or send the parent of a user button another BN_HILITE.
  if (bool(b.state & kHilite) == on) return;
  // Stored before the notification, so a parent that sends BM_GETSTATE from its handler gets the
  // new value.
  b.state = WORD(on ? b.state | kHilite : b.state & ~kHilite);
  if (TypeOf(hwnd) == BS_USERBUTTON)
    NotifyParent(hwnd, on ? BN_HILITE : BN_UNHILITE);
  else
    Redraw(hwnd);
}

// Replaces the check bits alone; highlight and focus keep their values. Nothing is sent to the
// parent, so BM_SETCHECK causes no BN_CLICKED.
void SetCheck(HWND hwnd, Button& b, WORD check) {
  if ((b.state & kCheckMask) == check) return;
  b.state = WORD((b.state & ~kCheckMask) | (check & kCheckMask));
  Redraw(hwnd);
}

// The other auto radio buttons of the group lose their check.
void UncheckGroup(HWND hwnd) {
  HWND dlg = GetParent(hwnd);
  if (!dlg) return;
  // The group is walked as a ring: the search wraps at its end, and coming back to the starting
  // button ends the loop.
  for (HWND h = GetNextDlgGroupItem(dlg, hwnd, FALSE); h && h != hwnd;
       h = GetNextDlgGroupItem(dlg, h, FALSE)) {
    if (TypeOf(h) == BS_AUTORADIOBUTTON) SendMessage(h, BM_SETCHECK, 0, 0);
  }
}

// What a click does: the auto styles change their check, then the parent
// hears BN_CLICKED.
void Click(HWND hwnd, Button& b) {
  switch (TypeOf(hwnd)) {
    case BS_AUTOCHECKBOX: SetCheck(hwnd, b, (b.state & kCheckMask) ? 0 : 1); break;
    case BS_AUTO3STATE: SetCheck(hwnd, b, WORD(((b.state & kCheckMask) + 1) % 3)); break;
    case BS_AUTORADIOBUTTON:
      UncheckGroup(hwnd);
      SetCheck(hwnd, b, 1);
      break;
    default: break;
  }
  NotifyParent(hwnd, BN_CLICKED);
}

// With the capture held the pointer can be left of or above the window. MAKEPOINT keeps the
// coordinates signed, so these count as outside.
bool Inside(HWND hwnd, LPARAM lParam) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  return PtInRect(&rc, MAKEPOINT(lParam));
}

// The flag is cleared before the capture is let go. The capture is released only if this window
// still has it, so another window's capture is not broken.
void EndTracking(HWND hwnd, Button& b) {
  if (!b.tracking) return;
  b.tracking = false;
  if (GetCapture() == hwnd) ReleaseCapture();
}

// Answers the dialog manager, which needs to tell the default push button from the others and
// radio buttons from the rest. A group box reports itself as static, not as a button.
LRESULT DlgCode(HWND hwnd) {
  int type = TypeOf(hwnd);
  if (type == BS_DEFPUSHBUTTON) return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
  if (type == BS_PUSHBUTTON || type == BS_PUSHBOX) return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
  if (IsRadio(type)) return DLGC_BUTTON | DLGC_RADIOBUTTON;
  if (type == BS_GROUPBOX) return DLGC_STATIC;
  return DLGC_BUTTON;
}

}  // namespace

LRESULT ButtonProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Button* b = StateOf<Button>(hwnd);
  if (!b) {
    if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    NewStateOf<Button>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  int type = TypeOf(hwnd);
  switch (msg) {
    case WM_NCDESTROY: FreeState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST:
      if (type == BS_GROUPBOX) return HTTRANSPARENT;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *b); return 0;
    case WM_GETDLGCODE: return DlgCode(hwnd);
    case WM_SETFONT:
      b->font = HFONT(WORD(wParam));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return WORD(b->font);
    case WM_SETTEXT:
    case WM_ENABLE: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      Redraw(hwnd);
      return r;
    }
    case WM_SETFOCUS:
      b->state |= kFocus;
      dialog::FocusChanged(hwnd);
      Redraw(hwnd);
      return 0;
    case WM_KILLFOCUS:
      b->state &= ~kFocus;
      if (b->tracking) EndTracking(hwnd, *b);
      SetHilite(hwnd, *b, false);
      Redraw(hwnd);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (type == BS_USERBUTTON || IsRadio(type)) {
        NotifyParent(hwnd, BN_DOUBLECLICKED);
        return 0;
      }
      [[fallthrough]];
    case WM_LBUTTONDOWN:
      if (type == BS_GROUPBOX) return 0;
      if (GetFocus() != hwnd) SetFocus(hwnd);
      if (!IsWindow(hwnd)) return 0;
      SetCapture(hwnd);
      b->tracking = true;
      SetHilite(hwnd, *b, true);
      return 0;
    case WM_MOUSEMOVE:
      if (b->tracking) SetHilite(hwnd, *b, Inside(hwnd, lParam));
      return 0;
    case WM_LBUTTONUP:
      if (!b->tracking) return 0;
      EndTracking(hwnd, *b);
      if (b->state & kHilite) {
        SetHilite(hwnd, *b, false);
        Click(hwnd, *b);
      }
      return 0;
    case WM_KEYDOWN:
      if (wParam == VK_SPACE && type != BS_GROUPBOX) SetHilite(hwnd, *b, true);
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && (b->state & kHilite) && !b->tracking) {
        SetHilite(hwnd, *b, false);
        Click(hwnd, *b);
      }
      return 0;
    case WM_CHAR: return 0;
    case BM_GETCHECK: return b->state & kCheckMask;
    case BM_SETCHECK:
      if (IsCheck(type) || IsRadio(type)) {
        WORD max = (type == BS_3STATE || type == BS_AUTO3STATE) ? 2 : 1;
        WORD v = WORD(wParam) > max ? max : WORD(wParam);
        SetCheck(hwnd, *b, v);
      }
      return 0;
    case BM_GETSTATE: return b->state;
    case BM_SETSTATE: SetHilite(hwnd, *b, wParam != 0); return 0;
    case BM_SETSTYLE: {
      LONG style = GetWindowLong(hwnd, GWL_STYLE);
      SetWindowLong(hwnd, GWL_STYLE, (style & ~0x0FL) | LONG(wParam & 0x0F));
      if (lParam) Redraw(hwnd);
      return 0;
    }
    case kBmClick:
      // Pressed and released, as by the mouse: user buttons hear of both.
      if (type == BS_GROUPBOX || !IsWindowEnabled(hwnd)) return 0;
      SetHilite(hwnd, *b, true);
      if (!IsWindow(hwnd)) return 0;
      SetHilite(hwnd, *b, false);
      if (IsWindow(hwnd)) Click(hwnd, *b);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::user::controls
