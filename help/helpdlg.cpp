// HELP: the topic window (dialog 15), which shows one topic word-wrapped in
// its list box and steps through the topics, and the index window (dialog
// 16), which lists the topics to choose from.
#include "limnar.h"

// The file reopened with a reader on it, or HFILE_ERROR after telling why.
static HFILE OpenForShowing(HWND hDlg) {
  HFILE file = OpenFile(helpFileName, &helpOf, OF_REOPEN | OF_READ);
  if (file == HFILE_ERROR) {
    HelpWarning(hDlg, IDS_HELPNOFILE, 0);
    return HFILE_ERROR;
  }
  if (!OPENFILEBUFFER(file, 8192)) {
    _lclose(file);
    return HFILE_ERROR;
  }
  return file;
}

static void CloseAfterShowing(HFILE file) {
  CLOSEFILEBUFFER(file);
  _lclose(file);
}

void STRIPNONANSI(LPSTR text) {
  for (; *text; text++)
    if (BYTE(*text) == 0xCD) *text = '-';
}

// --- Word wrapping -------------------------------------------------------------------

typedef struct tagWRAP {
  HWND list;
  HDC hdc;
  int width;  // a piece must not be wider
} WRAP;

static int Extent(const WRAP& wrap, LPCSTR text, int n) {
  return n > 0 ? LOWORD(GetTextExtent(wrap.hdc, text, n)) : 0;
}

// The longest beginning of text (of its n characters) narrower than the
// width.
static int FitLength(const WRAP& wrap, LPCSTR text, int n) {
  int lo = 0, hi = n;
  while (lo < hi) {
    int mid = (lo + hi + 1) / 2;
    if (Extent(wrap, text, mid) < wrap.width)
      lo = mid;
    else
      hi = mid - 1;
  }
  return lo;
}

// The characters that a bulleted line's continuations are indented by: the
// bullet (0x07, "*" or "-") and the spaces after it; 0 for other lines.
static int BulletIndent(LPCSTR line) {
  if (line[0] == 0 || line[1] != ' ') return 0;
  if (line[0] != 0x07 && line[0] != '*' && line[0] != '-') return 0;
  int indent = 1;
  while (line[indent] == ' ') indent++;
  return indent;
}

// A text line into the list box, in pieces that fit its width: broken after
// a word where one fits, else inside the word. The pieces after the first of
// a bulleted line are indented as far as its text.
static void AddWrapped(const WRAP& wrap, LPCSTR line) {
  int indent = BulletIndent(line);
  char piece[2 * HELP_LINESIZE];
  snprintf(piece, HELP_LINESIZE, "%s", line);
  for (;;) {
    int n = lstrlen(piece);
    if (Extent(wrap, piece, n) <= wrap.width) {
      SendMessage(wrap.list, LB_ADDSTRING, 0, LPARAM(piece));
      return;
    }
    // The break goes at the last space that leaves the words before it
    // (the space included) narrower than the width; never inside the
    // indent, and never at the very start.
    int fit = FitLength(wrap, piece, n);
    int shown = -1, next = 0;
    for (int j = fit - 1; j >= max(1, indent); j--)
      if (piece[j] == ' ') {
        shown = j;
        next = j + 1;
        break;
      }
    if (shown < 0) {
      // One word wider than the window: as much of it as fits, but at
      // least one character past the indent.
      shown = next = min(n, max(fit, indent + 1));
    }
    char rest[HELP_LINESIZE];
    int from = next;
    while (piece[from] == ' ') from++;
    snprintf(rest, sizeof rest, "%s", piece + from);
    piece[shown] = 0;
    SendMessage(wrap.list, LB_ADDSTRING, 0, LPARAM(piece));
    if (!rest[0]) return;
    memset(piece, ' ', indent);
    snprintf(piece + indent, sizeof piece - indent, "%s", rest);
  }
}

// --- The topic window ----------------------------------------------------------------

// The first record of the topic number, or 0.
static int FindRecord(const HELPRECORD* records, int number) {
  for (int i = 1; i < helpCount; i++)
    if (records[i].number == number) return i;
  return 0;
}

// The text lines of the topic, read from the title's end up to the next "#"
// line or the end of the file.
static void AddTopicText(const WRAP& wrap, HFILE file) {
  int atLineStart = 1, ended;
  while (HelpReadPiece(helpLine, HELP_LINESIZE, file, &ended)) {
    if (atLineStart && helpLine[0] == '#') break;
    CutLineEnd(helpLine);
    AddWrapped(wrap, helpLine);
    // The rest of a longer line is more of it, never a "#" line.
    atLineStart = ended;
  }
}

// Shows helpTopicNumber in the list box; when the topic is not in the file
// the list keeps what it showed.
static void ShowTopic(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, IDC_HELPTEXT);
  if (!list || !helpLine) return;
  HELPRECORD* records = (HELPRECORD*)VirtualLock(helpIndexBlock);
  if (!records) return;
  HFILE file = OpenForShowing(hDlg);
  if (file == HFILE_ERROR) {
    VirtualUnlock(helpIndexBlock);
    return;
  }
  int record = FindRecord(records, helpTopicNumber);
  if (!record) {
    CloseAfterShowing(file);
    VirtualUnlock(helpIndexBlock);
    HelpWarning(hDlg, IDS_HELPNOTOPIC, helpTopicNumber);
    return;
  }
  helpPosition = record;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  FILEBUFFSEEK(file, records[record].position, 0);
  char title[HELP_SHORTLINE];
  if (!HelpReadLine(title, sizeof title, file)) title[0] = 0;
  SendMessage(list, LB_ADDSTRING, 0, LPARAM(title));
  UpdateWindow(list);
  SendMessage(list, WM_SETREDRAW, FALSE, 0);

  char separator[80];
  if (LoadString(hInst, IDS_HELPSEPARATOR, separator, sizeof separator) <= 0) separator[0] = 0;
  STRIPNONANSI(separator);
  SendMessage(list, LB_ADDSTRING, 0, LPARAM(separator));

  WRAP wrap;
  wrap.list = list;
  wrap.hdc = GetDC(list);
  HFONT font = HFONT(WORD(SendMessage(list, WM_GETFONT, 0, 0)));
  HFONT oldFont = font ? SelectObject(wrap.hdc, font) : HFONT();
  RECT rc;
  GetClientRect(list, &rc);
  // "ME": room for the list box's own margins.
  wrap.width = rc.right + 1 - Extent(wrap, "ME", 2);
  AddTopicText(wrap, file);
  if (oldFont) SelectObject(wrap.hdc, oldFont);
  ReleaseDC(list, wrap.hdc);

  CloseAfterShowing(file);
  VirtualUnlock(helpIndexBlock);
  SendMessage(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, NULL, TRUE);
}

// Whether an earlier record has the same number: such a topic is never
// shown, the first of them is.
static int IsRepeat(const HELPRECORD* records, int i) {
  for (int j = 1; j < i; j++)
    if (records[j].number == records[i].number) return 1;
  return 0;
}

// Next (+1) and Previous (-1): the neighbouring topic of the file, round
// from the last to the first and back.
static void StepTopic(HWND hDlg, int step) {
  int last = helpCount - 1;
  if (last < 1) return;
  HELPRECORD* records = (HELPRECORD*)VirtualLock(helpIndexBlock);
  if (!records) return;
  int pos = helpPosition;
  for (int tries = 0; tries < last; tries++) {
    pos += step;
    if (pos < 1) pos = last;
    if (pos > last) pos = 1;
    if (!IsRepeat(records, pos)) break;
  }
  int number = records[pos].number;
  VirtualUnlock(helpIndexBlock);
  if (pos == helpPosition) return;
  helpTopicNumber = number;
  ShowTopic(hDlg);
}

BOOL HELPDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  (void)lParam;
  if (helpCount <= 0) return FALSE;
  switch (message) {
    case WM_INITDIALOG: ShowTopic(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK:
        case IDCANCEL: EndDialog(hDlg, 1); break;
        case IDC_HELPTOPICS:
          helpTopicNumber = 0;
          EndDialog(hDlg, 0);
          break;
        case IDC_HELPNEXT:
        case IDC_HELPPREV: StepTopic(hDlg, wParam == IDC_HELPNEXT ? 1 : -1); break;
      }
      return TRUE;
  }
  return FALSE;
}

// --- The index window ----------------------------------------------------------------

// The topic list's texts, each line's text after its first space.
static void FillIndex(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, IDC_HELPLIST);
  HFILE file = OpenForShowing(hDlg);
  if (file == HFILE_ERROR) return;
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  char line[HELP_SHORTLINE];
  while (HelpReadLine(line, sizeof line, file) && line[0] != '#') {
    const char* space = strchr(line, ' ');
    SendMessage(list, LB_ADDSTRING, 0, LPARAM(space ? space + 1 : ""));
  }
  CloseAfterShowing(file);
  SendMessage(list, LB_SETCURSEL, 0, 0);
}

// The topic of the selected entry follows, when the entry has one.
static void ViewSelected(HWND hDlg) {
  HWND list = GetDlgItem(hDlg, IDC_HELPLIST);
  int k = int(SendMessage(list, LB_GETCURSEL, 0, 0));
  if (k < 0) return;
  int number = 0;
  if (k < helpListEntries) {
    if (short* numbers = (short*)VirtualLock(helpListBlock)) {
      number = numbers[k];
      VirtualUnlock(helpListBlock);
    }
  }
  // An entry past a line without a number has no topic.
  if (number <= 0) {
    MessageBeep(0);
    return;
  }
  SendMessage(list, LB_RESETCONTENT, 0, 0);
  helpTopicNumber = number;
  EndDialog(hDlg, 0);
}

BOOL HELPTOPICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  if (helpCount <= 0) return FALSE;
  switch (message) {
    case WM_INITDIALOG: FillIndex(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDOK: ViewSelected(hDlg); break;
        case IDC_HELPLIST:
          if (HIWORD(lParam) == LBN_DBLCLK) ViewSelected(hDlg);
          break;
        case IDC_HELP:
          // The help on help.
          helpTopicNumber = 20;
          EndDialog(hDlg, 0);
          break;
        case IDCANCEL: EndDialog(hDlg, 1); break;
      }
      return TRUE;
  }
  return FALSE;
}
