// Fonts and text: the system font, enumeration, metrics that agree with
// what TextOut draws, and synthesised styles.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "canvas.h"

namespace {

struct Enumerated {
  LOGFONT lf;
  TEXTMETRIC tm;
  int type;
};

// EnumFonts hands data back unchanged, here the address of the caller's vector. Both structures
// are copied because the pointers are good only during the call. Returning 0 would stop the
// enumeration early.
int Collect(LPLOGFONT lf, LPTEXTMETRIC tm, int type, LPSTR data) {
  reinterpret_cast<std::vector<Enumerated>*>(data)->push_back({*lf, *tm, type});
  return 1;
}

// A null face gives one entry for each face; a face name gives the fonts of that face, or an empty
// vector if there is none. The vector is complete on return, since EnumFonts calls Collect before
// it comes back.
std::vector<Enumerated> Enum(const char* face) {
  std::vector<Enumerated> v;
  HDC dc = CreateCompatibleDC(HDC());
  EnumFonts(dc, face, Collect, reinterpret_cast<LPSTR>(&v));
  DeleteDC(dc);
  return v;
}

TEST(SystemFont, IsABoldSixteenPixelFontOfAboutSevenByEight) {
  HDC dc = CreateCompatibleDC(HDC());
  TEXTMETRIC tm{};
  ASSERT_TRUE(GetTextMetrics(dc, &tm));  // a new DC has the system font
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_GE(tm.tmAveCharWidth, 6);
  EXPECT_LE(tm.tmAveCharWidth, 9);
  EXPECT_GE(tm.tmWeight, FW_BOLD);
  // The high four bits hold the family; the low ones are pitch flags and are masked off.
  EXPECT_EQ(tm.tmPitchAndFamily & 0xF0, FF_SWISS);
  char face[LF_FACESIZE];
  GetTextFace(dc, sizeof face, face);
  EXPECT_STREQ(face, "System");
  // The measure dialogs are laid out with: the same every time.
  DWORD ext = GetTextExtent(dc, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 52);
  EXPECT_EQ(HIWORD(ext), 16);
  // The low word of the extent is the width of all 52 letters, so this is the mean width, rounded
  // down.
  int avg = LOWORD(ext) / 52;
  EXPECT_GE(avg, 6);
  EXPECT_LE(avg, 9);
  DeleteDC(dc);
}

TEST(Fonts, EnumerationListsEachFaceOnceAndTellsRasterFromOutline) {
  std::vector<Enumerated> faces = Enum(nullptr);
  ASSERT_FALSE(faces.empty());
  std::set<std::string> names;
  bool raster = false, outline = false;
  for (const Enumerated& e : faces) {
    // insert reports false in second when the name is already in the set, so a face listed twice
    // fails here.
    EXPECT_TRUE(names.insert(e.lf.lfFaceName).second) << e.lf.lfFaceName;
    raster |= (e.type & RASTER_FONTTYPE) != 0;
    outline |= (e.type & RASTER_FONTTYPE) == 0;
    EXPECT_EQ(e.lf.lfHeight, e.tm.tmHeight);
  }
  EXPECT_TRUE(names.count("System"));
  EXPECT_TRUE(outline);
  EXPECT_TRUE(raster);
  EXPECT_LT(faces.size(), 100u);
  // A raster face reports each of its heights; an outline face one font.
  for (const Enumerated& e : faces) {
    std::vector<Enumerated> fonts = Enum(e.lf.lfFaceName);
    ASSERT_FALSE(fonts.empty()) << e.lf.lfFaceName;
    if (e.type & RASTER_FONTTYPE) {
      std::set<int> heights;
      for (const Enumerated& f : fonts) {
        // Two fonts of one raster face with the same height would make the second insert fail.
        EXPECT_TRUE(heights.insert(f.lf.lfHeight).second) << e.lf.lfFaceName;
        EXPECT_EQ(f.type & RASTER_FONTTYPE, RASTER_FONTTYPE);
        // Creating the reported LOGFONT gives that very font.
        HFONT h = CreateFontIndirect(&f.lf);
        HDC dc = CreateCompatibleDC(HDC());
        HFONT old = SelectObject(dc, h);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        EXPECT_EQ(tm.tmHeight, f.tm.tmHeight) << e.lf.lfFaceName;
        // The old font goes back before the DC and the font are deleted: a font must not be
        // deleted while a DC has it selected.
        SelectObject(dc, old);
        DeleteDC(dc);
        DeleteObject(h);
      }
    } else {
      EXPECT_EQ(fonts.size(), 1u);
    }
  }
  EXPECT_TRUE(Enum("No Such Face Anywhere").empty());
}

TEST(Fonts, ScriptFacesCanBeToldByTheirFamily) {
  // The check depends on the face being installed; without it the loop ends with nothing tested.
  for (const Enumerated& e : Enum(nullptr))
    if (std::string(e.lf.lfFaceName) == "Z003") {
      EXPECT_EQ(e.tm.tmPitchAndFamily & 0xF0, FF_SCRIPT);
    }
}

TEST(Fonts, OutlineFacesTakeTheAskedCellHeight) {
  for (int h : {8, 12, 15, 24, 37, 60, 84}) {
    // A positive height asks for the cell height, internal leading included, which is why tmHeight
    // must equal h exactly. A negative one would ask for the character height without that
    // leading.
    HFONT f = CreateFont(h, 0, 0, 0, 500, 0, 0, 0, 0, 0, 0, DRAFT_QUALITY, 0, "DejaVu Sans");
    HDC dc = CreateCompatibleDC(HDC());
    HFONT old = SelectObject(dc, f);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    EXPECT_EQ(tm.tmHeight, h);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, h);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(f);
  }
}

// Draws text black on white in an opaque memory DC, as the text tool does.
struct Drawn {
  TEXTMETRIC tm;
  DWORD extent;
  // Right and bottom are exclusive: text whose last inked row is 41 has a bottom of 42.
  RECT ink;
  int black;
};

// Measures and draws with the same DC and font, so that the metrics and the pixels can be
// compared. The text starts at (20, 30), which leaves room on the left and above for ink that
// strays out of the cell to show up in the box.
Drawn Draw(const LOGFONT& lf, const char* text) {
  Canvas c(400, 120);
  HFONT f = CreateFontIndirect(&lf);
  HFONT old = SelectObject(c.dc(), f);
  SetBkMode(c.dc(), OPAQUE);
  SetTextColor(c.dc(), RGB(0, 0, 0));
  Drawn d;
  GetTextMetrics(c.dc(), &d.tm);
  d.extent = GetTextExtent(c.dc(), text, int(strlen(text)));
  TextOut(c.dc(), 20, 30, text, int(strlen(text)));
  d.ink = c.BlackBox();
  d.black = c.Black();
  SelectObject(c.dc(), old);
  DeleteObject(f);
  return d;
}

TEST(Text, MetricsAgreeWithWhatTextOutDraws) {
  const char* faces[] = {"System", "DejaVu Sans", "Helvetica", "Times", "DejaVu Serif"};
  for (const char* face : faces) {
    for (int h : {16, 26, 40}) {
      LOGFONT lf{};
      lf.lfHeight = short(h);
      lf.lfWeight = 500;
      std::strcpy(lf.lfFaceName, face);
      Drawn d = Draw(lf, "Hg|Wq");
      ASSERT_GT(d.black, 0) << face << h;
      // The ink lies inside the cell that the extent and the height give.
      EXPECT_GE(d.ink.left, 20 - 1) << face << h;
      // One pixel of slack is allowed at either side, as a glyph may reach slightly beyond its
      // advance width. Top and bottom get none.
      EXPECT_LE(d.ink.right, 20 + int(LOWORD(d.extent)) + 1) << face << h;
      EXPECT_GE(d.ink.top, 30) << face << h;
      EXPECT_LE(d.ink.bottom, 30 + d.tm.tmHeight) << face << h;
      EXPECT_EQ(HIWORD(d.extent), d.tm.tmHeight);
      EXPECT_EQ(d.tm.tmAscent + d.tm.tmDescent, d.tm.tmHeight);
      EXPECT_GE(d.tm.tmInternalLeading, 0);
      // 'H' stands on the baseline.
      LOGFONT one = lf;
      // The longer string has descenders, which hide the baseline. An H has none, so the bottom of
      // its ink is the baseline itself, tmAscent rows below the top of the cell at 30.
      Drawn hh = Draw(one, "H");
      EXPECT_EQ(hh.ink.bottom, 30 + d.tm.tmAscent) << face << " " << h;
    }
  }
}

TEST(Text, BoldItalicAndUnderlineAreThereEvenWhenTheFaceLacksThem) {
  LOGFONT lf{};
  lf.lfHeight = 20;
  lf.lfWeight = 500;
  std::strcpy(lf.lfFaceName, "System");  // bold upright only: the rest is made
  Drawn plain = Draw(lf, "Lily");
  lf.lfHeight = 16;
  lf.lfWeight = 700;
  lf.lfItalic = 1;
  lf.lfUnderline = 1;
  Drawn z = Draw(lf, "Lily");
  // tmOverhang is the extra width that synthesised bold or italic adds to a string, so a value
  // above zero shows that the style was made and not found in the face.
  EXPECT_GT(z.tm.tmOverhang, 0);
  EXPECT_TRUE(z.tm.tmItalic);
  EXPECT_TRUE(z.tm.tmUnderlined);
  // The underline runs the whole extent, below the baseline.
  EXPECT_GE(z.ink.bottom, 30 + z.tm.tmAscent + 1);
  EXPECT_GT(plain.black, 0);
  LOGFONT b{};
  b.lfHeight = 24;
  b.lfWeight = 500;
  std::strcpy(b.lfFaceName, "DejaVu Sans");
  Drawn normal = Draw(b, "mmmm");
  b.lfWeight = 700;
  Drawn bold = Draw(b, "mmmm");
  // Same face, height and string, so more black pixels can only come from heavier strokes.
  EXPECT_GT(bold.black, normal.black);
}

TEST(Text, TransparentModeLeavesTheBackgroundAndAlignmentMovesTheText) {
  Canvas c(200, 40);
  PatBlt(c.dc(), 0, 0, 200, 40, BLACKNESS);
  SetTextColor(c.dc(), RGB(255, 255, 255));
  SetBkMode(c.dc(), TRANSPARENT);
  TextOut(c.dc(), 10, 10, "x", 1);
  // The canvas was blackened first and the text is white, so whatever is no longer black belongs
  // to the glyph: 8000 pixels less the black ones.
  int white = 200 * 40 - c.Black();
  EXPECT_GT(white, 0);
  EXPECT_LT(white, 16 * 10);  // only the glyph, no cell
  // Opaque: the whole cell takes the background colour.
  SetBkMode(c.dc(), OPAQUE);
  // Text and background are now both white, so the cell is filled without regard to the glyph's
  // shape.
  SetBkColor(c.dc(), RGB(255, 255, 255));
  PatBlt(c.dc(), 0, 0, 200, 40, BLACKNESS);
  TextOut(c.dc(), 10, 10, "x", 1);
  // The cell is 16 rows high, the height of the system font a new DC starts with, so it covers
  // rows 10 to 25.
  RECT cell{10, 10, 10 + int(LOWORD(GetTextExtent(c.dc(), "x", 1))), 26};
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (x < cell.left || x >= cell.right || y < cell.top || y >= cell.bottom) {
        // A clear bit is black: outside the cell the blackened canvas must be untouched.
        ASSERT_FALSE(c.Bit(x, y));
      }
  // Baseline alignment puts the cell's top tmAscent above y.
  TEXTMETRIC tm;
  GetTextMetrics(c.dc(), &tm);
  SetTextAlign(c.dc(), TA_BASELINE);
  SetBkMode(c.dc(), TRANSPARENT);
  SetTextColor(c.dc(), RGB(0, 0, 0));
  PatBlt(c.dc(), 0, 0, 200, 40, WHITENESS);
  TextOut(c.dc(), 10, 30, "H", 1);
  // The baseline is at y = 30, so the last row of the H is 29 and the exclusive bottom is 30. With
  // top alignment the letter would start below 30 instead.
  EXPECT_EQ(c.BlackBox().bottom, 30);
  SetTextAlign(c.dc(), TA_TOP);
}

TEST(Text, CharacterExtraWidensTheExtent) {
  HDC dc = CreateCompatibleDC(HDC());
  DWORD a = GetTextExtent(dc, "abc", 3);
  SetTextCharacterExtra(dc, 4);
  DWORD b = GetTextExtent(dc, "abc", 3);
  // The extra goes after every character, the last one included: 3 x 4 = 12.
  EXPECT_EQ(LOWORD(b), LOWORD(a) + 12);
  int widths[3];
  SetTextCharacterExtra(dc, 0);
  // The range takes in both ends, so 'a' to 'c' fills three entries. The extra is set back to 0
  // first because a was measured without it.
  GetCharWidth(dc, 'a', 'c', widths);
  TEXTMETRIC tm;
  GetTextMetrics(dc, &tm);
  // The overhang counts once for a string, not once for each character, so it is added to the sum
  // of the widths.
  EXPECT_EQ(widths[0] + widths[1] + widths[2] + tm.tmOverhang, int(LOWORD(a)));
  DeleteDC(dc);
}

}  // namespace

namespace {

// A bitmap face (BDF) of one 13-pixel font, each character a 5 x 8 box.
std::string ThirteenPixelFace(const std::string& family) {
  std::string s = "STARTFONT 2.1\nFONT -test-" + family +
                  "-medium-r-normal--13-130-75-75-p-60-iso10646-1\nSIZE 13 75 75\n"
                  "FONTBOUNDINGBOX 6 13 0 -3\nSTARTPROPERTIES 8\nFAMILY_NAME \"" +
                  family +
                  "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nPIXEL_SIZE 13\nFONT_ASCENT 10\n"
                  "FONT_DESCENT 3\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\n"
                  "ENDPROPERTIES\nCHARS 2\n";
  for (int c : {32, 65}) {
    s += "STARTCHAR c" + std::to_string(c) + "\nENCODING " + std::to_string(c) +
         "\nSWIDTH 460 0\nDWIDTH 6 0\nBBX 6 13 0 -3\nBITMAP\n";
    for (int y = 0; y < 13; y++) s += c == 65 && y >= 2 && y < 10 ? "F8\n" : "00\n";
    s += "ENDCHAR\n";
  }
  return s + "ENDFONT\n";
}

bool Listed(const char* face) {
  for (const Enumerated& e : Enum(nullptr))
    if (std::string(e.lf.lfFaceName) == face) return true;
  return false;
}

}  // namespace

// WIN.INI's [fonts] section names font files of its own; a full
// enumeration after WIN.INI changed lists what it names now.
TEST(Fonts, TheFacesFollowWinIniFontsSection) {
  char dir[] = "/tmp/limnar-gdi-fonts-XXXXXX";
  ASSERT_TRUE(mkdtemp(dir));
  std::string ini = std::string(dir) + "/WIN.INI", font = std::string(dir) + "/thirteen.bdf";
  FILE* f = fopen(font.c_str(), "w");
  ASSERT_TRUE(f);
  fputs(ThirteenPixelFace("Gdi Thirteen").c_str(), f);
  fclose(f);
  setenv("LIMNAR_WININI", ini.c_str(), 1);
  auto writeIni = [&](const std::string& text) {
    FILE* w = fopen(ini.c_str(), "w");
    fputs(text.c_str(), w);
    fclose(w);
  };
  writeIni("[windows]\r\n");
  EXPECT_FALSE(Listed("Gdi Thirteen"));
  writeIni("[windows]\r\n[fonts]\r\nGdi Thirteen 13 (test)=" + font +
           "\r\nGone=/no/such/file.bdf\r\n");
  EXPECT_TRUE(Listed("Gdi Thirteen"));
  // A bitmap face of its one height, drawn as its file has it.
  std::vector<Enumerated> fonts = Enum("Gdi Thirteen");
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].type & RASTER_FONTTYPE, RASTER_FONTTYPE);
  EXPECT_EQ(fonts[0].lf.lfHeight, 13);
  Drawn d = Draw(fonts[0].lf, "AA");
  EXPECT_EQ(d.black, 2 * 5 * 8);
  EXPECT_EQ(d.tm.tmAscent, 10);
  // Taken out again, it is gone at the next enumeration.
  writeIni("[windows]\r\n[fonts]\r\n");
  EXPECT_FALSE(Listed("Gdi Thirteen"));
  unlink(font.c_str());
  unlink(ini.c_str());
  rmdir(dir);
}

// The widest cell of a font holds the ink of every character, so that a
// program that draws one character into a cell of tmMaxCharWidth (plus the
// overhang) loses none of it, even of a script face's flourishes.
TEST(Text, EveryCharactersInkFitsTheWidestCell) {
  for (const char* face : {"Z003", "DejaVu Serif", "Helvetica"}) {
    for (BYTE italic : {0, 1}) {
      LOGFONT lf{};
      lf.lfHeight = 28;
      lf.lfWeight = 500;
      lf.lfItalic = italic;
      strcpy(lf.lfFaceName, face);
      HDC probe = CreateCompatibleDC(HDC());
      HFONT hf = CreateFontIndirect(&lf);
      HFONT old = SelectObject(probe, hf);
      TEXTMETRIC tm;
      GetTextMetrics(probe, &tm);
      SelectObject(probe, old);
      DeleteObject(hf);
      DeleteDC(probe);
      for (int ch = 33; ch < 256; ch++) {
        char s[2] = {char(ch), 0};
        Drawn d = Draw(lf, s);
        if (!d.black) continue;
        EXPECT_LT(d.ink.right - 20, tm.tmMaxCharWidth + tm.tmOverhang + 1)
            << face << (italic ? " italic " : " ") << ch;
      }
    }
  }
}
