// The program started with the test's own printer (printtest::Spec) as its
// default, with the means of the picture tests to fill the picture and
// answer the dialogs.
#pragma once

#include "../files/picture_fixture.h"
#include "fake_printer.h"

namespace printtest {

namespace dlg = platform::dialogs;

class PrintTest : public filestest::PictureTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The printer's capabilities read again after a change of Spec().
  void PrinterChanged();
  // File > Print with the copies typed and OK.
  void PrintCommand(const std::string& copies = "1");
  // Whether the picture's pixel is black (rows as PictureRows gives them).
  static bool Black(const std::vector<filestest::Bytes>& rows, int x, int y) {
    return !(rows[size_t(y)][size_t(x / 8)] & (0x80 >> (x % 8)));
  }
  // A dialog step (platform::dialogs) from inside the print job: with the
  // baton held, as those steps need it.
  static bool PressLater(HWND hDlg, const std::string& control);
  // Pixels of a printed page in rect that are not as expect(x, y) says; the
  // first few are reported.
  static int WrongPixels(const platform::Surface& page, const RECT& rect,
                         const std::function<bool(int, int)>& expect);
};

}  // namespace printtest
