/*
 * Brings the program up inside a test and drives it through its own windows. Settings gather in
 * ini_ and reach the disk only through WriteIni; Start calls that first, so entries made after
 * Start need a further WriteIni. SetUp must run before either, since it makes the directory and
 * names the INI file in the environment. Command and SetClientSize drain the queue with Pump after
 * acting, and the picture helpers go through PageIn and PageOut.
 */
#include "shell_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "platform/task.h"

namespace shelltest {

std::string MakeTempDir() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/limnar-shell-XXXXXX";
  // mkdtemp replaces the X's in place, so it needs a writable buffer that ends in a zero.
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back(0);
  if (!mkdtemp(buf.data())) return std::string();
  // Resolving symbolic links lets tests compare this path with a current directory.
  return std::filesystem::canonical(buf.data()).string();
}

void RemoveTree(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove_all(path, ec);
}

void ShellTest::SetUp() {
  dir_ = MakeTempDir();
  ASSERT_FALSE(dir_.empty());
  iniPath_ = dir_ + "/WIN.INI";
  setenv("LIMNAR_WININI", iniPath_.c_str(), 1);
  // Swap files stay in the test's own directory.
  Setting("KLVLIB", "lntemp", dir_);
}

void ShellTest::TearDown() { RemoveTree(dir_); }

void ShellTest::Setting(const std::string& section, const std::string& key,
                        const std::string& value) {
  auto& entries = ini_[section];
  // Dropping the old entry first keeps a key from appearing twice in its section.
  std::erase_if(entries, [&](const auto& e) { return e.first == key; });
  if (!value.empty()) entries.emplace_back(key, value);
}

void ShellTest::WriteIni() {
  std::ofstream ini(iniPath_);
  for (const auto& [section, entries] : ini_) {
    ini << "[" << section << "]\n";
    for (const auto& [key, value] : entries) ini << key << "=" << value << "\n";
  }
}

bool ShellTest::Start(const char* cmdLine, int nCmdShow) {
  WriteIni();
  // As WINMAIN does before its loop.
  HINSTANCE hInstance = platform::CurrentTask()->hInstance;
  hInst = hInstance;
  if (!WndInit(hInstance)) return false;
  hAccel = LoadAccelerators(hInstance, pgmName);
  SetConf();
  return WndInitGlob(hInstance, (LPSTR)cmdLine, nCmdShow) != 0;
}

void ShellTest::Pump() {
  MSG msg;
  while (PeekMessage(&msg, HWND(), 0, 0, PM_REMOVE)) {
    // WM_QUIT has been taken off the queue here, so a test that looks for it must do so without
    // pumping first.
    if (msg.message == WM_QUIT) break;
    if (hDlgModeless && IsDialogMessage(hDlgModeless, &msg)) continue;
    if (TranslateAccelerator(limnarWnd[PARENTWND], hAccel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
}

void ShellTest::Command(WORD id) {
  SendMessage(limnarWnd[PARENTWND], WM_COMMAND, id, 0);
  Pump();
}

void ShellTest::SetClientSize(int w, int h) {
  HWND parent = limnarWnd[PARENTWND];
  RECT outer, client;
  GetWindowRect(parent, &outer);
  GetClientRect(parent, &client);
  // A client rectangle starts at 0, so its right edge is its width and the difference is what the
  // frame takes up.
  int dw = (outer.right - outer.left) - client.right;
  int dh = (outer.bottom - outer.top) - client.bottom;
  MoveWindow(parent, outer.left, outer.top, w + dw, h + dh, TRUE);
  Pump();
}

RECT ShellTest::ChildRect(int i) {
  RECT r;
  GetWindowRect(limnarWnd[i], &r);
  POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
  ScreenToClient(limnarWnd[PARENTWND], &tl);
  ScreenToClient(limnarWnd[PARENTWND], &br);
  return RECT{tl.x, tl.y, br.x, br.y};
}

void ShellTest::BlackPicture() {
  HDC screen = GetDC(HWND());
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateBitmap(imageWid, 16, 1, 1, NULL);
  HBITMAP old = SelectObject(mem, bm);
  PatBlt(mem, 0, 0, imageWid, 16, BLACKNESS);
  // Strips of 16 rows: a height of 50 gives strips at 0, 16, 32 and 48, the last only 2 rows high.
  for (int y = 0; y < imageHgt; y += 16) PageOut(0, y, imageWid, min(16, imageHgt - y), mem, 0, 0);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(HWND(), screen);
  InvalidateRect(limnarWnd[PAINTWND], NULL, FALSE);
  UpdateWindow(limnarWnd[PAINTWND]);
}

int PicturePixel(int x, int y) {
  HDC screen = GetDC(HWND());
  HDC mem = CreateCompatibleDC(screen);
  HBITMAP bm = CreateBitmap(1, 1, 1, 1, NULL);
  HBITMAP old = SelectObject(mem, bm);
  int white = -1;
  // Stays -1 when PageIn fails, so a failure matches neither colour.
  if (PageIn(mem, 0, 0, 1, 1, x, y, SRCCOPY)) white = GetPixel(mem, 0, 0) == RGB(255, 255, 255);
  SelectObject(mem, old);
  DeleteObject(bm);
  DeleteDC(mem);
  ReleaseDC(HWND(), screen);
  return white;
}

}  // namespace shelltest
