#include "lnscan_fixture.h"

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "klvlib_debug.h"
#include "platform/dialogs.h"
#include "platform/handles.h"
#include "platform/kernel_debug.h"
#include "platform/task.h"

namespace lnscantest {

namespace fs = std::filesystem;

std::ostream& operator<<(std::ostream& os, const Counts& c) {
  return os << "{globals " << c.globals << ", tasks " << c.tasks << ", windows " << c.windows
            << ", dcs " << c.dcs << ", bitmaps " << c.bitmaps << ", brushes " << c.brushes
            << ", files " << c.files << ", entries " << c.entries << "}";
}

void ScanTest::SetUp() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/lnscan-XXXXXX";
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  dir_ = fs::canonical(pattern).string();
  saneDir_ = dir_ + "/sane";
  fs::create_directories(saneDir_);
  {
    std::ofstream ini(dir_ + "/WIN.INI");
    ini << "[Limnar]\nscan=yes\n[KLVLIB]\nlntemp=" << dir_ << "\n";
  }
  setenv("LIMNAR_WININI", (dir_ + "/WIN.INI").c_str(), 1);
  setenv("SANE_CONFIG_DIR", saneDir_.c_str(), 1);
  // SANE's dll backend looks for backends along this path first.
  setenv("LD_LIBRARY_PATH", LNSFAULT_DIR, 1);
  Sane({"test"}, "test-picture \"Color pattern\"\n");
}

void ScanTest::TearDown() {
  if (driver_) driver_->End();
  driver_.reset();
  std::error_code ec;
  fs::remove_all(dir_, ec);
}

void ScanTest::Sane(const std::vector<std::string>& backends, const std::string& testConf) {
  std::ofstream dll(saneDir_ + "/dll.conf");
  for (const std::string& b : backends) dll << b << "\n";
  std::ofstream test(saneDir_ + "/test.conf");
  test << testConf;
}

platform::TestDriver& ScanTest::Start() {
  platform::TestDriver::Options o;
  o.modulePath = "limnar";
  driver_ = std::make_unique<platform::TestDriver>(WINMAIN, o);
  // The test's own thread has its task from now on, not from the first
  // count on.
  driver_->WithBaton([] { platform::CurrentTask(); });
  parent_ = driver_->FindWindow("VTlnParent", nullptr);
  EXPECT_NE(parent_, HWND());
  return *driver_;
}

HWND ScanTest::OpenScanner() {
  EXPECT_TRUE(driver_->ChooseMenu(parent_, "File/Scan Image..."));
  scanner_ = driver_->FindWindow(nullptr, "LNScan");
  return scanner_;
}

HWND ScanTest::Control(int id) const { return driver_->FindControl(scanner_, id); }

std::string ScanTest::Text(int id) const { return driver_->Title(Control(id)); }

void ScanTest::Click(int id) {
  // Pressed and released at once: the driver's Click would let the clock
  // run (a double-click time), and with it a scan.
  RECT r = driver_->WindowRect(Control(id));
  driver_->MoveTo((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  driver_->Press();
  driver_->Release();
}

void ScanTest::Choose(int listId, const std::string& start) {
  driver_->WithBaton([&] {
    auto facts = platform::dialogs::Describe(scanner_);
    ASSERT_TRUE(facts);
    for (const auto& c : facts->controls) {
      if (c.id != listId) continue;
      for (const std::string& item : c.items)
        if (item.compare(0, start.size(), start) == 0) {
          ASSERT_TRUE(platform::dialogs::Choose(scanner_, std::to_string(listId), item, false));
          return;
        }
    }
    FAIL() << "no item " << start;
  });
  driver_->RunUntilIdle();
}

void ScanTest::Fill(int id, const std::string& text) {
  driver_->WithBaton(
      [&] { EXPECT_TRUE(platform::dialogs::Fill(scanner_, std::to_string(id), text)); });
  driver_->RunUntilIdle();
}

void ScanTest::RunScan(int ms) {
  for (int t = 0; t < ms; t += 10) {
    std::string status = Text(IDC_STATUS);
    if (status.rfind("Scanning", 0) != 0 && status.rfind("Starting", 0) != 0) return;
    driver_->AdvanceTime(10);
  }
  ADD_FAILURE() << "the scan did not end: " << Text(IDC_STATUS);
}

Bits ScanTest::Picture() const {
  Bits b;
  driver_->WithBaton([&] {
    b.width = imageWid;
    b.height = imageHgt;
    HDC screen = GetDC(HWND());
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bm = CreateBitmap(imageWid, imageHgt, 1, 1, NULL);
    HBITMAP old = SelectObject(mem, bm);
    EXPECT_TRUE(PageIn(mem, 0, 0, imageWid, imageHgt, 0, 0, SRCCOPY));
    SelectObject(mem, old);
    const int rowBytes = (imageWid + 15) / 16 * 2;
    std::vector<BYTE> bits(size_t(rowBytes) * size_t(imageHgt));
    GetBitmapBits(bm, LONG(bits.size()), bits.data());
    DeleteObject(bm);
    DeleteDC(mem);
    ReleaseDC(HWND(), screen);
    for (int y = 0; y < imageHgt; ++y) {
      std::vector<int> row(static_cast<size_t>(imageWid));
      for (int x = 0; x < imageWid; ++x)
        row[size_t(x)] = (bits[size_t(y * rowBytes + x / 8)] >> (7 - x % 8)) & 1;
      b.rows.push_back(std::move(row));
    }
  });
  return b;
}

Counts ScanTest::Now() const {
  Counts c{};
  driver_->WithBaton([&] {
    using platform::Kind;
    using platform::LiveCount;
    c = Counts{LiveCount(Kind::GlobalMemory),    LiveCount(Kind::Task),
               LiveCount(Kind::Window),          LiveCount(Kind::DC),
               LiveCount(Kind::Bitmap),          LiveCount(Kind::Brush),
               platform::debug::OpenFileCount(), klvlib::debug::EntriesInUse()};
  });
  return c;
}

bool ScanTest::ScanImage(const std::string& options, int* width, int* height,
                         std::vector<int>* grey) const {
  std::string command = "scanimage -d test:0 --format=pnm " + options + " 2>/dev/null";
  FILE* p = popen(command.c_str(), "r");
  if (!p) return false;
  std::string data;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) data.append(buf, n);
  if (pclose(p) != 0) return false;
  // The header: magic, width, height, maximum (not for P4), each after
  // blanks and comments.
  size_t at = 0;
  auto token = [&]() {
    for (;;) {
      while (at < data.size() && isspace(static_cast<unsigned char>(data[at]))) ++at;
      if (at < data.size() && data[at] == '#') {
        while (at < data.size() && data[at] != '\n') ++at;
        continue;
      }
      break;
    }
    size_t start = at;
    while (at < data.size() && !isspace(static_cast<unsigned char>(data[at]))) ++at;
    return data.substr(start, at - start);
  };
  std::string magic = token();
  *width = atoi(token().c_str());
  *height = atoi(token().c_str());
  if (magic == "P5") token();
  ++at;  // the one blank before the pixels
  grey->clear();
  if (magic == "P4") {
    const int rowBytes = (*width + 7) / 8;
    if (data.size() < at + size_t(rowBytes) * size_t(*height)) return false;
    for (int y = 0; y < *height; ++y)
      for (int x = 0; x < *width; ++x)
        grey->push_back((BYTE(data[at + size_t(y * rowBytes + x / 8)]) >> (7 - x % 8)) & 1 ? 0
                                                                                           : 255);
    return true;
  }
  if (magic != "P5" || data.size() < at + size_t(*width) * size_t(*height)) return false;
  for (size_t i = 0; i < size_t(*width) * size_t(*height); ++i) grey->push_back(BYTE(data[at + i]));
  return true;
}

void ScanTest::Answer(const std::string& message, const std::string& button) {
  driver_->WithBaton([&] { platform::dialogs::QueueAnswer({message, {}, button}); });
}

bool ScanTest::LoadedProgramsRun(int ms) const {
  bool running = false;
  driver_->WithBaton([&] {
    auto any = [] {
      for (platform::Task* t : platform::AllTasks())
        if (t->loaded) return true;
      return false;
    };
    running = !platform::BatonWaitFor([&] { return !any(); }, ms);
  });
  return running;
}

void ScanTest::PaintInLimnar() {
  HWND paint = driver_->FindChild(parent_, "VTlnPaint", nullptr);
  ASSERT_NE(paint, HWND());
  driver_->Drag(paint, 10, 10, 40, 30);
  EXPECT_TRUE(driver_->ChooseMenu(parent_, "Edit/Accept"));  // into the picture
  int changed = 0;
  driver_->WithBaton([&] { changed = imageFlag; });
  ASSERT_TRUE(changed);
}

std::vector<std::string> Messages() {
  std::vector<std::string> out;
  for (const auto& s : platform::dialogs::Transcript())
    if (s.facts.messageBox) out.push_back(s.facts.text);
  return out;
}

}  // namespace lnscantest
