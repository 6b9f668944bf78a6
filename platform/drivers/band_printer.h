// A monochrome banding printer: the escapes, the bands and the page
// geometry that every driver of ours shares. What becomes of the pages is
// the business of a PageSink (a PDF file, a print queue).
#pragma once

#include <memory>
#include <string>

#include "platform/device.h"
#include "printer_settings.h"

namespace platform::drivers {

// Where a printer's pages go. Each call gives 1 (or more) on success, or
// an SP_ code whose failure the sink has already shown to the user.
class PageSink {
 public:
  virtual ~PageSink() = default;
  // copies: the copies the queue is to make of the document (1 unless the
  // driver granted SETCOPYCOUNT).
  virtual int BeginDoc(const std::string& name) = 0;
  virtual int BeginPage(int copies) = 0;
  // Rows [top, top + rows) of the page; band row 0 is page row top. Bands
  // come top to bottom; white ones may be left out.
  virtual int WriteBand(const Surface& band, int top, int rows) = 0;
  virtual int EndPage() = 0;
  virtual int EndDoc() = 0;
  virtual void AbortDoc() = 0;
};

class BandPrinter : public Device {
 public:
  // maxCopies: what SETCOPYCOUNT may grant (1: the escape is not offered,
  // the program prints the page again instead).
  BandPrinter(const PageFormat& format, std::unique_ptr<PageSink> sink, bool infoOnly,
              int maxCopies);
  ~BandPrinter() override;

  int Caps(int index) const override;
  int Escape(HDC hdc, int nEscape, int nCount, const void* lpInData, void* lpOutData) override;
  DeviceTarget Target() const override;

  const PageFormat& Format() const { return format_; }
  // Rows of a band: about a quarter megabyte of them.
  int BandRows() const { return bandRows_; }

 private:
  enum class Mode { Closed, Page, Bands };

  int StartDoc(int count, const void* name);
  int NextBand(HDC hdc, RECT* band);
  int NewFrame(HDC hdc);
  int EndDoc();
  void Abort();
  // Sends what is drawn of the current page and ends it.
  int FinishPage();
  int EnsurePageBegun();
  int SendBand();
  bool KeepGoing(HDC hdc);
  void FullPageTarget();
  // A sink failed (and told the user): the document can only be ended.
  int Fail(int code);

  PageFormat format_;
  std::unique_ptr<PageSink> sink_;
  bool info_;
  int maxCopies_;
  int bandRows_;

  bool docOpen_ = false;
  bool pageBegun_ = false;  // the sink has the page
  bool failed_ = false;
  Mode mode_ = Mode::Closed;
  int bandTop_ = 0, bandBottom_ = 0;  // the band handed out, rows
  int copies_ = 1;
  ABORTPROC abortProc_ = nullptr;
  std::shared_ptr<Surface> surface_;  // the band, or the whole page
};

}  // namespace platform::drivers
