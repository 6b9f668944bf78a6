#include "text_fixture.h"

#include <fstream>
#include <sstream>

#include "platform/dospath.h"

namespace texttest {

std::string BitmapFace(const std::string& family, int ascent, int descent) {
  const int h = ascent + descent;
  std::ostringstream o;
  o << "STARTFONT 2.1\nFONT -limnar-" << family << "-medium-r-normal--" << h << "-" << h * 10
    << "-75-75-p-70-iso10646-1\nSIZE " << h << " 75 75\nFONTBOUNDINGBOX 7 " << h << " 0 "
    << -descent << "\nSTARTPROPERTIES 9\nFAMILY_NAME \"" << family
    << "\"\nWEIGHT_NAME \"Medium\"\nSLANT \"R\"\nSPACING \"P\"\nPIXEL_SIZE " << h
    << "\nFONT_ASCENT " << ascent << "\nFONT_DESCENT " << descent
    << "\nCHARSET_REGISTRY \"ISO10646\"\nCHARSET_ENCODING \"1\"\nENDPROPERTIES\n";
  const std::string chars = " ?AHabcdefghijklmnopqrstuvwxyz";
  o << "CHARS " << chars.size() << "\n";
  for (char c : chars) {
    o << "STARTCHAR c" << int(c) << "\nENCODING " << int(c) << "\nSWIDTH 500 0\nDWIDTH 7 0\nBBX 7 "
      << h << " 0 " << -descent << "\nBITMAP\n";
    for (int y = 0; y < h; y++) {
      bool ink = c != ' ' && y >= 2 && y < ascent;
      o << (ink ? "FC" : "00") << "\n";
    }
    o << "ENDCHAR\n";
  }
  o << "ENDFONT\n";
  return o.str();
}

void TextTest::SetUp() {
  PaintingTest::SetUp();
  if (HasFatalFailure()) return;
  NewPicture(kWidth, kHeight);
  ChooseTool(3);
}

std::string TextTest::FontFile(const std::string& name, const std::string& contents) {
  fs::create_directories(root_ / "fonts");
  fs::path p = root_ / "fonts" / name;
  std::ofstream(p) << contents;
  return p.string();
}

std::string TextTest::FontsLine(const std::string& key, const std::string& path) {
  return key + "=" + *platform::HostToDos(path) + "\r\n";
}

void TextTest::Command(WORD id) {
  Baton([&] { PostMessage(parent_, WM_COMMAND, id, 0); });
  d_->RunUntilIdle();
}

WORD TextTest::FaceItem(const std::string& face) {
  WORD found = 0;
  Baton([&] {
    HMENU menu = GetMenu(parent_);
    for (int i = 0; i < numFaces && !found; i++) {
      char text[LF_FACESIZE] = "";
      char shown[2 * LF_FACESIZE] = "";
      GetMenuString(menu, WORD(IDM_FONTFIRST + i), shown, sizeof shown, MF_BYCOMMAND);
      // "&&" shows one ampersand.
      int n = 0;
      for (const char* p = shown; *p && n < LF_FACESIZE - 1; p++, n++) {
        if (p[0] == '&' && p[1] == '&') p++;
        text[n] = *p;
      }
      text[n] = 0;
      if (face == text) found = WORD(IDM_FONTFIRST + i);
    }
  });
  return found;
}

void TextTest::ChooseFace(const std::string& face) {
  WORD id = FaceItem(face);
  ASSERT_NE(id, 0) << "no face " << face;
  Command(id);
  char now[LF_FACESIZE] = "";
  Baton([&] { lstrcpy(now, theFont.lfFaceName); });
  ASSERT_EQ(face, now);
}

void TextTest::ChooseSize(int height) {
  int i = 0;
  while (i < 39 && Global(sizeArray[i]) != height) i++;
  ASSERT_LT(i, 39) << "no size " << height;
  Command(WORD(IDM_SIZEFIRST + i));
}

namespace {
struct FaceQuery {
  BYTE family;
  bool raster;
  std::string found;
};
int FindFamily(LPLOGFONT lf, LPTEXTMETRIC, int type, LPSTR data) {
  auto* q = reinterpret_cast<FaceQuery*>(data);
  if ((lf->lfPitchAndFamily & 0xF0) == q->family && bool(type & RASTER_FONTTYPE) == q->raster &&
      strcmp(lf->lfFaceName, "System") != 0) {
    q->found = lf->lfFaceName;
    return 0;
  }
  return 1;
}
}  // namespace

std::string TextTest::FaceOfFamily(BYTE family, bool raster) {
  FaceQuery q{family, raster, ""};
  Baton([&] {
    HDC dc = GetDC(HWND());
    EnumFonts(dc, NULL, FindFamily, reinterpret_cast<LPSTR>(&q));
    ReleaseDC(HWND(), dc);
  });
  return q.found;
}

void TextTest::ClickText(int x, int y) {
  d_->AdvanceTime(1000);
  Click(x, y);
}

LOGFONT TextTest::Font() {
  LOGFONT lf;
  Baton([&] { lf = theFont; });
  return lf;
}

TEXTMETRIC TextTest::Metrics(const LOGFONT& lf) {
  TEXTMETRIC tm{};
  Baton([&] {
    HDC dc = CreateCompatibleDC(HDC());
    HFONT f = CreateFontIndirect(&lf);
    HFONT old = SelectObject(dc, f);
    GetTextMetrics(dc, &tm);
    SelectObject(dc, old);
    DeleteObject(f);
    DeleteDC(dc);
  });
  return tm;
}

POINT TextTest::Caret() {
  POINT p{};
  Baton([&] { GetCaretPos(&p); });
  return p;
}

Text TextTest::Reference(const LOGFONT& lf, int x, int y, const std::vector<std::string>& lines,
                         int lineHeight, int extra) {
  Text t;
  Baton([&] {
    HDC dc = CreateCompatibleDC(HDC());
    HBITMAP bm = CreateBitmap(kWidth, kHeight, 1, 1, NULL);
    HBITMAP oldBm = SelectObject(dc, bm);
    HFONT f = CreateFontIndirect(&lf);
    HFONT oldFont = SelectObject(dc, f);
    PatBlt(dc, 0, 0, kWidth, kHeight, WHITENESS);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_BASELINE);
    SetTextCharacterExtra(dc, extra);
    for (size_t i = 0; i < lines.size(); i++)
      TextOut(dc, x, y + int(i) * lineHeight, lines[i].c_str(), int(lines[i].size()));
    std::vector<BYTE> bits(size_t((kWidth + 15) / 16 * 2) * kHeight);
    GetBitmapBits(bm, LONG(bits.size()), bits.data());
    const int stride = (kWidth + 15) / 16 * 2;
    for (int r = 0; r < kHeight; r++) {
      std::string row;
      for (int c = 0; c < kWidth; c++)
        row += (bits[size_t(r * stride + c / 8)] >> (7 - c % 8)) & 1 ? '.' : '#';
      t.push_back(row);
    }
    SelectObject(dc, oldFont);
    DeleteObject(f);
    SelectObject(dc, oldBm);
    DeleteObject(bm);
    DeleteDC(dc);
  });
  return t;
}

std::string Diff(const Text& got, const Text& want) {
  std::string s = "\n";
  for (size_t y = 0; y < std::max(got.size(), want.size()); y++) {
    std::string g = y < got.size() ? got[y] : "", w = y < want.size() ? want[y] : "";
    if (g == w) continue;
    s += "row " + std::to_string(y) + "\n got  " + g + "\n want " + w + "\n";
  }
  return s;
}

Text Shifted(const Text& t, int dx, int dy) {
  Text s(t.size(), std::string(t.empty() ? 0 : t[0].size(), '.'));
  for (int y = 0; y < int(t.size()); y++)
    for (int x = 0; x < int(t[size_t(y)].size()); x++) {
      int sy = y - dy, sx = x - dx;
      if (sy >= 0 && sy < int(t.size()) && sx >= 0 && sx < int(t[size_t(sy)].size()))
        s[size_t(y)][size_t(x)] = t[size_t(sy)][size_t(sx)];
    }
  return s;
}

}  // namespace texttest
