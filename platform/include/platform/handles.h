// The system's handle table: every object a program can name (global and
// local memory, DCs, GDI objects, windows, menus, cursors, tasks...) has a
// 16-bit handle here. One table serves all kinds, so handles of different
// kinds never collide and a handle of the wrong kind is refused. The table
// also counts live objects per kind, so tests can show that an operation
// released everything it made.
#pragma once

#include <cstddef>

#include "wintypes.h"

namespace platform {

enum class Kind : unsigned char {
  None = 0,
  GlobalMemory,
  LocalMemory,
  DC,
  Bitmap,
  Brush,
  Pen,
  Font,
  Region,
  Palette,
  MetaFile,
  Window,
  Menu,
  Cursor,
  Icon,
  Accelerators,
  Task,
  Module,
  Count
};

const char* KindName(Kind kind);

// Enters an object; 0 when the table is full. Handles start at 0x0100, so
// they never look like the error codes (< 32) of the loader.
WORD HandleAlloc(Kind kind, void* object);
// The object behind a handle of the given kind, or null.
void* HandleGet(WORD handle, Kind kind);
template <class T>
T* HandleGetAs(WORD handle, Kind kind) {
  return static_cast<T*>(HandleGet(handle, kind));
}
// The kind of a live handle, or Kind::None.
Kind HandleKind(WORD handle);
// Removes an entry; the caller destroys the object.
void HandleFree(WORD handle);
// Replaces the object of a live handle (a block that moved, say).
void HandleSet(WORD handle, void* object);

// Live objects of a kind.
size_t LiveCount(Kind kind);

}  // namespace platform
