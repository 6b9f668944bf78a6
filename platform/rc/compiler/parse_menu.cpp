// MENU and ACCELERATORS statements.
#include <cctype>

#include "parser.h"

namespace rc {

using platform::AccelEntry;
using platform::AcceleratorTable;
using platform::MenuItemTemplate;
using platform::MenuTemplate;
using platform::ResourceId;
namespace mf = platform::menuflag;
namespace af = platform::accelflag;

namespace {

// Item options, with or without commas between them.
WORD MenuOptions(TokenCursor& cur) {
  static const struct {
    const char* word;
    WORD flag;
  } options[] = {{"CHECKED", mf::kChecked},     {"GRAYED", mf::kGrayed},
                 {"INACTIVE", mf::kDisabled},   {"MENUBARBREAK", mf::kMenuBarBreak},
                 {"MENUBREAK", mf::kMenuBreak}, {"HELP", mf::kHelp}};
  WORD flags = 0;
  for (;;) {
    bool comma = cur.Peek().IsPunct(",");
    const Token& t = cur.Peek(comma ? 1 : 0);
    bool found = false;
    for (const auto& o : options)
      if (t.IsKeyword(o.word)) {
        flags |= o.flag;
        found = true;
      }
    if (!found) {
      if (comma)
        cur.Fail(
            "expected a menu option (CHECKED, GRAYED, INACTIVE, MENUBARBREAK, "
            "MENUBREAK, HELP) after ','");
      return flags;
    }
    if (comma) cur.Next();
    cur.Next();
  }
}

}  // namespace

// Reads one BEGIN/END block into items and calls itself for each POPUP, so the nesting of the
// script becomes the nesting of the item lists. An empty block gives an empty list.
static void MenuItems(Parser& p, std::vector<MenuItemTemplate>& items) {
  TokenCursor& cur = p.cur();
  p.Begin();
  while (!p.AtBlockEnd()) {
    MenuItemTemplate item;
    if (cur.AcceptKeyword("MENUITEM")) {
      if (cur.AcceptKeyword("SEPARATOR")) {
        // A separator takes no text, id or options; the next token must start another item or end
        // the block.
        item.flags = mf::kSeparator;
      } else {
        item.text = p.String("menu item text or SEPARATOR");
        p.Comma();
        // Negative ids wrap to 16 bits: -1 is stored as 65535 and -32768 as 32768.
        item.id = WORD(p.NumberIn("command id", -32768, 65535));
        item.flags = MenuOptions(cur);
      }
    } else if (cur.AcceptKeyword("POPUP")) {
      item.text = p.String("pop-up menu text");
      // kPopup comes from the keyword alone; it is not among the option words.
      item.flags = WORD(MenuOptions(cur) | mf::kPopup);
      MenuItems(p, item.items);
    } else {
      p.Expected("MENUITEM, POPUP or END");
    }
    items.push_back(std::move(item));
  }
}

void Parser::Menu(const ResourceId& id, const SourceLoc& loc) {
  MemoryOptions();
  MenuTemplate menu;
  MenuItems(*this, menu.items);
  Add(WORD(uintptr_t(RT_MENU)), id, loc, std::move(menu));
}

void Parser::Accelerators(const ResourceId& id, const SourceLoc& loc) {
  MemoryOptions();
  Begin();
  AcceleratorTable table;
  while (!AtBlockEnd()) {
    SourceLoc entryLoc = cur_.Peek().loc;
    // The key: "a" (a character), "^A" (a control character), or a code.
    std::string text;
    int64_t code = -1;
    if (cur_.Peek().kind == TokKind::String) {
      SourceLoc textLoc = cur_.Peek().loc;
      text = String("a key");
      if (text.empty() || text.size() > 2 || (text.size() == 2 && text[0] != '^'))
        throw Error(textLoc, "accelerator key must be one character or ^ and a letter");
    } else {
      code = NumberIn("key code", 0, 65535);
    }
    Comma();
    AccelEntry e;
    e.cmd = WORD(NumberIn("command id", -32768, 65535));
    bool virtkey = false, ascii = false;
    while (cur_.AcceptPunct(",") ||
           (cur_.Peek().kind == TokKind::Ident && !cur_.Peek().IsKeyword("END"))) {
      const Token& o = cur_.Next();
      if (o.IsKeyword("VIRTKEY"))
        virtkey = true;
      else if (o.IsKeyword("ASCII"))
        ascii = true;
      else if (o.IsKeyword("NOINVERT"))
        e.flags |= af::kNoInvert;
      else if (o.IsKeyword("SHIFT"))
        e.flags |= af::kShift;
      else if (o.IsKeyword("CONTROL"))
        e.flags |= af::kControl;
      else if (o.IsKeyword("ALT"))
        e.flags |= af::kAlt;
      else
        throw Error(o.loc, "expected VIRTKEY, ASCII, NOINVERT, SHIFT, CONTROL or ALT, found " +
                               Describe(o));
    }
    if (virtkey && ascii) throw Error(entryLoc, "an accelerator is VIRTKEY or ASCII, not both");
    if (virtkey) e.flags |= af::kVirtKey;
    // A character accelerator matches the character typed, which already
    // says whether Shift or Ctrl was down.
    if (!virtkey && (e.flags & (af::kShift | af::kControl)))
      throw Error(entryLoc, "SHIFT and CONTROL need VIRTKEY");
    if (!text.empty()) {
      if (text.size() == 2) {
        unsigned char c =
            static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[1])));
        if (virtkey) throw Error(entryLoc, "\"^" + text.substr(1) + "\" cannot be a VIRTKEY");
        if (c < '@' || c > '_') throw Error(entryLoc, "no control character ^" + text.substr(1));
        code = c - '@';
      } else if (virtkey) {
        unsigned char c =
            static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(text[0])));
        if (!std::isalnum(c))
          throw Error(entryLoc, "a VIRTKEY given as a string must be a letter or a digit");
        code = c;
      } else {
        code = static_cast<unsigned char>(text[0]);
      }
    }
    if (virtkey && code > 255) throw Error(entryLoc, "virtual-key code above 255");
    e.key = WORD(code);
    table.entries.push_back(e);
  }
  Add(WORD(uintptr_t(RT_ACCELERATOR)), id, loc, std::move(table));
}

}  // namespace rc
