// Small helpers of the in-memory resource forms: names, lookups inside a
// template, packed image planes.
#include <cctype>

#include "platform/resources.h"

namespace platform {

namespace {

// The casts to unsigned char matter, since toupper is undefined for negative char values other
// than EOF.
bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Searches depth first in menu order, so the first of several items with the same id wins. A
// pop-up is entered but never returned itself, and separators are passed over even when id 0 is
// asked for.
const MenuItemTemplate* FindIn(const std::vector<MenuItemTemplate>& items, WORD id) {
  for (const auto& item : items) {
    if (item.IsPopup()) {
      if (const MenuItemTemplate* found = FindIn(item.items, id)) return found;
    } else if (!item.IsSeparator() && item.id == id) {
      return &item;
    }
  }
  return nullptr;
}

// A packed one-bit plane of w x h pixels from a per-pixel predicate.
template <class Bit>
std::vector<BYTE> Pack(int width, int height, int widthBytes, Bit bit) {
  // Rows run from the top, with the leftmost pixel in the highest bit: x = 10 sets 0x20 in byte 1
  // of its row.
  std::vector<BYTE> out(size_t(widthBytes) * height, 0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (bit(x, y)) out[size_t(y) * widthBytes + x / 8] |= BYTE(0x80 >> (x % 8));
  return out;
}

}  // namespace

ResourceId ResourceId::FromArg(LPCSTR arg) {
  // Has to come first: an integer resource is a number in place of a pointer, and building a
  // string from it would read that address.
  if (IsIntResource(arg)) return ResourceId(WORD(uintptr_t(arg)));
  std::string s(arg);
  // "#123" names the number 123, as on the original system.
  if (s.size() > 1 && s[0] == '#') {
    unsigned long n = 0;
    bool digits = true;
    for (size_t i = 1; i < s.size() && digits; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(s[i])))
        digits = false;
      else
        n = n * 10 + unsigned(s[i] - '0');
      // Checked after each digit, so n cannot overflow and the cast to WORD loses nothing.
      // "#70000" and "#12a" therefore stay names.
      if (n > 0xFFFF) digits = false;
    }
    if (digits) return ResourceId(WORD(n));
  }
  return ResourceId(std::move(s));
}

// A number never equals a name; names compare without regard to case.
bool ResourceId::Matches(const ResourceId& other) const {
  if (IsNumber() != other.IsNumber()) return false;
  if (IsNumber()) return number == other.number;
  return EqualNoCase(name, other.name);
}

std::string ResourceId::ToString() const {
  return IsNumber() ? "#" + std::to_string(number) : name;
}

const MenuItemTemplate* MenuTemplate::FindCommand(WORD id) const { return FindIn(items, id); }

const DialogItemTemplate* DialogTemplate::FindItem(WORD id) const {
  for (const auto& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

// Black at 0 and white at 1 match the indexes the text image reader gives '#' and '.'.
std::vector<COLORREF> MonoPalette() { return {RGB(0, 0, 0), RGB(255, 255, 255)}; }

std::vector<COLORREF> VgaPalette() { return std::vector<COLORREF>(kVgaColors, kVgaColors + 16); }

std::vector<BYTE> Image::MonoBits() const {
  return Pack(width, height, PlaneWidthBytes(), [this](int x, int y) {
    COLORREF c = ColorAt(x, y);
    // The brightness weights of the usual grey conversion.
    int grey = (30 * GetRValue(c) + 59 * GetGValue(c) + 11 * GetBValue(c)) / 100;
    // A set bit means a light pixel. Pure green gives 150 and sets it, pure red gives 76 and does
    // not; a grey of exactly 128 stays clear.
    return grey > 128;
  });
}

std::vector<BYTE> Image::MaskBits() const {
  return Pack(width, height, PlaneWidthBytes(), [this](int x, int y) { return MaskAt(x, y) != 0; });
}

// The first match in table order wins. The pointer leads into the resources vector, so it lasts
// only while that vector is left unchanged.
const Resource* ResourceModule::Find(WORD type, const ResourceId& id) const {
  for (const auto& r : resources)
    if (r.type == type && r.id.Matches(id)) return &r;
  return nullptr;
}

const std::string* ResourceModule::FindString(WORD id) const {
  auto it = strings.find(id);
  // A null result means no such id, which keeps a missing string apart from an empty one.
  return it == strings.end() ? nullptr : &it->second;
}

}  // namespace platform
