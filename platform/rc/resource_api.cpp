// The KERNEL resource calls: LoadString and FindResource.
#include <cstring>

#include "platform/resources.h"

using platform::ResourceId;
using platform::ResourceModule;

int LoadString(HINSTANCE hInstance, WORD wID, LPSTR lpBuffer, int nBufferMax) {
  if (!lpBuffer || nBufferMax <= 0) return 0;
  lpBuffer[0] = 0;
  const std::string* s = platform::FindStringResource(hInstance, wID);
  if (!s) return 0;
  size_t n = std::min(s->size(), size_t(nBufferMax - 1));
  std::memcpy(lpBuffer, s->data(), n);
  lpBuffer[n] = 0;
  return int(n);
}

// A resource handle names an entry of the instance's own table: the entry's
// index + 1, or for a block of sixteen strings 0x8000 + the block number.
namespace {
constexpr WORD kStringBlock = 0x8000;
}

HRSRC FindResource(HINSTANCE hInstance, LPCSTR lpName, LPCSTR lpType) {
  const ResourceModule* m = platform::ResourceModuleOf(hInstance);
  if (!m || !lpName || !lpType || !platform::IsIntResource(lpType)) return HRSRC();
  WORD type = WORD(uintptr_t(lpType));
  ResourceId id = ResourceId::FromArg(lpName);
  if (type == WORD(uintptr_t(RT_STRING))) {
    // Strings come in blocks of sixteen: block b holds ids (b - 1) * 16 to b * 16 - 1.
    if (!id.IsNumber() || id.number == 0 || id.number > 4096) return HRSRC();
    WORD first = WORD((id.number - 1) * 16);
    auto it = m->strings.lower_bound(first);
    if (it == m->strings.end() || it->first > first + 15) return HRSRC();
    return HRSRC(WORD(kStringBlock + id.number));
  }
  for (size_t i = 0; i < m->resources.size() && i < kStringBlock - 1; ++i)
    if (m->resources[i].type == type && m->resources[i].id.Matches(id)) return HRSRC(WORD(i + 1));
  return HRSRC();
}
