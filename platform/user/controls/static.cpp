// The "static" class: text (left, centred, right, without word wrap,
// simple), icons, and filled or framed rectangles in the window colours.
// Statics take no input: the mouse goes through them to the window below.
#include <cstdlib>
#include <string>

#include "user/controls/controls.h"

namespace platform::user::controls {
namespace {

// Paints a label, an icon or a plain rectangle according to the low four bits of the window style.
// StaticProc makes the state at WM_NCCREATE and frees it at WM_NCDESTROY; in between it holds the
// font from WM_SETFONT and the icon that the window text names. Paint picks the drawing by type
// and hands the text types to PaintText. Since WM_ERASEBKGND is answered without erasing, the text
// and icon branches fill their own background first.
struct Static {
  HFONT font;
  HICON icon;
};

// The type is a number in the low four bits, not a set of flags, so it is masked and compared
// whole: style 0x81 is type 1 with SS_NOPREFIX added.
int TypeOf(HWND hwnd) { return int(GetWindowLong(hwnd, GWL_STYLE) & 0x0F); }

// An icon static names its icon by its text: a resource of the program
// ("#12" for a numbered one), else one of the system's icons.
HICON LoadNamedIcon(HWND hwnd, const std::string& name) {
  if (name.empty()) return HICON();
  HINSTANCE inst = HINSTANCE(GetWindowWord(hwnd, GWW_HINSTANCE));
  bool number = name[0] == '#' && name.size() > 1;
  // "#12" becomes the resource number 12, while a lone "#" is looked up as an ordinary name.
  LPCSTR arg = number ? MAKEINTRESOURCE(std::atoi(name.c_str() + 1)) : name.c_str();
  HICON icon;
  if (inst) icon = LoadIcon(inst, arg);
  // Just numbers are tried on the system, since LoadIcon without an instance finds nothing for a
  // string name.
  if (!icon && number) icon = LoadIcon(HINSTANCE(), arg);
  return icon;
}

void SetIconFromText(HWND hwnd, Static& s) {
  s.icon = LoadNamedIcon(hwnd, TextOf(hwnd));
  // The control takes the system's icon size whatever size it was created with; if no icon is
  // found it keeps its own.
  if (s.icon)
    SetWindowPos(hwnd, HWND(), 0, 0, GetSystemMetrics(SM_CXICON), GetSystemMetrics(SM_CYICON),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintText(HWND hwnd, HDC hdc, const Static& s, int type) {
  RECT rc;
  GetClientRect(hwnd, &rc);
  CtlColor cc(hwnd, hdc, CTLCOLOR_STATIC);
  FillRect(hdc, &rc, cc.brush());
  LONG style = GetWindowLong(hwnd, GWL_STYLE);
  WORD fmt = DT_EXPANDTABS;
  switch (type) {
    case SS_CENTER: fmt |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: fmt |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFTNOWORDWRAP: fmt |= DT_LEFT; break;
    // This replaces the flags instead of adding to them, so a simple static does not expand tabs.
    case SS_SIMPLE: fmt = DT_LEFT | DT_SINGLELINE; break;
    default: fmt |= DT_LEFT | DT_WORDBREAK; break;
  }
  if (style & SS_NOPREFIX) fmt |= DT_NOPREFIX;
  std::string text = TextOf(hwnd);
  FontScope fs(hdc, s.font);
  // The background is filled already, so the letters are drawn without boxes of their own.
  SetBkMode(hdc, TRANSPARENT);
  // This comes after CtlColor, so the gray of a disabled control wins over a text colour chosen by
  // the parent.
  if (!IsWindowEnabled(hwnd)) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(hdc, text.c_str(), int(text.size()), &rc, fmt);
}

void Paint(HWND hwnd, Static& s) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  int type = TypeOf(hwnd);
  switch (type) {
    case SS_ICON:
      if (s.icon) {
        CtlColor cc(hwnd, hdc, CTLCOLOR_STATIC);
        FillRect(hdc, &rc, cc.brush());
        DrawIcon(hdc, 0, 0, s.icon);
      }
      break;
    case SS_BLACKRECT: FillSolid(hdc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYRECT: FillSolid(hdc, rc, GetSysColor(COLOR_BACKGROUND)); break;
    case SS_WHITERECT: FillSolid(hdc, rc, GetSysColor(COLOR_WINDOW)); break;
    case SS_BLACKFRAME: FrameSolid(hdc, rc, GetSysColor(COLOR_WINDOWFRAME)); break;
    case SS_GRAYFRAME: FrameSolid(hdc, rc, GetSysColor(COLOR_BACKGROUND)); break;
    case SS_WHITEFRAME: FrameSolid(hdc, rc, GetSysColor(COLOR_WINDOW)); break;
    // Nothing is drawn, but BeginPaint and EndPaint still run and validate the area; otherwise
    // WM_PAINT would keep coming.
    case SS_USERITEM: break;
    default: PaintText(hwnd, hdc, s, type); break;
  }
  EndPaint(hwnd, &ps);
}

}  // namespace

LRESULT StaticProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Static* s = StateOf<Static>(hwnd);
  if (!s) {
    if (msg != WM_NCCREATE) return DefWindowProc(hwnd, msg, wParam, lParam);
    NewStateOf<Static>(hwnd);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  switch (msg) {
    case WM_CREATE:
      if (TypeOf(hwnd) == SS_ICON) SetIconFromText(hwnd, *s);
      return 0;
    case WM_NCDESTROY: FreeState(hwnd); return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_NCHITTEST: return HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: Paint(hwnd, *s); return 0;
    case WM_SETFONT:
      s->font = HFONT(WORD(wParam));
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return WORD(s->font);
    case WM_SETTEXT: {
      LRESULT r = DefWindowProc(hwnd, msg, wParam, lParam);
      if (TypeOf(hwnd) == SS_ICON) SetIconFromText(hwnd, *s);
      InvalidateRect(hwnd, nullptr, TRUE);
      UpdateWindow(hwnd);
      return r;
    }
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace platform::user::controls
