#include "print_fixture.h"

#include "platform/task.h"

namespace printtest {

void PrintTest::SetUp() {
  InstallFakePrinter();
  Setting("windows", "device", "Fake,FAKEPRT,LPT1:");
  Setting("devices", "Fake", "FAKEPRT,LPT1:");
  filestest::PictureTest::SetUp();
}

void PrintTest::TearDown() {
  filestest::PictureTest::TearDown();
  RemoveFakePrinter();
}

void PrintTest::PrinterChanged() { GetPrintParms(Menu()); }

void PrintTest::PrintCommand(const std::string& copies) {
  Answer("OK", "Enter print options ...", {{"128", copies}});
  Command(IDM_PRINT);
}

bool PrintTest::PressLater(HWND hDlg, const std::string& control) {
  if (platform::BatonHeld()) return dlg::PressLater(hDlg, control);
  platform::BatonGuard baton;
  return dlg::PressLater(hDlg, control);
}

int PrintTest::WrongPixels(const platform::Surface& page, const RECT& rect,
                           const std::function<bool(int, int)>& expect) {
  int wrong = 0;
  for (int y = rect.top; y < rect.bottom; y++)
    for (int x = rect.left; x < rect.right; x++)
      if (PageBlack(page, x, y) != expect(x, y) && wrong++ < 3)
        ADD_FAILURE() << "page pixel (" << x << ", " << y << ")";
  return wrong;
}

}  // namespace printtest
