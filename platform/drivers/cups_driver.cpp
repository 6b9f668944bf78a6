// CUPS.DRV: a printer whose documents go to a CUPS print queue. The port
// names the queue ("office", or "office/duplex" for an instance). A
// document goes as PDF when the queue takes PDF, else as PWG raster when
// it takes that (the setup may choose one); the queue makes the copies.
// The job is made when the first page begins, with the copies asked for
// by then, and sent page by page.
#include <cups/cups.h>

#include <cmath>
#include <cstring>
#include <string>

#include "band_printer.h"
#include "kernel.h"
#include "pdf_writer.h"
#include "printer_settings.h"
#include "pwg_writer.h"
#include "user.h"

namespace platform::drivers {
namespace {

constexpr int kMaxCopies = 999;
constexpr int kConnectMs = 5000;
// The look for queues when a program starts waits less for a server that
// does not answer.
constexpr int kListConnectMs = 1000;

void Tell(const std::string& device, const std::string& text) {
  MessageBox(HWND(), text.c_str(), device.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL);
}

http_t* Connect(int timeoutMs = kConnectMs) {
  return httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, timeoutMs,
                      nullptr);
}

// "queue/instance" into its two parts.
struct QueueName {
  std::string name, instance;
  explicit QueueName(const std::string& port) {
    size_t slash = port.find('/');
    name = port.substr(0, slash);
    if (slash != std::string::npos) instance = port.substr(slash + 1);
  }
  const char* Instance() const { return instance.empty() ? nullptr : instance.c_str(); }
};

// The server's own queue of that name, without the look for printers on
// the network that a lookup by name may make. Freed with FreeQueue.
struct Queues {
  cups_dest_t* all = nullptr;
  int count = 0;
  cups_dest_t* Find(http_t* http, const QueueName& q) {
    count = cupsGetDests2(http, &all);
    return cupsGetDest(q.name.c_str(), q.Instance(), count, all);
  }
  ~Queues() { cupsFreeDests(count, all); }
};

// How a queue is sent its documents.
struct QueueFormat {
  bool pwg = false;   // PWG raster, else PDF
  bool gray = false;  // PWG raster of 8-bit grey rather than one-bit black
  PageFormat page;
};

// The resolution of the queue's PWG raster nearest to the one asked for.
int NearestResolution(ipp_attribute_t* supported, int dpi) {
  int best = dpi, bestDistance = -1;
  for (int i = 0; supported && i < ippGetCount(supported); i++) {
    int yres;
    ipp_res_t units;
    int xres = ippGetResolution(supported, i, &yres, &units);
    if (units == IPP_RES_PER_CM) xres = int(std::lround(xres * 2.54));
    const int distance = std::abs(xres - dpi);
    if (bestDistance < 0 || distance < bestDistance) best = xres, bestDistance = distance;
  }
  return best;
}

QueueFormat ChooseFormat(http_t* http, cups_dest_t* dest, const PrinterSettings& settings) {
  QueueFormat f;
  f.page = settings.format;
  cups_dinfo_t* info = cupsCopyDestInfo(http, dest);
  if (!info) return f;
  const bool pdf = cupsCheckDestSupported(http, dest, info, "document-format", "application/pdf");
  const bool pwg = cupsCheckDestSupported(http, dest, info, "document-format", "image/pwg-raster");
  f.pwg =
      settings.sendAs == SendAs::PwgRaster || (settings.sendAs == SendAs::Automatic && !pdf && pwg);
  if (f.pwg) {
    ipp_attribute_t* types =
        cupsFindDestSupported(http, dest, info, "pwg-raster-document-type-supported");
    f.gray = types && !ippContainsString(types, "black_1") && ippContainsString(types, "sgray_8");
    f.page.dpi = NearestResolution(
        cupsFindDestSupported(http, dest, info, "pwg-raster-document-resolution-supported"),
        settings.format.dpi);
  }
  cupsFreeDestInfo(info);
  return f;
}

class CupsSink : public PageSink {
 public:
  CupsSink(std::string device, QueueName queue, QueueFormat format)
      : device_(std::move(device)), queue_(std::move(queue)), format_(format) {}
  ~CupsSink() override { AbortDoc(); }

  int BeginDoc(const std::string& name) override {
    title_ = name.empty() ? "Untitled" : name;
    http_ = Connect();
    if (!http_) {
      Tell(device_, "The print server cannot be reached: " + std::string(cupsLastErrorString()));
      return SP_ERROR;
    }
    Queues queues;
    cups_dest_t* dest = queues.Find(http_, queue_);
    const char* accepting =
        dest ? cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options)
             : nullptr;
    const bool refused = !dest || (accepting && !strcmp(accepting, "false"));
    if (refused) {
      Tell(device_, dest ? "The printer " + queue_.name + " is not accepting jobs."
                         : "There is no printer " + queue_.name + " on the print server.");
      Close();
      return SP_ERROR;
    }
    return 1;
  }

  int BeginPage(int copies) override {
    if (!job_ && !StartJob(copies)) return SP_ERROR;
    if (pwg_ && !pwg_->BeginPage()) return Failed();
    return 1;
  }
  int WriteBand(const Surface& band, int top, int rows) override {
    const bool ok = pdf_ ? pdf_->Band(band, top, rows) : pwg_->Band(band, top, rows);
    return ok ? 1 : Failed();
  }
  int EndPage() override {
    const bool ok = pdf_ ? pdf_->EndPage() : pwg_->EndPage();
    return ok ? 1 : Failed();
  }
  int EndDoc() override {
    if (!job_) {  // no pages: nothing to send
      Close();
      return 1;
    }
    const bool ok = pdf_ ? pdf_->Finish() : pwg_->Finish();
    if (!ok) return Failed();
    pdf_.reset();
    pwg_.reset();
    ipp_status_t status = cupsFinishDocument(http_, queue_.name.c_str());
    if (status > IPP_STATUS_OK_EVENTS_COMPLETE) {
      Tell(device_,
           "The printer " + queue_.name + " did not take the document: " + cupsLastErrorString());
      Cancel();
      return SP_ERROR;
    }
    job_ = 0;
    Close();
    return 1;
  }
  void AbortDoc() override { Cancel(); }

 private:
  bool StartJob(int copies) {
    cups_option_t* options = nullptr;
    int n = 0;
    if (copies > 1) n = cupsAddOption("copies", std::to_string(copies).c_str(), n, &options);
    n = cupsAddOption("media",
                      format_.page.paper == Paper::A4 ? "iso_a4_210x297mm" : "na_letter_8.5x11in",
                      n, &options);
    job_ = cupsCreateJob(http_, queue_.name.c_str(), title_.c_str(), n, options);
    cupsFreeOptions(n, options);
    if (!job_) {
      Tell(device_,
           "The printer " + queue_.name + " refused the document: " + cupsLastErrorString());
      Close();
      return false;
    }
    const char* type = format_.pwg ? "image/pwg-raster" : "application/pdf";
    if (cupsStartDocument(http_, queue_.name.c_str(), job_, title_.c_str(), type, 1) !=
        HTTP_STATUS_CONTINUE) {
      Tell(device_,
           "The printer " + queue_.name + " refused the document: " + cupsLastErrorString());
      Cancel();
      return false;
    }
    auto send = [this](const unsigned char* d, size_t n) {
      return cupsWriteRequestData(http_, reinterpret_cast<const char*>(d), n) ==
             HTTP_STATUS_CONTINUE;
    };
    if (format_.pwg)
      pwg_ = std::make_unique<PwgWriter>(format_.page, format_.gray, send);
    else
      pdf_ = std::make_unique<PdfWriter>(format_.page, send);
    return true;
  }

  int Failed() {
    Tell(device_, "The document could not be sent to the printer " + queue_.name + ": " +
                      cupsLastErrorString());
    Cancel();
    return SP_ERROR;
  }

  // The job made, if any, is cancelled: the connection that sends it is
  // dropped, and another asks the server to cancel it.
  void Cancel() {
    pdf_.reset();
    pwg_.reset();
    Close();
    if (job_) {
      if (http_t* http = Connect()) {
        cupsCancelJob2(http, queue_.name.c_str(), job_, 0);
        httpClose(http);
      }
      job_ = 0;
    }
  }

  void Close() {
    if (http_) httpClose(http_);
    http_ = nullptr;
  }

  std::string device_;
  QueueName queue_;
  QueueFormat format_;
  std::string title_;
  http_t* http_ = nullptr;
  int job_ = 0;
  std::unique_ptr<PdfWriter> pdf_;
  std::unique_ptr<PwgWriter> pwg_;
};

std::unique_ptr<Device> Open(const char* device, const char* port, const void*, bool info) {
  if (!port || !*port) return nullptr;
  QueueName queue(port);
  http_t* http = Connect();
  if (!http) return nullptr;
  QueueFormat format;
  bool found;
  {
    Queues queues;
    cups_dest_t* dest = queues.Find(http, queue);
    found = dest != nullptr;
    if (found) format = ChooseFormat(http, dest, ReadPrinterSettings(device));
  }
  httpClose(http);
  if (!found) return nullptr;
  return std::make_unique<BandPrinter>(
      format.page, std::make_unique<CupsSink>(device, queue, format), info, kMaxCopies);
}

// A name that WIN.INI can hold as a key and in a comma-separated value.
bool Plain(const std::string& s) {
  return !s.empty() && s.find_first_of("=,;[]") == std::string::npos && s.front() != ' ' &&
         s.back() != ' ';
}

void ListDevices(void (*add)(void*, const char*, const char*), void* context) {
  http_t* http = Connect(kListConnectMs);
  if (!http) return;
  cups_dest_t* dests = nullptr;
  const int n = cupsGetDests2(http, &dests);
  for (int i = 0; i < n; i++) {
    std::string port = dests[i].name;
    if (dests[i].instance) port += std::string("/") + dests[i].instance;
    if (!Plain(port)) continue;
    const char* info = cupsGetOption("printer-info", dests[i].num_options, dests[i].options);
    std::string device = info && Plain(info) && !dests[i].instance ? info : port;
    add(context, device.c_str(), port.c_str());
  }
  cupsFreeDests(n, dests);
  httpClose(http);
}

const DeviceDriver kDriver{"CUPS", &Open, &ListDevices};

}  // namespace
}  // namespace platform::drivers

extern "C" const platform::DeviceDriver* LimnarDeviceDriver() {
  return &platform::drivers::kDriver;
}

// The driver's setup: resolution, paper and what the queue is sent.
extern "C" int DEVICEMODE(HWND hwnd, HANDLE hModule, LPSTR device, LPSTR port) {
  return platform::drivers::RunSetupDialog(hwnd, hModule, device, port);
}
