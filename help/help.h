// The help system: the help file's topics shown in a topic window and an
// index window of the program's own, and the small buffered reader that
// reads the file line by line.
#pragma once

#include "windows.h"

// --- HELP ---------------------------------------------------------------------------

// Keeps the help file's full path; nothing is read until help is asked for.
int INITHELP(LPCSTR path);
// Shows a topic (0: the index) until the user is done. The first request
// indexes the file. A request while help is up is ignored.
void HELPBOX(HWND owner, int topic);
// Frees the index; the next request indexes the file again.
void DESTROYHELP();
// The topic window (dialog 15) and the index window (dialog 16).
BOOL HELPDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
BOOL HELPTOPICS(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam);
// The separator's double-line characters (0xCD) become "-", in place.
void STRIPNONANSI(LPSTR text);
// The first request's work: reads the topic list and the topics' places
// into the two index blocks. 1 when loaded; 0 when it failed (helpCount 0),
// after telling the user why.
int LoadHelp();

// --- BUFFILE ------------------------------------------------------------------------

// One reader at a time, over a file opened by the caller (who closes it).
// OPENFILEBUFFER gives the capacity it could get (0 for 4096 asked), or 0
// when a reader is open already or there is no memory.
int OPENFILEBUFFER(HFILE file, int capacity);
int CLOSEFILEBUFFER(HFILE file);
// The next byte (0 to 255), or -1 at the end.
int FILEBUFFGETC(HFILE file);
// A line with its line feed, at most n - 1 bytes, ended by a zero; null
// when the file is at its end before the first byte.
LPSTR FILEBUFFGETS(LPSTR buffer, int n, HFILE file);
// 0, or -1 when the file cannot seek there.
int FILEBUFFSEEK(HFILE file, LONG offset, int origin);
// The file position of the next byte the reader gives.
LONG FILEBUFFGETPOS(HFILE file);

// --- Shared by the help modules -----------------------------------------------------

// The help file's reopen record, filled when the file is indexed.
extern OFSTRUCT helpOf;
// The entries of helpListBlock.
extern long helpListEntries;
// A warning of the help system: a beep and a box captioned "Help System
// Warning"; a "%d" of the text takes the number.
void HelpWarning(HWND owner, int id, int number);
// The buffer of a line of the topic list and of a title, line end
// included; a longer line is cut.
#define HELP_SHORTLINE 80
// The line buffer's size: a text line is read in pieces of at most one
// less.
#define HELP_LINESIZE 1500
// A piece of a line into buffer, at most n - 1 bytes with its line feed;
// *ended tells whether the line ends with it. 0 at the end of the file.
int HelpReadPiece(LPSTR buffer, int n, HFILE file, int* ended);
// One line of the file into buffer, its line end cut off: at most n - 1
// characters, the rest of a longer line passed over. 0 at the end.
int HelpReadLine(LPSTR buffer, int n, HFILE file);
// A line's CR LF (or LF alone) cut off, in place.
void CutLineEnd(LPSTR line);
// The decimal number that text begins with (a sign allowed), when it is a
// 16-bit one: 1 and *value, else 0.
int HelpNumber(LPCSTR text, int* value);

// A record of helpIndexBlock: the topic's number and the file position of
// the line after its "#" line.
#pragma pack(push, 2)
typedef struct tagHELPRECORD {
  short number;
  LONG position;
} HELPRECORD;
#pragma pack(pop)
