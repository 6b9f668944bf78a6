// The committed text images are what their generator draws: a drawing
// changed without the images written again (or the other way round) shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "rc_test_util.h"

namespace fs = std::filesystem;

namespace {

// Binary mode keeps line endings as they are, so the comparison is byte for byte.
std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

TEST(RcImages, CommittedImagesMatchTheirGenerator) {
  const char* python = "/usr/bin/python3";
  // The second condition runs a one-line import; a non-zero exit means that the imaging module is
  // missing, and the test is skipped, not failed.
  if (!fs::exists(python) ||
      std::system((std::string(python) + " -c 'import PIL' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "Debian's python3 with python3-pil is needed";
  rctest::TempDir out;
  fs::path images = fs::path(LIMNAR_SOURCE_DIR) / "resources" / "images";
  std::string cmd = std::string(python) + " '" + (images / "draw_images.py").string() + "' '" +
                    out.path().string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  int compared = 0;
  // This loop goes from drawn to committed files and the next one goes back, so an extra file on
  // either side is found.
  for (const auto& e : fs::directory_iterator(out.path())) {
    SCOPED_TRACE(e.path().filename().string());
    fs::path committed = images / e.path().filename();
    ASSERT_TRUE(fs::exists(committed)) << "drawn but not committed";
    // EXPECT_TRUE on the comparison keeps a mismatch from printing two whole files.
    EXPECT_TRUE(Read(committed) == Read(e.path())) << "differs from what the generator draws";
    ++compared;
  }
  for (const auto& e : fs::directory_iterator(images)) {
    // The folder also holds the generator script, which has no drawn counterpart.
    if (e.path().extension() == ".txt") {
      EXPECT_TRUE(fs::exists(out.path() / e.path().filename()))
          << e.path().filename() << " is committed but not drawn";
    }
  }
  EXPECT_EQ(compared, 10 + 33 + 1);  // toolboxes, cursors, icon
}
