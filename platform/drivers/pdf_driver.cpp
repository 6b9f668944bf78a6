// PDF.DRV: a printer whose documents become PDF files. The port names the
// directory (a DOS path) the files go to; each document is one file named
// after the document ("CAT.LMR" gives cat.pdf), never replacing a file
// that is there already. A document that fails or is aborted leaves no file.
#include <cstdio>
#include <string>

#include "band_printer.h"
#include "kernel.h"
#include "pdf_writer.h"
#include "printer_settings.h"
#include "user.h"

namespace platform::drivers {
namespace {

void Tell(const std::string& device, const std::string& text) {
  MessageBox(HWND(), text.c_str(), device.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

bool Exists(const std::string& dos) {
  OFSTRUCT of;
  return OpenFile(dos.c_str(), &of, OF_EXIST) != -1;
}

std::string WithSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '\\' && dir.back() != '/') dir += '\\';
  return dir;
}

// The directory and the ones above it, made where they are missing.
void MakeDirectories(const std::string& dir) {
  for (size_t i = 0; i <= dir.size(); i++) {
    if (i < dir.size() && dir[i] != '\\' && dir[i] != '/') continue;
    std::string part = dir.substr(0, i);
    if (part.empty() || part.back() == ':') continue;  // the drive itself
    DosMkDir(part.c_str());
  }
}

// A file name from the document's name: its last component, without the
// extension and with the characters no file name may hold replaced.
std::string BaseName(const std::string& doc) {
  std::string base =
      doc.substr(doc.find_last_of("\\/:") == std::string::npos ? 0 : doc.find_last_of("\\/:") + 1);
  if (size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) base.resize(dot);
  for (char& c : base)
    if (static_cast<unsigned char>(c) < 32 || std::string("*?\"<>|").find(c) != std::string::npos)
      c = '_';
  while (!base.empty() && (base.back() == ' ' || base.back() == '.')) base.pop_back();
  while (!base.empty() && base.front() == ' ') base.erase(base.begin());
  if (base.size() > 120) base.resize(120);
  return base.empty() ? "Untitled" : base;
}

class PdfFileSink : public PageSink {
 public:
  PdfFileSink(std::string device, std::string dir, const PageFormat& format)
      : device_(std::move(device)), dir_(std::move(dir)), format_(format) {}
  ~PdfFileSink() override { AbortDoc(); }

  int BeginDoc(const std::string& name) override {
    MakeDirectories(dir_);
    std::string base = BaseName(name);
    bool lower = false;
    for (char c : base) lower |= c >= 'a' && c <= 'z';
    const char* ext = lower ? ".pdf" : ".PDF";
    path_ = WithSlash(dir_) + base + ext;
    for (int n = 2; Exists(path_) && n < 10000; n++)
      path_ = WithSlash(dir_) + base + "-" + std::to_string(n) + ext;
    file_ = _lcreat(path_.c_str(), 0);
    if (file_ == -1) {
      Tell(device_, "Cannot create the file " + path_ + ".");
      return SP_ERROR;
    }
    full_ = false;
    writer_ = std::make_unique<PdfWriter>(format_, [this](const unsigned char* d, unsigned n) {
      if (_hwrite(file_, d, n) == n) return true;
      full_ = true;
      return false;
    });
    return 1;
  }
  int BeginPage(int) override { return 1; }
  int WriteBand(const Surface& band, int top, int rows) override {
    return writer_->Band(band, top, rows) ? 1 : Failed();
  }
  int EndPage() override { return writer_->EndPage() ? 1 : Failed(); }
  int EndDoc() override {
    const bool ok = writer_->Finish();
    const int pages = writer_->Pages();
    writer_.reset();
    if (!ok) return Failed();
    const bool closed = _lclose(file_) == 0;
    file_ = -1;
    if (!closed) return Failed();
    if (!pages) DosDelete(path_.c_str());  // nothing printed: no file
    return 1;
  }
  void AbortDoc() override {
    writer_.reset();
    if (file_ != -1) {
      _lclose(file_);
      file_ = -1;
      DosDelete(path_.c_str());
    }
  }

 private:
  int Failed() {
    const bool full = full_;
    AbortDoc();
    if (full) {
      Tell(device_, "There is not enough room on the disk for " + path_ + ". Nothing was printed.");
      return SP_OUTOFDISK;
    }
    Tell(device_, "The file " + path_ + " could not be written. Nothing was printed.");
    return SP_ERROR;
  }

  std::string device_, dir_;
  PageFormat format_;
  std::string path_;
  HFILE file_ = -1;
  bool full_ = false;
  std::unique_ptr<PdfWriter> writer_;
};

std::unique_ptr<Device> Open(const char* device, const char* port, const void*, bool info) {
  if (!port || !*port) return nullptr;
  PrinterSettings s = ReadPrinterSettings(device);
  return std::make_unique<BandPrinter>(
      s.format, std::make_unique<PdfFileSink>(device, port, s.format), info, 1);
}

const DeviceDriver kDriver{"PDF", &Open, nullptr};

}  // namespace
}  // namespace platform::drivers

extern "C" const platform::DeviceDriver* LimnarDeviceDriver() {
  return &platform::drivers::kDriver;
}

// The driver's setup: resolution and paper.
extern "C" int DEVICEMODE(HWND hwnd, HANDLE hModule, LPSTR device, LPSTR port) {
  return platform::drivers::RunSetupDialog(hwnd, hModule, device, port);
}
