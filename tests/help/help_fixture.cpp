#include "help_fixture.h"

#include <fstream>

#include "platform/task.h"

namespace helptest {

void HelpTest::TearDown() {
  if (hHelpLine) {
    LocalUnlock(hHelpLine);
    LocalFree(hHelpLine);
    hHelpLine = HANDLE();
    helpLine = NULL;
  }
  DESTROYHELP();
  PictureTest::TearDown();
}

void HelpTest::ClearShown() {
  platform::BatonGuard baton;
  platform::dialogs::ClearTranscript();
}

std::string HelpTest::UseHelpFile(const std::string& text) {
  helpPath_ = Path("LIMNAR.HLP");
  std::ofstream(helpPath_, std::ios::binary) << text;
  DESTROYHELP();
  INITHELP(helpPath_.c_str());
  return helpPath_;
}

std::vector<HELPRECORD> HelpTest::Records() {
  std::vector<HELPRECORD> out;
  if (helpCount <= 0) return out;
  const HELPRECORD* r = (const HELPRECORD*)VirtualLock(helpIndexBlock);
  if (!r) return out;
  out.assign(r, r + helpCount);
  VirtualUnlock(helpIndexBlock);
  return out;
}

std::vector<short> HelpTest::ListNumbers() {
  std::vector<short> out;
  const short* n = (const short*)VirtualLock(helpListBlock);
  if (!n) return out;
  out.assign(n, n + helpListEntries);
  VirtualUnlock(helpListBlock);
  return out;
}

std::string HelpTest::LineAt(LONG position) {
  std::ifstream in(helpPath_, std::ios::binary);
  in.seekg(position);
  std::string line;
  std::getline(in, line);
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

HWND HelpTest::OpenTopicWindow(int number) {
  if (helpCount == -1) {
    EXPECT_EQ(LoadHelp(), 1);
  }
  if (!hHelpLine) {
    hHelpLine = LocalAlloc(LMEM_MOVEABLE, HELP_LINESIZE);
    helpLine = LocalLock(hHelpLine);
  }
  helpTopicNumber = number;
  HWND hDlg = CreateDialog(hInst, MAKEINTRESOURCE(IDD_HELPTOPIC), limnarWnd[PARENTWND], HELPDLG);
  EXPECT_TRUE(hDlg);
  return hDlg;
}

HWND HelpTest::OpenIndexWindow() {
  if (helpCount == -1) {
    EXPECT_EQ(LoadHelp(), 1);
  }
  helpTopicNumber = 0;
  HWND hDlg = CreateDialog(hInst, MAKEINTRESOURCE(IDD_HELPINDEX), limnarWnd[PARENTWND], HELPTOPICS);
  EXPECT_TRUE(hDlg);
  return hDlg;
}

void HelpTest::Command(HWND hDlg, int id, WORD code) {
  SendMessage(hDlg, WM_COMMAND, WPARAM(id), MAKELPARAM(WORD(GetDlgItem(hDlg, id)), code));
}

std::vector<std::string> HelpTest::Lines(HWND hDlg, int id) {
  std::vector<std::string> items;
  int n = int(SendDlgItemMessage(hDlg, id, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < n; i++) {
    char text[2 * HELP_LINESIZE];
    SendDlgItemMessage(hDlg, id, LB_GETTEXT, WPARAM(i), LPARAM(text));
    items.push_back(text);
  }
  return items;
}

int HelpTest::TextWidth(HWND hDlg, const std::string& text) {
  HWND list = GetDlgItem(hDlg, IDC_HELPTEXT);
  HDC hdc = GetDC(list);
  int w = LOWORD(GetTextExtent(hdc, text.c_str(), int(text.size())));
  ReleaseDC(list, hdc);
  return w;
}

int HelpTest::WrapWidth(HWND hDlg) {
  RECT rc;
  GetClientRect(GetDlgItem(hDlg, IDC_HELPTEXT), &rc);
  return rc.right + 1 - TextWidth(hDlg, "ME");
}

}  // namespace helptest
