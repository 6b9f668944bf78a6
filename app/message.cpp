// Messages to the user: a string of the string table, with at most one
// inserted text, in a system-modal box captioned with the program's title.
#include "limnar.h"

// msgFormat with its first "%s" replaced by text, into msgText. Any other
// character of the format is copied as it stands, so that a stray "%" in a
// string can never read an argument that was not given.
static void InsertText(LPCSTR text) {
  const char* mark = strstr(msgFormat, "%s");
  if (!mark) {
    lstrcpy(msgText, msgFormat);
    return;
  }
  size_t head = mark - msgFormat;
  snprintf(msgText, sizeof msgText, "%.*s%s%s", (int)head, msgFormat, text, mark + 2);
}

int SimpleMessage(int id, LPCSTR text, WORD style) {
  // Message 1000 is the one shown when memory is short: it was loaded at
  // start, so showing it needs no resource.
  if (id == IDS_NOTENOUGHMEM)
    lstrcpy(msgFormat, NotEnoughMem);
  else if (LoadString(hInst, id, msgFormat, sizeof msgFormat) <= 0)
    msgFormat[0] = 0;
  if (text)
    InsertText(text);
  else
    lstrcpy(msgText, msgFormat);
  return MessageBox(limnarWnd[PARENTWND], msgText, pgmTitle, style | MB_SYSTEMMODAL);
}

int LimnarOkError(int id, WORD style) { return SimpleMessage(id, NULL, style); }
