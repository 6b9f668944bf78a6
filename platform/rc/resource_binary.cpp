#include "resource_binary.h"

#include <cctype>

namespace platform {

namespace {

// Words and double words go out low byte first whatever the host's byte order: Word(0x1234)
// appends 34 12.
class Writer {
 public:
  void Byte(unsigned v) { out.push_back(BYTE(v)); }
  void Word(unsigned v) {
    Byte(v & 0xFF);
    Byte((v >> 8) & 0xFF);
  }
  void Dword(uint32_t v) {
    Word(v & 0xFFFF);
    Word(v >> 16);
  }
  void Sz(const std::string& s) {
    for (char c : s) Byte(BYTE(c));
    Byte(0);
  }
  std::vector<BYTE> out;
};

constexpr WORD kMfEnd = 0x0080;  // the last item of a menu level

// Writes depth first: a pop-up's items follow directly after its text, before its next sibling. A
// pop-up has no id word, so a reader must look at the flags before it knows the fields that
// follow.
void MenuLevel(Writer& w, const std::vector<MenuItemTemplate>& items) {
  for (size_t i = 0; i < items.size(); ++i) {
    const MenuItemTemplate& item = items[i];
    // A separator is written as the original compiler wrote it: an item
    // with no text, no id and no flags.
    WORD flags = WORD(item.flags & ~menuflag::kSeparator);
    if (i + 1 == items.size()) flags |= kMfEnd;
    w.Word(flags);
    if (!item.IsPopup()) w.Word(item.id);
    w.Sz(item.text);
    if (item.IsPopup()) MenuLevel(w, item.items);
  }
}

// The predefined classes have one-byte codes in a dialog template.
int ClassCode(const std::string& name) {
  // The order fixes the codes, from 0x80 for BUTTON to 0x85 for COMBOBOX.
  static const char* names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
  std::string upper;
  for (char c : name) upper += char(std::toupper(static_cast<unsigned char>(c)));
  for (int i = 0; i < 6; ++i)
    if (upper == names[i]) return 0x80 + i;
  return -1;
}

// The fields add up to the 40 bytes announced in the first one.
void InfoHeader(Writer& w, int width, int height, int bpp, size_t imageBytes, int colours) {
  w.Dword(40);
  w.Dword(uint32_t(width));
  w.Dword(uint32_t(height));
  w.Word(1);
  w.Word(unsigned(bpp));
  w.Dword(0);  // uncompressed
  w.Dword(uint32_t(imageBytes));
  w.Dword(0);
  w.Dword(0);
  w.Dword(uint32_t(colours));
  w.Dword(0);
}

// Rounds up to whole 32-bit units: 60 pixels at 1 bit take 8 bytes, at 4 bits 32 bytes.
size_t RowBytes(int width, int bpp) { return size_t((width * bpp + 31) / 32) * 4; }

// Rows bottom up, padded to four bytes; value(x, y) gives a pixel's bits.
template <class Value>
void Rows(Writer& w, int width, int height, int bpp, Value value) {
  size_t stride = RowBytes(width, bpp);
  for (int y = height - 1; y >= 0; --y) {
    std::vector<BYTE> row(stride, 0);
    for (int x = 0; x < width; ++x) {
      unsigned v = value(x, y);
      int bit = x * bpp;
      // The leftmost pixel takes the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by 0
      // within the same byte; at 1 bit, x = 10 lands in byte 1 shifted by 5. A value wider than
      // bpp bits would spill into its neighbour.
      row[size_t(bit / 8)] |= BYTE(v << (8 - bpp - bit % 8));
    }
    w.out.insert(w.out.end(), row.begin(), row.end());
  }
}

}  // namespace

std::vector<BYTE> BinaryMenu(const MenuTemplate& menu) {
  Writer w;
  w.Word(0);  // version
  w.Word(0);  // offset of the items after the header
  MenuLevel(w, menu.items);
  return w.out;
}

std::vector<BYTE> BinaryDialog(const DialogTemplate& d) {
  Writer w;
  w.Dword(d.style);
  // The count is a single byte, so it stops at 255, and the item loop below stops at the same
  // number to agree with it.
  w.Byte(unsigned(std::min<size_t>(d.items.size(), 255)));
  w.Word(unsigned(d.x) & 0xFFFF);
  w.Word(unsigned(d.y) & 0xFFFF);
  w.Word(unsigned(d.cx) & 0xFFFF);
  w.Word(unsigned(d.cy) & 0xFFFF);
  // The first byte tells the three forms apart: 0 for no menu, 0xFF before a number, otherwise the
  // start of a name.
  if (d.menu.Empty()) {
    w.Byte(0);
  } else if (d.menu.IsNumber()) {
    w.Byte(0xFF);
    w.Word(d.menu.number);
  } else {
    w.Sz(d.menu.name);
  }
  w.Sz(d.className);
  w.Sz(d.caption);
  if (d.style & 0x40) {  // DS_SETFONT
    w.Word(d.pointSize);
    w.Sz(d.faceName);
  }
  for (size_t i = 0; i < d.items.size() && i < 255; ++i) {
    const DialogItemTemplate& it = d.items[i];
    w.Word(unsigned(it.x) & 0xFFFF);
    w.Word(unsigned(it.y) & 0xFFFF);
    w.Word(unsigned(it.cx) & 0xFFFF);
    w.Word(unsigned(it.cy) & 0xFFFF);
    w.Word(it.id);
    w.Dword(it.style);
    // A known class is one byte of 0x80 or more; any other class is written as a zero-terminated
    // name.
    int code = ClassCode(it.className);
    if (code >= 0)
      w.Byte(unsigned(code));
    else
      w.Sz(it.className);
    w.Sz(it.text);
    w.Byte(0);  // no creation data
  }
  return w.out;
}

std::vector<BYTE> BinaryAccelerators(const AcceleratorTable& t) {
  Writer w;
  // Each entry takes five bytes. An empty table gives no bytes at all, so no end mark either.
  for (size_t i = 0; i < t.entries.size(); ++i) {
    const AccelEntry& e = t.entries[i];
    w.Byte(e.flags | (i + 1 == t.entries.size() ? 0x80 : 0));  // 0x80: the last entry
    w.Word(e.key);
    w.Word(e.cmd);
  }
  return w.out;
}

std::vector<BYTE> BinaryStringBlock(const std::map<WORD, std::string>& strings, WORD block) {
  Writer w;
  // All sixteen entries are written, missing ones too, because a string is found by its position:
  // id 35 is entry 3 of block 3.
  for (unsigned i = 0; i < 16; ++i) {
    auto it = strings.find(WORD((block - 1) * 16 + i));
    // The length has to fit one byte, so longer strings are cut to 255 characters.
    std::string s = it == strings.end() ? std::string() : it->second.substr(0, 255);
    w.Byte(unsigned(s.size()));
    for (char c : s) w.Byte(BYTE(c));
  }
  return w.out;
}

std::vector<BYTE> BinaryImage(const Image& img) {
  Writer w;
  int colours = int(img.palette.size());
  bool masked = img.kind != ImageKind::Bitmap;
  if (img.kind == ImageKind::Cursor) {
    w.Word(unsigned(img.hotSpot.x));
    w.Word(unsigned(img.hotSpot.y));
  }
  size_t xorBytes = RowBytes(img.width, img.bitsPerPixel) * size_t(img.height);
  size_t andBytes = masked ? RowBytes(img.width, 1) * size_t(img.height) : 0;
  InfoHeader(w, img.width, masked ? 2 * img.height : img.height, img.bitsPerPixel,
             xorBytes + andBytes, colours);
  for (COLORREF c : img.palette) {  // RGBQUAD: blue, green, red, 0
    w.Byte(GetBValue(c));
    w.Byte(GetGValue(c));
    w.Byte(GetRValue(c));
    w.Byte(0);
  }
  Rows(w, img.width, img.height, img.bitsPerPixel,
       [&](int x, int y) { return unsigned(img.PixelAt(x, y)); });
  if (masked)
    Rows(w, img.width, img.height, 1, [&](int x, int y) { return unsigned(img.MaskAt(x, y)); });
  return w.out;
}

std::vector<BYTE> BinaryResource(const Resource& r) {
  if (const auto* m = std::get_if<MenuTemplate>(&r.data)) return BinaryMenu(*m);
  if (const auto* d = std::get_if<DialogTemplate>(&r.data)) return BinaryDialog(*d);
  if (const auto* a = std::get_if<AcceleratorTable>(&r.data)) return BinaryAccelerators(*a);
  if (const auto* i = std::get_if<Image>(&r.data)) return BinaryImage(*i);
  // Raw bytes go out unchanged. This must stay last: std::get throws if the variant holds some
  // other type.
  return std::get<std::vector<BYTE>>(r.data);
}

}  // namespace platform
