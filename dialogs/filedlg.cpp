// FILEDLG: the program's own file dialog. It lists the files of the
// current mask and the directories and drives, lets the kind of file be
// chosen, checks that a file to open exists and asks before a file is
// overwritten, and shows the header of the named file on request.
#include "limnar.h"

// The dialog's state while it is shown.
static char editBuf[PATHLEN];  // the name field, or the directory entry to go to
static char curMask[PATHLEN];  // the file specification the lists show
static int firstKind = IDC_KINDLMR, lastKind = IDC_KINDLMR;
static char ownFile[PATHLEN];  // the full path of the picture's own file, or ""
static int kindBefore;         // wFileType as the dialog found it

static int HasWildcard(LPCSTR s) { return strchr(s, '*') || strchr(s, '?'); }

// The first n characters of s are prefix, in any letter case.
static int StartsNoCase(LPCSTR s, LPCSTR prefix, int n) {
  for (int i = 0; i < n; i++)
    if (!s[i] || AnsiUpperChar(s[i]) != AnsiUpperChar(prefix[i])) return 0;
  return 1;
}

// The files of a specification into the file list, the directories and
// drives into theirs. The specification keeps its file part.
static void FillLists(HWND hDlg, LPCSTR spec) {
  char files[PATHLEN], dirs[PATHLEN];
  lstrcpy(files, spec);
  DlgDirList(hDlg, files, IDC_FILELIST, IDC_CURDIR, 0);
  lstrcpy(dirs, files);
  DlgDirList(hDlg, dirs, IDC_DIRLIST, IDC_CURDIR, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY);
}

static void SetCaptions(HWND hDlg) {
  int title, group, button;
  switch (helpnumber) {
    case 13: title = IDS_OPENTITLE, group = IDS_OPENGROUP, button = IDS_OPENBUTTON; break;
    case 15:
    case 16: title = IDS_SAVETITLE, group = IDS_SAVEGROUP, button = IDS_SAVEBUTTON; break;
    case 30: title = IDS_COPYTOTITLE, group = IDS_COPYTOGROUP, button = IDS_COPYBUTTON; break;
    case 31: title = IDS_PASTEFROMTITLE, group = IDS_PASTEGROUP, button = IDS_PASTEBUTTON; break;
    default: return;  // the pattern files' templates have their own
  }
  SetDlgItemText(hDlg, IDC_FILETITLE, GetFarString(title));
  SetDlgItemText(hDlg, IDC_KINDGROUP, GetFarString(group));
  SetDlgItemText(hDlg, IDOK, GetFarString(button));
}

// The full path of a name, or "" when it cannot be formed.
static void FullPath(LPCSTR name, char* full) {
  OFSTRUCT of;
  full[0] = 0;
  if (name[0] && OpenFile(name, &of, OF_PARSE) == 0) lstrcpy(full, of.szPathName);
}

static void InitDialog(HWND hDlg) {
  SetCaptions(hDlg);
  lastKind = firstKind;
  for (int id = 150; id >= 144; id--)
    if (GetDlgItem(hDlg, id)) {
      lastKind = id;
      break;
    }
  // The kind of the picture's own file stays when the dialog is cancelled:
  // the next Save must write the format its name says.
  kindBefore = wFileType;
  wFileType = 0;
  editBuf[0] = 0;
  changeDiskDir(pathPtr);
  // The file that may be overwritten without a question: the picture's own,
  // in the directory it came from.
  FullPath(namePtr, ownFile);
  FillLists(hDlg, wildCard);
  SetDlgItemText(hDlg, IDC_FILENAME, fileMode == 0 && namePtr[0] ? namePtr : wildCard);
  lstrcpy(curMask, wildCard);
  if (EndsWithNoCase(curMask, ".LMR"))
    CheckRadioButton(hDlg, firstKind, lastKind, IDC_KINDLMR);
  else if (EndsWithNoCase(curMask, ".TIF"))
    CheckRadioButton(hDlg, firstKind, lastKind, IDC_KINDTIFF);
}

static void FileListCommand(HWND hDlg, WORD code) {
  if (code == LBN_DBLCLK) {
    SendMessage(hDlg, WM_COMMAND, IDOK, 0);
    return;
  }
  if (SendDlgItemMessage(hDlg, IDC_FILELIST, LB_GETCURSEL, 0, 0) < 0) return;
  char entry[PATHLEN];
  if (DlgDirSelect(hDlg, entry, IDC_FILELIST)) lstrcat(entry, curMask);
  SetDlgItemText(hDlg, IDC_FILENAME, entry);
}

static void DirListCommand(HWND hDlg, WORD code) {
  if (code == LBN_SELCHANGE) {
    if (SendDlgItemMessage(hDlg, IDC_DIRLIST, LB_GETCURSEL, 0, 0) < 0) return;
    char entry[PATHLEN];
    if (DlgDirSelect(hDlg, entry, IDC_DIRLIST)) {
      lstrcat(entry, curMask);
      lstrcpy(editBuf, entry);
    }
    SetDlgItemText(hDlg, IDC_FILENAME, curMask);
  } else if (code == LBN_DBLCLK && editBuf[0]) {
    changeDiskDir(editBuf);
    FillLists(hDlg, editBuf);
  }
}

// The extension after the last "." of the file part of a name, or null.
// Host names may hold several dots (page.001.tif): the last extension says
// the kind; the dot of a directory (as in v1.5\pic) is none.
static LPCSTR LastExtension(LPCSTR text) {
  LPCSTR name = text;
  for (LPCSTR p = text; *p; p++)
    if (*p == '\\' || *p == ':') name = p + 1;
  LPCSTR dot = strrchr(name, '.');
  return dot ? dot + 1 : NULL;
}

static int HasLower(LPCSTR s) {
  for (; *s; s++)
    if (AnsiUpperChar(*s) != *s) return 1;
  return 0;
}

// A name typed to save under takes the extension of a kind chosen after it
// (maskExt, as ".TIF"), in the letter case of the extension it had, or of
// the name when it had none. 0 when there is no such name (an empty field,
// a mask, a directory or drive alone) or the result would not fit.
static int NameOfKind(char* text, LPCSTR maskExt) {
  if (HasWildcard(text)) return 0;
  LPCSTR name = text;
  for (LPCSTR p = text; *p; p++)
    if (*p == '\\' || *p == ':') name = p + 1;
  if (!*name) return 0;
  LPCSTR ext = LastExtension(text);
  int lower = HasLower(ext && *ext ? ext : name);
  size_t stem = ext ? (size_t)(ext - 1 - text) : strlen(text);
  if (stem + strlen(maskExt) >= PATHLEN) return 0;
  lstrcpy(text + stem, maskExt);
  if (lower) AnsiLower(text + stem);
  return 1;
}

static void KindCommand(HWND hDlg, int id) {
  if (id == IDC_KINDLMR) {
    wFileType = 0;
    lstrcpy(curMask, "*.LMR");
  } else {
    wFileType = id == IDC_KINDTIFF ? 1 : 2;
    lstrcpy(curMask, "*.TIF");
  }
  FillLists(hDlg, curMask);
  // A name being saved under keeps its name; a mask gives way to the kind's.
  char text[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, text, sizeof text);
  if (fileMode != 0 || !NameOfKind(text, curMask + 1)) lstrcpy(text, curMask);
  SetDlgItemText(hDlg, IDC_FILENAME, text);
  CheckRadioButton(hDlg, firstKind, lastKind, id);
}

// The kind that the typed extension chooses (the last four characters).
static void KindFromTail(HWND hDlg, char* text) {
  size_t len = strlen(text);
  char* tail = len > 4 ? text + len - 4 : NULL;
  if (tail) AnsiUpper(tail);
  if (tail && !strcmp(tail, ".TIF")) {
    CheckRadioButton(hDlg, firstKind, lastKind, IDC_KINDTIFF);
    if (wFileType != 2) wFileType = 1;
  } else if (tail && (!strcmp(tail, ".BMP") || !strcmp(tail, ".BM2") || !strcmp(tail, ".BM4") ||
                      !strcmp(tail, ".DIB"))) {
    CheckRadioButton(hDlg, firstKind, lastKind, IDC_KINDBITMAP);
    wFileType = 3;
  } else if (OtherKindOf(text) >= 0) {
    // PNG and netpbm have no button: none stays checked.
    for (int id = firstKind; id <= lastKind; id++) CheckDlgButton(hDlg, id, 0);
    wFileType = OtherKindOf(text);
  } else {
    CheckRadioButton(hDlg, firstKind, lastKind, IDC_KINDLMR);
    wFileType = 0;
  }
}

static int OpenKind(LPCSTR text) {
  LPCSTR ext = LastExtension(text);
  if (!ext) return 0;
  if (OtherKindOf(text) >= 0) return OtherKindOf(text);
  if (StartsNoCase(ext, "TIF", 3)) return wFileType == 2 ? 2 : 1;
  if (!lstrcmpi(ext, "BMP") || !lstrcmpi(ext, "BM2") || !lstrcmpi(ext, "BM4")) return 3;
  return 0;
}

static int SaveKind(LPCSTR text) {
  LPCSTR ext = LastExtension(text);
  if (!ext) return 0;
  if (OtherKindOf(text) >= 0) return OtherKindOf(text);
  if (StartsNoCase(ext, "TIF", 3)) return wFileType == 2 ? 2 : 1;
  if (StartsNoCase(ext, "BM", 2)) {
    char third = AnsiUpperChar(ext[2]);
    if (third == 'P' || third == '2' || third == '4') return 3;
  }
  return 0;
}

static int FileExists(LPCSTR name, char* full) {
  OFSTRUCT of;
  if (OpenFile(name, &of, OF_EXIST) == HFILE_ERROR) return 0;
  lstrcpy(full, of.szPathName);
  return 1;
}

static void OkCommand(HWND hDlg) {
  char text[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, text, sizeof text);
  if (!text[0]) return;
  if (text[1] == ':') {
    changeDiskDir(text);
    FillLists(hDlg, text);
  }
  KindFromTail(hDlg, text);

  // The lists follow the text; a directory part in it becomes the current
  // directory and the text keeps its file part. Only a mask becomes the
  // lists' mask: a plain name keeps the mask it was typed under.
  char spec[PATHLEN];
  lstrcpy(spec, text);
  DlgDirList(hDlg, spec, IDC_DIRLIST, IDC_CURDIR, DDL_EXCLUSIVE | DDL_DRIVES | DDL_DIRECTORY);
  if (DlgDirList(hDlg, spec, IDC_FILELIST, IDC_CURDIR, 0)) {
    lstrcpy(text, spec);
    SetDlgItemText(hDlg, IDC_FILENAME, text);
    if (HasWildcard(text))
      lstrcpy(curMask, text);
    else
      DlgDirList(hDlg, lstrcpy(spec, curMask), IDC_FILELIST, IDC_CURDIR, 0);
  }
  if (HasWildcard(text)) return;  // a mask was typed: the lists show it

  // A name without an extension takes the mask's, when the mask has one.
  LPCSTR maskDot = strrchr(curMask, '.');
  if (!strchr(text, '.') && maskDot && !strchr(maskDot, '*') &&
      strlen(text) + strlen(maskDot) < sizeof text)
    lstrcat(text, maskDot);

  char full[PATHLEN];
  if (fileMode == 1) {
    if (!FileExists(text, full)) {
      SimpleMessage(IDS_FILENOTFOUND, text, MB_ICONEXCLAMATION);
      return;
    }
    wFileType = OpenKind(text);
  } else {
    if (FileExists(text, full) && (!ownFile[0] || lstrcmpi(full, ownFile)) &&
        SimpleMessage(IDS_OVERWRITE, text, MB_YESNO | MB_ICONQUESTION) != IDYES)
      return;
    wFileType = SaveKind(text);
  }

  lstrcpy(namePtr, text);
  AnsiUpper(namePtr);
  CurrentDir(pathPtr, PATHLEN);
  EndDialog(hDlg, 1);
  UpdateWindow(limnarWnd[PAINTWND]);
}

static void InfoCommand(HWND hDlg) {
  char text[PATHLEN];
  GetDlgItemText(hDlg, IDC_FILENAME, text, sizeof text);
  // A name of a known kind is read as that kind; the kind chosen so far
  // decides only for other names (a TIFF looked at before must not make a
  // bitmap file unreadable).
  int tiffName = EndsWithNoCase(text, ".TIF");
  int bitmapName =
      EndsWithNoCase(text, ".BMP") || EndsWithNoCase(text, ".BM2") || EndsWithNoCase(text, ".BM4");
  int lmrName = EndsWithNoCase(text, ".LMR");
  int otherName = OtherKindOf(text);
  int known = tiffName || bitmapName || lmrName || otherName >= 0;
  int ok, kind;
  picInfo.pages = 1;
  if (otherName >= 0 || (!known && (wFileType == KIND_PNG || wFileType == KIND_NETPBM))) {
    kind = otherName >= 0 ? otherName : wFileType;
    ok = kind == KIND_PNG ? GetPngInfo(hDlg) : GetPnmInfo(hDlg);
    if (ok) wFileType = kind;
  } else if (tiffName || (!bitmapName && !lmrName && (wFileType == 1 || wFileType == 2))) {
    ok = GetTiffInfo(hDlg);
    if (ok && wFileType != 2) wFileType = 1;
    kind = 1;
  } else if (bitmapName || (!lmrName && wFileType == 3)) {
    ok = GetBitmapInfo(hDlg);
    if (ok) wFileType = 3;
    kind = 3;
  } else {
    ok = GetInfo(hDlg);
    kind = 0;
  }
  if (ok && DialogBoxParam(hInst, MAKEINTRESOURCE(IDD_FILEINFO), hDlg, lpInfoDlg, kind + 1) == -1)
    SimpleMessage(IDS_NOTENOUGHMEM, NULL, MB_SYSTEMMODAL | MB_ICONHAND);
}

BOOL FILEDLG(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
  WORD code = HIWORD(lParam);
  switch (message) {
    case WM_INITDIALOG: InitDialog(hDlg); return TRUE;
    case WM_COMMAND:
      switch (wParam) {
        case IDC_FILENAME:
          if (code == EN_SETFOCUS) {
            SendDlgItemMessage(hDlg, IDC_FILELIST, LB_SETCURSEL, WPARAM(-1), 0);
            SendDlgItemMessage(hDlg, IDC_DIRLIST, LB_SETCURSEL, WPARAM(-1), 0);
          }
          break;
        case IDC_FILELIST: FileListCommand(hDlg, code); break;
        case IDC_DIRLIST: DirListCommand(hDlg, code); break;
        case IDC_KINDLMR:
        case IDC_KINDTIFF:
        case IDC_KINDTIFFRAW: KindCommand(hDlg, (int)wParam); break;
        case IDOK: OkCommand(hDlg); break;
        case IDC_INFO: InfoCommand(hDlg); break;
        case IDC_HELP: HELPBOX(hDlg, helpnumber); break;
        case IDCANCEL:
          wFileType = kindBefore;
          EndDialog(hDlg, 0);
          break;
      }
      return TRUE;
  }
  return FALSE;
}
