// The program started as for the file tests, with a help file of the test's
// own: written from a string, indexed, and its windows opened as the help
// box opens them or as modeless windows driven by their commands.
#pragma once

#include <string>
#include <vector>

#include "../files/picture_fixture.h"

namespace helptest {

class HelpTest : public filestest::PictureTest {
 protected:
  void TearDown() override;

  // The help file: the text written as it stands (line ends included),
  // given to INITHELP; nothing is read yet.
  std::string UseHelpFile(const std::string& text);
  // The index as loading made it.
  std::vector<HELPRECORD> Records();
  std::vector<short> ListNumbers();
  // The bytes of the help file from a position to the end of that line.
  std::string LineAt(LONG position);

  // The topic window as a modeless window, showing topic number, after the
  // file is indexed; the line buffer is the test's.
  HWND OpenTopicWindow(int number);
  HWND OpenIndexWindow();
  // A command to a dialog, as its control sends it; or a menu command.
  void Command(HWND hDlg, int id, WORD code = 0);
  using PictureTest::Command;
  std::vector<std::string> Lines(HWND hDlg, int id);
  // The widest a line of the topic window may be, in pixels.
  int WrapWidth(HWND hDlg);
  int TextWidth(HWND hDlg, const std::string& text);

  // Forgets the boxes shown so far.
  void ClearShown();

  std::string helpPath_;
};

}  // namespace helptest
