// The resource compiler: each statement kind, the preprocessor, errors.
#include <gtest/gtest.h>

#include "preproc.h"
#include "rc_test_util.h"

using namespace platform;
using rctest::Compile;
using rctest::ErrorOf;
using rctest::Get;

namespace mf = platform::menuflag;
namespace af = platform::accelflag;

// The script mixes BEGIN/END with braces, and commas with plain spaces between options, so one
// menu has to accept both. Flags are compared for equality, not bit by bit, so a stray bit fails
// as surely as a missing one.
TEST(RcMenu, PopupsItemsOptionsAndShortcutText) {
  auto r = Compile(R"(
#define IDM_OPEN 102
main MENU DISCARDABLE
BEGIN
  POPUP "&File"
  BEGIN
    MENUITEM "&Open...", IDM_OPEN
    MENUITEM "&New\t^N", 107, CHECKED GRAYED
    MENUITEM SEPARATOR
    MENUITEM "E&xit", 110, INACTIVE, MENUBARBREAK
    POPUP "&More", MENUBREAK
    {
      MENUITEM "Deep", 5, HELP
    }
  END
  POPUP "&Help", HELP
  BEGIN
    MENUITEM "&About", 200
  END
END
)");
  ASSERT_EQ(r.module.resources.size(), 1u);
  EXPECT_EQ(r.module.resources[0].type, 4);
  // The script says main; resource names are folded to capitals when stored.
  EXPECT_EQ(r.module.resources[0].id.name, "MAIN");
  const auto& m = Get<MenuTemplate>(r, 0);
  ASSERT_EQ(m.items.size(), 2u);
  const auto& file = m.items[0];
  EXPECT_EQ(file.flags, mf::kPopup);
  EXPECT_EQ(file.text, "&File");
  ASSERT_EQ(file.items.size(), 5u);
  EXPECT_EQ(file.items[0].id, 102);
  EXPECT_EQ(file.items[0].flags, 0);
  // The script is a raw string, so the compiler receives a backslash and a t and must turn them
  // into the tab expected here. The ^N stays as two characters, while in an accelerator table it
  // becomes a control code.
  EXPECT_EQ(file.items[1].text, "&New\t^N");
  EXPECT_EQ(file.items[1].flags, mf::kChecked | mf::kGrayed);
  EXPECT_TRUE(file.items[2].IsSeparator());
  EXPECT_EQ(file.items[3].flags, mf::kDisabled | mf::kMenuBarBreak);
  EXPECT_EQ(file.items[4].flags, mf::kPopup | mf::kMenuBreak);
  EXPECT_EQ(file.items[4].items.at(0).flags, mf::kHelp);
  EXPECT_EQ(m.items[1].flags, mf::kPopup | mf::kHelp);
  EXPECT_EQ(m.FindCommand(200)->text, "&About");
  // Item 5 lies two pop-ups deep, so FindCommand has to search nested menus too.
  EXPECT_EQ(m.FindCommand(5)->text, "Deep");
}

TEST(RcAccelerators, KeysTypesAndOptions) {
  auto r = Compile(R"(
keys ACCELERATORS
BEGIN
  "^N", 107
  "n", 108, VIRTKEY, CONTROL
  "a", 109
  "a", 110, ASCII, ALT
  VK_F5, 401, VIRTKEY
  VK_BACK, 201, VIRTKEY, ALT, NOINVERT
  VK_INSERT, 203, VIRTKEY, CONTROL, SHIFT
  65, 111
END
)");
  const auto& t = Get<AcceleratorTable>(r, 0);
  // Rows follow the order of the script. "^N" becomes 14, the control code of the 14th letter.
  // With VIRTKEY, "n" becomes 'N', because the virtual key code of a letter is its capital.
  // Without it, "a" keeps its case. A bare number with no type, such as 65, counts as a character,
  // so its flags stay 0.
  struct Row {
    BYTE flags;
    WORD key;
    WORD cmd;
  } want[] = {
      {0, 14, 107},
      {af::kVirtKey | af::kControl, 'N', 108},
      {0, 'a', 109},
      {af::kAlt, 'a', 110},
      {af::kVirtKey, 0x74, 401},
      {af::kVirtKey | af::kAlt | af::kNoInvert, 0x08, 201},
      {af::kVirtKey | af::kControl | af::kShift, 0x2D, 203},
      {0, 65, 111},
  };
  ASSERT_EQ(t.entries.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(t.entries[i].flags, want[i].flags);
    EXPECT_EQ(t.entries[i].key, want[i].key);
    EXPECT_EQ(t.entries[i].cmd, want[i].cmd);
  }
}

// These entries contradict themselves or name no key. A plain character cannot carry CONTROL, ^N
// is already a control code and so no virtual key, and the virtual key code of + is not its
// character code. CTRL is refused because the keyword is CONTROL.
TEST(RcAccelerators, RefusesKeysThatCouldNeverMatch) {
  struct Case {
    const char* entry;
    const char* message;
  } cases[] = {
      {"\"n\", 1, CONTROL", "SHIFT and CONTROL need VIRTKEY"},
      {"\"^N\", 1, VIRTKEY", "cannot be a VIRTKEY"},
      {"\"n\", 1, VIRTKEY, ASCII", "VIRTKEY or ASCII, not both"},
      {"\"+\", 1, VIRTKEY", "must be a letter or a digit"},
      {"\"ab\", 1", "one character or ^ and a letter"},
      {"\"^1\", 1", "no control character ^1"},
      {"VK_F5, 1, VIRTKEY, CTRL", "found 'CTRL'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::string err = ErrorOf(std::string("k ACCELERATORS\nBEGIN\n  ") + c.entry + "\nEND\n");
    EXPECT_NE(err.find("t.rc:3: error:"), std::string::npos) << err;
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
  }
}

// The controls stand in the same order as the rows of want below; one added to the script needs
// its row at the same place.
TEST(RcDialog, HeaderStatementsAndEveryControlKind) {
  auto r = Compile(R"(
#define IDD_TEST 17
IDD_TEST DIALOG PRELOAD 23, 26, 254, 160
STYLE WS_POPUP | WS_VISIBLE | DS_MODALFRAME
CAPTION "Open a ""picture"""
MENU limnar
CLASS "MyDlgClass"
FONT 8, "Helv"
BEGIN
  LTEXT "File&name:", -1, 4, 19, 36, 8
  RTEXT ",", 3, 18, 1, 4, 8, WS_CHILD | NOT WS_GROUP
  CTEXT "Title", 142, 7, 5, 243, 8
  PUSHBUTTON "Cancel", IDCANCEL, 217, 86, 32, 16
  DEFPUSHBUTTON "OK", IDOK, 217, 60, 32, 16
  CHECKBOX "Check", 4, 0, 0, 10, 10
  AUTOCHECKBOX "Auto", 5, 0, 0, 10, 10
  RADIOBUTTON "&LMR", 143, 165, 67, 36, 12, WS_GROUP | WS_TABSTOP
  AUTORADIOBUTTON "&TIFF", 144, 165, 83, 36, 12
  GROUPBOX "Open From", 156, 155, 54, 55, 48
  EDITTEXT 106, 44, 17, 206, 12, ES_AUTOHSCROLL
  LISTBOX 105, 4, 48, 68, 106, LBS_SORT
  COMBOBOX 7, 1, 2, 3, 4
  SCROLLBAR 119, 30, 10, 100, 9
  ICON "limnar", -1, 9, 10
  ICON 12, 8, 9, 10, 18, 20
  CONTROL "", 123, "button", BS_USERBUTTON | WS_TABSTOP, 100, 2 * 10 + 4, 24, 32
  CONTROL "x", 9, Gadget, 0, 1, 2, 3, 4
END
)");
  ASSERT_EQ(r.module.resources.size(), 1u);
  EXPECT_EQ(r.module.resources[0].id.number, 17);
  const auto& d = Get<DialogTemplate>(r, 0);
  // The last two terms are not in the STYLE statement: CAPTION adds WS_CAPTION (0x00C00000) and
  // FONT adds DS_SETFONT (0x40).
  EXPECT_EQ(d.style, 0x80000000u | 0x10000000u | 0x80u | 0x00C00000u | 0x40u);
  EXPECT_EQ(d.x, 23);
  EXPECT_EQ(d.cy, 160);
  EXPECT_EQ(d.caption, "Open a \"picture\"");
  EXPECT_EQ(d.menu.name, "LIMNAR");
  // Unlike the menu name above, a class name keeps its spelling.
  EXPECT_EQ(d.className, "MyDlgClass");
  EXPECT_EQ(d.pointSize, 8);
  EXPECT_EQ(d.faceName, "Helv");

  const DWORD child = 0x50000000;  // WS_CHILD | WS_VISIBLE
  // Beyond child, a style joins the statement's defaults with what the script gives. WS_GROUP is
  // 0x20000, WS_TABSTOP 0x10000, WS_BORDER 0x800000 and WS_VSCROLL 0x200000; the low bits belong
  // to the class. NOT takes a default away: CTEXT has 0x20000 and 0x1, but RTEXT, written with NOT
  // WS_GROUP, has 0x2 alone. An id of -1 is stored in a WORD as 0xFFFF. An ICON keeps its image's
  // name in the text, in capitals, or # and the number.
  struct Want {
    WORD id;
    const char* cls;
    DWORD style;
    const char* text;
  } want[] = {
      {0xFFFF, "STATIC", child | 0x20000 | 0x0, "File&name:"},
      {3, "STATIC", child | 0x2, ","},
      {142, "STATIC", child | 0x20000 | 0x1, "Title"},
      {2, "BUTTON", child | 0x10000 | 0x0, "Cancel"},
      {1, "BUTTON", child | 0x10000 | 0x1, "OK"},
      {4, "BUTTON", child | 0x10000 | 0x2, "Check"},
      {5, "BUTTON", child | 0x10000 | 0x3, "Auto"},
      {143, "BUTTON", child | 0x30000 | 0x4, "&LMR"},
      {144, "BUTTON", child | 0x9, "&TIFF"},
      {156, "BUTTON", child | 0x7, "Open From"},
      {106, "EDIT", child | 0x800000 | 0x10000 | 0x80, ""},
      {105, "LISTBOX", child | 0x800000 | 0x200000 | 0x1 | 0x2, ""},
      {7, "COMBOBOX", child | 0x10000 | 0x1, ""},
      {119, "SCROLLBAR", child | 0x0, ""},
      {0xFFFF, "STATIC", child | 0x3, "LIMNAR"},
      {8, "STATIC", child | 0x3, "#12"},
      {123, "button", child | 0x10000 | 0x8, ""},
      {9, "Gadget", child, "x"},
  };
  ASSERT_EQ(d.items.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(d.items[i].id, want[i].id);
    EXPECT_EQ(d.items[i].className, want[i].cls);
    EXPECT_EQ(d.items[i].style, want[i].style) << std::hex << d.items[i].style;
    EXPECT_EQ(d.items[i].text, want[i].text);
  }
  EXPECT_EQ(d.items[0].x, 4);
  EXPECT_EQ(d.items[0].cy, 8);
  EXPECT_EQ(d.items[15].cx, 18);  // an icon's optional size
  EXPECT_EQ(d.items[16].y, 24);   // coordinates may be expressions
  EXPECT_EQ(d.FindItem(106)->cx, 206);
}

TEST(RcDialog, DefaultStyleAndNoCaption) {
  auto r = Compile(
      "1 DIALOG 0, 0, 10, 10\nBEGIN\nEND\n"
      "2 DIALOG 72, 10, 154, 105 STYLE WS_POPUP | WS_DLGFRAME { }\n");
  EXPECT_EQ(Get<DialogTemplate>(r, 0).style, 0x80880000u);  // WS_POPUP | WS_BORDER | WS_SYSMENU
  EXPECT_EQ(Get<DialogTemplate>(r, 1).style, 0x80400000u);
  EXPECT_TRUE(Get<DialogTemplate>(r, 1).menu.Empty());
  EXPECT_EQ(Get<DialogTemplate>(r, 1).pointSize, 0);
}

TEST(RcStringTable, EscapesJoinsAndCodePage) {
  // These are ordinary C++ strings, so a doubled backslash reaches the compiler as a single one,
  // and the compiler does the unescaping. The comma after an id is optional, as 1027 and 1001
  // show.
  auto r = Compile(
      "STRINGTABLE\nBEGIN\n"
      "  1000, \"Not enough memory\"\n"
      "  1027 \"This is an old format; \\nTranslate?\"\n"
      "  1030, \" on \"\n"
      "  10012, \"\\xCD\\315\" \"-\"\n"
      "  7, \"tab\\there \"\"quoted\"\"\"\n"
      "  8, \"caf\xC3\xA9 \xE2\x82\xAC\"\n"
      "  9, \"\"\n"
      "END\nSTRINGTABLE { 1001 \"more\" }\n");
  const auto& s = r.module.strings;
  EXPECT_EQ(s.at(1000), "Not enough memory");
  EXPECT_EQ(s.at(1027), "This is an old format; \nTranslate?");
  EXPECT_EQ(s.at(1030), " on ");
  // Both escapes give the same byte: octal 315 is 3 * 64 + 1 * 8 + 5 = 205 = 0xCD. It goes in
  // unchanged, without the conversion that UTF-8 text gets, and the neighbouring "-" is joined on.
  EXPECT_EQ(s.at(10012), "\xCD\xCD-");
  EXPECT_EQ(s.at(7), "tab\there \"quoted\"");
  EXPECT_EQ(s.at(8), "caf\xE9 \x80");  // UTF-8 text becomes Windows-1252
  // at() throws for a missing id, so the empty string has to be stored, not dropped.
  EXPECT_EQ(s.at(9), "");
  EXPECT_EQ(s.at(1001), "more");
}

TEST(RcPreprocessor, HeadersConditionalsAndExpressions) {
  auto r = Compile(R"(
#include "ids.h"
#include "ids.h"
#if defined(IDM_BASE) && IDM_BASE * 2 == 200 && !defined(NOPE)
#define IDM_FIRST (IDM_BASE + 1)
#elif 1
#error not here
#else
#error nor here
#endif
#ifdef NOPE
#error skipped
#endif
#define GONE 1
#undef GONE
#ifndef GONE
STRINGTABLE BEGIN IDM_FIRST, "first" IDM_LAST, "last" 0x10 | 3, "or" (5 - 8) & 0xFF, "and" END
#endif
)",
                   {{"ids.h",
                     "#pragma once\n#ifndef IDS_H\n#define IDS_H\n"
                     "/* ids shared with the program */\n"
                     "#define IDM_BASE 100 // the first\n"
                     "#define IDM_LAST \\\n  (IDM_BASE + 99)\n"
                     "#define IDS_NAME \"limnar\"\n"
                     "#ifndef RC_INVOKED\nconstexpr int kIds[] = {'a', ::x[0]};\n"
                     "const char* s = \"\\u00e9\";\n#endif\n#endif\n"}});
  EXPECT_EQ(r.module.strings.at(101), "first");
  EXPECT_EQ(r.module.strings.at(199), "last");
  EXPECT_EQ(r.module.strings.at(19), "or");
  EXPECT_EQ(r.module.strings.at(253), "and");
}

TEST(RcPreprocessor, PredefinesTheStandardNames) {
  const auto& p = rc::Preprocessor::Predefined();
  // Scripts use these names without including a Windows header, so a wrong value here would end up
  // in a template with no error.
  EXPECT_EQ(p.at("WS_OVERLAPPEDWINDOW"), 0x00CF0000);
  EXPECT_EQ(p.at("LBS_STANDARD"), 0x00A00003);
  EXPECT_EQ(p.at("VK_F1"), 0x70);
  EXPECT_EQ(p.at("VK_F12"), 0x7B);
  EXPECT_EQ(p.at("VK_NUMPAD9"), 0x69);
  EXPECT_EQ(p.at("BS_USERBUTTON"), 8);
  EXPECT_EQ(p.at("IDNO"), 7);
}

TEST(RcErrors, NameTheFileAndLine) {
  struct Case {
    const char* script;
    const char* error;
  } cases[] = {
      {"m MENU\nBEGIN\n  MENUITEM \"x\"\nEND\n", "t.rc:3: error: expected ','"},
      {"m MENU\nBEGIN\n  MENUITEM \"x\", 1\n", "t.rc:3: error: missing END"},
      {"m MENU\nBEGIN\n  ITEM \"x\", 1\nEND\n", "t.rc:3: error: expected MENUITEM, POPUP or END"},
      {"m MENU\nBEGIN\n  MENUITEM \"x\", 1 BOLD\nEND\n", "t.rc:3: error: expected MENUITEM"},
      {"m MENU\nBEGIN\n  MENUITEM \"x\", 1, BOLD\nEND\n", "t.rc:3: error: expected a menu option"},
      {"m MENU\nBEGIN\n  MENUITEM \"x\", 1,\nEND\n", "t.rc:3: error: expected a menu option"},
      {"\nm WIDGET BEGIN END\n", "t.rc:2: error: unknown resource type 'WIDGET'"},
      {"STRINGTABLE BEGIN\n1 \"a\"\n1 \"b\"\nEND\n",
       "t.rc:3: error: duplicate string id 1 (first defined at t.rc:2)"},
      {"m MENU { }\n\nM MENU { }\n", "t.rc:3: error: duplicate MENU M"},
      {"STRINGTABLE BEGIN\n1, IDS_MISSING\nEND\n",
       "t.rc:2: error: expected a string, found 'IDS_MISSING'"},
      {"d DIALOG 0, 0, 10, 10\nBEGIN\n  PUSHBUTTON \"OK\", IDOK, 1, 2, 3\nEND\n",
       "t.rc:3: error: expected ','"},
      {"d DIALOG 0, 0, 10, 10\nBEGIN\n  LTEXT \"a\", ID_UNKNOWN, 1, 2, 3, 4\nEND\n",
       "t.rc:3: error: undefined name 'ID_UNKNOWN'"},
      {"d DIALOG 0, 0, 10, 10\nBEGIN\n  BUTTON \"a\", 1, 1, 2, 3, 4\nEND\n",
       "t.rc:3: error: expected a control statement"},
      {"d DIALOG 0, 0, 10, 10 STYLE WS_POPUP | WS_NOSUCH {}\n",
       "t.rc:1: error: undefined name 'WS_NOSUCH'"},
      {"d DIALOG 0, 0, 100000, 10 {}\n", "t.rc:1: error: width 100000 out of range"},
      {"0 DIALOG 0, 0, 1, 1 {}\n", "t.rc:1: error: resource name 0 out of range 1 to 65535"},
      {"STRINGTABLE BEGIN\n1 \"unterminated\nEND\n", "t.rc:2: error: unterminated string"},
      {"STRINGTABLE BEGIN\n1 \"bad \\q\"\nEND\n", "t.rc:2: error: unknown escape \\q"},
      {"STRINGTABLE BEGIN 1 \"a\" END\n/* open\n\n", "t.rc:2: error: unterminated comment"},
      {"\n#include \"nothere.h\"\n", "t.rc:2: error: cannot find include file 'nothere.h'"},
      {"#include \"bad.h\"\n", "bad.h:2: error: unknown directive #defin"},
      {"#define A 1\n#define A 2\n", "t.rc:2: error: A redefined (first defined at t.rc:1)"},
      {"#define F(x) x\nSTRINGTABLE { F(1) \"a\" }\n", "t.rc:2: error: function-like macro F"},
      {"#if 1\nSTRINGTABLE { 1 \"a\" }\n", "t.rc:1: error: #if without #endif"},
      {"#endif\n", "t.rc:1: error: #endif without #if"},
      {"#if 1 / 0\n#endif\n", "t.rc:1: error: division by zero"},
      {"#error stop here\n", "t.rc:1: error: #error stop here"},
      {"STRINGTABLE { 08 \"a\" }\n", "t.rc:1: error: bad octal number"},
      {"STRINGTABLE { 1 \"a\" ; }\n", "t.rc:1: error: unexpected character ';'"},
      {"b BITMAP \"nothere.txt\"\n", "t.rc:1: error: cannot read image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::string err = ErrorOf(c.script, {{"bad.h", "#define X 1\n#defin Y 2\n"}});
    EXPECT_EQ(err.rfind(c.error, 0), 0u) << err;
  }
  // Text over the limit of the original string table.
  std::string longText(256, 'a');
  EXPECT_NE(ErrorOf("STRINGTABLE { 1 \"" + longText + "\" }").find("longer than 255"),
            std::string::npos);
  EXPECT_EQ(ErrorOf("STRINGTABLE { 1 \"" + longText.substr(1) + "\" }"), "");
}
