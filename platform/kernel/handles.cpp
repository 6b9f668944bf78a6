#include "platform/handles.h"

#include <array>
#include <cstdlib>
#include <vector>

#include "kernel/system_end.h"

namespace platform {
namespace {

// Lower values are not given out, which leaves 0 free to report a failed allocation.
constexpr WORD kFirstHandle = 0x0100;
// One slot for each value a WORD can hold, so indexing by a handle cannot run past the end.
constexpr size_t kSlots = 0x10000;

struct Entry {
  Kind kind = Kind::None;
  void* object = nullptr;
};

struct Table {
  std::vector<Entry> entries = std::vector<Entry>(kSlots);
  std::array<size_t, static_cast<size_t>(Kind::Count)> live{};
  // Allocation walks on from the last handle given out, so a freed handle is
  // not handed out again at once; stale handles are then refused, not
  // silently taken for a new object.
  size_t next = kFirstHandle;
  std::array<Releaser, static_cast<size_t>(Kind::Count)> releasers{};
  std::vector<void (*)()> endHooks;
};

Table& table() {
  static Table t;
  return t;
}

// DCs go before the objects selected into them, windows before their menus.
void ReleaseAll() {
  static const Kind order[] = {Kind::DC,           Kind::MetaFile, Kind::Bitmap, Kind::Brush,
                               Kind::Pen,          Kind::Font,     Kind::Region, Kind::Palette,
                               Kind::Window,       Kind::Menu,     Kind::Cursor, Kind::Icon,
                               Kind::Accelerators, Kind::Module};
  if (TaskThreadsRunning()) return;
  Table& t = table();
  for (auto it = t.endHooks.rbegin(); it != t.endHooks.rend(); ++it) (*it)();
  for (Kind kind : order) {
    Releaser release = t.releasers[static_cast<size_t>(kind)];
    if (!release) continue;
    for (Entry& e : t.entries) {
      if (e.kind != kind) continue;
      void* object = e.object;
      e = Entry{};
      --t.live[static_cast<size_t>(kind)];
      release(object);
    }
  }
}

}  // namespace

const char* KindName(Kind kind) {
  static const char* const names[] = {
      "none", "global memory", "local memory", "DC",           "bitmap",   "brush",
      "pen",  "font",          "region",       "palette",      "metafile", "window",
      "menu", "cursor",        "icon",         "accelerators", "task",     "module"};
  static_assert(sizeof(names) / sizeof(names[0]) == static_cast<size_t>(Kind::Count));
  return names[static_cast<size_t>(kind)];
}

WORD HandleAlloc(Kind kind, void* object) {
  Table& t = table();
  const size_t usable = kSlots - kFirstHandle;
  for (size_t tried = 0; tried < usable; ++tried) {
    size_t slot = t.next;
    // The cursor moves on even when the slot turns out to be taken; after 0xFFFF it wraps to
    // 0x0100.
    t.next = (t.next + 1 < kSlots) ? t.next + 1 : kFirstHandle;
    Entry& e = t.entries[slot];
    if (e.kind == Kind::None) {
      e.kind = kind;
      e.object = object;
      ++t.live[static_cast<size_t>(kind)];
      return static_cast<WORD>(slot);
    }
  }
  // All 65,280 usable slots (0x10000 - 0x100) were tried and are occupied.
  return 0;
}

void* HandleGet(WORD handle, Kind kind) {
  if (handle < kFirstHandle) return nullptr;
  const Entry& e = table().entries[handle];
  return e.kind == kind ? e.object : nullptr;
}

Kind HandleKind(WORD handle) {
  if (handle < kFirstHandle) return Kind::None;
  return table().entries[handle].kind;
}

void HandleFree(WORD handle) {
  if (handle < kFirstHandle) return;
  Table& t = table();
  Entry& e = t.entries[handle];
  if (e.kind == Kind::None) return;
  // Must come before the reset below, which wipes the kind that selects the counter.
  --t.live[static_cast<size_t>(e.kind)];
  e = Entry{};
}

void HandleSet(WORD handle, void* object) {
  if (handle < kFirstHandle) return;
  Entry& e = table().entries[handle];
  if (e.kind != Kind::None) e.object = object;
}

size_t LiveCount(Kind kind) { return table().live[static_cast<size_t>(kind)]; }

namespace {

// The table is made before the release is registered, so it outlives it.
Table& TableWithRelease() {
  Table& t = table();
  static bool registered = std::atexit(ReleaseAll) == 0;
  (void)registered;
  return t;
}

}  // namespace

void SetReleaser(Kind kind, Releaser release) {
  TableWithRelease().releasers[static_cast<size_t>(kind)] = release;
}

void AtSystemEnd(void (*release)()) { TableWithRelease().endHooks.push_back(release); }

}  // namespace platform
