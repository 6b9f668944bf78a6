// TEXTDP: the text tool. A click opens a block whose first baseline passes
// through the click; each typed character is painted at once in the
// foreground pattern, in theFont and the style of outline and shadow.
// Enter starts a line under the last one, Backspace takes the last
// character away, and any change of face, size, style or pattern paints the
// whole block anew. The block stays editable until a click elsewhere (the
// view is written back and a new block opens there) or the tool ends; the
// text is never kept, only its pixels.
#include "limnar.h"

#define TEXTMAX 2500

static int typing;             // a block is open
static HWND textWnd;           // the window textDC belongs to
static HDC textDC;             // held from the first click until the tool ends
static TEXTMETRIC textMetric;  // of theFont, measured on textDC
static int charExtra, lineHeight;
// One character at a time is drawn into charBM, around charOrg.
static HBITMAP charBM, charOldBM;
static HDC charDC;
static HFONT charFont, charOldFont;
static POINT charOrg;
static int charWid, charHgt;       // of charBM
static POINT blockOrg, textPos;    // the first cell's top left; the next cell's
static char textBuf[TEXTMAX + 1];  // line ends stored as 13
static int textLen, lineStart, lineLen, lineCount;

// The room the drawn styles take beside the glyphs.
static int StyleMargin() { return shadow ? 4 : outline ? 2 : 0; }
static int Styled() { return outline || shadow; }

static void Measure() {
  int m = StyleMargin();
  int script = (textMetric.tmPitchAndFamily & 0xF0) == FF_SCRIPT;
  charExtra = script ? 0 : m;
  lineHeight = m + textMetric.tmHeight + textMetric.tmExternalLeading;
}

// The metrics of theFont on textDC. FALSE when the font cannot be made.
static BOOL MeasureFont() {
  GdiObject<HFONT> font(CreateFontIndirect(&theFont));
  if (!font) return FALSE;
  Selection<HFONT> selected(textDC, font);
  if (!selected || !GetTextMetrics(textDC, &textMetric)) return FALSE;
  Measure();
  return TRUE;
}

static void FreeCharDC() {
  if (charDC) {
    if (charOldFont) SelectObject(charDC, charOldFont);
    if (charOldBM) SelectObject(charDC, charOldBM);
    DeleteDC(charDC);
  }
  if (charBM) DeleteObject(charBM);
  if (charFont) DeleteObject(charFont);
  charDC = HDC();
  charBM = charOldBM = HBITMAP();
  charFont = charOldFont = HFONT();
}

// charBM, with room for the widest character, its overhang and the style
// on every side, selected into charDC with a font of its own.
static BOOL MakeCharDC() {
  int m = StyleMargin();
  charBM = CreateCompatibleBitmap(
      textDC, (textMetric.tmMaxCharWidth + textMetric.tmOverhang + charExtra) * 2,
      (m + textMetric.tmHeight) * 2);
  BITMAP info;
  if (!charBM || !GetObject(charBM, sizeof info, &info)) return FALSE;
  charWid = info.bmWidth;
  charHgt = info.bmHeight;
  charOrg.x = charWid / 2;
  charOrg.y = charHgt / 2;
  charDC = CreateCompatibleDC(textDC);
  if (!charDC) return FALSE;
  charOldBM = SelectObject(charDC, charBM);
  charFont = CreateFontIndirect(&theFont);
  if (!charOldBM || !charFont) return FALSE;
  charOldFont = SelectObject(charDC, charFont);
  if (!charOldFont) return FALSE;
  SetBkMode(charDC, OPAQUE);
  SetTextColor(charDC, RGB(0, 0, 0));
  return TRUE;
}

static void EndTyping() {
  typing = 0;
  DestroyCaret();
  FreeCharDC();
  if (textDC) ReleaseDC(textWnd, textDC);
  textDC = HDC();
}

// A GDI object could not be made: the block ends. A failure while painting
// keeps what the window shows as part of the picture.
static void TextFailed(BOOL painting) {
  if (painting) {
    UpdatImg();
    UpdFlag(1);
  }
  EndTyping();
  SimpleMessage(IDS_NOTOOLMEMORY, NULL, MB_ICONEXCLAMATION);
}

static void PlaceCaret() {
  CreateCaret(textWnd, HBITMAP(), 1, StyleMargin() + textMetric.tmHeight);
  SetCaretPos(textPos.x, textPos.y);
  ShowCaret(textWnd);
}

// --- Redrawing the block ----------------------------------------------------------

// The bitmap that one plain line is drawn into, as high as charBM and wide
// enough for n characters.
typedef struct tagLINEBITMAP {
  HDC dc;
  HBITMAP bm, oldBm;
  HFONT font, oldFont;
  int w, h;
} LINEBITMAP;

static void FreeLine(LINEBITMAP* l) {
  if (l->dc) {
    if (l->oldFont) SelectObject(l->dc, l->oldFont);
    if (l->oldBm) SelectObject(l->dc, l->oldBm);
    DeleteDC(l->dc);
  }
  if (l->bm) DeleteObject(l->bm);
  if (l->font) DeleteObject(l->font);
  *l = LINEBITMAP{};
}

// Wide enough for n characters, but no wider than what can reach the
// window's right edge: lines are clipped there, and a bitmap as long as a
// whole block could not be made.
static BOOL MakeLine(LINEBITMAP* l, int n) {
  *l = LINEBITMAP{};
  l->w = min(charOrg.x * n + charWid, max(paintWid - blockOrg.x, 0) + 2 * charWid);
  l->h = charHgt;
  l->bm = CreateCompatibleBitmap(textDC, l->w, l->h);
  l->dc = CreateCompatibleDC(textDC);
  l->font = CreateFontIndirect(&theFont);
  if (!l->bm || !l->dc || !l->font) return FALSE;
  l->oldBm = SelectObject(l->dc, l->bm);
  l->oldFont = l->oldBm ? SelectObject(l->dc, l->font) : HFONT();
  if (!l->oldFont) return FALSE;
  SetBkMode(l->dc, OPAQUE);
  SetTextColor(l->dc, RGB(0, 0, 0));
  return PatBlt(l->dc, 0, 0, l->w, l->h, WHITENESS);
}

// The longest line of the block: the line bitmap need be no wider.
static int LongestLine() {
  int longest = 0, run = 0;
  for (int i = 0; i < textLen; i++) {
    run = textBuf[i] == 13 ? 0 : run + 1;
    longest = max(longest, run);
  }
  return longest;
}

// The rows of the block, from its top raised by the internal leading down
// to the bottom of the current line, painted again from the picture.
static void EraseBlock() {
  int top = blockOrg.y - textMetric.tmInternalLeading;
  int bottom = textPos.y + lineHeight;
  top = max(top, 0);
  bottom = min(bottom, min(paintHgt, imageHgt - imageView.top));
  if (bottom <= top) return;
  PageIn(textDC, 0, top, imageView.right - imageView.left, bottom - top, imageView.left,
         imageView.top + top, SRCCOPY);
}

// The characters of a styled line whose cells start left of the window's
// right edge: the others cannot show.
static int VisibleCount(int start, int n) {
  int x = blockOrg.x;
  for (int i = 0; i < n; i++) {
    if (x >= paintWid) return i;
    x += LOWORD(GetTextExtent(charDC, textBuf + start + i, 1)) + charExtra - textMetric.tmOverhang;
  }
  return n;
}

static BOOL PaintLine(LINEBITMAP* l, int start, int n) {
  if (Styled())
    return MAKETEXT(textDC, blockOrg.x, textPos.y, charOrg.x, charOrg.y, charDC, textBuf + start,
                    VisibleCount(start, n), textMetric.tmOverhang);
  if (n < 1) return TRUE;  // nothing black to paint
  return TextOut(l->dc, charOrg.x, charOrg.y, textBuf + start, n) &&
         TEXTBLT(textDC, blockOrg.x - charOrg.x, textPos.y - charOrg.y, l->w, l->h, l->dc, 0, 0,
                 rgbColor[theForeg]) &&
         PatBlt(l->dc, 0, 0, l->w, l->h, WHITENESS);
}

// Paints every line of the block at its place and puts the caret after the
// last character. FALSE when a line could not be painted.
static BOOL Redraw(LINEBITMAP* l) {
  textPos = blockOrg;
  lineCount = lineLen = lineStart = 0;
  for (int i = 0; i < textLen; i++) {
    if (textBuf[i] != 13) {
      lineLen++;
      continue;
    }
    if (!PaintLine(l, lineStart, lineLen)) return FALSE;
    lineStart = i + 1;
    lineLen = 0;
    textPos.y += lineHeight;
    lineCount++;
  }
  if (!PaintLine(l, lineStart, lineLen)) return FALSE;
  HDC measure = Styled() ? charDC : l->dc;
  textPos.x = blockOrg.x + LOWORD(GetTextExtent(measure, textBuf + lineStart, lineLen)) +
              charExtra * lineLen - textMetric.tmOverhang;
  return TRUE;
}

// Redraws the block with a line bitmap for n characters where the text is
// plain. FALSE after the failure was handled.
static BOOL RedrawBlock(int n) {
  LINEBITMAP line{};

  if (!Styled() && !MakeLine(&line, n)) {
    FreeLine(&line);
    TextFailed(FALSE);
    return FALSE;
  }
  BOOL ok = Redraw(&line);
  FreeLine(&line);
  if (!ok) TextFailed(TRUE);
  return ok;
}

// --- The messages -------------------------------------------------------------------

static void StartBlock(HWND hwnd, POINT p) {
  if (typing) {
    FreeCharDC();
    DestroyCaret();
    UpdatImg();
    UpdFlag(1);  // Undo and Accept stay for the new block
  } else {
    typing = 1;
    textWnd = hwnd;
    textDC = GetDC(hwnd);
    if (!textDC || !MeasureFont()) {
      TextFailed(FALSE);
      return;
    }
  }
  if (!MakeCharDC()) {
    TextFailed(FALSE);
    return;
  }
  blockOrg.x = textPos.x = p.x;
  blockOrg.y = textPos.y = p.y - textMetric.tmAscent;
  textLen = lineLen = lineStart = lineCount = 0;
  textBuf[0] = 0;
  PlaceCaret();
}

static void TypeEnter() {
  if (textLen < TEXTMAX) {
    textBuf[textLen++] = 13;
    textBuf[textLen] = 0;
    lineStart = textLen;
    lineLen = 0;
    lineCount++;
    textPos.x = blockOrg.x;
    textPos.y += lineHeight;
    SetCaretPos(textPos.x, textPos.y);
  }
  ShowCaret(textWnd);
}

static void TypeBackspace() {
  if (!textLen) {
    ShowCaret(textWnd);
    return;
  }
  WaitCursor wait;
  textBuf[--textLen] = 0;  // a character or a line end
  EraseBlock();
  if (RedrawBlock(LongestLine())) {
    SetCaretPos(textPos.x, textPos.y);
    ShowCaret(textWnd);
  }
}

static void TypeChar(BYTE c) {
  if (textLen >= TEXTMAX) {
    ShowCaret(textWnd);
    return;
  }
  textBuf[textLen] = (char)c;
  BOOL ok;
  if (Styled()) {
    ok = MAKETEXT(textDC, textPos.x, textPos.y, charOrg.x, charOrg.y, charDC, textBuf + textLen, 1,
                  textMetric.tmOverhang);
  } else {
    ok = TextOut(charDC, charOrg.x, charOrg.y, textBuf + textLen, 1) &&
         TEXTBLT(textDC, textPos.x - charOrg.x, textPos.y - charOrg.y, charWid, charHgt, charDC, 0,
                 0, rgbColor[theForeg]);
  }
  if (!ok) {
    TextFailed(TRUE);
    return;
  }
  textPos.x +=
      LOWORD(GetTextExtent(charDC, textBuf + textLen, 1)) + charExtra - textMetric.tmOverhang;
  SetCaretPos(textPos.x, textPos.y);
  textBuf[++textLen] = 0;
  lineLen++;
  ShowCaret(textWnd);
}

static void TextChar(WPARAM wParam) {
  if (!PatBlt(charDC, 0, 0, charWid, charHgt, WHITENESS)) {
    TextFailed(TRUE);
    return;
  }
  HideCaret(textWnd);
  BYTE c = LOBYTE(wParam);
  if (c == 8)
    TypeBackspace();
  else if (c == 13)
    TypeEnter();
  else
    TypeChar(c);
}

// The block takes the new face, size, style or pattern as a whole; its
// first baseline stays where the user clicked.
static void FontChange() {
  WaitCursor wait;
  DestroyCaret();
  FreeCharDC();
  EraseBlock();
  blockOrg.y += textMetric.tmAscent;
  if (!MeasureFont()) {
    TextFailed(FALSE);
    return;
  }
  blockOrg.y -= textMetric.tmAscent;
  if (!MakeCharDC() || !PatBlt(charDC, 0, 0, charWid, charHgt, WHITENESS)) {
    TextFailed(FALSE);
    return;
  }
  if (textLen > 0) {
    if (!RedrawBlock(LongestLine())) return;
  } else {
    // Where the first letter will start, as in a block opened in this font.
    textPos = blockOrg;
  }
  PlaceCaret();
}

LRESULT TEXTDP(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN: StartBlock(hwnd, MAKEPOINT(lParam)); break;
    case WM_CHAR:
      if (typing) TextChar(wParam);
      break;
    case PM_FONTCHANGE:
      if (typing) FontChange();
      break;
    case PM_TERMINATE:
      if (typing) EndTyping();
      break;
  }
  return 0;
}
