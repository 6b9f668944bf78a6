// What the tools rely on from the platform under them, each shown by the
// smallest case that once went wrong.
#include "painting_fixture.h"

namespace painting {
namespace {

// A dialog whose user buttons are drawn by their parent on BN_PAINT (here
// all black). The first of them takes the focus as the dialog opens and is
// painted then, before the dialog erases its own background over it: it
// must be painted again, not left blank.
BOOL BlackButtons(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_COMMAND && HIWORD(lParam) == BN_PAINT) {
    HWND b = HWND(LOWORD(lParam));
    HDC dc = GetDC(b);
    RECT r;
    GetClientRect(b, &r);
    PatBlt(dc, 0, 0, r.right, r.bottom, BLACKNESS);
    ReleaseDC(b, dc);
    return TRUE;
  }
  if (message == WM_COMMAND && wParam == IDCANCEL) EndDialog(hDlg, 0);
  return message == WM_COMMAND;
}

WNDPROC parentProc;
LRESULT OpenOnCommand(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && wParam == 9999) {
    DialogBox(hInst, MAKEINTRESOURCE(IDD_BRUSHSHAPES), hwnd, BlackButtons);
    return 0;
  }
  return CallWindowProc(parentProc, hwnd, message, wParam, lParam);
}

TEST_F(PaintingTest, AUserButtonPaintedAsTheDialogOpensKeepsItsDrawing) {
  Baton([&] {
    parentProc = (WNDPROC)GetWindowLongPtr(parent_, GWL_WNDPROC);
    SetWindowLongPtr(parent_, GWL_WNDPROC, (intptr_t)OpenOnCommand);
    PostMessage(parent_, WM_COMMAND, 9999, 0);
  });
  d_->RunUntilIdle();
  HWND dlg = d_->FindWindow(nullptr, "Brush Shapes");
  ASSERT_TRUE(dlg);
  for (int i = 0; i < 6; i++)
    EXPECT_EQ(d_->ClientPixel(d_->FindControl(dlg, IDC_SHAPEFIRST + i), 10, 10), RGB(0, 0, 0))
        << "button " << i;
  d_->Key(VK_ESCAPE);
}

// Alt+Backspace is the Undo accelerator. Alt released after another key
// must not enter the menu bar, or the next click would only end the menu
// mode.
TEST_F(PaintingTest, AltWithAnotherKeyLeavesTheMenuBarAlone) {
  NewPicture(120, 80);
  ChooseTool(9);
  Click(10, 10);
  d_->Key(VK_BACK, platform::kAlt);
  RECT r = d_->ClientRectOnScreen(tools_);
  int colW = (r.right - r.left) / 2;
  double rowH = (r.bottom - r.top) / 9.0;
  d_->Click(tools_, colW / 2, int(3.5 * rowH));  // the roller
  EXPECT_EQ(Global(theTool), 6);
}

}  // namespace
}  // namespace painting
