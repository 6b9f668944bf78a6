// The KERNEL resource calls: LoadString, FindResource, LoadResource and
// the calls on loaded resources.
#include <algorithm>
#include <cstring>

#include "kernel.h"
#include "platform/resources.h"
#include "resource_binary.h"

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

namespace {

// The data a resource handle names, in its binary layout; false when the
// handle does not name a resource of the instance.
bool ResourceBytes(HINSTANCE hInstance, HRSRC hResInfo, std::vector<BYTE>& out) {
  const ResourceModule* m = platform::ResourceModuleOf(hInstance);
  WORD h = WORD(hResInfo);
  if (!m || h == 0) return false;
  if (h > kStringBlock) {
    WORD block = WORD(h - kStringBlock);
    if (block > 4096) return false;
    out = platform::BinaryStringBlock(m->strings, block);
    return true;
  }
  if (h > m->resources.size()) return false;
  out = platform::BinaryResource(m->resources[h - 1]);
  return true;
}

}  // namespace

// Each load makes its own copy; FreeResource releases it.
HGLOBAL LoadResource(HINSTANCE hInstance, HRSRC hResInfo) {
  std::vector<BYTE> bytes;
  if (!ResourceBytes(hInstance, hResInfo, bytes)) return HGLOBAL();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, DWORD(std::max<size_t>(bytes.size(), 1)));
  if (!mem) return HGLOBAL();
  LPSTR p = GlobalLock(mem);
  if (!p) {
    GlobalFree(mem);
    return HGLOBAL();
  }
  std::memcpy(p, bytes.data(), bytes.size());
  GlobalUnlock(mem);
  return mem;
}

LPSTR LockResource(HGLOBAL hResData) { return hResData ? GlobalLock(hResData) : nullptr; }

BOOL UnlockResource(HGLOBAL hResData) { return hResData ? GlobalUnlock(hResData) : FALSE; }

BOOL FreeResource(HGLOBAL hResData) {
  if (!hResData) return TRUE;
  return GlobalFree(hResData) ? TRUE : FALSE;
}

DWORD SizeofResource(HINSTANCE hInstance, HRSRC hResInfo) {
  std::vector<BYTE> bytes;
  return ResourceBytes(hInstance, hResInfo, bytes) ? DWORD(bytes.size()) : 0;
}
