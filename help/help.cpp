// HELP: the help file, indexed on the first request, and the box that shows
// its topics and its index until the user is done. The topic and index
// windows themselves are in helpdlg.cpp.
//
// The file: the topic list (one line "number text" per entry of the index
// window) up to the first line that begins with "#"; then the topics, each
// a line "#number", a title line and its text lines; "#0" or the end of the
// file ends them. Only the places of the topics are kept, in two blocks of
// the virtual-memory library; every display reads the file again.
#include "limnar.h"

#include <vector>

OFSTRUCT helpOf;
long helpListEntries;

// Records beyond the topic list's lines that the index has room for.
#define HELP_SPARE 10

// The window that asked for help, owner of the boxes shown while loading.
static HWND helpOwner;

int INITHELP(LPCSTR path) {
  snprintf(helpFileName, sizeof helpFileName, "%s", path ? path : "");
  return 1;
}

void HelpWarning(HWND owner, int id, int number) {
  char caption[64], format[128], text[160];
  MessageBeep(MB_ICONEXCLAMATION);
  if (LoadString(hInst, IDS_HELPWARNING, caption, sizeof caption) <= 0) caption[0] = 0;
  if (LoadString(hInst, id, format, sizeof format) <= 0) format[0] = 0;
  // Only a "%d" takes the number: no other character of the text can make
  // the formatting read an argument.
  const char* mark = strstr(format, "%d");
  if (mark)
    snprintf(text, sizeof text, "%.*s%d%s", int(mark - format), format, number, mark + 2);
  else
    snprintf(text, sizeof text, "%s", format);
  MessageBox(owner, text, caption, MB_ICONEXCLAMATION);
}

void CutLineEnd(LPSTR line) {
  size_t len = strlen(line);
  if (len && line[len - 1] == '\n') line[--len] = 0;
  if (len && line[len - 1] == '\r') line[--len] = 0;
}

int HelpReadPiece(LPSTR buffer, int n, HFILE file, int* ended) {
  LONG start = FILEBUFFGETPOS(file);
  if (!FILEBUFFGETS(buffer, n, file)) return 0;
  // The bytes read tell where the piece ends, whatever zero bytes it holds.
  LONG read = FILEBUFFGETPOS(file) - start;
  // A piece that stops short of the buffer's end stops at a line feed or
  // at the end of the file.
  *ended = read < n - 1 || buffer[read - 1] == '\n';
  return 1;
}

int HelpReadLine(LPSTR buffer, int n, HFILE file) {
  int ended;
  if (!HelpReadPiece(buffer, n, file, &ended)) return 0;
  // A line longer than the buffer: its rest is no line of its own.
  if (!ended) {
    int c;
    do c = FILEBUFFGETC(file);
    while (c >= 0 && c != '\n');
  }
  CutLineEnd(buffer);
  return 1;
}

int HelpNumber(LPCSTR text, int* value) {
  const char* p = text;
  int negative = *p == '-';
  if (negative) p++;
  if (*p < '0' || *p > '9') return 0;
  long n = 0;
  while (*p >= '0' && *p <= '9') {
    n = n * 10 + (*p++ - '0');
    if (n > 32768) return 0;
  }
  if (negative) n = -n;
  if (n > 32767) return 0;
  *value = int(n);
  return 1;
}

void DESTROYHELP() {
  if (helpListBlock) VirtualFree(helpListBlock);
  if (helpIndexBlock) VirtualFree(helpIndexBlock);
  helpListBlock = helpIndexBlock = 0;
  helpListEntries = 0;
  helpCount = -1;
}

// The lines before the first "#" line, and the place of that line (the
// end of the file when there is none).
static long CountListLines(HFILE file, LONG* topicsAt) {
  char line[HELP_SHORTLINE];
  long lines = 0;
  for (;;) {
    *topicsAt = FILEBUFFGETPOS(file);
    if (!HelpReadLine(line, sizeof line, file) || line[0] == '#') return lines;
    lines++;
  }
}

// The numbers of the topic list into helpListBlock (entries room): up to
// the first line without a number, or a number of 0 or less, which is
// stored. The entries after them stay 0.
static int ReadTopicNumbers(HFILE file, long entries) {
  helpListBlock = VirtualAlloc(0, DWORD(entries * sizeof(short)));
  short* list = helpListBlock ? (short*)VirtualLock(helpListBlock) : NULL;
  if (!list) return 0;
  memset(list, 0, entries * sizeof(short));
  helpListEntries = entries;
  FILEBUFFSEEK(file, 0, 0);
  char line[HELP_SHORTLINE];
  int number;
  for (long k = 0; k < entries && HelpReadLine(line, sizeof line, file); k++) {
    if (!HelpNumber(line, &number)) break;
    list[k] = short(number);
    if (number <= 0) break;
  }
  VirtualDirty(helpListBlock, 1);
  VirtualUnlock(helpListBlock);
  return 1;
}

// The topics' records into helpIndexBlock (capacity records, record 0
// {0, 0}), from the first "#" line on. helpCount gets their number; 1 when
// more topics were found than it has room for.
static int ReadTopicPlaces(HFILE file, long capacity, LONG topicsAt, int* tooMany) {
  helpIndexBlock = VirtualAlloc(0, DWORD(capacity * sizeof(HELPRECORD)));
  HELPRECORD* records = helpIndexBlock ? (HELPRECORD*)VirtualLock(helpIndexBlock) : NULL;
  if (!records) return 0;
  records[0].number = 0;
  records[0].position = 0;
  long count = 1;
  *tooMany = 0;
  FILEBUFFSEEK(file, topicsAt, 0);
  char line[HELP_SHORTLINE];
  int number;
  while (HelpReadLine(line, sizeof line, file)) {
    if (line[0] != '#' || !HelpNumber(line + 1, &number)) continue;
    if (number == 0) break;
    if (count == capacity) {
      *tooMany = 1;
      continue;
    }
    records[count].number = short(number);
    records[count].position = FILEBUFFGETPOS(file);
    count++;
  }
  helpCount = int(count);
  VirtualDirty(helpIndexBlock, 1);
  VirtualUnlock(helpIndexBlock);
  return 1;
}

// Warning 10021 for each record whose number an earlier record has.
static void WarnRepeats() {
  HELPRECORD* records = (HELPRECORD*)VirtualLock(helpIndexBlock);
  if (!records) return;
  std::vector<short> repeats;
  std::vector<bool> seen(65536);
  for (int i = 1; i < helpCount; i++) {
    WORD n = WORD(records[i].number);
    if (seen[n]) repeats.push_back(records[i].number);
    seen[n] = true;
  }
  VirtualUnlock(helpIndexBlock);
  for (short n : repeats) HelpWarning(helpOwner, IDS_HELPDUPLICATE, n);
}

int LoadHelp() {
  helpCount = 0;
  HFILE file = OpenFile(helpFileName, &helpOf, OF_READ);
  if (file == HFILE_ERROR) {
    HelpWarning(helpOwner, IDS_HELPNOFILE, 0);
    char caption[64];
    if (LoadString(hInst, IDS_HELPFILENAME, caption, sizeof caption) <= 0) caption[0] = 0;
    MessageBox(helpOwner, helpFileName, caption, MB_ICONEXCLAMATION);
    return 0;
  }
  if (!OPENFILEBUFFER(file, 8192)) {
    _lclose(file);
    return 0;
  }
  LONG topicsAt;
  long entries = 1 + CountListLines(file, &topicsAt);
  long capacity = entries + HELP_SPARE;
  int tooMany = 0;
  // Blocks of more than 4 GB cannot be asked for.
  int loaded = capacity <= long(0xFFFFFFFFu / sizeof(HELPRECORD)) &&
               ReadTopicNumbers(file, entries) &&
               ReadTopicPlaces(file, capacity, topicsAt, &tooMany);
  CLOSEFILEBUFFER(file);
  _lclose(file);
  if (!loaded) {
    DESTROYHELP();
    helpCount = 0;
    return 0;
  }
  if (tooMany) HelpWarning(helpOwner, IDS_HELPTOOMANY, 0);
  WarnRepeats();
  lpHelpDlg = MakeProcInstance(HELPDLG, hInst);
  lpHelpTopics = MakeProcInstance(HELPTOPICS, hInst);
  return 1;
}

// The program is ending (WM_QUIT waits, or the help went with the parent
// window): a dialog that its loop left is no step to another.
static int Quitting() {
  MSG msg;
  return helpCount <= 0 || PeekMessage(&msg, HWND(), WM_QUIT, WM_QUIT, PM_NOREMOVE | PM_NOYIELD);
}

// The topic window, or the index while helpTopicNumber is 0, until one of
// them ends help.
static void RunHelpWindows(HWND owner, int topic) {
  if (helpCount == -1 && !LoadHelp()) return;
  if (helpCount == 0) {
    HelpWarning(owner, IDS_HELPNOTREADY, 0);
    return;
  }
  helpTopicNumber = topic;
  hHelpLine = LocalAlloc(LMEM_MOVEABLE, HELP_LINESIZE);
  helpLine = hHelpLine ? LocalLock(hHelpLine) : NULL;
  if (!helpLine) {
    if (hHelpLine) LocalFree(hHelpLine);
    hHelpLine = HANDLE();
    return;
  }
  for (;;) {
    int result = helpTopicNumber
                     ? DialogBox(hInst, MAKEINTRESOURCE(IDD_HELPTOPIC), owner, lpHelpDlg)
                     : DialogBox(hInst, MAKEINTRESOURCE(IDD_HELPINDEX), owner, lpHelpTopics);
    if (result == -1) SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
    if (result != 0 || Quitting()) break;
  }
  LocalUnlock(hHelpLine);
  LocalFree(hHelpLine);
  hHelpLine = HANDLE();
  helpLine = NULL;
}

void HELPBOX(HWND owner, int topic) {
  if (helpActive) return;
  helpActive = 1;
  helpOwner = owner;
  RunHelpWindows(owner, topic);
  helpActive = 0;
}
