// A picture painted with every tool, saved as a screenshot of the program
// (in the build directory; with LIMNAR_UPDATE_GOLDEN=1 also as the
// manual's docs/images/tools-*.png), and the Brush Shapes dialog.
#include <stdlib.h>

#include "painting_fixture.h"

namespace painting {
namespace {

constexpr int kCellW = 130, kCellH = 90;

class ScreenshotTest : public PaintingTest {
 protected:
  void Save(const std::string& name, HWND window = HWND()) {
    std::string build = std::string(LIMNAR_BINARY_DIR) + "/" + name;
    EXPECT_TRUE(window ? d_->SaveWindowScreenshot(window, build) : d_->SaveScreenshot(build));
    const char* update = getenv("LIMNAR_UPDATE_GOLDEN");
    if (update && *update == '1') {
      std::string doc = std::string(LIMNAR_SOURCE_DIR) + "/docs/images/" + name;
      EXPECT_TRUE(window ? d_->SaveWindowScreenshot(window, doc) : d_->SaveScreenshot(doc));
    }
  }
  // The top left of cell i (four across).
  POINT Cell(int i) { return POINT{(i % 4) * kCellW, (i / 4) * kCellH}; }
  void DragIn(int cell, int x0, int y0, int x1, int y1) {
    POINT c = Cell(cell);
    d_->Drag(paint_, c.x + x0, c.y + y0, c.x + x1, c.y + y1, platform::Button::Left, 6);
  }
  void ClickIn(int cell, int x, int y) {
    POINT c = Cell(cell);
    Click(c.x + x, c.y + y);
  }
  void Wave(int cell) {
    POINT c = Cell(cell);
    std::vector<POINT> pts;
    for (int i = 0; i <= 20; i++) pts.push_back({c.x + 15 + i * 5, c.y + 45 + ((i % 4) - 2) * 8});
    Stroke(pts);
  }
};

TEST_F(ScreenshotTest, APicturePaintedWithEveryTool) {
  NewPicture(4 * kCellW, 4 * kCellH);
  ASSERT_EQ(Global(paintWid), 4 * kCellW);
  ASSERT_EQ(Global(paintHgt), 4 * kCellH);
  // Row 1: the brush in three shapes and the airbrush.
  ChooseTool(7);
  SetColors(0, 1);
  SetSize(3);
  SetBrush(1);
  Wave(0);
  SetBrush(4);
  SetColors(8, 1);
  Wave(1);
  SetBrush(0);
  SetColors(3, 1);
  SetSize(6);
  Wave(2);
  ChooseTool(2);
  SetColors(0, 1);
  SetSize(4);
  Wave(3);
  // Row 2: line, curve, box and filled box.
  ChooseTool(9);
  SetSize(2);
  DragIn(4, 15, 75, 115, 15);
  ChooseTool(8);
  SetColors(14, 1);
  SetSize(3);
  DragIn(5, 10, 70, 120, 70);
  ClickIn(5, 30, 5);
  ClickIn(5, 100, 20);
  ChooseTool(10);
  SetColors(0, 1);
  SetSize(1);
  DragIn(6, 15, 15, 115, 75);
  ChooseTool(11);
  SetColors(3, 0);
  SetSize(2);
  DragIn(7, 15, 15, 115, 75);
  // Row 3: the rounded boxes and the ovals.
  ChooseTool(12);
  SetColors(0, 1);
  SetSize(2);
  DragIn(8, 15, 15, 115, 75);
  ChooseTool(13);
  SetColors(20, 0);
  SetSize(1);
  DragIn(9, 15, 15, 115, 75);
  ChooseTool(14);
  SetColors(0, 1);
  SetSize(3);
  DragIn(10, 15, 10, 115, 80);
  ChooseTool(15);
  SetColors(8, 0);
  SetSize(2);
  DragIn(11, 15, 10, 115, 80);
  // Row 4: the polygons, then the erasers and the roller on what is there.
  ChooseTool(16);
  SetColors(0, 1);
  SetSize(1);
  DragIn(12, 10, 80, 40, 10);
  DragIn(12, 40, 10, 70, 60);
  DragIn(12, 70, 60, 100, 10);
  ClickIn(12, 120, 80);
  d_->DoubleClick(paint_, Cell(12).x + 65, Cell(12).y + 85);
  ChooseTool(17);
  SetColors(3, 0);
  SetSize(2);
  DragIn(13, 65, 5, 120, 45);
  DragIn(13, 120, 45, 90, 85);
  DragIn(13, 90, 85, 20, 70);
  d_->DoubleClick(paint_, Cell(13).x + 10, Cell(13).y + 30);
  // A black box crossed by the eraser, and a grey one by the colour eraser.
  ChooseTool(11);
  SetColors(0, 1);
  SetSize(0);
  DragIn(14, 10, 10, 60, 80);
  SetColors(3, 1);
  DragIn(14, 70, 10, 120, 80);
  Accept();
  ChooseTool(5);
  SetSize(1);
  DragIn(14, 5, 25, 65, 25);
  ChooseTool(4);
  SetColors(3, 1);
  SetSize(2);
  DragIn(14, 65, 60, 125, 60);
  // A black box painted since the last write-back, wiped by the local undo
  // eraser; an oval filled by the roller.
  ChooseTool(11);
  SetColors(0, 1);
  SetSize(0);
  DragIn(15, 10, 10, 50, 80);
  MoveTo(Cell(15).x + 30, Cell(15).y + 40);
  d_->Key(VK_BACK);
  SetSize(1);
  DragIn(15, 30, 5, 30, 85);
  ChooseTool(14);
  SetColors(0, 1);
  SetSize(1);
  DragIn(15, 60, 15, 120, 75);
  ChooseTool(6);
  SetColors(8, 1);
  ClickIn(15, 90, 45);
  Accept();
  MoveTo(Cell(15).x + 125, Cell(15).y + 88);

  // Every cell has ink of its own, and the screen is the picture.
  for (int i = 0; i < 16; i++) {
    POINT c = Cell(i);
    EXPECT_GT(Ink(Picture(c.x, c.y, kCellW, kCellH)), 200) << "cell " << i;
  }
  EXPECT_EQ(Screen(0, 0, 4 * kCellW, 4 * kCellH), Picture(0, 0, 4 * kCellW, 4 * kCellH));
  // The erasers' paths: white through the black box, the grey gone.
  EXPECT_FALSE(PicturePixel(Cell(14).x + 30, Cell(14).y + 25));
  EXPECT_FALSE(PicturePixel(Cell(14).x + 100, Cell(14).y + 60));
  EXPECT_FALSE(PicturePixel(Cell(15).x + 30, Cell(15).y + 40));
  Save("tools-all.png");
}

TEST_F(ScreenshotTest, TheBrushShapesDialog) {
  SetBrush(1);
  HWND dlg = OpenBrushShapes();
  ASSERT_TRUE(dlg);
  Save("tools-brush-shapes.png", dlg);
  d_->Key(VK_ESCAPE);
}

}  // namespace
}  // namespace painting
