// The text tool's scenarios: the program headless with a white picture, the
// text tool chosen; commands as the menus give them; what TextOut draws of
// the same text, as the reference the screen is held against; and bitmap
// faces of the test's own, offered through WIN.INI's [fonts] section.
#pragma once

#include <string>
#include <vector>

#include "painting_fixture.h"

namespace texttest {

using painting::Text;
namespace fs = std::filesystem;

// A bitmap face (BDF) of one size: cell height ascent + descent, each
// character a box of 6 x (ascent - 2) over the baseline, 7 pixels apart.
std::string BitmapFace(const std::string& family, int ascent, int descent);

class TextTest : public painting::PaintingTest {
 protected:
  static constexpr int kWidth = 260, kHeight = 140;

  void SetUp() override;

  // A font file written into the test's directory, and the [fonts] line
  // that offers it.
  std::string FontFile(const std::string& name, const std::string& contents);
  static std::string FontsLine(const std::string& key, const std::string& path);

  // A command as its menu item gives it, run to its end.
  void Command(WORD id);
  // The menu command of a face, by its name; 0 when the Font menu lacks it.
  WORD FaceItem(const std::string& face);
  void ChooseFace(const std::string& face);
  void ChooseSize(int height);
  // The first face the Font menu offers whose family is family (FF_...) and
  // that is an outline (raster false) or a bitmap face.
  std::string FaceOfFamily(BYTE family, bool raster);

  // A click in the paint window that is never part of a double click.
  void ClickText(int x, int y);
  void Type(const std::string& s) { d_->Type(s); }
  void Enter() { d_->Key(VK_RETURN); }
  void Backspace() { d_->Key(VK_BACK); }

  LOGFONT Font();
  TEXTMETRIC Metrics(const LOGFONT& lf);
  POINT Caret();

  // The lines of text drawn by TextOut in lf, black, the first baseline at
  // (x, y) and each further one lineHeight below, extra pixels added to
  // each character's advance: kWidth x kHeight as text.
  Text Reference(const LOGFONT& lf, int x, int y, const std::vector<std::string>& lines,
                 int lineHeight, int extra = 0);
  Text ScreenAll() { return Screen(0, 0, kWidth, kHeight); }
};

// The rows where two texts differ, each as "got" over "want", for messages.
std::string Diff(const Text& got, const Text& want);

// A text shifted by (dx, dy), white coming in at the edges.
Text Shifted(const Text& t, int dx, int dy);

}  // namespace texttest
