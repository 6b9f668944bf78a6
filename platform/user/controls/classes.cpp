// The system's control classes.
#include "user/controls/controls.h"

namespace platform::user::controls {
namespace {

void Register(const char* name, WNDPROC proc, WORD style, LPCSTR cursor) {
  WNDCLASS wc{};
  if (GetClassInfo(HINSTANCE(), name, &wc)) return;
  wc.style = WORD(style | CS_GLOBALCLASS);
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = int(sizeof(void*));  // the control's state record
  wc.hCursor = LoadCursor(HINSTANCE(), cursor);
  wc.lpszClassName = name;
  RegisterClass(&wc);
}

}  // namespace

void RegisterControlClasses() {
  Register("button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  Register("static", StaticProc, CS_PARENTDC, IDC_ARROW);
  Register("edit", EditProc, CS_DBLCLKS, IDC_IBEAM);
  Register("listbox", ListBoxProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace platform::user::controls
