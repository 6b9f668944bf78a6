// The system's control classes, entered in the class registry before the
// first class is looked up.
#include "user/classes.h"
#include "user/controls/controls.h"

namespace platform::user::controls {
namespace {

void Register(const char* name, WNDPROC proc, WORD style, LPCSTR cursor) {
  WNDCLASS wc{};
  wc.style = WORD(style | CS_GLOBALCLASS);
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = int(sizeof(void*));  // the control's state record
  wc.hCursor = LoadCursor(HINSTANCE(), cursor);
  wc.lpszClassName = name;
  RegisterSystemClass(wc);
}

}  // namespace

void RegisterControlClasses() {
  Register("button", ButtonProc, CS_DBLCLKS | CS_PARENTDC, IDC_ARROW);
  Register("static", StaticProc, CS_PARENTDC, IDC_ARROW);
  Register("edit", EditProc, CS_DBLCLKS, IDC_IBEAM);
  Register("listbox", ListBoxProc, CS_DBLCLKS, IDC_ARROW);
  Register("scrollbar", ScrollBarCtlProc, CS_DBLCLKS, IDC_ARROW);
}

namespace {
const SystemClassRegistrar registrar(RegisterControlClasses);
}  // namespace

}  // namespace platform::user::controls
