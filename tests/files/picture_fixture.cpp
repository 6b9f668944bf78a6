#include "picture_fixture.h"

#include <strings.h>

#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace filestest {

void PictureTest::SetUp() {
  shelltest::ShellTest::SetUp();
  ASSERT_TRUE(Start());
  // Taken after the program has started. Clearing the transcript then keeps boxes from the start
  // out of a test's results.
  platform::BatonGuard baton;
  dlg::ClearTranscript();
}

void PictureTest::TearDown() {
  {
    // The inner block gives the baton back before the shell's own teardown runs. Answers left over
    // are dropped so that the next test does not get them.
    platform::BatonGuard baton;
    dlg::ClearAnswers();
  }
  platform::debug::ClearFileFaults();
  shelltest::ShellTest::TearDown();
}

void PictureTest::Answer(const std::string& button, const std::string& expect,
                         std::vector<std::pair<std::string, std::string>> fields) {
  platform::BatonGuard baton;
  dlg::QueueAnswer(dlg::Answer{expect, std::move(fields), button});
}

std::vector<dlg::Shown> PictureTest::Shown() {
  platform::BatonGuard baton;
  return dlg::Transcript();
}

std::vector<std::string> PictureTest::Texts() {
  std::vector<std::string> texts;
  // Shown takes the baton itself, so it is not taken here. Dialogs that are not message boxes are
  // left out.
  for (const auto& s : Shown())
    if (s.facts.messageBox) texts.push_back(s.facts.text);
  return texts;
}

size_t PictureTest::Pending() {
  platform::BatonGuard baton;
  return dlg::PendingAnswers();
}

std::string PictureTest::HostPath(const std::string& name) const {
  std::error_code ec;
  // Letter case is ignored, so H.LMR finds h.lmr. With the error code, a directory that cannot be
  // opened gives an empty loop and not an exception.
  for (const auto& e : fs::directory_iterator(dir_, ec))
    if (!strcasecmp(e.path().filename().c_str(), name.c_str())) return e.path().string();
  return Path(name);
}

void PictureTest::SaveName(const std::string& name) { lstrcpy(fileName, Path(name).c_str()); }

void PictureTest::LoadName(const std::string& name) {
  lstrcpy(loadName_, Path(name).c_str());
  // The program keeps a pointer and not a copy, so the name must be in a buffer that lives as long
  // as the fixture. The next LoadName overwrites it.
  namePtr = loadName_;
}

std::vector<Bytes> PictureTest::PatternRows(int width, int height, uint32_t seed) {
  std::vector<Bytes> rows;
  // Rows are padded to 16 bits: 17 pixels take (17 + 15) / 16 * 2 = 4 bytes.
  size_t bytes = size_t((width + 15) / 16 * 2);
  for (int y = 0; y < height; y++) {
    Bytes row = RandomBytes(bytes, seed * 131 + uint32_t(y));
    // Of four rows one is white, one has a black first half and two are random, which gives a
    // coder both long runs and data without them.
    if (y % 4 == 1) std::fill(row.begin(), row.end(), BYTE(0xFF));  // white rows and runs
    if (y % 4 == 2) std::fill(row.begin(), row.begin() + long(bytes / 2), BYTE(0x00));
    rows.push_back(row);
  }
  return rows;
}

// A one-bit strip of rows rows, selected into a memory DC.
struct Strip {
  Strip(int width, int rows) : width(width), rows(rows) {
    dc = CreateCompatibleDC(HDC());
    bm = CreateBitmap(width, rows, 1, 1, NULL);
    // The bitmap selected before is kept, because a bitmap must be out of its DC before it can be
    // deleted.
    old = SelectObject(dc, bm);
    BITMAP info;
    GetObject(bm, sizeof info, &info);
    byteWid = info.bmWidthBytes;
  }
  ~Strip() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  int width, rows, byteWid = 0;
  HDC dc;
  HBITMAP bm, old;
};

void PictureTest::MakePicture(int width, int height, uint32_t seed) {
  ASSERT_TRUE(AllocImg(width, height, 1, 1, 0));
  std::vector<Bytes> rows = PatternRows(width, height, seed);
  const int kRows = 64;
  Strip strip(width, kRows);
  // A height of 100 goes out as 64 rows and then 36. The unused rows of the last strip are zero
  // and are not paged out.
  for (int y = 0; y < height; y += kRows) {
    int n = std::min(kRows, height - y);
    Bytes bits(size_t(strip.byteWid) * kRows);
    for (int i = 0; i < n; i++)
      std::copy(rows[size_t(y + i)].begin(), rows[size_t(y + i)].end(),
                bits.begin() + long(i) * strip.byteWid);
    SetBitmapBits(strip.bm, DWORD(bits.size()), bits.data());
    ASSERT_TRUE(PageOut(0, y, width, n, strip.dc, 0, 0));
  }
}

std::vector<Bytes> PictureTest::PictureRows(int first, int count) {
  if (count < 0) count = imageHgt - first;
  std::vector<Bytes> rows;
  const int kRows = 64;
  Strip strip(imageWid, kRows);
  for (int y = first; y < first + count; y += kRows) {
    int n = std::min(kRows, first + count - y);
    EXPECT_TRUE(PageIn(strip.dc, 0, 0, imageWid, n, 0, y, SRCCOPY));
    Bytes bits(size_t(strip.byteWid) * kRows);
    GetBitmapBits(strip.bm, LONG(bits.size()), bits.data());
    for (int i = 0; i < n; i++)
      rows.emplace_back(bits.begin() + long(i) * strip.byteWid,
                        bits.begin() + long(i + 1) * strip.byteWid);
  }
  return rows;
}

::testing::AssertionResult PictureTest::SameRows(const std::vector<Bytes>& a,
                                                 const std::vector<Bytes>& b, int width) {
  if (a.size() != b.size())
    return ::testing::AssertionFailure() << a.size() << " rows and " << b.size();
  for (size_t y = 0; y < a.size(); y++)
    for (int x = 0; x < width; x++) {
      // The leftmost pixel is the top bit: pixel 9 is in byte 1, shifted down by 6. Padding after
      // width is not compared, as a file need not keep it.
      int pa = a[y][size_t(x / 8)] >> (7 - x % 8) & 1, pb = b[y][size_t(x / 8)] >> (7 - x % 8) & 1;
      if (pa != pb) return ::testing::AssertionFailure() << "row " << y << " differs at " << x;
    }
  return ::testing::AssertionSuccess();
}

}  // namespace filestest
