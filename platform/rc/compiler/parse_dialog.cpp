// DIALOG statements and their controls.
#include <cctype>

#include "parser.h"
#include "preproc.h"

namespace rc {

using platform::DialogItemTemplate;
using platform::DialogTemplate;
using platform::ResourceId;

namespace {

// Style bits come from the same table the preprocessor offers to scripts. at() throws for a
// missing name, so every style named in kControls or below must exist there.
DWORD Predef(const char* name) { return DWORD(Preprocessor::Predefined().at(name)); }

// The cast to unsigned char is required: toupper is undefined for a negative char.
std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

enum class Form {
  Text,     // text, id, x, y, cx, cy [, style]
  NoText,   // id, x, y, cx, cy [, style]
  Icon,     // name, id, x, y [, cx, cy [, style]]
  Control,  // text, id, class, style, x, y, cx, cy
};

struct ControlKind {
  const char* keyword;
  Form form;
  const char* className;
  // Slots a row leaves out are null, and ControlStatement skips them.
  const char* defaults[3];  // the statement's own style bits
};

// Dialog matches the keyword here and ControlStatement follows the row, so a new control that fits
// an existing form needs only a row.
const ControlKind kControls[] = {
    {"LTEXT", Form::Text, "STATIC", {"SS_LEFT", "WS_GROUP"}},
    {"RTEXT", Form::Text, "STATIC", {"SS_RIGHT", "WS_GROUP"}},
    {"CTEXT", Form::Text, "STATIC", {"SS_CENTER", "WS_GROUP"}},
    {"PUSHBUTTON", Form::Text, "BUTTON", {"BS_PUSHBUTTON", "WS_TABSTOP"}},
    {"DEFPUSHBUTTON", Form::Text, "BUTTON", {"BS_DEFPUSHBUTTON", "WS_TABSTOP"}},
    {"CHECKBOX", Form::Text, "BUTTON", {"BS_CHECKBOX", "WS_TABSTOP"}},
    {"AUTOCHECKBOX", Form::Text, "BUTTON", {"BS_AUTOCHECKBOX", "WS_TABSTOP"}},
    {"RADIOBUTTON", Form::Text, "BUTTON", {"BS_RADIOBUTTON"}},
    {"AUTORADIOBUTTON", Form::Text, "BUTTON", {"BS_AUTORADIOBUTTON"}},
    {"GROUPBOX", Form::Text, "BUTTON", {"BS_GROUPBOX"}},
    {"EDITTEXT", Form::NoText, "EDIT", {"ES_LEFT", "WS_BORDER", "WS_TABSTOP"}},
    {"LISTBOX", Form::NoText, "LISTBOX", {"LBS_NOTIFY", "WS_BORDER", "WS_VSCROLL"}},
    {"COMBOBOX", Form::NoText, "COMBOBOX", {"CBS_SIMPLE", "WS_TABSTOP"}},
    {"SCROLLBAR", Form::NoText, "SCROLLBAR", {"SBS_HORZ"}},
    {"ICON", Form::Icon, "STATIC", {"SS_ICON"}},
    {"CONTROL", Form::Control, "", {}},
};

const char* kClassKeywords[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};

}  // namespace

// Reads one control's operands; Dialog has already consumed the keyword. The form decides which
// operands come before the id and where the style stands.
static void ControlStatement(Parser& p, const ControlKind& kind, DialogItemTemplate& item) {
  TokenCursor& cur = p.cur();
  // A written style is merged into these bits and doesn't replace them, so a script needs NOT
  // WS_VISIBLE to hide a control.
  DWORD style = Predef("WS_CHILD") | Predef("WS_VISIBLE");
  for (const char* d : kind.defaults)
    if (d) style |= Predef(d);
  item.className = kind.className;

  if (kind.form == Form::Text || kind.form == Form::Control) {
    item.text = p.String("control text");
    p.Comma();
  } else if (kind.form == Form::Icon) {
    // The icon's resource name or number.
    const Token& t = cur.Peek();
    // A name or string is stored in upper case, and a number as '#' and its decimal digits, so 12
    // becomes "#12".
    if (t.kind == TokKind::String || t.kind == TokKind::Ident)
      item.text = Upper(cur.Next().text);
    else
      item.text = "#" + std::to_string(p.NumberIn("icon number", 1, 65535));
    p.Comma();
  }
  item.id = p.ControlId();
  p.Comma();
  if (kind.form == Form::Control) {
    const Token& c = cur.Peek();
    if (c.kind == TokKind::String) {
      item.className = p.String("class name");
    } else if (c.kind == TokKind::Ident) {
      // A class outside kClassKeywords keeps its spelling; a match takes the table's. Both happen
      // before Next, while the token is still the current one.
      item.className = c.text;
      for (const char* k : kClassKeywords)
        if (c.IsKeyword(k)) item.className = k;
      cur.Next();
    } else {
      p.Expected("a class name");
    }
    p.Comma();
    // CONTROL puts its style before the coordinates, so it is stored here and not at the end.
    item.style = p.Style(style);
    p.Comma();
  }
  item.x = p.Coord("x");
  p.Comma();
  item.y = p.Coord("y");
  if (kind.form == Form::Icon) {
    // Icons take their size from the icon; a size may still be written.
    if (cur.AcceptPunct(",")) {
      item.cx = p.Coord("width");
      p.Comma();
      item.cy = p.Coord("height");
      // A style can follow only a written size, since both sit behind the first comma after y.
      if (cur.AcceptPunct(",")) style = p.Style(style);
    }
    item.style = style;
    return;
  }
  p.Comma();
  item.cx = p.Coord("width");
  p.Comma();
  item.cy = p.Coord("height");
  // The style is already stored; going on would replace it with the defaults.
  if (kind.form == Form::Control) return;
  item.style = cur.AcceptPunct(",") ? p.Style(style) : style;
}

void Parser::Dialog(const ResourceId& id, const SourceLoc& loc) {
  MemoryOptions();
  DialogTemplate d;
  d.x = Coord("x");
  Comma();
  d.y = Coord("y");
  Comma();
  d.cx = Coord("width");
  Comma();
  d.cy = Coord("height");
  bool haveStyle = false, haveCaption = false;
  DWORD style = 0;
  for (;;) {
    if (cur_.AcceptKeyword("STYLE")) {
      style = Style(0);
      haveStyle = true;
    } else if (cur_.AcceptKeyword("CAPTION")) {
      d.caption = String("caption text");
      haveCaption = true;
    } else if (cur_.AcceptKeyword("MENU")) {
      d.menu = Name("menu name");
    } else if (cur_.AcceptKeyword("CLASS")) {
      const Token& t = cur_.Peek();
      if (t.kind == TokKind::String)
        d.className = String("class name");
      else if (t.kind == TokKind::Ident)
        d.className = cur_.Next().text;
      else
        Expected("a class name");
    } else if (cur_.AcceptKeyword("FONT")) {
      d.pointSize = WORD(NumberIn("point size", 1, 255));
      Comma();
      d.faceName = String("font face name");
    } else {
      break;
    }
  }
  if (!haveStyle) style = Predef("WS_POPUP") | Predef("WS_BORDER") | Predef("WS_SYSMENU");
  // A caption needs a caption bar.
  if (haveCaption) style |= Predef("WS_CAPTION");
  if (d.pointSize) style |= Predef("DS_SETFONT");
  d.style = style;

  Begin();
  while (!AtBlockEnd()) {
    const Token& t = cur_.Peek();
    const ControlKind* kind = nullptr;
    for (const ControlKind& k : kControls)
      if (t.IsKeyword(k.keyword)) kind = &k;
    if (!kind) Expected("a control statement (LTEXT, PUSHBUTTON, EDITTEXT, ..., CONTROL) or END");
    cur_.Next();
    DialogItemTemplate item;
    ControlStatement(*this, *kind, item);
    d.items.push_back(std::move(item));
  }
  Add(WORD(uintptr_t(RT_DIALOG)), id, loc, std::move(d));
}

}  // namespace rc
