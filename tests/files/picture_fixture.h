// The program started as for the shell's tests, with the means to fill
// the picture, read it back, name files in the test's directory, and
// answer the boxes the readers and writers show.
#pragma once

#include <string>
#include <vector>

#include "../app/shell_fixture.h"
#include "files_fixture.h"
#include "platform/dialogs.h"

namespace filestest {

namespace dlg = platform::dialogs;

class PictureTest : public shelltest::ShellTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The next box or dialog is answered with button (expect: its text, or
  // empty for any).
  void Answer(const std::string& button, const std::string& expect = "",
              std::vector<std::pair<std::string, std::string>> fields = {});
  std::vector<dlg::Shown> Shown();
  std::vector<std::string> Texts();  // of the message boxes shown, in order
  size_t Pending();                  // answers not yet used

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  // The file of the directory that a DOS name finds (new upper-case names
  // are made in lower case); the name itself when there is none.
  std::string HostPath(const std::string& name) const;
  // fileName (saving) and namePtr (loading) for a file of the directory.
  void SaveName(const std::string& name);
  void LoadName(const std::string& name);

  // A new picture of the size, filled with rows of the seed's pattern.
  void MakePicture(int width, int height, uint32_t seed);
  // Rows of the picture (imageByteWid bytes each, 1 = white).
  std::vector<Bytes> PictureRows(int first = 0, int count = -1);
  // The rows that MakePicture wrote.
  std::vector<Bytes> PatternRows(int width, int height, uint32_t seed);
  // The first width pixels of each row are equal.
  ::testing::AssertionResult SameRows(const std::vector<Bytes>& a, const std::vector<Bytes>& b,
                                      int width);

  char loadName_[PATHLEN] = {0};
};

}  // namespace filestest
