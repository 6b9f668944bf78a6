#include "codegen.h"

#include <cctype>
#include <cstdio>
#include <sstream>

namespace rc {

using namespace platform;

namespace {

std::string Hex(uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "0x%X", v);
  return buf;
}

std::string IdExpr(const ResourceId& id) {
  return id.IsNumber() ? "ResourceId(WORD(" + std::to_string(id.number) + "))"
                       : "ResourceId(std::string(" + CppString(id.name) + "))";
}

// Writes a braced list and calls itself for an item that has items of its own. depth only sets the
// indentation: 2 gives four blanks, with the items two further in. The closing brace has nothing
// after it, because the caller adds what follows.
void MenuItems(std::ostringstream& o, const std::vector<MenuItemTemplate>& items, int depth) {
  std::string pad(size_t(depth) * 2, ' ');
  o << "{\n";
  for (const auto& item : items) {
    o << pad << "  MenuItemTemplate{" << Hex(item.flags) << ", " << item.id << ", "
      << CppString(item.text) << ", ";
    if (item.items.empty())
      o << "{}";
    else
      MenuItems(o, item.items, depth + 1);
    o << "},\n";
  }
  o << pad << "}";
}

const char* KindName(ImageKind k) {
  switch (k) {
    case ImageKind::Cursor: return "ImageKind::Cursor";
    case ImageKind::Icon: return "ImageKind::Icon";
    // Kinds other than Cursor and Icon come out as Bitmap.
    default: return "ImageKind::Bitmap";
  }
}

// Pixels as hexadecimal digits, one source line per pixel row.
void Rows(std::ostringstream& o, const Image& img, const std::vector<BYTE>& values) {
  static const char digits[] = "0123456789ABCDEF";
  for (int y = 0; y < img.height; ++y) {
    o << "      \"";
    // The digit is the low four bits of the value: 11 is written as B, and the generated Pixels
    // turns it back with 'B' - 'A' + 10 = 11. values must hold width * height entries, row after
    // row.
    for (int x = 0; x < img.width; ++x) o << digits[values[size_t(y) * img.width + x] & 15];
    // Adjacent literals join in C++, so the rows form one string of width * height digits.
    o << "\"\n";
  }
}

}  // namespace

// The same identifier as CMake's MAKE_C_IDENTIFIER gives the build.
std::string AnchorSymbol(const std::string& moduleName) {
  // my-app gives limnar_resources_my_app, and 3d gives limnar_resources__3d. Names that differ
  // only in replaced characters, such as a-b and a_b, share one symbol.
  std::string id;
  for (char c : moduleName) id += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  if (!id.empty() && std::isdigit(static_cast<unsigned char>(id[0]))) id = "_" + id;
  return "limnar_resources_" + id;
}

std::string CppString(const std::string& bytes) {
  std::string out = "\"";
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c >= 0x20 && c < 0x7F && c != '?') {
      // A '?' does not come here but is written as \077, so that no trigraph can form in the
      // literal.
      out += ch;
    } else {
      // Three octal digits, so that a following digit cannot join the escape.
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    }
  }
  return out + "\"";
}

std::string GenerateSource(const ResourceModule& m, const std::string& scriptName) {
  std::ostringstream o;
  o << "// Resources of the module " << m.name << ", compiled by limnar_rc from " << scriptName
    << ".\n// Generated: edit the script, not this file.\n"
    << "#include <string>\n\n#include \"platform/resources.h\"\n\n"
    << "namespace {\n\nusing namespace platform;\n\n"
    << "// Hexadecimal digits, one per pixel, to pixel values (a module may have\n"
    << "// no images).\n"
    << "[[maybe_unused]] std::vector<BYTE> Pixels(const char* digits, size_t count) {\n"
    << "  std::vector<BYTE> v(count);\n"
    << "  for (size_t i = 0; i < count; ++i) {\n"
    << "    char c = digits[i];\n"
    << "    v[i] = BYTE(c <= '9' ? c - '0' : c - 'A' + 10);\n"
    << "  }\n  return v;\n}\n\n"
    << "ResourceModule Build() {\n  ResourceModule m;\n"
    << "  m.name = " << CppString(m.name) << ";\n"
    << "  m.program = " << (m.program ? "true" : "false") << ";\n";
  for (const auto& [id, text] : m.strings)
    o << "  m.strings[" << id << "] = std::string(" << CppString(text) << ", " << text.size()
      << ");\n";
  for (const Resource& r : m.resources) {
    o << "  {\n";
    if (const auto* menu = std::get_if<MenuTemplate>(&r.data)) {
      o << "    MenuTemplate t;\n    t.items = ";
      MenuItems(o, menu->items, 2);
      o << ";\n";
    } else if (const auto* acc = std::get_if<AcceleratorTable>(&r.data)) {
      o << "    AcceleratorTable t;\n    t.entries = {\n";
      for (const AccelEntry& e : acc->entries)
        o << "      {" << Hex(e.flags) << ", " << Hex(e.key) << ", " << e.cmd << "},\n";
      o << "    };\n";
    } else if (const auto* d = std::get_if<DialogTemplate>(&r.data)) {
      o << "    DialogTemplate t;\n"
        << "    t.style = " << Hex(d->style) << ";\n"
        << "    t.x = " << d->x << ";\n    t.y = " << d->y << ";\n"
        << "    t.cx = " << d->cx << ";\n    t.cy = " << d->cy << ";\n";
      if (!d->menu.Empty()) o << "    t.menu = " << IdExpr(d->menu) << ";\n";
      if (!d->className.empty()) o << "    t.className = " << CppString(d->className) << ";\n";
      o << "    t.caption = " << CppString(d->caption) << ";\n";
      if (d->pointSize)
        o << "    t.pointSize = " << d->pointSize << ";\n"
          << "    t.faceName = " << CppString(d->faceName) << ";\n";
      o << "    t.items = {\n";
      for (const auto& it : d->items)
        o << "      {" << it.x << ", " << it.y << ", " << it.cx << ", " << it.cy << ", " << it.id
          << ", " << Hex(it.style) << ", " << CppString(it.className) << ", " << CppString(it.text)
          << "},\n";
      o << "    };\n";
    } else if (const auto* img = std::get_if<Image>(&r.data)) {
      size_t n = size_t(img->width) * img->height;
      o << "    Image t;\n"
        << "    t.kind = " << KindName(img->kind) << ";\n"
        << "    t.width = " << img->width << ";\n    t.height = " << img->height << ";\n"
        << "    t.bitsPerPixel = " << img->bitsPerPixel << ";\n"
        << "    t.palette = " << (img->bitsPerPixel == 1 ? "MonoPalette()" : "VgaPalette()")
        << ";\n"
        << "    t.hotSpot = POINT{" << img->hotSpot.x << ", " << img->hotSpot.y << "};\n"
        << "    t.pixels = Pixels(\n";
      Rows(o, *img, img->pixels);
      o << "      , " << n << ");\n";
      if (!img->mask.empty()) {
        o << "    t.mask = Pixels(\n";
        Rows(o, *img, img->mask);
        o << "      , " << n << ");\n";
      }
    } else if (const auto* raw = std::get_if<std::vector<BYTE>>(&r.data)) {
      std::string bytes(raw->begin(), raw->end());
      o << "    static const char data[] = " << CppString(bytes) << ";\n"
        << "    std::vector<BYTE> t(data, data + " << raw->size() << ");\n";
    }
    o << "    m.resources.push_back({" << r.type << ", " << IdExpr(r.id) << ", std::move(t)});\n"
      << "  }\n";
  }
  o << "  return m;\n}\n\n"
    << "const bool registered = (RegisterResourceModule(Build()), true);\n\n"
    << "}  // namespace\n\n"
    << "// Referenced by the link options of the resource library, so that this\n"
    << "// object (and its registration) is linked in.\n"
    << "extern \"C\" const bool* " << AnchorSymbol(m.name) << "() { return &registered; }\n";
  return o.str();
}

}  // namespace rc
