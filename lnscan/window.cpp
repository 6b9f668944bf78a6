// The program's window: a dialog with the scanners, the resolution, the
// area and the kind of picture, the progress of a scan and its buttons;
// and the end of the program, whether the user closes it or Limnar goes.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "scanner.h"

namespace lnscan {
namespace {

constexpr WORD kTimer = 1;
const char kProgressClass[] = "LnsProgress";
// The window's own dialog class: the dialog manager's procedure, and the
// program's icon for the window minimised.
const char kScannerClass[] = "LnsScanner";

std::map<HWND, std::unique_ptr<Scanner>>& Scanners() {
  static std::map<HWND, std::unique_ptr<Scanner>> scanners;
  return scanners;
}

// In the lower right corner of the screen, where it leaves most of the
// picture in Limnar's window to be seen.
void PlaceWindow(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = std::max(0, GetSystemMetrics(SM_CXSCREEN) - w - 16);
  int y = std::max(0, GetSystemMetrics(SM_CYSCREEN) - h - 16);
  MoveWindow(hwnd, x, y, w, h, FALSE);
}

void Enable(Scanner& s, int id, bool on) { EnableWindow(GetDlgItem(s.hwnd, id), on); }

std::string Mm(double v) {
  std::string t = Format("%.1f", v);
  if (t.size() > 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}

// The options of the open device in the controls; the kind the user chose
// stays when the device offers it.
void ShowOffer(Scanner& s) {
  HWND list = GetDlgItem(s.hwnd, IDC_RESOLUTION);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  s.resolutions.clear();
  Offer o = s.device.Offered();
  int chosen = -1;
  for (int r : o.resolutions) {
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(Format("%d dpi", r).c_str()));
    if (r == o.current.dpi) chosen = int(s.resolutions.size());
    s.resolutions.push_back(r);
  }
  if (chosen < 0 && !s.resolutions.empty()) chosen = 0;
  SendMessage(list, LB_SETCURSEL, WPARAM(chosen), 0);
  SetDlgItemText(s.hwnd, IDC_LEFT, Mm(o.current.left).c_str());
  SetDlgItemText(s.hwnd, IDC_TOP, Mm(o.current.top).c_str());
  SetDlgItemText(s.hwnd, IDC_WIDTH, Mm(o.current.width).c_str());
  SetDlgItemText(s.hwnd, IDC_HEIGHT, Mm(o.current.height).c_str());
  Enable(s, IDC_LINEART, o.lineArt);
  Enable(s, IDC_GREY, o.grey);
  Enable(s, IDC_DITHERED, o.grey);
  bool lineArt = s.kind == Kind::LineArt;
  if ((lineArt && !o.lineArt) || (!lineArt && !o.grey))
    s.kind = o.lineArt ? Kind::LineArt : Kind::GreyThreshold;
  CheckRadioButton(s.hwnd, IDC_LINEART, IDC_DITHERED,
                   s.kind == Kind::LineArt         ? IDC_LINEART
                   : s.kind == Kind::GreyThreshold ? IDC_GREY
                                                   : IDC_DITHERED);
}

void OpenSelected(Scanner& s) {
  int index = int(SendDlgItemMessage(s.hwnd, IDC_DEVICES, LB_GETCURSEL, 0, 0));
  if (index < 0 || size_t(index) >= s.devices.size()) return;
  const DeviceName& d = s.devices[size_t(index)];
  if (s.device.IsOpen() && s.device.Name() == d.name) return;
  HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  std::string error;
  bool opened = s.device.Open(d.name, &error);
  SetCursor(old);
  if (!opened) {
    Status(s, "The scanner cannot be opened.");
    ShowState(s);
    Tell(s.hwnd, Format("The scanner %s cannot be opened: %s.", d.label.c_str(), error.c_str()),
         MB_ICONEXCLAMATION);
    return;
  }
  ShowOffer(s);
  Status(s, "Ready.");
  ShowState(s);
}

// The user closes the window: not while Limnar is taking a picture.
void CloseScanner(Scanner& s) {
  if (s.state == State::HandingOver) {
    Tell(s.hwnd, "Limnar is taking the picture. Close LNScan when it has.", MB_ICONINFORMATION);
    return;
  }
  if (s.state == State::Scanning) StopScan(s, "Scan cancelled.");
  DestroyWindow(s.hwnd);
}

// Limnar ended the conversation (it is closing, and its client has left
// the library with every block of it): what was being scanned or handed
// over is gone, and so is the point of going on.
void LimnarClosed(Scanner& s) {
  // An answer Limnar posted before it went is read first.
  MSG m;
  while (PeekMessage(&m, s.hwnd, WM_DDE_ACK, WM_DDE_ACK, PM_REMOVE | PM_NOYIELD))
    if (s.dde.Acknowledged(HWND(WORD(m.wParam)), m.lParam) == Conversation::Answer::Taken)
      HandedOver(s, true);
  KillTimer(s.hwnd, kTimer);
  if (s.state == State::Scanning) s.device.Cancel();
  s.store.Forget();
  s.dde.LimnarGone();
  s.limnarGone = true;
  s.state = State::Idle;
  DestroyWindow(s.hwnd);
}

void Destroyed(Scanner& s) {
  KillTimer(s.hwnd, kTimer);
  if (s.state == State::Scanning) s.device.Cancel();
  s.device.Close();
  if (s.limnarGone) s.store.Forget();
  s.store.Free();
  s.dde.Close();
  PostQuitMessage(0);
}

void Command(Scanner& s, WORD id, WORD code) {
  switch (id) {
    case IDC_DEVICES:
      if (code == LBN_SELCHANGE && s.state != State::Scanning) OpenSelected(s);
      break;
    case IDC_FIND:
      if (s.state == State::Idle || s.state == State::Holding) ListDevices(s.hwnd, true);
      break;
    case IDC_SCAN: StartScan(s); break;
    case IDCANCEL:  // also Escape
      if (s.state == State::Scanning) StopScan(s, "Scan cancelled.");
      break;
    case IDC_SEND:
      if (s.state == State::Holding) HandOver(s);
      break;
    case IDC_CLOSE: CloseScanner(s); break;
  }
}

void Acknowledged(Scanner& s, WPARAM wParam, LPARAM lParam) {
  switch (s.dde.Acknowledged(HWND(WORD(wParam)), lParam)) {
    case Conversation::Answer::Taken: HandedOver(s, true); break;
    case Conversation::Answer::Declined: HandedOver(s, false); break;
    default: break;
  }
}

BOOL ScannerDlg(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto s = std::make_unique<Scanner>(hwnd, short(lParam));
    Scanner& ref = *s;
    Scanners()[hwnd] = std::move(s);
    CheckRadioButton(hwnd, IDC_LINEART, IDC_DITHERED, IDC_LINEART);
    ShowState(ref);
    PlaceWindow(hwnd);
    return TRUE;
  }
  Scanner* s = ScannerOf(hwnd);
  if (!s) return FALSE;
  switch (message) {
    case WM_COMMAND: Command(*s, WORD(wParam), HIWORD(lParam)); return TRUE;
    case WM_TIMER: ScanStep(*s); return TRUE;
    case WM_DDE_ACK: Acknowledged(*s, wParam, lParam); return TRUE;
    case WM_DDE_TERMINATE:
      if (s->dde.IsOpen() && HWND(WORD(wParam)) == s->dde.Limnar()) LimnarClosed(*s);
      return TRUE;
    case WM_CLOSE: CloseScanner(*s); return TRUE;
    case WM_DESTROY:
      Destroyed(*s);
      Scanners().erase(hwnd);
      return TRUE;
  }
  return FALSE;
}

// --- The progress bar ----------------------------------------------------------------

LRESULT ProgressWP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != WM_PAINT) return DefWindowProc(hwnd, message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  RECT r;
  GetClientRect(hwnd, &r);
  HBRUSH frame = CreateSolidBrush(GetSysColor(COLOR_WINDOWFRAME));
  FrameRect(hdc, &r, frame);
  DeleteObject(frame);
  InflateRect(&r, -1, -1);
  int percent = std::min<int>(100, GetWindowWord(hwnd, 0));
  RECT done = r;
  done.right = r.left + (r.right - r.left) * percent / 100;
  HBRUSH fill = CreateSolidBrush(GetSysColor(COLOR_HIGHLIGHT));
  HBRUSH rest = CreateSolidBrush(GetSysColor(COLOR_WINDOW));
  FillRect(hdc, &done, fill);
  RECT left = r;
  left.left = done.right;
  FillRect(hdc, &left, rest);
  DeleteObject(fill);
  DeleteObject(rest);
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

Scanner* ScannerOf(HWND hwnd) {
  auto it = Scanners().find(hwnd);
  return it == Scanners().end() ? nullptr : it->second.get();
}

int Tell(HWND owner, const std::string& text, UINT style) {
  return MessageBox(owner, text.c_str(), "LNScan", WORD(style));
}

void Status(Scanner& s, const std::string& text) {
  SetDlgItemText(s.hwnd, IDC_STATUS, text.c_str());
}

void Progress(Scanner& s, int percent) {
  HWND bar = GetDlgItem(s.hwnd, IDC_PROGRESS);
  if (WORD(percent) == GetWindowWord(bar, 0)) return;
  SetWindowWord(bar, 0, WORD(percent));
  InvalidateRect(bar, nullptr, FALSE);
}

void ShowState(Scanner& s) {
  const bool choosing = s.state == State::Idle || s.state == State::Holding;
  const bool ready = choosing && s.device.IsOpen();
  for (int id : {IDC_DEVICES, IDC_FIND}) Enable(s, id, choosing);
  for (int id : {IDC_RESOLUTION, IDC_LEFT, IDC_TOP, IDC_WIDTH, IDC_HEIGHT}) Enable(s, id, ready);
  if (ready) {
    Offer o = s.device.Offered();
    Enable(s, IDC_LINEART, o.lineArt);
    Enable(s, IDC_GREY, o.grey);
    Enable(s, IDC_DITHERED, o.grey);
  } else {
    for (int id : {IDC_LINEART, IDC_GREY, IDC_DITHERED}) Enable(s, id, false);
  }
  Enable(s, IDC_SCAN, ready);
  Enable(s, IDCANCEL, s.state == State::Scanning);
  Enable(s, IDC_SEND, s.state == State::Holding);
  Enable(s, IDC_CLOSE, s.state != State::HandingOver);
}

bool RegisterClasses(HINSTANCE hInstance) {
  WNDCLASS wc = {};
  wc.lpfnWndProc = ProgressWP;
  wc.hInstance = hInstance;
  wc.cbWndExtra = 2;
  wc.lpszClassName = kProgressClass;
  wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  if (!RegisterClass(&wc)) return false;
  WNDCLASS dlg = {};
  dlg.lpfnWndProc = DefDlgProc;
  dlg.hInstance = hInstance;
  dlg.hIcon = LoadIcon(hInstance, "lnscan");
  dlg.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
  dlg.hbrBackground = HBRUSH(COLOR_WINDOW + 1);
  dlg.lpszClassName = kScannerClass;
  if (RegisterClass(&dlg)) return true;
  UnregisterClass(kProgressClass, hInstance);
  return false;
}

void UnregisterClasses(HINSTANCE hInstance) {
  UnregisterClass(kScannerClass, hInstance);
  UnregisterClass(kProgressClass, hInstance);
}

HWND CreateScannerWindow(HINSTANCE hInstance, short client) {
  return CreateDialogParam(hInstance, MAKEINTRESOURCE(IDD_SCANNER), HWND(), DLGPROC(ScannerDlg),
                           LPARAM(client));
}

bool ConnectToLimnar(HWND hwnd) {
  Scanner* s = ScannerOf(hwnd);
  return s && s->dde.Open();
}

bool ConnectToSane(HWND hwnd) {
  Scanner* s = ScannerOf(hwnd);
  std::string error;
  return s && s->device.Connect(&error);
}

void ListDevices(HWND hwnd, bool tell) {
  Scanner* s = ScannerOf(hwnd);
  if (!s) return;
  HCURSOR old = SetCursor(LoadCursor(HINSTANCE(), IDC_WAIT));
  s->device.Close();
  s->devices = s->device.Find();
  SetCursor(old);
  HWND list = GetDlgItem(hwnd, IDC_DEVICES);
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  SendDlgItemMessage(hwnd, IDC_RESOLUTION, LB_RESETCONTENT, 0, 0);
  for (const DeviceName& d : s->devices)
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(d.label.c_str()));
  if (s->devices.empty()) {
    Status(*s, "No scanner found.");
    ShowState(*s);
    if (tell)
      Tell(hwnd,
           "No scanner was found.\n\nConnect a scanner and switch it on (or set up SANE for it), "
           "then "
           "choose Find.",
           MB_ICONEXCLAMATION);
    return;
  }
  SendMessage(list, LB_SETCURSEL, 0, 0);
  OpenSelected(*s);
}

}  // namespace lnscan
