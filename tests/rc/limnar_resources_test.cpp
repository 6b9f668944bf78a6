// Limnar's compiled resources: what the program's code relies on.
#include <gtest/gtest.h>

#include <set>

#include "limnar_ids.h"
#include "platform/resources.h"
#include "platform/task.h"

using namespace platform;
namespace mf = platform::menuflag;
namespace af = platform::accelflag;

namespace {

// Asks for the current task at each call, so the tests need one to exist before they run.
HINSTANCE Inst() { return CurrentTask()->hInstance; }

// Drops each & so that a text from limnar2, which marks its mnemonic letters, can be compared with
// the plain one in LIMNAR. A doubled && would lose both characters.
std::string NoMnemonics(std::string s) {
  std::string out;
  for (char c : s)
    if (c != '&') out += c;
  return out;
}

// Every command id in a menu, in order.
void Commands(const std::vector<MenuItemTemplate>& items, std::vector<WORD>& out) {
  // Goes depth first: a pop-up adds the ids of its items at its own place and none for itself.
  // Results are appended to out, so the caller passes an empty vector.
  for (const auto& i : items) {
    if (i.IsPopup())
      Commands(i.items, out);
    else if (!i.IsSeparator())
      out.push_back(i.id);
  }
}

// Index i belongs to command 501 + i: size 6 is 501, and 24, at index 10, is 511. Inserting a size
// in the middle would shift the ids of those after it.
const WORD kSizes[39] = {6,  8,  10, 12, 15, 16, 18, 19, 20, 22, 24, 26, 28,
                         30, 32, 36, 37, 38, 40, 42, 44, 45, 48, 50, 52, 54,
                         56, 57, 60, 64, 66, 70, 72, 74, 75, 76, 78, 80, 84};

}  // namespace

TEST(LimnarResources, RegisteredForTheProgram) {
  const ResourceModule* m = FindResourceModule("limnar");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->program);
  // The only program linked: any instance of this process finds it.
  EXPECT_EQ(ResourceModuleOf(Inst()), m);
}

TEST(LimnarResources, MenusHoldEveryCommandWithItsText) {
  struct Item {
    WORD id;
    const char* text;
  } items[] = {
      {101, "&Clear..."},
      {107, "&New\t^N"},
      {102, "&Open..."},
      {103, "&Save\t^S"},
      {104, "Save &As..."},
      {108, "Scan &Image..."},
      {111, "Page Se&tup..."},
      {105, "&Print..."},
      {112, "P&rinter Setup..."},
      {106, "S&how Screen\t^C"},
      {110, "E&xit"},
      {900, "Accept\t ^A"},
      {201, "&Undo\tAlt+BackSpace"},
      {202, "Cu&t\tShift+Del"},
      {203, "&Copy\tCtrl+Ins"},
      {204, "&Paste\tShift+Ins"},
      {205, "Copy &To..."},
      {206, "Paste &From..."},
      {701, "Zoom &In\t^Z"},
      {702, "Zoom &Out\t^O"},
      {801, "&Tools and Linesize"},
      {802, "&Palette"},
      {803, "Display &All"},
      {804, "Display &None"},
      {707, "&Mouse Position"},
      {3000, "........"},
      {401, "&Normal\tF5"},
      {402, "&Bold\tF6"},
      {403, "&Italic\tF7"},
      {404, "&Underline\tF8"},
      {405, "&Outline"},
      {406, "&Shadow"},
      {601, "Flip &Horizontal"},
      {602, "Flip &Vertical"},
      {603, "&Inverse"},
      {604, "&Shrink + Grow"},
      {605, "&Tilt"},
      {606, "&Clear"},
      {703, "&Brush Shapes..."},
      {704, "&Edit Patterns..."},
      {705, "&Get Patterns..."},
      {706, "&Save Patterns..."},
      {1000, "&Help...        F1"},
      {1001, "Help &Index...  ^X"},
      {200, "A&bout Limnar..."},
  };
  const MenuTemplate* m2 = FindMenuResource(Inst(), "limnar2");
  const MenuTemplate* m1 = FindMenuResource(Inst(), "LIMNAR");
  ASSERT_NE(m2, nullptr);
  ASSERT_NE(m1, nullptr);
  for (const Item& it : items) {
    SCOPED_TRACE(it.id);
    ASSERT_NE(m2->FindCommand(it.id), nullptr);
    EXPECT_EQ(m2->FindCommand(it.id)->text, it.text);
    ASSERT_NE(m1->FindCommand(it.id), nullptr);
    EXPECT_EQ(m1->FindCommand(it.id)->text, NoMnemonics(it.text));
  }
  for (int i = 0; i < 39; ++i) {
    SCOPED_TRACE(i);
    const MenuItemTemplate* size = m2->FindCommand(WORD(501 + i));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->text, std::to_string(kSizes[i]) + " ");
    bool column = kSizes[i] == 24 || kSizes[i] == 44 || kSizes[i] == 66;
    EXPECT_EQ((size->flags & mf::kMenuBarBreak) != 0, column);
  }
  // Both menus: the same commands in the same order, nine pop-ups.
  std::vector<WORD> c1, c2;
  Commands(m1->items, c1);
  Commands(m2->items, c2);
  EXPECT_EQ(c1, c2);
  EXPECT_EQ(c2.size(), std::size(items) + 39);
  EXPECT_EQ(std::set<WORD>(c2.begin(), c2.end()).size(), c2.size());  // no id twice
  EXPECT_EQ(m2->FindCommand(109), nullptr);
  const char* popups[] = {"File", "Edit", "Display", "Font", "Style",
                          "Size", "Pick", "Options", "Help"};
  for (const MenuTemplate* m : {m1, m2}) {
    ASSERT_EQ(m->items.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
      EXPECT_TRUE(m->items[i].IsPopup());
      EXPECT_EQ(NoMnemonics(m->items[i].text), popups[i]);
    }
    // The starting state.
    EXPECT_TRUE(m->items[6].flags & mf::kGrayed);  // Pick
    for (WORD id : {900, 201, 202, 203, 204, 205})
      EXPECT_TRUE(m->FindCommand(id)->flags & mf::kGrayed) << id;
    for (WORD id : {801, 802, 401, 501})
      EXPECT_TRUE(m->FindCommand(id)->flags & mf::kChecked) << id;
    EXPECT_EQ(m->FindCommand(206)->flags & mf::kGrayed, 0);
    EXPECT_EQ(m->FindCommand(502)->flags & mf::kChecked, 0);
    EXPECT_EQ(m->items[3].items.size(), 1u);  // Font: the one placeholder
  }
  // Every top-level title has its own mnemonic.
  std::set<char> keys;
  for (const auto& p : m2->items) {
    size_t amp = p.text.find('&');
    ASSERT_NE(amp, std::string::npos) << p.text;
    EXPECT_TRUE(keys.insert(char(std::toupper(p.text[amp + 1]))).second) << p.text;
  }
}

TEST(LimnarResources, AcceleratorTable) {
  const AcceleratorTable* t = FindAcceleratorResource(Inst(), "limnar");
  ASSERT_NE(t, nullptr);
  struct Key {
    WORD key;
    BYTE mods;
    WORD cmd;
  } keys[] = {
      {'N', af::kControl, 107},
      {'S', af::kControl, 103},
      {'C', af::kControl, 106},
      {'A', af::kControl, 900},
      {0x08, af::kAlt, 201},
      {0x2E, af::kShift, 202},
      {0x2D, af::kControl, 203},
      {0x2D, af::kShift, 204},
      {'Z', af::kControl, 701},
      {'O', af::kControl, 702},
      {0x74, 0, 401},
      {0x75, 0, 402},
      {0x76, 0, 403},
      {0x77, 0, 404},
      {0x70, 0, 1000},
      {'X', af::kControl, 1001},
  };
  ASSERT_EQ(t->entries.size(), std::size(keys));
  for (const Key& k : keys) {
    bool found = false;
    for (const AccelEntry& e : t->entries)
      if (e.key == k.key && e.cmd == k.cmd && e.flags == (af::kVirtKey | k.mods)) found = true;
    EXPECT_TRUE(found) << k.cmd;
  }
}

TEST(LimnarResources, StringTable) {
  struct S {
    WORD id;
    const char* text;
  } strings[] = {
      {100, "limnar"},
      {200, "About Limnar..."},
      {300, "Limnar"},
      {1000, "Not enough memory for this operation"},
      {1001, "Unable to open %s"},
      {1002, "Unable to read header of %s"},
      {1003, "Invalid header in file %s"},
      {1004, "Invalid image data in file %s"},
      {1005, "Can't allocate memory for image"},
      {1006, "File %s does not exist"},
      {1007, "Overwrite existing %s?"},
      {1008, "Not enough memory to run program"},
      {1009, "Save current image %s ?"},
      {1010, "Invalid entry"},
      {1011, "Left and Right Margins too wide"},
      {1012, "Top and Bottom Margins too wide"},
      {1013, "Invalid top margin"},
      {1014, "Invalid left margin"},
      {1015, "Invalid copy count"},
      {1016, "Invalid number"},
      {1019, "Can't create file %s"},
      {1020, "Can't save header of %s"},
      {1021, "Not enough disk space for %s"},
      {1023, "Oversized clip - replace image? (can't Undo)"},
      {1024, "No DC's left"},
      {1025, "No Brushes Left"},
      {1026, "Not Enough Memory Left for this Operation"},
      {1027, "This is an old format; \nTranslate to LMR format?"},
      {1028, "Invalid right margin"},
      {1029, "Invalid bottom margin"},
      {1030, " on "},
      {1031, "Virt Init Failed"},
      {1032, "Copy done, Cut failed"},
      {1033, "Clipboard does not contain a bitmap"},
      {1034, "Clipboard not Available"},
      {1035, "No Paste can be done from this file"},
      {1038, "Image requested is too large, Reducing Height"},
      {1039, "Copy Failed"},
      {1040, "File %s is not a bitmap"},
      {1041, "Untitled"},
      {1042, "Could Not Find LNScan.exe"},
      {1043, "This version of Limnar \nonly displays black and white images."},
      {1044, "Paste from file..."},
      {1045, "Open a picture file..."},
      {1046, "No default printer"},
      {1047, "&Open"},
      {1048, "&Paste"},
      {1049, "Open From"},
      {1050, "Paste From"},
      {1051, "Save a picture to disk as..."},
      {1052, "Copy cut-out to disk..."},
      {1053, "Save As"},
      {1054, "Copy To"},
      {1055, "&Save"},
      {1056, "&Copy"},
      {10008, "Unable to open HELP file"},
      {10009, "Help System Warning"},
      {10010, "Help Topic %d not found in help file"},
      {10013, "Help System Filename"},
      {10019, "Too many Help Messages - add a constant to n_NumHelpMessages"},
      {10021, "Duplicate help topic index %d"},
      {10022, "The Help System has not been initialized"},
  };
  char buf[300];
  for (const S& s : strings) {
    SCOPED_TRACE(s.id);
    EXPECT_EQ(LoadString(Inst(), s.id, buf, sizeof buf), int(strlen(s.text)));
    EXPECT_STREQ(buf, s.text);
  }
  EXPECT_EQ(LoadString(Inst(), 10012, buf, sizeof buf), 53);
  EXPECT_EQ(std::string(buf), std::string(53, '\xCD'));
  // The start-up buffers: the name and title fit theirs.
  EXPECT_EQ(LoadString(Inst(), 100, buf, 7), 6);
  EXPECT_EQ(LoadString(Inst(), 300, buf, 14), 6);
  EXPECT_EQ(LoadString(Inst(), 1041, buf, 20), 8);
  EXPECT_EQ(LoadString(Inst(), 1017, buf, sizeof buf), 0);
}

namespace {

struct DialogWant {
  WORD number;
  std::vector<int> ids;     // controls that must be there
  std::vector<int> absent;  // and ones that must not
};

// Width of a text in the system font: about 4 dialog units a character.
int TextUnits(const std::string& s) {
  // An & is not drawn as a character of its own, so it takes no room: "&Open" counts 4 characters
  // and needs 16 units. This is an estimate from an average width, not a measurement.
  int n = 0;
  for (char c : s)
    if (c != '&') ++n;
  return 4 * n;
}

// The comparison is exact, including case. The control statements give class names in capitals,
// while CONTROL keeps the spelling in the script, so a class written there as "button" does not
// match "BUTTON".
bool IsClass(const DialogItemTemplate& it, const char* cls) { return it.className == cls; }

}  // namespace

TEST(LimnarResources, EveryDialogWithItsControls) {
  const DialogWant dialogs[] = {
      {1, {1}, {}},
      {2, {100, 101, 102, 103, 104, 1, 2, 122, 10}, {}},
      {3, {142, 106, 105, 136, 107, 156, 143, 144, 1, 2, 108, 10}, {146}},
      {4, {142, 106, 105, 136, 107, 156, 143, 144, 146, 1, 2, 108, 10}, {}},
      {5, {100, 101, 109, 110, 170, 1, 10}, {}},
      {6, {111, 112}, {}},
      {7, {113, 114, 115, 116, 117, 118, 1, 2, 10}, {}},
      {8, {119, 120, 121, 152, 153, 154, 123, 1, 2, 122, 10}, {}},
      {10, {106, 105, 136, 107, 1, 2, 10}, {142, 156, 143, 144, 146, 108}},
      {11, {106, 105, 136, 107, 1, 2, 10}, {142, 156, 143, 144, 146, 108}},
      {12, {106, 2}, {}},
      {13, {128, 129, 130, 131, 132, 1, 2, 10, 108}, {}},
      {14, {1}, {}},
      {15, {13, 14, 11, 12, 2}, {}},
      {16, {152, 10, 1, 2}, {}},
      {17, {126, 138, 127, 139, 100, 101, 104, 103, 102, 1, 122, 2, 10}, {}},
      {18, {140, 141, 1, 2, 137, 10}, {}},
      {30, {171, 172, 173, 174, 1, 2}, {}},
      {31, {175, 176, 1, 2}, {}},
  };
  for (const DialogWant& w : dialogs) {
    SCOPED_TRACE("dialog " + std::to_string(w.number));
    const DialogTemplate* d = FindDialogResource(Inst(), MAKEINTRESOURCE(w.number));
    ASSERT_NE(d, nullptr);
    for (int id : w.ids) EXPECT_NE(d->FindItem(WORD(id)), nullptr) << id;
    for (int id : w.absent) EXPECT_EQ(d->FindItem(WORD(id)), nullptr) << id;
    // Laid out cleanly: every control inside the dialog, every text fits.
    for (const auto& it : d->items) {
      SCOPED_TRACE("control " + std::to_string(it.id) + " \"" + it.text + "\"");
      EXPECT_EQ(it.style & 0x40000000u, 0x40000000u);  // WS_CHILD
      EXPECT_GE(it.x, 0);
      EXPECT_GE(it.y, 0);
      EXPECT_LE(it.x + it.cx, d->cx);
      EXPECT_LE(it.y + it.cy, d->cy);
      DWORD kind = it.style & 0xF;
      int need = -1;  // the room the text needs, if any
      if (IsClass(it, "STATIC") && kind <= 2) need = TextUnits(it.text);
      if (IsClass(it, "BUTTON") && kind <= 1) need = TextUnits(it.text) + 4;
      // Check boxes and radio buttons: the box comes first.
      if (IsClass(it, "BUTTON") && (kind == 2 || kind == 3 || kind == 4 || kind == 9))
        need = TextUnits(it.text) + 12;
      if (IsClass(it, "BUTTON") && kind == 7) need = TextUnits(it.text) + 8;
      if (!it.text.empty()) {
        EXPECT_LE(need, it.cx);
      }
    }
  }
  // Where the templates are given in full, they are as given.
  const DialogTemplate* about = FindDialogResource(Inst(), MAKEINTRESOURCE(1));
  EXPECT_EQ(about->style, 0x80400000u);  // WS_POPUP | WS_DLGFRAME
  EXPECT_EQ(std::vector<int>({about->x, about->y, about->cx, about->cy}),
            std::vector<int>({72, 10, 154, 105}));
  // The name's line first, the icon after it (painted over the line's
  // background).
  EXPECT_EQ(about->items.at(0).className, "STATIC");
  EXPECT_EQ(about->items.at(0).text, "Limnar");
  EXPECT_EQ(about->items.at(1).className, "STATIC");
  EXPECT_EQ(about->items.at(1).style & 0xF, 3u);  // SS_ICON
  EXPECT_EQ(about->items.at(1).text, "LIMNAR");
  EXPECT_NE(FindIconResource(Inst(), about->items.at(1).text.c_str()), nullptr);
  const DialogItemTemplate* ok = about->FindItem(1);
  EXPECT_EQ(std::vector<int>({ok->x, ok->y, ok->cx, ok->cy}), std::vector<int>({58, 90, 32, 14}));
  EXPECT_EQ(ok->style & 0xF, 1u);  // BS_DEFPUSHBUTTON

  const DialogTemplate* mouse = FindDialogResource(Inst(), MAKEINTRESOURCE(6));
  EXPECT_EQ(mouse->style, 0x90C80000u);  // WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU
  EXPECT_EQ(mouse->caption, "");
  EXPECT_EQ(std::vector<int>({mouse->x, mouse->y, mouse->cx, mouse->cy}),
            std::vector<int>({0, 208, 40, 10}));
  ASSERT_EQ(mouse->items.size(), 3u);
  for (const auto& it : mouse->items) EXPECT_EQ(it.style, 0x50020002u);
  EXPECT_EQ(mouse->items[1].text, ",");
  EXPECT_EQ(mouse->items[1].id, 0xFFFF);

  const DialogTemplate* save = FindDialogResource(Inst(), MAKEINTRESOURCE(4));
  EXPECT_EQ(save->cx, 283);
  const DialogItemTemplate* raw = save->FindItem(146);
  EXPECT_EQ(raw->text, "&Uncompressed TIFF");
  EXPECT_EQ(std::vector<int>({raw->x, raw->y, raw->cx, raw->cy}),
            std::vector<int>({154, 89, 87, 12}));
  EXPECT_EQ(FindDialogResource(Inst(), MAKEINTRESOURCE(3))->FindItem(105)->cy, 106);

  // Controls whose kind the procedures depend on.
  auto item = [](int dlg, int id) {
    return FindDialogResource(CurrentTask()->hInstance, MAKEINTRESOURCE(dlg))->FindItem(WORD(id));
  };
  for (int id = 113; id <= 118; ++id) EXPECT_EQ(item(7, id)->style & 0xF, 8u);  // BS_USERBUTTON
  EXPECT_EQ(item(8, 123)->style & 0xF, 8u);
  EXPECT_EQ(item(8, 123)->cx, 24);
  EXPECT_EQ(item(8, 123)->cy, 32);
  for (int id = 119; id <= 121; ++id) {
    EXPECT_EQ(item(8, id)->className, "SCROLLBAR");
    EXPECT_EQ(item(8, id)->style & 1, 0u);  // horizontal
  }
  EXPECT_EQ(item(18, 140)->style & 3, 3u);  // LBS_SORT | LBS_NOTIFY
  EXPECT_EQ(item(15, 13)->style & 2, 0u);   // a topic's lines stay in order
  EXPECT_EQ(item(16, 152)->style & 2, 0u);
  EXPECT_EQ(item(17, 100)->style & 0xF, 2u);  // SS_RIGHT
  EXPECT_EQ(item(13, 108)->cx, 2);
  EXPECT_EQ(item(12, 2)->text, "Cancel Print");
  EXPECT_EQ(FindDialogResource(Inst(), MAKEINTRESOURCE(7))->caption, "Brush Shapes");
  EXPECT_EQ(FindDialogResource(Inst(), MAKEINTRESOURCE(8))->caption, "Edit Patterns");
  EXPECT_EQ(FindDialogResource(Inst(), MAKEINTRESOURCE(17))->caption, "Page Setup");
  EXPECT_EQ(FindDialogResource(Inst(), MAKEINTRESOURCE(18))->caption, "Printer Setup");
  // The radio buttons the procedures check themselves are not automatic.
  for (auto [dlg, id] : {std::pair{2, 102},
                         {2, 104},
                         {3, 143},
                         {4, 146},
                         {13, 129},
                         {17, 103},
                         {30, 172},
                         {30, 174}})
    EXPECT_EQ(item(dlg, id)->style & 0xF, 4u) << dlg << "/" << id;  // BS_RADIOBUTTON
}

TEST(LimnarResources, ToolboxBitmaps) {
  struct B {
    const char* name;
    int height;
    int bpp;
  } bitmaps[] = {
      {"pToolboxC", 104, 1},   {"pToolboxCF", 136, 1}, {"pToolboxE", 207, 4},
      {"pToolboxEF", 239, 4},  {"pToolboxEB", 207, 1}, {"pToolboxEBF", 239, 1},
      {"pToolboxV", 281, 4},   {"pToolboxVF", 327, 4}, {"pToolboxVB", 282, 1},
      {"pToolboxVBF", 327, 1},
  };
  for (const B& b : bitmaps) {
    SCOPED_TRACE(b.name);
    const Image* img = FindBitmapResource(Inst(), b.name);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 60);
    EXPECT_EQ(img->height, b.height);
    EXPECT_EQ(img->bitsPerPixel, b.bpp);
    EXPECT_EQ(img->pixels.size(), size_t(60 * b.height));
    // Nine rows of two buttons: the button faces the toolbox inverts hold a
    // picture each (some ink on them) and the grid between them is black.
    double row = (b.height - 1) / 9.0;
    for (int i = 0; i < 18; ++i) {
      int r = i / 2, c = i % 2;
      int top = int(row * r) + 2, bottom = int(row * (r + 1)) + 1;
      int left = c ? 31 : 0, right = left + 29;
      int ink = 0;
      for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) ink += img->PixelAt(x, y) == 0;
      EXPECT_GT(ink, 4) << "button " << i;
      EXPECT_LT(ink, (right - left) * (bottom - top) * 3 / 4) << "button " << i;
    }
    for (int y = 0; y < b.height; ++y) EXPECT_EQ(img->PixelAt(29, y), 0) << y;
  }
}

TEST(LimnarResources, CursorsInBothVariantsWithHotSpots) {
  const char* names[] = {"scissor", "pick",  "crossh", "text",  "flood", "curve",
                         "line",    "ebox",  "fbox",   "erbox", "frbox", "ecircle",
                         "fcircle", "epoly", "fpoly",  "hand"};
  for (const char* n : names) {
    for (std::string name : {std::string(n), std::string("x") + n}) {
      SCOPED_TRACE(name);
      const Image* c = FindCursorResource(Inst(), name.c_str());
      ASSERT_NE(c, nullptr);
      EXPECT_EQ(c->width, 32);
      EXPECT_EQ(c->height, 32);
      EXPECT_EQ(c->bitsPerPixel, 1);
      ASSERT_EQ(c->mask.size(), 32u * 32u);
      // The hot spot is on the cursor's drawing, not in its transparent part.
      int hx = c->hotSpot.x, hy = c->hotSpot.y;
      ASSERT_TRUE(hx >= 0 && hx < 32 && hy >= 0 && hy < 32);
      bool transparent = c->MaskAt(hx, hy) == 1 && c->PixelAt(hx, hy) == 0;
      EXPECT_FALSE(transparent) << hx << "," << hy;
    }
    // The low-screen variant is the same drawing at half height.
    const Image* a = FindCursorResource(Inst(), n);
    const Image* x = FindCursorResource(Inst(), (std::string("X") + n).c_str());
    auto rows = [](const Image* img) {
      int first = 32, last = -1;
      for (int y = 0; y < 32; ++y)
        for (int xx = 0; xx < 32; ++xx)
          if (!(img->MaskAt(xx, y) && img->PixelAt(xx, y) == 0)) {
            first = std::min(first, y);
            last = std::max(last, y);
          }
      return last - first + 1;
    };
    EXPECT_LE(rows(x), rows(a) / 2 + 2) << n;
  }
  // The line-size window's cursor; by the lookup's rule, any case finds it.
  EXPECT_NE(FindCursorResource(Inst(), "SideArow"), nullptr);
}

TEST(LimnarResources, Icon) {
  const Image* icon = FindIconResource(Inst(), "limnar");
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->width, 32);
  EXPECT_EQ(icon->height, 32);
  EXPECT_EQ(icon->bitsPerPixel, 4);
  int transparent = 0;
  std::set<int> colours;
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      // Here the mask alone decides, unlike for the cursors, where the pixel counts too. Colours
      // are collected from the opaque part, so the background adds none.
      if (icon->MaskAt(x, y))
        ++transparent;
      else
        colours.insert(icon->PixelAt(x, y));
    }
  EXPECT_GT(transparent, 0);
  // Some of the square must be cut out, but less than half of it, 512 pixels, so the icon is
  // neither a full block nor nearly empty.
  EXPECT_LT(transparent, 32 * 32 / 2);
  EXPECT_GE(colours.size(), 4u);
}
