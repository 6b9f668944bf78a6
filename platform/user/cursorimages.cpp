// The system's own cursors and icons, drawn as text: '.' transparent,
// 'X' black, 'o' white, '*' inverted; icons use colour letters
// (K black, W white, R red, r dark red, G green, B blue, b dark blue,
// Y yellow, g grey, d dark grey).
#include "user/cursor.h"

namespace platform::user {
namespace {

// clang-format off
const char* const kArrow[] = {
    "X...........",
    "XX..........",
    "XoX.........",
    "XooX........",
    "XoooX.......",
    "XooooX......",
    "XoooooX.....",
    "XooooooX....",
    "XoooooooX...",
    "XooooooooX..",
    "XoooooXXXXX.",
    "XooXooX.....",
    "XoX.XooX....",
    "XX..XooX....",
    "X....XooX...",
    ".....XooX...",
    "......XooX..",
    "......XooX..",
    ".......XX...",
    nullptr};

// Drawn wholly in '*', so it has no colour of its own and inverts what lies below: black on white,
// white on black. The hot spot {3, 8} is on the stem, halfway down the 16 rows.
const char* const kIBeam[] = {
    "***.***",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "...*...",
    "***.***",
    nullptr};

// 16 columns by 24 rows, with the hot spot {8, 12} in the middle. The inside is white and not
// transparent, so the screen shows only around the outline.
const char* const kWait[] = {
    "XXXXXXXXXXXXXXXX",
    "XooooooooooooooX",
    "XXXXXXXXXXXXXXXX",
    ".XooooooooooooX.",
    ".XooooooooooooX.",
    ".XoXoXoXoXoXooX.",
    ".XooXoXoXoXoXoX.",
    "..XooXoXoXoXoX..",
    "...XooXoXoXoX...",
    "....XooXoXoX....",
    ".....XooXoX.....",
    "......XoXX......",
    "......XooX......",
    ".....XooooX.....",
    "....XoooXooX....",
    "...XoooooooXX...",
    "..XoooooXoooX...",
    ".XoooXoXoXoXoX..",
    ".XooXoXoXoXoXoX.",
    ".XoXoXoXoXoXoXX.",
    ".XXXXXXXXXXXXXX.",
    "XXXXXXXXXXXXXXXX",
    "XooooooooooooooX",
    "XXXXXXXXXXXXXXXX",
    nullptr};

// The arms stop short of the centre, so the pixel under the hot spot {7, 7} stays visible. With 15
// rows and columns there is an exact middle.
const char* const kCross[] = {
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    "...............",
    "XXXXXX...XXXXXX",
    "...............",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    ".......X.......",
    nullptr};

// The hot spot {4, 0} is the tip, the single 'X' of the first row; a blank row put above it would
// need {4, 1}.
const char* const kUpArrow[] = {
    "....X....",
    "...XoX...",
    "..XoooX..",
    ".XoooooX.",
    "XoooooooX",
    "XXXoooXXX",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XoooX..",
    "..XXXXX..",
    nullptr};

// 19 by 19, an odd size, so that the four arrows meet in one pixel, the hot spot {9, 9}.
const char* const kSize[] = {
    ".........X.........",
    "........XoX........",
    ".......XoooX.......",
    "......XoooooX......",
    ".....XXXXoXXXX.....",
    "....X...XoX...X....",
    "...XX...XoX...XX...",
    "..XoX...XoX...XoX..",
    ".XooXXXXXoXXXXXooX.",
    "XoooooooooooooooooX",
    ".XooXXXXXoXXXXXooX.",
    "..XoX...XoX...XoX..",
    "...XX...XoX...XX...",
    "....X...XoX...X....",
    ".....XXXXoXXXX.....",
    "......XoooooX......",
    ".......XoooX.......",
    "........XoX........",
    ".........X.........",
    nullptr};

// 9 columns by 17 rows; the hot spot {4, 8} is the middle of the shaft, at the same distance from
// both tips.
const char* const kSizeNS[] = {
    "....X....",
    "...XoX...",
    "..XoooX..",
    ".XoooooX.",
    "XXXXoXXXX",
    "...XoX...",
    "...XoX...",
    "...XoX...",
    "...XoX...",
    "...XoX...",
    "...XoX...",
    "...XoX...",
    "XXXXoXXXX",
    ".XoooooX.",
    "..XoooX..",
    "...XoX...",
    "....X....",
    nullptr};

// 21 columns by 9 rows, with the hot spot {10, 4} in the middle of the white shaft. It is not
// kSizeNS turned on its side: the shaft is longer.
const char* const kSizeWE[] = {
    "....X...........X....",
    "...XX...........XX...",
    "..XoX...........XoX..",
    ".XooXXXXXXXXXXXXXooX.",
    "XoooooooooooooooooooX",
    ".XooXXXXXXXXXXXXXooX.",
    "..XoX...........XoX..",
    "...XX...........XX...",
    "....X...........X....",
    nullptr};

// At 16 by 16 there is no exact middle pixel; the hot spot {8, 8} falls on the white line of the
// shaft.
const char* const kSizeNWSE[] = {
    "XXXXXXX.........",
    "XoooooX.........",
    "XooooX..........",
    "XoooX...........",
    "XooXoX..........",
    "XoX.XoX.........",
    "XX...XoX........",
    "......XoX.......",
    ".......XoX......",
    "........XoX...XX",
    ".........XoX.XoX",
    "..........XoXooX",
    "...........XoooX",
    "..........XooooX",
    ".........XoooooX",
    ".........XXXXXXX",
    nullptr};

// The mirror image of kSizeNWSE, left to right. The hot spot is {8, 8} here as well, which in the
// mirrored art is the black edge just right of the white line.
const char* const kSizeNESW[] = {
    ".........XXXXXXX",
    ".........XoooooX",
    "..........XooooX",
    "...........XoooX",
    "..........XoXooX",
    ".........XoX.XoX",
    "........XoX...XX",
    ".......XoX......",
    "......XoX.......",
    "XX...XoX........",
    "XoX.XoX.........",
    "XooXoX..........",
    "XoooX...........",
    "XooooX..........",
    "XoooooX.........",
    "XXXXXXX.........",
    nullptr};

// Served as a cursor, under 32641, despite standing next to the icons. The middle of the frame is
// transparent, and the hot spot {8, 8} lies in it, so the target can be seen through it.
const char* const kIconCursor[] = {
    "XXXXXXXXXXXXXXXX",
    "XooooooooooooooX",
    "XoXXXXXXXXXXXXoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoX..........XoX",
    "XoXXXXXXXXXXXXoX",
    "XooooooooooooooX",
    "XXXXXXXXXXXXXXXX",
    nullptr};

// Icons, 32 x 32.
const char* const kIconApp[] = {
    "................................",
    "................................",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "..KggggKbbbbbbbbbbbbbbbbbbbbbK..",
    "..KgKKgKbbbbbbbbbbbbbbbbbbbbbK..",
    "..KggggKbbbbbbbbbbbbbbbbbbbbbK..",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KKKKKKKKKKKKKKKKKKKKKKKKKKKK..",
    "................................",
    nullptr};

// 'R' is the bright red 0xFF0000, not the dark 'r'. The table has 31 rows; FromArt leaves the row
// below them transparent.
const char* const kIconHand[] = {
    "................................",
    "...........KKKKKKKKKK...........",
    "..........KRRRRRRRRRRK..........",
    ".........KRRRRRRRRRRRRK.........",
    "........KRRWWWWWWWWWWRRK........",
    ".......KRRWRRRRRRRRRRWRRK.......",
    "......KRRWRRRRRRRRRRRRWRRK......",
    ".....KRRWRRRRRRRRRRRRRRWRRK.....",
    "....KRRWRRRRRRRRRRRRRRRRWRRK....",
    "...KRRWRRRRRRRRRRRRRRRRRRWRRK...",
    "..KRRWRRRRRRRRRRRRRRRRRRRRWRRK..",
    "..KRWRRRRRRRRRRRRRRRRRRRRRRWRK..",
    "..KRWRRWWWRWWWWWRWWWRWWWRRRWRK..",
    "..KRWRWRRRRRRWRRWRRRWWRRWRRWRK..",
    "..KRWRWRRRRRRWRRWRRRWWRRWRRWRK..",
    "..KRWRRWWRRRRWRRWRRRWWWWRRRWRK..",
    "..KRWRRRRWRRRWRRWRRRWWRRRRRWRK..",
    "..KRWRRRRWRRRWRRWRRRWWRRRRRWRK..",
    "..KRWRWWWRRRRWRRRWWWRWRRRRRWRK..",
    "..KRWRRRRRRRRRRRRRRRRRRRRRRWRK..",
    "..KRRWRRRRRRRRRRRRRRRRRRRRWRRK..",
    "...KRRWRRRRRRRRRRRRRRRRRRWRRK...",
    "....KRRWRRRRRRRRRRRRRRRRWRRK....",
    ".....KRRWRRRRRRRRRRRRRRWRRK.....",
    "......KRRWRRRRRRRRRRRRWRRK......",
    ".......KRRWRRRRRRRRRRWRRK.......",
    "........KRRWWWWWWWWWWRRK........",
    ".........KRRRRRRRRRRRRK.........",
    "..........KRRRRRRRRRRK..........",
    "...........KKKKKKKKKK...........",
    "................................",
    nullptr};

// The white of the balloon is opaque, so the blue mark reads on any background. The tail takes up
// the last rows, and the two rows missing from 32 stay transparent.
const char* const kIconQuestion[] = {
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKWWWWWWWWWWKK.........",
    ".......KKWWWWWWWWWWWWWWKK.......",
    "......KWWWWWWWWWWWWWWWWWWK......",
    ".....KWWWWWWWBBBBBBWWWWWWWK.....",
    "....KWWWWWWWBBBBBBBBWWWWWWWK....",
    "...KWWWWWWWBBBWWWWBBBWWWWWWWK...",
    "...KWWWWWWWBBBWWWWBBBWWWWWWWK...",
    "..KWWWWWWWWWWWWWWWBBBWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWBBBWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBWWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBWWWWWWWWWWWK..",
    "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "....KWWWWWWWWWWWWWWWWWWWWWWK....",
    ".....KWWWWWWWWWWWWWWWWWWWWK.....",
    "......KWWWWWWWWWWWWWWWWWWK......",
    ".......KKWWWWWWWWWWWWWWKK.......",
    ".........KKWWWWWWWKKKKK.........",
    "...........KKKKWWWK.............",
    "..............KWWK..............",
    "...............KWK..............",
    "................KK..............",
    "................................",
    nullptr};

// The black mark is drawn in the same 'K' as the outline, on yellow that covers the screen. 27
// rows are given, so the lowest five of the image are transparent.
const char* const kIconExclamation[] = {
    "................................",
    "...............KK...............",
    "..............KYYK..............",
    "..............KYYK..............",
    ".............KYYYYK.............",
    ".............KYYYYK.............",
    "............KYYYYYYK............",
    "............KYYYYYYK............",
    "...........KYYYKKYYYK...........",
    "...........KYYKKKKYYK...........",
    "..........KYYYKKKKYYYK..........",
    "..........KYYYKKKKYYYK..........",
    ".........KYYYYKKKKYYYYK.........",
    ".........KYYYYKKKKYYYYK.........",
    "........KYYYYYKKKKYYYYYK........",
    "........KYYYYYKKKKYYYYYK........",
    ".......KYYYYYYYKKYYYYYYYK.......",
    ".......KYYYYYYYKKYYYYYYYK.......",
    "......KYYYYYYYYKKYYYYYYYYK......",
    "......KYYYYYYYYYYYYYYYYYYK......",
    ".....KYYYYYYYYYKKYYYYYYYYYK.....",
    ".....KYYYYYYYYKKKKYYYYYYYYK.....",
    "....KYYYYYYYYYKKKKYYYYYYYYYK....",
    "....KYYYYYYYYYYKKYYYYYYYYYYK....",
    "...KYYYYYYYYYYYYYYYYYYYYYYYYK...",
    "...KKKKKKKKKKKKKKKKKKKKKKKKKK...",
    "................................",
    nullptr};

// The same white and blue as kIconQuestion, but a closed disc without a tail, so its 27 rows leave
// five transparent ones at the bottom.
const char* const kIconAsterisk[] = {
    "................................",
    "...........KKKKKKKKKK...........",
    ".........KKWWWWWWWWWWKK.........",
    ".......KKWWWWWWWWWWWWWWKK.......",
    "......KWWWWWWWWWWWWWWWWWWK......",
    ".....KWWWWWWWWWBBBWWWWWWWWK.....",
    "....KWWWWWWWWWBBBBBWWWWWWWWK....",
    "...KWWWWWWWWWWBBBBBWWWWWWWWWK...",
    "...KWWWWWWWWWWWBBBWWWWWWWWWWK...",
    "..KWWWWWWWWWWWWWWWWWWWWWWWWWWK..",
    "..KWWWWWWWWWWBBBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "..KWWWWWWWWWWWWBBBBWWWWWWWWWWK..",
    "...KWWWWWWWWWWBBBBBBWWWWWWWWK...",
    "...KWWWWWWWWWWWWWWWWWWWWWWWWK...",
    "....KWWWWWWWWWWWWWWWWWWWWWWK....",
    ".....KWWWWWWWWWWWWWWWWWWWWK.....",
    "......KWWWWWWWWWWWWWWWWWWK......",
    ".......KKWWWWWWWWWWWWWWKK.......",
    ".........KKWWWWWWWWWWKK.........",
    "...........KKKKKKKKKK...........",
    "................................",
    nullptr};

// clang-format on
}  // namespace

CursorImage FromArt(const char* const* rows, POINT hot) {
  CursorImage c;
  c.width = 32;
  c.height = 32;
  c.hot = hot;
  c.andMask.assign(32 * 32, 1);
  c.xorColor.assign(32 * 32, 0);
  for (int y = 0; rows[y] && y < 32; ++y)
    for (int x = 0; rows[y][x] && x < 32; ++x) {
      size_t i = size_t(y) * 32 + size_t(x);
      switch (rows[y][x]) {
        case 'X':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x000000;
          break;
        case 'o':
          c.andMask[i] = 0;
          c.xorColor[i] = 0xFFFFFF;
          break;
        case '*':
          c.andMask[i] = 1;
          c.xorColor[i] = 0xFFFFFF;
          break;
        case 'K':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x000000;
          break;
        case 'W':
          c.andMask[i] = 0;
          c.xorColor[i] = 0xFFFFFF;
          break;
        case 'R':
          c.andMask[i] = 0;
          c.xorColor[i] = 0xFF0000;
          break;
        case 'r':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x800000;
          break;
        case 'G':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x00FF00;
          break;
        case 'B':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x0000FF;
          break;
        case 'b':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x000080;
          break;
        case 'Y':
          c.andMask[i] = 0;
          c.xorColor[i] = 0xFFFF00;
          break;
        case 'g':
          c.andMask[i] = 0;
          c.xorColor[i] = 0xC0C0C0;
          break;
        case 'd':
          c.andMask[i] = 0;
          c.xorColor[i] = 0x808080;
          break;
        default: break;
      }
    }
  return c;
}

// Cursors and icons use overlapping numbers, so the flag has to choose the table first: 32512 is
// kIconApp as an icon and kArrow as a cursor. An unknown number returns false and leaves *out
// untouched. Each call builds a new image; sharing is up to the cache in LoadImage.
bool SystemImage(WORD id, bool icon, CursorImage* out) {
  if (icon) {
    switch (id) {
      // DrawIcon places an icon by its top left corner and does not read the hot spot, so {0, 0}
      // does for all five.
      case 32512: *out = FromArt(kIconApp, {0, 0}); return true;
      case 32513: *out = FromArt(kIconHand, {0, 0}); return true;
      case 32514: *out = FromArt(kIconQuestion, {0, 0}); return true;
      case 32515: *out = FromArt(kIconExclamation, {0, 0}); return true;
      case 32516: *out = FromArt(kIconAsterisk, {0, 0}); return true;
    }
    return false;
  }
  switch (id) {
    case 32512: *out = FromArt(kArrow, {0, 0}); return true;
    case 32513: *out = FromArt(kIBeam, {3, 8}); return true;
    case 32514: *out = FromArt(kWait, {8, 12}); return true;
    case 32515: *out = FromArt(kCross, {7, 7}); return true;
    case 32516: *out = FromArt(kUpArrow, {4, 0}); return true;
    // The numbers jump from 32516 to 32640 here, and from this point on they have no icon of the
    // same number.
    case 32640: *out = FromArt(kSize, {9, 9}); return true;
    case 32641: *out = FromArt(kIconCursor, {8, 8}); return true;
    case 32642: *out = FromArt(kSizeNWSE, {8, 8}); return true;
    case 32643: *out = FromArt(kSizeNESW, {8, 8}); return true;
    case 32644: *out = FromArt(kSizeWE, {10, 4}); return true;
    case 32645: *out = FromArt(kSizeNS, {4, 8}); return true;
  }
  return false;
}

}  // namespace platform::user
