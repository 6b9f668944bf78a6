// A small program of the time that shows the platform's USER: an
// overlapped window with a menu, accelerators and scroll bars, a modal
// dialog with every standard control, message boxes and the clipboard.
//
// The command line may name a file: the demo writes into it what the user
// chose (one "key=value" line each) every time something changes, so that
// a test can read the outcome of a run.
#include <cstdio>
#include <map>
#include <string>

#include "demo_ids.h"
#include "platform/program.h"
#include "windows.h"

namespace {

const char* const kFruit[] = {"Cherry", "apple", "Banana", "fig",  "Grape",
                              "kiwi",   "Lemon", "mango",  "Date", "elderberry"};
const char* const kSizes[] = {"Small", "Medium", "Large"};

HINSTANCE hInst;
HWND mainWnd;
std::string resultFile;
// Scroll positions from 0 to 100, where one unit moves the text by 4 pixels. Scroll changes them
// and Paint reads them.
int scrollX = 0, scrollY = 0;

// What the user chose so far.
struct Choices {
  // These values fill the dialog each time it opens, and OK stores the new ones. size is both an
  // index into kSizes and an offset from IDC_SMALL, so it must stay within 0 to 2.
  std::string name = "Ann";
  std::string fruit = "fig";
  int size = 1;  // 0 small, 1 medium, 2 large
  bool peeled = false;
  int amount = 50;
  std::string answer;
  std::string pasted;
} chosen;

// Where the controls of the open dialog are on the screen (their centres),
// for tests that click them through a real window.
std::map<int, POINT> controlsAt;

// Writes the whole file anew each time, so it holds the latest state and not a log. Without a file
// name, or when the file cannot be opened, nothing happens.
void WriteResults() {
  if (resultFile.empty()) return;
  FILE* f = std::fopen(resultFile.c_str(), "w");
  if (!f) return;
  std::fprintf(f, "name=%s\nfruit=%s\nsize=%s\npeeled=%s\namount=%d\nanswer=%s\npasted=%s\n",
               chosen.name.c_str(), chosen.fruit.c_str(), kSizes[chosen.size],
               chosen.peeled ? "yes" : "no", chosen.amount, chosen.answer.c_str(),
               chosen.pasted.c_str());
  // The map is empty until the dialog has first been opened, so these lines are absent before
  // then.
  for (auto [id, pt] : controlsAt) std::fprintf(f, "at%d=%d,%d\n", id, pt.x, pt.y);
  std::fclose(f);
}

std::string ItemText(HWND hDlg, int id) {
  char buf[256];
  GetDlgItemText(hDlg, id, buf, sizeof buf);
  return buf;
}

// --- The dialog of every control ------------------------------------------------

void ShowAmount(HWND hDlg, int amount) {
  // The scroll bar holds the amount and KeepControls reads it back from there; the number beside
  // it is for display only.
  SetScrollPos(GetDlgItem(hDlg, IDC_AMOUNT), SB_CTL, amount, TRUE);
  SetDlgItemInt(hDlg, IDC_AMOUNTTEXT, WORD(amount), FALSE);
}

// Works from the bar's present position and limits the result to 0 to 100: a page down from 95
// gives 105, which becomes 100. Codes not listed, such as the end of a scroll, change nothing.
void ScrollAmount(HWND hDlg, WPARAM code, int thumb) {
  int pos = GetScrollPos(GetDlgItem(hDlg, IDC_AMOUNT), SB_CTL);
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 10; break;
    case SB_PAGEDOWN: pos += 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = 100; break;
    default: return;
  }
  ShowAmount(hDlg, pos < 0 ? 0 : pos > 100 ? 100 : pos);
}

int CheckedSize(HWND hDlg) {
  // Relies on the three radio button ids being consecutive, in the order of kSizes. With none
  // checked the answer is Medium.
  for (int i = 0; i < 3; ++i)
    if (IsDlgButtonChecked(hDlg, IDC_SMALL + i)) return i;
  return 1;
}

// The user button shows a disc as large as the size chosen, framed while pressed.
void PaintSwatch(HWND hDlg, bool framed) {
  HWND b = GetDlgItem(hDlg, IDC_SWATCH);
  RECT r;
  GetClientRect(b, &r);
  HDC hdc = GetDC(b);
  FillRect(hdc, &r, HBRUSH(WORD(GetStockObject(WHITE_BRUSH))));
  // The smaller the size, the wider the margin: for a button 40 high, Small gives 2 * 40 / 8 + 2 =
  // 12, Medium 7 and Large 2.
  int inset = (2 - CheckedSize(hDlg)) * r.bottom / 8 + 2;
  HBRUSH old = SelectObject(hdc, HBRUSH(WORD(GetStockObject(GRAY_BRUSH))));
  Ellipse(hdc, r.left + inset, r.top + inset, r.right - inset, r.bottom - inset);
  // With the null brush the frame is an outline only and leaves the disc visible.
  SelectObject(hdc, HBRUSH(WORD(GetStockObject(NULL_BRUSH))));
  if (framed) Rectangle(hdc, 0, 0, r.right, r.bottom);
  // The first brush must be back in place before the device context is released.
  SelectObject(hdc, old);
  ReleaseDC(b, hdc);
}

void FillFiles(HWND hDlg, const char* spec) {
  char buf[MAX_DOS_PATH];
  // DlgDirList writes to the string it is given, so it gets a copy.
  std::snprintf(buf, sizeof buf, "%s", spec);
  DlgDirList(hDlg, buf, IDC_FILES, IDC_DIR, DDL_DIRECTORY | DDL_DRIVES);
}

void InitControls(HWND hDlg) {
  SetDlgItemText(hDlg, IDC_NAME, chosen.name.c_str());
  for (const char* f : kFruit) SendDlgItemMessage(hDlg, IDC_FRUIT, LB_ADDSTRING, 0, LPARAM(f));
  // A start index of -1 searches the list from its top.
  SendDlgItemMessage(hDlg, IDC_FRUIT, LB_SELECTSTRING, WPARAM(-1), LPARAM(chosen.fruit.c_str()));
  CheckRadioButton(hDlg, IDC_SMALL, IDC_LARGE, IDC_SMALL + chosen.size);
  CheckDlgButton(hDlg, IDC_PEELED, chosen.peeled);
  // The range comes before the position, because a position is held to the range in force.
  SetScrollRange(GetDlgItem(hDlg, IDC_AMOUNT), SB_CTL, 0, 100, FALSE);
  ShowAmount(hDlg, chosen.amount);
  FillFiles(hDlg, "*.*");
  controlsAt.clear();
  for (int id : {IDC_NAME, IDC_FRUIT, IDC_SMALL, IDC_MEDIUM, IDC_LARGE, IDC_PEELED, IDC_SWATCH,
                 IDOK, IDCANCEL}) {
    RECT r;
    GetWindowRect(GetDlgItem(hDlg, id), &r);
    controlsAt[id] = POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // DialogBox returns only once the dialog has closed, so the positions must be written here for a
  // test to click the open dialog.
  WriteResults();
}

// Runs only for OK, so Cancel leaves the earlier choices as they were.
void KeepControls(HWND hDlg) {
  chosen.name = ItemText(hDlg, IDC_NAME);
  LRESULT i = SendDlgItemMessage(hDlg, IDC_FRUIT, LB_GETCURSEL, 0, 0);
  // With nothing selected the index is negative and the earlier fruit stays.
  if (i >= 0) {
    char buf[64];
    SendDlgItemMessage(hDlg, IDC_FRUIT, LB_GETTEXT, WPARAM(i), LPARAM(buf));
    chosen.fruit = buf;
  }
  chosen.size = CheckedSize(hDlg);
  chosen.peeled = IsDlgButtonChecked(hDlg, IDC_PEELED);
  chosen.amount = GetScrollPos(GetDlgItem(hDlg, IDC_AMOUNT), SB_CTL);
}

void FilesCommand(HWND hDlg, WORD code) {
  char sel[MAX_DOS_PATH];
  if (code != LBN_DBLCLK) return;
  if (DlgDirSelect(hDlg, sel, IDC_FILES)) {
    std::string spec = std::string(sel) + "*.*";
    FillFiles(hDlg, spec.c_str());
  } else {
    SetDlgItemText(hDlg, IDC_NAME, sel);
  }
}

BOOL ControlsDlg(HWND hDlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: InitControls(hDlg); return TRUE;
    case WM_HSCROLL: ScrollAmount(hDlg, wParam, short(LOWORD(lParam))); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
          KeepControls(hDlg);
          EndDialog(hDlg, 1);
          break;
        case IDCANCEL: EndDialog(hDlg, 0); break;
        case IDC_BEEP: MessageBeep(0); break;
        case IDC_SMALL:
        case IDC_MEDIUM:
        case IDC_LARGE: PaintSwatch(hDlg, false); break;
        case IDC_SWATCH:
          if (HIWORD(lParam) == BN_PAINT || HIWORD(lParam) == BN_UNHILITE) PaintSwatch(hDlg, false);
          if (HIWORD(lParam) == BN_HILITE) PaintSwatch(hDlg, true);
          if (HIWORD(lParam) == BN_DOUBLECLICKED) {
            CheckRadioButton(hDlg, IDC_SMALL, IDC_LARGE, IDC_SMALL + (CheckedSize(hDlg) + 1) % 3);
            PaintSwatch(hDlg, false);
          }
          break;
        case IDC_FILES: FilesCommand(hDlg, HIWORD(lParam)); break;
        default: break;
      }
      return TRUE;
    default: return FALSE;
  }
}

BOOL AboutDlg(HWND hDlg, UINT msg, WPARAM, LPARAM) {
  if (msg == WM_INITDIALOG) return TRUE;
  // Whichever command arrives closes the box, so Esc works as well as the button.
  if (msg == WM_COMMAND) {
    EndDialog(hDlg, 1);
    return TRUE;
  }
  return FALSE;
}

// --- The main window ---------------------------------------------------------------

void Ask(HWND hwnd) {
  char format[128], text[400];
  LoadString(hInst, IDS_ASK, format, sizeof format);
  // The resource string serves as the format and receives one string, so it may hold at most one
  // conversion, for text.
  std::snprintf(text, sizeof text, format, chosen.name.c_str());
  int r = MessageBox(hwnd, text, "Demo", MB_YESNOCANCEL | MB_ICONQUESTION);
  // Other results count as Cancel, including the 0 of a box that could not be shown.
  chosen.answer = r == IDYES ? "Yes" : r == IDNO ? "No" : "Cancel";
}

void CopyName(HWND hwnd) {
  HANDLE h = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, DWORD(chosen.name.size() + 1));
  if (!h) return;
  std::snprintf(GlobalLock(h), chosen.name.size() + 1, "%s", chosen.name.c_str());
  GlobalUnlock(h);
  if (!OpenClipboard(hwnd)) {
    // Until SetClipboardData takes the block it belongs to this function, so it is freed on this
    // path. Afterwards the clipboard owns it and it must not be freed here.
    GlobalFree(h);
    return;
  }
  // Emptying makes this window the clipboard's owner and has to come before the new data is set.
  EmptyClipboard();
  SetClipboardData(CF_TEXT, h);
  CloseClipboard();
}

void PasteName(HWND hwnd) {
  if (!OpenClipboard(hwnd)) return;
  if (HANDLE h = GetClipboardData(CF_TEXT)) {
    // The block stays the clipboard's, so the text is copied out while it is locked and the handle
    // is not freed.
    chosen.pasted = GlobalLock(h);
    GlobalUnlock(h);
  }
  CloseClipboard();
}

void Command(HWND hwnd, WORD id) {
  switch (id) {
    case IDM_CONTROLS:
      if (DialogBox(hInst, MAKEINTRESOURCE(IDD_CONTROLS), hwnd, ControlsDlg) == -1)
        MessageBox(hwnd, "The dialog cannot be made", "Demo", MB_OK | MB_ICONHAND);
      break;
    case IDM_MESSAGE: Ask(hwnd); break;
    case IDM_COPY: CopyName(hwnd); break;
    case IDM_PASTE: PasteName(hwnd); break;
    case IDM_BIGSTEPS: {
      HMENU m = GetMenu(hwnd);
      bool on = GetMenuState(m, IDM_BIGSTEPS, MF_BYCOMMAND) & MF_CHECKED;
      CheckMenuItem(m, IDM_BIGSTEPS, on ? MF_UNCHECKED : MF_CHECKED);
      break;
    }
    case IDM_ABOUT: DialogBox(hInst, MAKEINTRESOURCE(IDD_ABOUT), hwnd, AboutDlg); break;
    case IDM_EXIT: PostMessage(hwnd, WM_CLOSE, 0, 0); break;
    default: return;
  }
  WriteResults();
  InvalidateRect(hwnd, nullptr, TRUE);
}

void Scroll(HWND hwnd, int bar, WPARAM code, int thumb) {
  int& pos = bar == SB_HORZ ? scrollX : scrollY;
  int step = (GetMenuState(GetMenu(hwnd), IDM_BIGSTEPS, MF_BYCOMMAND) & MF_CHECKED) ? 10 : 1;
  int old = pos;
  switch (code) {
    case SB_LINEUP: pos -= step; break;
    case SB_LINEDOWN: pos += step; break;
    case SB_PAGEUP: pos -= 20; break;
    case SB_PAGEDOWN: pos += 20; break;
    // Only the final thumb position counts; tracking codes fall to the default, so the text moves
    // when the thumb is let go.
    case SB_THUMBPOSITION: pos = thumb; break;
    case SB_TOP: pos = 0; break;
    case SB_BOTTOM: pos = 100; break;
    default: return;
  }
  pos = pos < 0 ? 0 : pos > 100 ? 100 : pos;
  if (pos == old) return;
  SetScrollPos(hwnd, bar, pos, TRUE);
  // The contents move against the position: from 10 to 13 gives (10 - 13) * 4 = -12 pixels. The
  // factor must match the one in Paint, or moved and freshly drawn text would not line up.
  if (bar == SB_HORZ)
    ScrollWindow(hwnd, (old - pos) * 4, 0, nullptr, nullptr);
  else
    ScrollWindow(hwnd, 0, (old - pos) * 4, nullptr, nullptr);
}

void Paint(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC hdc = BeginPaint(hwnd, &ps);
  char line[300];
  // At scrollY 5 the first line starts at 8 - 20 = -12, partly above the window.
  int y = 8 - scrollY * 4, x = 8 - scrollX * 4;
  const std::string lines[] = {
      "Name: " + chosen.name,
      "Fruit: " + chosen.fruit,
      std::string("Size: ") + kSizes[chosen.size],
      std::string("Peeled: ") + (chosen.peeled ? "yes" : "no"),
      "Amount: " + std::to_string(chosen.amount),
      "Answer: " + chosen.answer,
      "Pasted: " + chosen.pasted,
  };
  SetBkMode(hdc, TRANSPARENT);
  for (const std::string& s : lines) {
    // Text beyond 299 characters is cut off.
    std::snprintf(line, sizeof line, "%s", s.c_str());
    TextOut(hdc, x, y, line, int(std::string(line).size()));
    y += 20;
  }
  EndPaint(hwnd, &ps);
}

LRESULT MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      SetScrollRange(hwnd, SB_HORZ, 0, 100, FALSE);
      SetScrollRange(hwnd, SB_VERT, 0, 100, FALSE);
      return 0;
    case WM_COMMAND: Command(hwnd, WORD(wParam)); return 0;
    case WM_HSCROLL: Scroll(hwnd, SB_HORZ, wParam, short(LOWORD(lParam))); return 0;
    case WM_VSCROLL: Scroll(hwnd, SB_VERT, wParam, short(LOWORD(lParam))); return 0;
    case WM_PAINT: Paint(hwnd); return 0;
    case WM_DESTROY:
      WriteResults();
      PostQuitMessage(0);
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int WinMain(HINSTANCE hInstance, HINSTANCE hPrevInstance, LPSTR lpCmdLine, int nCmdShow) {
  hInst = hInstance;
  resultFile = lpCmdLine ? lpCmdLine : "";
  // Later instances share the class that the first one registered.
  if (!hPrevInstance) {
    WNDCLASS wc{};
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWndProc;
    wc.hInstance = hInstance;
    wc.hIcon = LoadIcon(hInstance, "demo");
    wc.hCursor = LoadCursor(HINSTANCE(), IDC_ARROW);
    // A system colour is passed as its index plus one, which keeps index 0 apart from a null
    // brush.
    wc.hbrBackground = HBRUSH(WORD(COLOR_WINDOW + 1));
    wc.lpszMenuName = "demo";
    wc.lpszClassName = "DemoWindow";
    if (!RegisterClass(&wc)) return 1;
  }
  mainWnd = CreateWindow("DemoWindow", "Demo", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, 40,
                         40, 560, 400, HWND(), HMENU(), hInstance, nullptr);
  if (!mainWnd) return 1;
  ShowWindow(mainWnd, nCmdShow);
  UpdateWindow(mainWnd);
  // Gives a test the starting values before anything has changed.
  WriteResults();
  HACCEL accel = LoadAccelerators(hInstance, "demo");
  MSG msg;
  while (GetMessage(&msg, HWND(), 0, 0)) {
    // A translated key has already been sent as a command, so it must not be dispatched as well.
    if (TranslateAccelerator(mainWnd, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }
  // The value given to PostQuitMessage, here 0.
  return int(msg.wParam);
}

#ifndef DEMO_NO_MAIN
int main(int argc, char** argv) { return platform::RunProgram(argc, argv, WinMain); }
#endif
