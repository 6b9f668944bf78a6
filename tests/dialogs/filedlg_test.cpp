// The file dialog: names, kinds, masks and questions, and the commands
// that run it.
#include <sys/stat.h>

#include <functional>

#include "../files/picture_fixture.h"
#include "platform/dospath.h"
#include "platform/kernel_debug.h"

namespace filestest {
namespace {

class FileDialog : public PictureTest {
 protected:
  using PictureTest::Command;
  // The base comes first, as it prepares dir_. The picture is 40 pels wide, a width that later
  // tests look for to tell whether it was kept or read back. filePath names the directory of the
  // picture's own file, which the overwrite question depends on.
  void SetUp() override {
    PictureTest::SetUp();
    MakePicture(40, 8, 3);
    lstrcpy(filePath, Dos(dir_).c_str());
  }
  std::string Dos(const std::string& host) { return *platform::HostToDos(host); }
  // The picture saved as an uncompressed TIFF file of that name.
  void SaveAsTiff(const char* name) {
    SaveName(name);
    // The kind stays at 1 afterwards. Tests that want to see it being set put wFileType back to 0
    // first, while the one on cancelled dialogs relies on it staying.
    wFileType = 1;
    ASSERT_EQ(SaveTiff(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt), 1);
  }

  // The dialog as a window of its own, driven by its commands.
  HWND OpenModeless(int templateId, int mode, const char* mask, int help) {
    fileMode = mode;
    wildCard = mask;
    helpnumber = help;
    namePtr = name_;
    pathPtr = path_;
    lstrcpy(path_, Dos(dir_).c_str());
    HWND hDlg = CreateDialog(hInst, MAKEINTRESOURCE(templateId), limnarWnd[PARENTWND], FILEDLG);
    EXPECT_TRUE(hDlg);
    return hDlg;
  }
  std::string Field(HWND hDlg, int id) {
    char text[PATHLEN];
    GetDlgItemText(hDlg, id, text, sizeof text);
    return text;
  }
  void Type(HWND hDlg, const std::string& text) {
    SetDlgItemText(hDlg, IDC_FILENAME, text.c_str());
  }
  void Command(HWND hDlg, int id) { SendMessage(hDlg, WM_COMMAND, WPARAM(id), 0); }
  bool Checked(HWND hDlg, int id) { return IsDlgButtonChecked(hDlg, id) != 0; }
  std::vector<std::string> Items(HWND hDlg, int list) {
    std::vector<std::string> items;
    int n = int(SendDlgItemMessage(hDlg, list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; i++) {
      char text[PATHLEN];
      SendDlgItemMessage(hDlg, list, LB_GETTEXT, WPARAM(i), LPARAM(text));
      items.push_back(text);
    }
    return items;
  }
  // The host directory that a DOS directory of the dialog names.
  std::string Host(const char* dos) { return *platform::DosToHost(dos); }

  // The dialog writes its result here through namePtr and pathPtr, so both buffers must live as
  // long as the window.
  char name_[PATHLEN] = {0};
  char path_[PATHLEN] = {0};
};

TEST_F(FileDialog, CaptionsKindsAndListsAtTheStart) {
  WriteBytes(Path("a.lmr"), {1});
  WriteBytes(Path("b.tif"), {1});
  mkdir(Path("sub").c_str(), 0755);
  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.TIF", 16);
  EXPECT_EQ(Field(hDlg, IDC_FILETITLE), "Save a picture to disk as...");
  EXPECT_EQ(Field(hDlg, IDC_KINDGROUP), "Save As");
  EXPECT_EQ(Field(hDlg, IDOK), "&Save");
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "*.TIF") << "no name yet: the mask";
  EXPECT_TRUE(Checked(hDlg, IDC_KINDTIFF));
  EXPECT_EQ(Items(hDlg, IDC_FILELIST), std::vector<std::string>{"b.tif"});
  std::vector<std::string> dirs = Items(hDlg, IDC_DIRLIST);
  // Searched for rather than compared as a whole, because the directory list may hold other
  // entries too. Directories stand in brackets.
  EXPECT_NE(std::find(dirs.begin(), dirs.end(), "[sub]"), dirs.end());
  // The TIFF button is checked because of the mask alone; the kind itself doesn't change until a
  // button or OK sets it.
  EXPECT_EQ(wFileType, 0);

  // The kind buttons change the mask and the list.
  Command(hDlg, IDC_KINDLMR);
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "*.LMR");
  EXPECT_EQ(Items(hDlg, IDC_FILELIST), std::vector<std::string>{"a.lmr"});
  EXPECT_TRUE(Checked(hDlg, IDC_KINDLMR));
  Command(hDlg, IDC_KINDTIFFRAW);
  EXPECT_EQ(wFileType, 2);
  EXPECT_TRUE(Checked(hDlg, IDC_KINDTIFFRAW));
  DestroyWindow(hDlg);

  // Opening: its own captions; a save name is not shown.
  lstrcpy(name_, "OLD.LMR");
  hDlg = OpenModeless(IDD_FILEOPEN, 1, "*.LMR", 13);
  EXPECT_EQ(Field(hDlg, IDC_FILETITLE), "Open a picture file...");
  EXPECT_EQ(Field(hDlg, IDOK), "&Open");
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "*.LMR");
  DestroyWindow(hDlg);
}

struct SaveCase {
  const char* what;
  const char* mask;
  int kindButton;  // pressed first, or 0
  const char* typed;
  const char* name;  // the name chosen
  int kind;
};

TEST_F(FileDialog, TheNameAndTheKindThatSavingGets) {
  // The kind is not reset between cases, so "plain", which follows two bitmap names, also shows
  // that an earlier 3 isn't carried over. For "scan.2026.tif" the text after the last dot is
  // "tif", hence kind 1; "pic.tif" gives 1 as well, unless kind 2 was already chosen.
  const SaveCase cases[] = {
      {"a mask's extension is appended", "*.LMR", 0, "cat", "CAT.LMR", 0},
      {"a typed extension stays", "*.LMR", 0, "cat.xyz", "CAT.XYZ", 0},
      {"names are upper-cased", "*.LMR", 0, "MiXeD.lmr", "MIXED.LMR", 0},
      {"the typed extension chooses TIFF", "*.LMR", 0, "pic.tif", "PIC.TIF", 1},
      {"uncompressed TIFF chosen first stays", "*.LMR", IDC_KINDTIFFRAW, "pic.tif", "PIC.TIF", 2},
      {"TIFF chosen first", "*.LMR", IDC_KINDTIFF, "pic", "PIC.TIF", 1},
      {"a bitmap name", "*.LMR", 0, "pic.bmp", "PIC.BMP", 3},
      {"a bitmap name, another kind", "*.LMR", 0, "pic.bm4", "PIC.BM4", 3},
      {"a mask of any extension appends nothing", "*.*", 0, "plain", "PLAIN", 0},
      {"more dots: the last extension decides", "*.LMR", 0, "scan.2026.tif", "SCAN.2026.TIF", 1},
      {"more dots, a bitmap name", "*.LMR", 0, "page.tif.bmp", "PAGE.TIF.BMP", 3},
      {"more dots, neither", "*.LMR", 0, "page.tif.lmr", "PAGE.TIF.LMR", 0},
  };
  for (const auto& c : cases) {
    // The case before left its name here, and the dialog would start with it instead of the mask.
    name_[0] = 0;
    HWND hDlg = OpenModeless(IDD_FILESAVE, 0, c.mask, 16);
    // Pressed before typing, since a kind button replaces the text of the name field with its
    // mask.
    if (c.kindButton) Command(hDlg, c.kindButton);
    Type(hDlg, c.typed);
    Command(hDlg, IDOK);
    EXPECT_STREQ(name_, c.name) << c.what;
    EXPECT_EQ(wFileType, c.kind) << c.what;
    EXPECT_EQ(strcasecmp(path_, Dos(dir_).c_str()), 0) << c.what;
    DestroyWindow(hDlg);
  }
  EXPECT_TRUE(Shown().empty()) << "no question for files that are not there";
}

TEST_F(FileDialog, AMaskTypedOnlyChangesTheLists) {
  WriteBytes(Path("x.pal"), {1});
  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  // OK on a name with a wildcard closes nothing: it becomes the new mask, refills the list and
  // later supplies the extension, so "colours" turns into COLOURS.PAL.
  Type(hDlg, "*.PAL");
  Command(hDlg, IDOK);
  EXPECT_EQ(name_[0], 0) << "still open";
  EXPECT_EQ(Items(hDlg, IDC_FILELIST), std::vector<std::string>{"x.pal"});
  Type(hDlg, "colours");
  Command(hDlg, IDOK);
  EXPECT_STREQ(name_, "COLOURS.PAL");
  DestroyWindow(hDlg);
}

// A kind chosen after a name was typed to save under changes only the
// name's extension; a mask, or nothing typed, gives way to the kind's mask.
// Opening, the kinds choose what the lists show, and the field their mask.
TEST_F(FileDialog, AKindButtonChangesOnlyTheExtensionOfATypedName) {
  struct Case {
    int mode;
    const char* typed;
    int button;
    const char* field;  // after the button
  } cases[] = {
      {0, "check.tif", IDC_KINDLMR, "check.lmr"},
      {0, "CHECK.LMR", IDC_KINDTIFF, "CHECK.TIF"},
      {0, "Check.Lmr", IDC_KINDTIFFRAW, "Check.tif"},
      {0, "check", IDC_KINDTIFF, "check.tif"},
      {0, "NOTES", IDC_KINDLMR, "NOTES.LMR"},
      {0, "check.txt", IDC_KINDLMR, "check.lmr"},
      {0, "page.001.tif", IDC_KINDLMR, "page.001.lmr"},
      {0, "sub\\check.lmr", IDC_KINDTIFF, "sub\\check.tif"},
      {0, "v1.5\\pic", IDC_KINDTIFF, "v1.5\\pic.tif"},
      {0, "*.TIF", IDC_KINDLMR, "*.LMR"},
      {0, "pic?.lmr", IDC_KINDTIFF, "*.TIF"},
      {0, "", IDC_KINDTIFF, "*.TIF"},
      {0, "check.", IDC_KINDTIFF, "check.tif"},
      {0, "sub\\", IDC_KINDTIFF, "*.TIF"},
      {0, "a:", IDC_KINDLMR, "*.LMR"},
      {1, "check.lmr", IDC_KINDTIFF, "*.TIF"},
  };
  for (const Case& c : cases) {
    HWND hDlg = c.mode == 0 ? OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16)
                            : OpenModeless(IDD_FILEOPEN, 1, "*.LMR", 13);
    Type(hDlg, c.typed);
    Command(hDlg, c.button);
    EXPECT_EQ(Field(hDlg, IDC_FILENAME), c.field) << c.typed;
    EXPECT_TRUE(Checked(hDlg, c.button)) << c.typed;
    DestroyWindow(hDlg);
  }

  // Saved under the name with the kind's extension, as the kind.
  WriteBytes(Path("x.tif"), {1});
  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  Type(hDlg, "check.lmr");
  Command(hDlg, IDC_KINDTIFFRAW);
  EXPECT_EQ(Items(hDlg, IDC_FILELIST), std::vector<std::string>{"x.tif"}) << "the kind's files";
  Command(hDlg, IDOK);
  EXPECT_STREQ(name_, "CHECK.TIF");
  EXPECT_EQ(wFileType, 2);
  DestroyWindow(hDlg);
}

TEST_F(FileDialog, OverwritingAsksExceptForThePicturesOwnFile) {
  WriteBytes(Path("own.lmr"), {1});
  WriteBytes(Path("other.lmr"), {1});
  mkdir(Path("elsewhere").c_str(), 0755);
  WriteBytes(Path("elsewhere/own.lmr"), {1});

  // Together with filePath this makes OWN.LMR the picture's own file, the one that may be replaced
  // without a question.
  lstrcpy(name_, "OWN.LMR");
  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "OWN.LMR") << "the name to save under is shown";
  Command(hDlg, IDOK);
  EXPECT_TRUE(Shown().empty());
  EXPECT_STREQ(name_, "OWN.LMR");
  DestroyWindow(hDlg);

  hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  Answer("No", "Overwrite existing OTHER.LMR?");
  Type(hDlg, "OTHER.LMR");
  Command(hDlg, IDOK);
  EXPECT_STREQ(name_, "OWN.LMR") << "No keeps the dialog";
  // The field still holds OTHER.LMR after the No, so OK alone asks again.
  Answer("Yes", "Overwrite existing OTHER.LMR?");
  Command(hDlg, IDOK);
  EXPECT_STREQ(name_, "OTHER.LMR");
  DestroyWindow(hDlg);

  // The same name in another directory is another file.
  lstrcpy(name_, "OWN.LMR");
  hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  Answer("No", "Overwrite existing own.LMR?");
  Type(hDlg, "elsewhere\\own.lmr");
  Command(hDlg, IDOK);
  EXPECT_EQ(Pending(), 0u) << "asked";
  DestroyWindow(hDlg);
  // Two questions for OTHER.LMR and one for the file in the other directory; saving over the
  // picture's own file added none.
  EXPECT_EQ(Shown().size(), 3u);
}

TEST_F(FileDialog, ADottedDirectoryIsGoneIntoAndTheKindTakenFromTheName) {
  mkdir(Path("v1.5").c_str(), 0755);
  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  // The path has a dot before the name's own. Taking the extension from the first dot would give
  // "5\pic.tif"; the part after the last backslash has to be split off first, leaving v1.5 as the
  // directory and PIC.TIF, kind 1, as the name.
  Type(hDlg, "v1.5\\pic.tif");
  Command(hDlg, IDOK);
  EXPECT_STREQ(name_, "PIC.TIF");
  EXPECT_EQ(wFileType, 1);
  EXPECT_EQ(Host(path_), Path("v1.5"));
  DestroyWindow(hDlg);
}

TEST_F(FileDialog, OpeningNeedsAFileAndTakesTheKindFromItsExtension) {
  WriteBytes(Path("pic.dib"), {1});
  WriteBytes(Path("pic.bmp"), {1});
  WriteBytes(Path("pic.tif"), {1});
  WriteBytes(Path("page.001.tif"), {1});
  WriteBytes(Path("page.tif.bmp"), {1});
  WriteBytes(Path("page.tif.lmr"), {1});
  HWND hDlg = OpenModeless(IDD_FILEOPEN, 1, "*.LMR", 13);
  Answer("OK", "File none.LMR does not exist");
  Type(hDlg, "none");
  Command(hDlg, IDOK);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(name_[0], 0) << "the dialog stays";

  struct Case {
    const char* typed;
    int kind;
  };
  // Of a name with more dots (page.001.tif) the last extension decides.
  for (Case c : {Case{"pic.dib", 0}, Case{"pic.bmp", 3}, Case{"pic.tif", 1},
                 Case{"page.001.tif", 1}, Case{"page.tif.bmp", 3}, Case{"page.tif.lmr", 0}}) {
    Type(hDlg, c.typed);
    Command(hDlg, IDOK);
    EXPECT_EQ(wFileType, c.kind) << c.typed;
  }
  DestroyWindow(hDlg);
}

TEST_F(FileDialog, TheListsPutTheirEntriesIntoTheNameField) {
  WriteBytes(Path("one.lmr"), {1});
  mkdir(Path("deeper").c_str(), 0755);
  WriteBytes(Path("deeper/two.lmr"), {1});
  HWND hDlg = OpenModeless(IDD_FILEOPEN, 1, "*.LMR", 13);
  // LB_SETCURSEL sends the dialog no notification, so the test sends LBN_SELCHANGE itself, as a
  // user's click would.
  SendDlgItemMessage(hDlg, IDC_FILELIST, LB_SETCURSEL, 0, 0);
  SendMessage(hDlg, WM_COMMAND, IDC_FILELIST, MAKELPARAM(0, LBN_SELCHANGE));
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "one.lmr");

  std::vector<std::string> dirs = Items(hDlg, IDC_DIRLIST);
  int at = int(std::find(dirs.begin(), dirs.end(), "[deeper]") - dirs.begin());
  SendDlgItemMessage(hDlg, IDC_DIRLIST, LB_SETCURSEL, WPARAM(at), 0);
  SendMessage(hDlg, WM_COMMAND, IDC_DIRLIST, MAKELPARAM(0, LBN_SELCHANGE));
  // Choosing a directory puts the mask back in place of one.lmr; only the double click goes into
  // the directory and fills the lists anew.
  EXPECT_EQ(Field(hDlg, IDC_FILENAME), "*.LMR");
  SendMessage(hDlg, WM_COMMAND, IDC_DIRLIST, MAKELPARAM(0, LBN_DBLCLK));
  EXPECT_EQ(Items(hDlg, IDC_FILELIST), std::vector<std::string>{"two.lmr"});
  EXPECT_NE(Field(hDlg, IDC_CURDIR).find("deeper"), std::string::npos);

  // A double click on a file is OK.
  SendDlgItemMessage(hDlg, IDC_FILELIST, LB_SETCURSEL, 0, 0);
  SendMessage(hDlg, WM_COMMAND, IDC_FILELIST, MAKELPARAM(0, LBN_SELCHANGE));
  SendMessage(hDlg, WM_COMMAND, IDC_FILELIST, MAKELPARAM(0, LBN_DBLCLK));
  EXPECT_STREQ(name_, "TWO.LMR");
  EXPECT_EQ(Host(path_), Path("deeper"));
  DestroyWindow(hDlg);
}

TEST_F(FileDialog, InfoShowsTheHeaderOfTheNamedFile) {
  SaveAsTiff("INFO.TIF");
  SaveName("INFO.LMR");
  // The last argument is the bytes in a row: 24 pels take 3 bytes, rounded up to an even 4. A size
  // other than the TIFF file's 40 x 8 shows which header was read.
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, 24, 5, 4), 1);

  HWND hDlg = OpenModeless(IDD_FILESAVE, 0, "*.LMR", 16);
  Command(hDlg, IDC_KINDTIFFRAW);
  Type(hDlg, "info.tif");
  Answer("OK");
  Command(hDlg, IDC_INFO);
  EXPECT_EQ(wFileType, 2) << "Info keeps the kind chosen";
  Command(hDlg, IDC_KINDLMR);
  Type(hDlg, "info.lmr");
  Answer("OK");
  Command(hDlg, IDC_INFO);
  DestroyWindow(hDlg);

  std::vector<dlg::Shown> shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  // The ids run in the outer loop, so the values come out as width, height, colours and planes
  // however the dialog orders its controls.
  auto fields = [](const dlg::DialogFacts& f) {
    std::vector<std::string> values;
    for (int id : {IDC_INFOWIDTH, IDC_INFOHEIGHT, IDC_INFOCOLORS, IDC_INFOPLANES})
      for (const auto& c : f.controls)
        if (c.id == id) values.push_back(c.text);
    return values;
  };
  EXPECT_EQ(fields(shown[0].facts), (std::vector<std::string>{"40", "8", "2", "1"}));
  EXPECT_EQ(fields(shown[1].facts), (std::vector<std::string>{"24", "5", "2", "1"}));
}

// Each name is read as the kind its extension says, whatever was looked
// at before.
TEST_F(FileDialog, InfoReadsEachNameAsItsOwnKind) {
  // The three files differ in width (40, 24 and 16), so the width shown tells which one was read.
  // The TIFF file is looked at a second time after the bitmap, to catch a kind left over from it.
  SaveAsTiff("LOOK.TIF");
  SaveName("LOOK.BMP");
  ASSERT_EQ(SaveBitmapFile(limnarWnd[PARENTWND], 0, 0, 24, 6, 4), 1);
  SaveName("LOOK.LMR");
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, 16, 3, 2), 1);

  HWND hDlg = OpenModeless(IDD_FILEOPEN, 1, "*.TIF", 13);
  for (const char* name : {"look.tif", "look.bmp", "look.tif", "look.lmr"}) {
    Type(hDlg, name);
    Answer("OK");
    Command(hDlg, IDC_INFO);
  }
  DestroyWindow(hDlg);
  std::vector<std::string> widths;
  for (const auto& s : Shown())
    for (const auto& c : s.facts.controls)
      if (!s.facts.messageBox && c.id == IDC_INFOWIDTH) widths.push_back(c.text);
  EXPECT_EQ(Texts(), std::vector<std::string>{}) << "no message";
  EXPECT_EQ(widths, (std::vector<std::string>{"40", "24", "40", "16"}));
}

// --- The commands ---------------------------------------------------------------------

TEST_F(FileDialog, OpenWithNoAndACancelledDialogKeepsThePicture) {
  imageFlag = 1;
  Answer("No", "Save current image Untitled ?");
  Answer("Cancel");
  Command(IDM_OPEN);
  EXPECT_EQ(Pending(), 0u);
  EXPECT_EQ(imageWid, 40);
  EXPECT_EQ(imageFlag, 1);  // still changed: closing asks again
}

TEST_F(FileDialog, SaveAsWritesTheKindChosenAndOpenReadsItBack) {
  // The pair puts the text into control 106, the name field, before the dialog is confirmed.
  Answer("", "", {{"106", "made.tif"}});
  Command(IDM_SAVEAS);
  EXPECT_STREQ(fileName, "MADE.TIF");
  EXPECT_EQ(wFileType, 1);
  Bytes b = ReadBytes(HostPath("MADE.TIF"));
  ASSERT_GT(b.size(), 8u);
  EXPECT_EQ(b[0], 'I');
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - MADE.TIF");

  // Replaces the picture with a smaller one, so that the width of 40 below can only come from the
  // file.
  AllocImg(20, 20, 1, 1, 1);
  Answer("", "", {{"106", "made.tif"}});
  Command(IDM_OPEN);
  EXPECT_EQ(imageWid, 40);
  EXPECT_TRUE(SameRows(PictureRows(), PatternRows(40, 8, 3), 40));
  EXPECT_STREQ(fileName, "MADE.TIF");
}

TEST_F(FileDialog, APictureFromABitmapFileIsSavedAsABitmapFile) {
  SaveName("START.BMP");
  ASSERT_EQ(SaveBitmapFile(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  Answer("", "", {{"106", "start.bmp"}});
  Command(IDM_OPEN);
  ASSERT_EQ(wFileType, 3);
  EXPECT_STREQ(fileName, "START.BMP");
  imageFlag = 1;
  Answer("Yes", "Save current image START.BMP ?");
  // Closing with unsaved changes asks first, and Yes saves without a file dialog because the
  // picture has a name. A save as another kind would leave something other than a bitmap's "BM" at
  // the start.
  SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
  Bytes b = ReadBytes(HostPath("START.BMP"));
  ASSERT_GT(b.size(), 2u);
  EXPECT_EQ(b[0], 'B');
  EXPECT_EQ(b[1], 'M');
}

TEST_F(FileDialog, NewWithYesAndACancelledSaveDialogSavesNothingAndMakesNothing) {
  imageFlag = 1;
  Answer("Yes", "Save current image Untitled ?");
  Answer("Cancel");
  Command(IDM_NEW);
  EXPECT_EQ(Pending(), 0u);
  // The save question and the save dialog; cancelling the second ends the whole command.
  EXPECT_EQ(Shown().size(), 2u) << "no new-picture dialog";
  EXPECT_EQ(imageWid, 40);
}

// A cancelled dialog leaves the kind of the picture's file: Save then
// writes the format that its name says, not LMR into a ".TIF".
TEST_F(FileDialog, ACancelledDialogKeepsTheKindThatSaveWrites) {
  SaveAsTiff("KEEP.TIF");
  for (WORD command : {IDM_SAVEAS, IDM_OPEN}) {
    Answer("Cancel");
    Command(command);
    EXPECT_EQ(Pending(), 0u);
    EXPECT_EQ(wFileType, 1) << command;
    // Marks the picture as changed, so the 0 expected at the end is the work of Save. That 0 also
    // lets IDM_OPEN, the second command, go straight to its dialog without a save question.
    imageFlag = 1;
    Command(IDM_SAVE);
    Bytes b = ReadBytes(HostPath("KEEP.TIF"));
    ASSERT_GT(b.size(), 8u);
    // "II" and 42 in low byte order are the first four bytes of a little-endian TIFF file.
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'I', 'I', 42, 0})) << command;
    EXPECT_EQ(imageFlag, 0);
  }
}

// A new or newly opened picture is shown from its top left corner, however
// far the picture before it was scrolled; Clear keeps the picture, and its
// view with it.
TEST_F(FileDialog, NewAndOpenShowThePictureFromItsTopLeft) {
  ASSERT_EQ(AllocImg(3000, 2000, 1, 1, 1), 1);
  ResetPaintWindow();
  SaveName("BIG.LMR");
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  lstrcpy(fileName, "BIG.LMR");
  HWND paint = limnarWnd[PAINTWND];
  auto scrollToTheEnd = [&] {
    SendMessage(paint, WM_VSCROLL, SB_BOTTOM, 0);
    SendMessage(paint, WM_HSCROLL, SB_RIGHT, 0);
    Pump();
  };
  struct Case {
    const char* what;
    std::function<void()> command;
    bool keepsTheView;
  } cases[] = {
      {"Open",
       [&] {
         Answer("", "", {{"106", "big.lmr"}});
         Command(IDM_OPEN);
       },
       false},
      {"the command line",
       [&] {
         ASSERT_TRUE(CmdLineName(Path("big.lmr").c_str()));
         Command(IDM_OPENCMDLINE);
       },
       false},
      {"New",
       [&] {
         Answer("", "", {{"100", "30"}, {"101", "20"}});  // inches
         Command(IDM_NEW);
       },
       false},
      {"Clear", [&] { Command(IDM_CLEAR); }, true},
  };
  for (const Case& c : cases) {
    scrollToTheEnd();
    POINT before = {imageView.left, imageView.top};
    ASSERT_GT(before.x, 0) << c.what;
    ASSERT_GT(before.y, 0) << c.what;
    imageFlag = 0;
    c.command();
    Pump();
    EXPECT_EQ(Pending(), 0u) << c.what;
    ASSERT_GT(imageWid, paintWid) << c.what;
    ASSERT_GT(imageHgt, paintHgt) << c.what;
    POINT expected = c.keepsTheView ? before : POINT{0, 0};
    EXPECT_EQ(imageView.left, expected.x) << c.what;
    EXPECT_EQ(imageView.top, expected.y) << c.what;
    EXPECT_EQ(GetScrollPos(paint, SB_HORZ), expected.x) << c.what;
    EXPECT_EQ(GetScrollPos(paint, SB_VERT), expected.y) << c.what;
  }
}

// --- Saves that fail ----------------------------------------------------------------

class FailedSaveCommand : public FileDialog {
 protected:
  void SetUp() override {
    FileDialog::SetUp();
    fs::create_directory(Path("locked"));
    platform::debug::FailCreateIn(Dos(Path("locked")));
  }
  std::string Title() {
    char title[PATHLEN];
    GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
    return title;
  }
  // The picture's file is the one the title names, in the directory it is in.
  void NamedAs(const char* name, int kind, const std::string& what) {
    EXPECT_STREQ(fileName, name) << what;
    EXPECT_EQ(strcasecmp(filePath, Dos(dir_).c_str()), 0) << what << ": " << filePath;
    EXPECT_EQ(wFileType, kind) << what;
    EXPECT_EQ(Title(), std::string("Limnar - ") + (name[0] ? name : "Untitled")) << what;
  }
  bool LockedIsEmpty() { return fs::is_empty(Path("locked")); }
};

struct FailedKind {
  const char* typed;    // into the save dialog
  const char* message;  // the writer's
};
const FailedKind failedKinds[] = {
    {"locked\\new.lmr", "Can't create file *"},
    {"locked\\new.tif", "Unable to open *"},
    {"locked\\new.bmp", "Can't create file *"},
};

// Save As that fails, of any kind: the picture keeps the name, directory
// and kind of its own file, so the title still says where Save writes,
// and Save writes there, not into the file the dialog named.
TEST_F(FailedSaveCommand, SaveAsOfAnyKindKeepsThePicturesOwnFile) {
  lstrcpy(fileName, "OWN.TIF");
  wFileType = 1;
  Command(IDM_SAVE);
  ASSERT_EQ(Title(), "Limnar - OWN.TIF");
  for (const FailedKind& c : failedKinds) {
    Answer("", "", {{"106", c.typed}});
    Answer("OK", c.message);
    Command(IDM_SAVEAS);
    EXPECT_EQ(Pending(), 0u) << c.typed;
    NamedAs("OWN.TIF", 1, c.typed);

    platform::debug::ClearFileFaults();
    fs::remove(HostPath("OWN.TIF"));
    imageFlag = 1;
    Command(IDM_SAVE);
    EXPECT_TRUE(LockedIsEmpty()) << c.typed;
    Bytes b = ReadBytes(HostPath("OWN.TIF"));
    ASSERT_GT(b.size(), 4u) << c.typed;
    EXPECT_EQ(Bytes(b.begin(), b.begin() + 4), (Bytes{'I', 'I', 42, 0})) << c.typed;
    EXPECT_EQ(imageFlag, 0) << c.typed;
    platform::debug::FailCreateIn(Dos(Path("locked")));
  }
  EXPECT_EQ(Shown().size(), 2 * std::size(failedKinds)) << "Save asked nothing";
}

// The save question of an untitled picture, from a command or from
// closing, answered with a file that cannot be made: the picture stays
// untitled, so that Save asks for a name again.
TEST_F(FailedSaveCommand, TheSaveQuestionsFailedSaveLeavesThePictureUntitled) {
  for (bool closing : {false, true}) {
    for (const FailedKind& c : failedKinds) {
      std::string what = std::string(closing ? "closing, " : "New, ") + c.typed;
      imageFlag = 1;
      Answer("Yes", "Save current image Untitled ?");
      Answer("", "", {{"106", c.typed}});
      Answer("OK", c.message);
      if (closing)
        SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0);
      else
        Command(IDM_NEW);
      EXPECT_EQ(Pending(), 0u) << what;
      ASSERT_TRUE(IsWindow(limnarWnd[PARENTWND])) << what;
      NamedAs("", 0, what);
      EXPECT_EQ(imageFlag, 1) << what;
    }
  }
  platform::debug::ClearFileFaults();
  dlg::ClearTranscript();
  Answer("Cancel");
  Command(IDM_SAVE);
  EXPECT_EQ(Pending(), 0u) << "Save asks for a name";
  EXPECT_EQ(Shown().size(), 1u);
  EXPECT_TRUE(LockedIsEmpty());
}

// --- The save question's dialog ---------------------------------------------------------

// The dialog that the save question opens saves: it is captioned as saving
// whichever command asked, the first time in a session too, and after an
// Open dialog.
TEST_F(FileDialog, TheSaveQuestionsDialogIsCaptionedAsSaving) {
  auto text = [](const dlg::DialogFacts& f, int id) {
    for (const dlg::ControlFacts& c : f.controls)
      if (c.id == id) return c.text;
    return std::string("(none)");
  };
  auto ask = [&](const char* what, auto command) {
    dlg::ClearTranscript();
    imageFlag = 1;
    Answer("Yes", "Save current image Untitled ?");
    Answer("Cancel");
    command();
    EXPECT_EQ(Pending(), 0u) << what;
    std::vector<dlg::Shown> shown = Shown();
    ASSERT_EQ(shown.size(), 2u) << what;
    EXPECT_EQ(text(shown[1].facts, IDC_FILETITLE), "Save a picture to disk as...") << what;
    EXPECT_EQ(text(shown[1].facts, IDC_KINDGROUP), "Save As") << what;
    EXPECT_EQ(text(shown[1].facts, IDOK), "&Save") << what;
  };
  ask("Open, first in the session", [&] { Command(IDM_OPEN); });
  // An Open dialog shown, then each command that asks.
  imageFlag = 0;
  Answer("Cancel");
  Command(IDM_OPEN);
  ask("Open", [&] { Command(IDM_OPEN); });
  ask("New", [&] { Command(IDM_NEW); });
  ask("Clear", [&] { Command(IDM_CLEAR); });
  imageFlag = 0;
  Answer("Cancel");
  Command(IDM_OPEN);
  ask("closing", [&] { SendMessage(limnarWnd[PARENTWND], WM_CLOSE, 0, 0); });
}

TEST_F(FileDialog, ACommandLineNameEndingInTiffIsOpenedAsTiff) {
  SaveAsTiff("OTHER.TIFF");
  AllocImg(20, 20, 1, 1, 1);
  wFileType = 0;
  ASSERT_TRUE(CmdLineName(Path("other.tiff").c_str()));
  Answer("OK");  // for a refusal, which must not come
  Command(IDM_OPENCMDLINE);
  // The answer must be left over here, unlike in the other tests: a refusal would have used it up.
  EXPECT_EQ(Pending(), 1u);
  EXPECT_EQ(Texts(), std::vector<std::string>{});
  EXPECT_EQ(wFileType, 1);
  EXPECT_EQ(imageWid, 40);
}

// A file whose picture the store can hold only in part opens untitled:
// Save then asks for a name instead of replacing the whole file with the
// rows that fitted.
TEST_F(FileDialog, APictureOpenedOnlyInPartIsUntitled) {
  // At one bit a pel a row takes 2500 bytes and the picture 50,000,000. The file is written whole
  // first, and the limits of 8 MB of memory and 4 MB of disk set further down, about 12.6 million
  // bytes together, then leave room for roughly a quarter of the rows.
  ASSERT_EQ(AllocImg(20000, 20000, 1, 1, 1), 1);
  SaveName("WHOLE.LMR");
  ASSERT_EQ(SaveImg(limnarWnd[PARENTWND], 0, 0, imageWid, imageHgt, imageByteWid), 1);
  const Bytes whole = ReadBytes(HostPath("WHOLE.LMR"));
  // Gives up the large picture before the limits come into force.
  AllocImg(20, 20, 1, 1, 1);
  platform::debug::SetGlobalBudget(8u << 20);
  platform::debug::SetFakeDiskFree(3, 4u << 20, 1u << 30);
  for (WORD command : {IDM_OPEN, IDM_OPENCMDLINE}) {
    if (command == IDM_OPEN)
      Answer("", "", {{"106", "whole.lmr"}});
    else
      ASSERT_TRUE(CmdLineName(Path("whole.lmr").c_str()));
    Answer("OK", "Image requested is too large, Reducing Height");
    Command(command);
    EXPECT_EQ(Pending(), 0u) << command;
    EXPECT_LT(imageHgt, 20000) << command;
    EXPECT_STREQ(fileName, "") << command;
    char title[64];
    GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
    EXPECT_STREQ(title, "Limnar - Untitled") << command;
    Answer("Cancel");  // Save asks for a name
    Command(IDM_SAVE);
    EXPECT_EQ(Pending(), 0u) << command;
    // The file must still be the same byte for byte, although Save was run while only part of it
    // was loaded.
    EXPECT_EQ(ReadBytes(HostPath("WHOLE.LMR")), whole) << command;
  }
  // These limits are not part of the fixture, so they have to be lifted here or the following
  // tests would run under them.
  platform::debug::SetGlobalBudget(0);
  platform::debug::ClearFakeDiskFree();
}

// A name from the command line keeps the letter case it was typed in: a
// picture opened as "line.tif" (or "line.tiff") is a TIFF picture to the
// file dialogs too, which start with its kind and its mask.
TEST_F(FileDialog, TheDialogsStartWithTheKindOfALowerCaseCommandLineName) {
  for (const char* file : {"LINE.TIF", "LINE.TIFF"}) SaveAsTiff(file);
  for (const char* name : {"line.tif", "line.tiff"}) {
    for (WORD command : {IDM_OPEN, IDM_SAVEAS}) {
      // SaveAsTiff and the round before leave the kind at 1, which would hide an open that fails
      // to set it.
      wFileType = 0;
      ASSERT_TRUE(CmdLineName(Path(name).c_str()));
      Command(IDM_OPENCMDLINE);
      ASSERT_EQ(wFileType, 1) << name;
      // Leaves the coming dialog as the sole entry, so that Shown()[0] is the right one.
      dlg::ClearTranscript();
      Answer("Cancel");
      Command(command);
      ASSERT_EQ(Shown().size(), 1u) << name << " " << command;
      const dlg::DialogFacts f = Shown()[0].facts;
      // Returns a copy, and for an id that isn't there an empty set of facts, so a missing control
      // shows up as a failed comparison.
      auto control = [&](int id) {
        for (const dlg::ControlFacts& c : f.controls)
          if (c.id == id) return c;
        return dlg::ControlFacts{};
      };
      EXPECT_EQ(control(IDC_KINDTIFF).checked, 1) << name << " " << command;
      EXPECT_EQ(control(IDC_KINDLMR).checked, 0) << name << " " << command;
      // Only opening starts with the mask; Save As shows the picture's name in that field.
      if (command == IDM_OPEN) {
        EXPECT_EQ(control(IDC_FILENAME).text, "*.TIF") << name;
      }
    }
  }
}

TEST_F(FileDialog, ACommandLineTiffIsOpenedOnceAsTiff) {
  SaveAsTiff("LINE.TIF");
  AllocImg(20, 20, 1, 1, 1);
  wFileType = 0;
  ASSERT_TRUE(CmdLineName(Path("LINE.TIF").c_str()));
  Command(IDM_OPENCMDLINE);
  // Neither a dialog nor a message: the command line already gives the name, and its extension the
  // kind.
  EXPECT_TRUE(Shown().empty());
  EXPECT_EQ(wFileType, 1);
  EXPECT_EQ(imageWid, 40);
  char title[64];
  GetWindowText(limnarWnd[PARENTWND], title, sizeof title);
  EXPECT_STREQ(title, "Limnar - LINE.TIF");
  EXPECT_EQ(imageFlag, 0);
}

}  // namespace
}  // namespace filestest
