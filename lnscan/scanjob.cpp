// A scan: the settings applied, the device started, its lines read a tick
// at a time (so that the window answers and Cancel works meanwhile) and
// written into the band store, and the finished store handed to Limnar.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "scanner.h"

namespace lnscan {
namespace {

constexpr WORD kTimer = 1;
// What one tick reads from the device at most: enough to keep a scanner
// busy, little enough that the window answers between ticks.
constexpr SANE_Int kTickBytes = 65536;

const char* const kSmaller = "\n\nChoose a smaller area or a lower resolution.";

void TooLarge(Scanner& s, long width, long height) {
  Tell(s.hwnd,
       Format("A picture of %ld x %ld pixels is larger than Limnar can take (%d pixels each way at "
              "most).%s",
              width, height, BandStore::kMaxSide, kSmaller),
       MB_ICONEXCLAMATION);
}

void NoRoom(Scanner& s, long width, long height) {
  Tell(s.hwnd,
       Format("There is not enough memory and disk space for a picture of %ld x %ld pixels.%s",
              width, height, kSmaller),
       MB_ICONEXCLAMATION);
}

// A number of millimetres from an edit field; false when it is none.
bool Millimetres(Scanner& s, int id, const char* what, bool positive, double* mm) {
  char text[32];
  GetDlgItemText(s.hwnd, id, text, sizeof text);
  char* end;
  double v = strtod(text, &end);
  while (*end == ' ') ++end;
  if (end == text || *end || !std::isfinite(v) || v < 0 || (positive && v <= 0) || v > 10000) {
    Tell(s.hwnd,
         Format("Give the %s of the area in millimetres%s.", what, positive ? ", more than 0" : ""),
         MB_ICONEXCLAMATION);
    SetFocus(GetDlgItem(s.hwnd, id));
    SendDlgItemMessage(s.hwnd, id, EM_SETSEL, 0, MAKELONG(0, 32767));
    return false;
  }
  *mm = v;
  return true;
}

void Finished(Scanner& s) {
  KillTimer(s.hwnd, kTimer);
  s.device.Cancel();  // ends the scan with the device
  const int rows = s.store.Rows();
  if (!rows) {
    s.store.Free();
    s.state = State::Idle;
    Progress(s, 0);
    Status(s, "The scanner sent no picture.");
    ShowState(s);
    Tell(s.hwnd, "The scanner sent no picture.", MB_ICONEXCLAMATION);
    return;
  }
  if (!s.store.Finish()) {
    s.store.Free();
    s.state = State::Idle;
    Progress(s, 0);
    Status(s, "The picture did not fit.");
    ShowState(s);
    NoRoom(s, s.maker.Width(), rows);
    return;
  }
  Progress(s, 100);
  HandOver(s);
}

// SANE's helper hung or died (and is gone): the user hears so, and the
// next Scan starts SANE again.
void Lost(Scanner& s) {
  const std::string why = s.device.Lost();
  StopScan(s, Format("The scanner was lost: %s.", why.c_str()));
  Tell(
      s.hwnd,
      Format("The scanner was lost: %s.\n\nNothing was handed over; Limnar keeps its picture. Scan "
             "starts SANE again.",
             why.c_str()),
      MB_ICONEXCLAMATION);
}

void Failed(Scanner& s, SANE_Status status) {
  if (!s.device.Lost().empty()) return Lost(s);
  StopScan(s, "The scan failed.");
  Tell(s.hwnd,
       Format(
           "The scanner stopped in the middle of the scan: %s.\n\nNothing was handed over; Limnar "
           "keeps its picture.",
           s.device.StatusText(status).c_str()),
       MB_ICONEXCLAMATION);
}

void ShowRows(Scanner& s) {
  const int rows = s.store.Rows();
  if (s.expectedRows) {
    Progress(s, int(std::min<long>(100, long(rows) * 100 / s.expectedRows)));
    Status(s, Format("Scanning: %d of %d rows", rows, s.expectedRows));
  } else {
    Status(s, Format("Scanning: %d rows", rows));
  }
}

}  // namespace

std::string Format(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  return buf;
}

bool ReadSettings(Scanner& s, Settings* out) {
  int index = int(SendDlgItemMessage(s.hwnd, IDC_RESOLUTION, LB_GETCURSEL, 0, 0));
  out->dpi = index >= 0 && size_t(index) < s.resolutions.size() ? s.resolutions[size_t(index)] : 0;
  out->kind = IsDlgButtonChecked(s.hwnd, IDC_DITHERED) ? Kind::GreyDithered
              : IsDlgButtonChecked(s.hwnd, IDC_GREY)   ? Kind::GreyThreshold
                                                       : Kind::LineArt;
  return Millimetres(s, IDC_LEFT, "left edge", false, &out->left) &&
         Millimetres(s, IDC_TOP, "top edge", false, &out->top) &&
         Millimetres(s, IDC_WIDTH, "width", true, &out->width) &&
         Millimetres(s, IDC_HEIGHT, "height", true, &out->height);
}

void StartScan(Scanner& s) {
  if (!s.device.IsOpen() || (s.state != State::Idle && s.state != State::Holding)) return;
  Settings settings;
  if (!ReadSettings(s, &settings)) return;
  // What the area comes to, before the device is troubled with it.
  if (settings.dpi > 0) {
    long w = std::lround(settings.width / 25.4 * settings.dpi);
    long h = std::lround(settings.height / 25.4 * settings.dpi);
    if (w > BandStore::kMaxSide || h > BandStore::kMaxSide) return TooLarge(s, w, h);
  }
  s.store.Free();  // a scan held back for sending gives way to the new one
  s.state = State::Idle;
  std::string error;
  if (!s.device.Apply(settings, &error)) {
    if (!s.device.Lost().empty()) return Lost(s);
    ShowState(s);
    Tell(s.hwnd, Format("The scanner does not take these settings: %s.", error.c_str()),
         MB_ICONEXCLAMATION);
    return;
  }
  Status(s, "Starting the scanner...");
  Progress(s, 0);
  UpdateWindow(s.hwnd);
  SANE_Parameters p;
  if (!s.device.Start(&p, &error)) {
    if (!s.device.Lost().empty()) return Lost(s);
    Status(s, "The scanner did not start.");
    ShowState(s);
    Tell(s.hwnd, Format("The scanner cannot start: %s.", error.c_str()), MB_ICONEXCLAMATION);
    return;
  }
  std::string why;
  if (!s.maker.Begin(p, settings.kind, &why)) {
    s.device.Cancel();
    Status(s, "The scanner sent a picture LNScan cannot read.");
    ShowState(s);
    Tell(s.hwnd,
         Format("The scanner sends its picture in a form LNScan cannot read (%s).\n\nChoose Line "
                "art or Grey.",
                why.c_str()),
         MB_ICONEXCLAMATION);
    return;
  }
  const long width = p.pixels_per_line, lines = p.lines;
  if (width > BandStore::kMaxSide || lines > BandStore::kMaxSide) {
    s.device.Cancel();
    Status(s, "The picture would be too large.");
    ShowState(s);
    return TooLarge(s, width, lines);
  }
  if (!s.store.Begin(int(width), lines > 0 ? int(lines) : 0)) {
    s.device.Cancel();
    Status(s, "The picture does not fit.");
    ShowState(s);
    return NoRoom(s, width, lines);
  }
  s.kind = settings.kind;
  s.expectedRows = lines > 0 ? int(lines) : 0;
  s.line.assign(size_t(s.maker.LineBytes()), 0);
  s.chunk.resize(size_t(kTickBytes));
  s.row.assign(size_t(s.maker.RowBytes()), 0xFF);
  s.lineFill = 0;
  s.state = State::Scanning;
  ShowState(s);
  ShowRows(s);
  SetTimer(s.hwnd, kTimer, 1, nullptr);
}

void ScanStep(Scanner& s) {
  if (s.state != State::Scanning) return;
  SANE_Int budget = kTickBytes;
  while (budget > 0) {
    SANE_Int n = 0;
    SANE_Status status = s.device.Read(s.chunk.data(), budget, &n);
    if (status == SANE_STATUS_EOF) return Finished(s);
    if (status != SANE_STATUS_GOOD) return Failed(s, status);
    if (n <= 0) break;  // nothing yet: the next tick looks again
    budget -= n;
    for (SANE_Int i = 0; i < n;) {
      size_t take = std::min(s.line.size() - s.lineFill, size_t(n - i));
      memcpy(s.line.data() + s.lineFill, s.chunk.data() + i, take);
      s.lineFill += take;
      i += SANE_Int(take);
      if (s.lineFill < s.line.size()) continue;
      s.lineFill = 0;
      s.maker.Make(s.line.data(), s.row.data());
      if (!s.store.Add(s.row.data())) {
        const long width = s.maker.Width(), rows = s.store.Rows() + 1;
        StopScan(s, "The picture did not fit.");
        if (rows > BandStore::kMaxSide) return TooLarge(s, width, rows);
        return NoRoom(s, width, std::max<long>(rows, s.expectedRows));
      }
    }
  }
  ShowRows(s);
}

void StopScan(Scanner& s, const std::string& status) {
  KillTimer(s.hwnd, kTimer);
  if (s.state == State::Scanning) s.device.Cancel();
  s.store.Free();
  s.state = State::Idle;
  Progress(s, 0);
  Status(s, status);
  ShowState(s);
}

void HandOver(Scanner& s) {
  if (!s.dde.Poke(s.store.Geometry(), s.store.Table())) {
    s.state = State::Holding;
    Status(s, "The picture could not be handed over. Send tries again.");
    ShowState(s);
    return;
  }
  s.state = State::HandingOver;
  Status(s, "Handing the picture over to Limnar...");
  ShowState(s);
}

void HandedOver(Scanner& s, bool taken) {
  if (s.state != State::HandingOver) return;
  if (!taken) {
    s.state = State::Holding;
    Status(s, "Limnar kept its own picture. Send hands this scan over again.");
    ShowState(s);
    return;
  }
  const int rows = s.store.Rows();
  s.store.Forget();  // Limnar's picture now
  s.state = State::Idle;
  Status(s, Format("The picture is in Limnar: %d x %d pixels.", s.maker.Width(), rows));
  ShowState(s);
}

}  // namespace lnscan
