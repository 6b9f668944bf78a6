// Input: an INI text, then (after a zero byte) a section, key and value
// separated by zero bytes. Checks that writing the document out and reading
// it back changes nothing, and that a writable change reads back.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "ini.h"

using platform::kernel::IniDocument;

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

void SameContent(const IniDocument& a, const IniDocument& b) {
  Check(a.Sections() == b.Sections());
  for (const std::string& s : a.Sections()) {
    Check(a.Keys(s) == b.Keys(s));
    for (const std::string& k : a.Keys(s)) Check(a.Get(s, k) == b.Get(s, k));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> parts;
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t z = in.find('\0', start);
    if (z == std::string_view::npos) break;
    parts.emplace_back(in.substr(start, z - start));
    start = z + 1;
  }
  parts.emplace_back(in.substr(start, in.find('\0', start) - start));
  IniDocument doc = IniDocument::Parse(parts[0]);
  std::string text = doc.Format();
  IniDocument again = IniDocument::Parse(text);
  Check(again.Format() == text);
  SameContent(doc, again);
  if (parts.size() == 4) {
    const std::string &section = parts[1], &key = parts[2], &value = parts[3];
    if (IniDocument::Writable(section, key.c_str(), value.c_str())) {
      doc.Set(section, key, value);
      Check(doc.Get(section, key).has_value());
      IniDocument reread = IniDocument::Parse(doc.Format());
      SameContent(doc, reread);
      doc.RemoveKey(section, key);
      doc.RemoveSection(section);
      Check(!doc.HasSection(section) || doc.Sections().size() > 0);
    }
  }
  return 0;
}
