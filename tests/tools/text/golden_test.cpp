// A few lines in two faces, an outline face and a bitmap face, in every
// style, painted in halftone patterns and compared with the text images in
// tests/tools/golden/. A change to how text is painted shows as a change
// to its image; after looking at it, LIMNAR_UPDATE_GOLDEN=1 writes the new
// images.
#include <stdlib.h>

#include <fstream>
#include <sstream>

#include "text_fixture.h"

namespace texttest {
namespace {

struct FaceCase {
  const char* name;
  const char* face;
  int size;
};

class TextGolden : public TextTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(TextGolden, EveryStyleOnHalftonePatterns) {
  const FaceCase& c = GetParam();
  ASSERT_NE(FaceItem(c.face), 0) << c.face << " is not installed (scripts/install-deps.sh)";
  ChooseFace(c.face);
  ChooseSize(c.size);
  SetColors(3, 8);  // a 50% grey, the edges in a dark grey
  const struct {
    const char* text;
    WORD style;
  } lines[] = {{"Plain 123", IDM_NORMAL},   {"Bold face", IDM_BOLD},
               {"Italic text", IDM_ITALIC}, {"Underlined", IDM_UNDERLINE},
               {"Outlined", IDM_OUTLINE},   {"Shadowed", IDM_SHADOW}};
  std::ostringstream image;
  for (const auto& l : lines) {
    NewPicture(kWidth, 40);
    ChooseTool(3);
    Command(IDM_NORMAL);
    if (l.style != IDM_NORMAL) Command(l.style);
    SetColors(3, 8);
    ClickText(6, 28);
    Type(l.text);
    Accept();
    image << l.text << "\n";
    for (const std::string& row : Picture(0, 0, kWidth, 40)) image << row << "\n";
  }
  std::string path = std::string(LIMNAR_SOURCE_DIR) + "/tests/tools/golden/text-" + c.name + ".txt";
  const char* update = getenv("LIMNAR_UPDATE_GOLDEN");
  if (update && *update == '1') {
    std::ofstream(path) << image.str();
    return;
  }
  std::ifstream in(path);
  ASSERT_TRUE(in) << "no golden image " << path << " (LIMNAR_UPDATE_GOLDEN=1 writes it)";
  std::stringstream want;
  want << in.rdbuf();
  EXPECT_EQ(image.str(), want.str()) << c.name << " differs from " << path << ":\n" << image.str();
}

INSTANTIATE_TEST_SUITE_P(Text, TextGolden,
                         ::testing::Values(FaceCase{"dejavu-sans", "DejaVu Sans", 20},
                                           FaceCase{"helvetica", "Helvetica", 18}),
                         [](const auto& p) {
                           std::string n;
                           for (const char* s = p.param.name; *s; s++)
                             if (*s != '-') n += *s;
                           return n;
                         });

}  // namespace
}  // namespace texttest
