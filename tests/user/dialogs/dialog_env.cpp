#include "dialog_env.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/backend.h"
#include "platform/dospath.h"
#include "platform/task.h"

namespace dtest {
namespace {

std::string MakeSandbox() {
  const char* base = getenv("LIMNAR_TEST_TMP");
  std::string templ = std::string(base ? base : P_tmpdir) + "/limnar-dialogs-XXXXXX";
  // mkdtemp replaces the X characters in place, so it needs a writable buffer, and the iterator
  // range leaves out the terminating NUL.
  std::vector<char> buf(templ.begin(), templ.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return std::string();
  std::string path = buf.data();
  std::filesystem::create_directories(path + "/tmp");
  setenv("LIMNAR_WININI", (path + "/WIN.INI").c_str(), 1);
  setenv("TMPDIR", (path + "/tmp").c_str(), 1);
  return path;
}

// SetUp creates the sandbox before the first test runs, so the environment variables are already
// redirected by then. The error_code overload keeps a failed removal from throwing.
struct SandboxEnv : ::testing::Environment {
  void SetUp() override { Sandbox(); }
  void TearDown() override {
    std::error_code ec;
    std::filesystem::remove_all(Sandbox(), ec);
  }
};
// googletest takes ownership of the environment, so it must not be deleted here.
[[maybe_unused]] auto* const env = ::testing::AddGlobalTestEnvironment(new SandboxEnv);

POINT ScreenPoint(HWND hwnd, int x, int y) {
  POINT p{x, y};
  ClientToScreen(hwnd, &p);
  return p;
}

void InjectMove(POINT p) {
  platform::BatonGuard g;
  platform::backend::InjectMouseMove(p.x, p.y);
}

void InjectButton(bool down) {
  platform::BatonGuard g;
  platform::backend::InjectButton(0, down);
}

void InjectKey(WORD vk, bool down) {
  platform::BatonGuard g;
  platform::backend::InjectKey(vk, down);
}

void Later(DWORD ms) {
  platform::BatonGuard g;
  platform::backend::AdvanceClock(ms);
}

}  // namespace

const std::string& Sandbox() {
  static std::string path = MakeSandbox();
  return path;
}

std::string NewDir(const std::string& name) {
  std::string p = Sandbox() + "/" + name;
  std::filesystem::create_directories(p);
  return p;
}

void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string Dos(const std::string& host) {
  std::optional<std::string> d = platform::HostToDos(host);
  return d ? *d : std::string();
}

void Pump(HWND dlg) {
  MSG m;
  // PeekMessage returns at once when the queue is empty, which ends the loop. The cap stops
  // handlers that keep posting new messages from hanging the test.
  for (int guard = 0; guard < 100000 && PeekMessage(&m, HWND(), 0, 0, PM_REMOVE); ++guard) {
    if (m.message == WM_QUIT) break;
    // Checked for each message, because handling the previous one may have destroyed the dialog. A
    // true result from IsDialogMessage means the message is already processed and must not be
    // dispatched again.
    if (dlg && IsWindow(dlg) && IsDialogMessage(dlg, &m)) continue;
    TranslateMessage(&m);
    DispatchMessage(&m);
  }
}

void Press(HWND hwnd, int x, int y, HWND dlg) {
  Later(1000);
  InjectMove(ScreenPoint(hwnd, x, y));
  InjectButton(true);
  Pump(dlg);
}

void MoveMouse(HWND hwnd, int x, int y, HWND dlg) {
  InjectMove(ScreenPoint(hwnd, x, y));
  Pump(dlg);
}

void Release(HWND dlg) {
  InjectButton(false);
  Pump(dlg);
}

// Both button events go in before the messages are handled: a control that
// tracks the mouse in a loop of its own (a scroll bar) waits for the release.
void Click(HWND hwnd, int x, int y, HWND dlg) {
  Later(1000);
  InjectMove(ScreenPoint(hwnd, x, y));
  InjectButton(true);
  InjectButton(false);
  Pump(dlg);
}

void DoubleClick(HWND hwnd, int x, int y, HWND dlg) {
  Later(1000);
  InjectMove(ScreenPoint(hwnd, x, y));
  InjectButton(true);
  InjectButton(false);
  // The presses are 10 ms apart at one point, against the 1000 ms that separates this gesture from
  // earlier ones.
  Later(10);
  InjectButton(true);
  InjectButton(false);
  Pump(dlg);
}

// Modifiers are released in reverse order around the key: with shift and ctrl, the sequence is
// Shift down, Ctrl down, key down, key up, Ctrl up, Shift up. All are queued before pumping.
void Key(WORD vk, HWND dlg, bool shift, bool ctrl, bool alt) {
  if (shift) InjectKey(VK_SHIFT, true);
  if (ctrl) InjectKey(VK_CONTROL, true);
  if (alt) InjectKey(VK_MENU, true);
  InjectKey(vk, true);
  InjectKey(vk, false);
  if (alt) InjectKey(VK_MENU, false);
  if (ctrl) InjectKey(VK_CONTROL, false);
  if (shift) InjectKey(VK_SHIFT, false);
  Pump(dlg);
}

void Type(const std::string& text, HWND dlg) {
  for (char c : text) {
    WORD vk;
    bool shift;
    bool known;
    {
      platform::BatonGuard g;
      known = platform::backend::KeyForChar(BYTE(c), &vk, &shift);
    }
    if (known) {
      Key(vk, dlg, shift);
    } else {
      {
        platform::BatonGuard g;
        platform::backend::InjectChar(BYTE(c));
      }
      Pump(dlg);
    }
  }
}

Tmpl::Tmpl(int cx, int cy, DWORD style, const char* caption) {
  t.style = style;
  t.x = 10;
  t.y = 10;
  t.cx = cx;
  t.cy = cy;
  t.caption = caption;
}

Tmpl& Tmpl::Add(const char* cls, const char* text, int id, DWORD style, int x, int y, int cx,
                int cy) {
  platform::DialogItemTemplate it;
  it.className = cls;
  it.text = text;
  it.id = WORD(id);
  it.style = style | WS_CHILD | WS_VISIBLE;
  it.x = x;
  it.y = y;
  it.cx = cx;
  it.cy = cy;
  t.items.push_back(it);
  return *this;
}

std::vector<Msg>& Log() {
  static std::vector<Msg> log;
  return log;
}

void ClearLog() { Log().clear(); }

std::vector<std::pair<int, int>> Commands() {
  std::vector<std::pair<int, int>> out;
  // The id is all of wParam and the code is the high word of lParam: 0x03000042 gives code 0x300.
  for (const Msg& m : Log())
    if (m.msg == WM_COMMAND) out.emplace_back(int(m.wParam), int(HIWORD(m.lParam)));
  return out;
}

BOOL RecordingDlgProc(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  Log().push_back(Msg{hDlg, msg, wParam, lParam});
  switch (msg) {
    case WM_INITDIALOG: return TRUE;
    case WM_COMMAND:
      if (wParam == IDOK || wParam == IDCANCEL) EndDialog(hDlg, int(wParam));
      return TRUE;
    default: return FALSE;
  }
}

namespace {
LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Logged before handling, so messages sent from within DefWindowProc appear after the one that
  // caused them.
  Log().push_back(Msg{hwnd, msg, wParam, lParam});
  return DefWindowProc(hwnd, msg, wParam, lParam);
}
}  // namespace

HWND RecordingWindow(const char* title, DWORD style) {
  static bool registered = false;
  if (!registered) {
    WNDCLASS wc{};
    // Without this style the window would get a second WM_LBUTTONDOWN instead of WM_LBUTTONDBLCLK.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszClassName = "DlgTestRecorder";
    registered = RegisterClass(&wc);
  }
  HWND h = CreateWindow("DlgTestRecorder", title, style, 20, 20, 600, 400, HWND(), HMENU(),
                        HINSTANCE(), nullptr);
  // Messages from creating the window stay in the log, so call ClearLog afterwards to record only
  // what follows.
  Pump();
  return h;
}

}  // namespace dtest
