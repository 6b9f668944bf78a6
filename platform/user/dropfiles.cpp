// Files dropped on a window from the host: the window that accepts them
// hears WM_DROPFILES with a drop record (the names as DOS paths and the
// point), which it reads and releases with the Drag functions.
#include <map>
#include <string>
#include <vector>

#include "kernel/cp1252.h"
#include "platform/backend.h"
#include "platform/dospath.h"
#include "user/internal.h"

namespace platform::user {
namespace {

struct Drop {
  std::vector<std::string> names;  // DOS paths, Windows-1252
  POINT point{};                   // the target's client coordinates
  bool inClient = false;
};

// Drop records by their handle. A handle names a record of this table, not
// a global block; it lives until DragFinish.
std::map<WORD, Drop>& Drops() {
  static std::map<WORD, Drop> drops;
  return drops;
}

WORD NewDropHandle() {
  static WORD next = 0;
  for (int tries = 0; tries < 0xFFFF; tries++) {
    next = WORD(next + 1);
    if (next && !Drops().count(next)) return next;
  }
  return 0;
}

bool Accepts(const Window* w) { return w && !w->dead && (w->exStyle & WS_EX_ACCEPTFILES); }

// A window takes what is dropped only while it and its parents take input.
bool TakesInput(const Window* w) {
  for (; w && w != Desktop(); w = ParentOf(w))
    if (w->style & WS_DISABLED) return false;
  return w != nullptr;
}

}  // namespace
}  // namespace platform::user

using namespace platform;
using namespace platform::user;

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w) return;
  if (fAccept)
    w->exStyle |= WS_EX_ACCEPTFILES;
  else
    w->exStyle &= ~DWORD(WS_EX_ACCEPTFILES);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, LPSTR lpszFile, UINT cb) {
  USER_LOCK;
  auto it = Drops().find(WORD(hDrop));
  if (it == Drops().end()) return 0;
  const std::vector<std::string>& names = it->second.names;
  if (iFile == 0xFFFF) return UINT(names.size());
  if (iFile >= names.size()) return 0;
  const std::string& name = names[iFile];
  if (!lpszFile) return UINT(name.size());
  if (!cb) return 0;
  size_t n = name.size() < cb - 1 ? name.size() : cb - 1;
  name.copy(lpszFile, n);
  lpszFile[n] = 0;
  return UINT(n);
}

BOOL DragQueryPoint(HDROP hDrop, POINT* lppt) {
  USER_LOCK;
  auto it = Drops().find(WORD(hDrop));
  if (it == Drops().end() || !lppt) return FALSE;
  *lppt = it->second.point;
  return it->second.inClient;
}

void DragFinish(HDROP hDrop) {
  USER_LOCK;
  Drops().erase(WORD(hDrop));
}

namespace platform::backend {

bool InjectDropFiles(const std::vector<std::string>& hostPaths, std::optional<POINT> screen) {
  USER_LOCK;
  Drop drop;
  for (const std::string& host : hostPaths) {
    std::optional<std::string> dos = HostToDos(host);
    std::optional<std::string> ansi = dos ? kernel::Utf8ToAnsi(*dos) : std::nullopt;
    if (ansi) drop.names.push_back(*ansi);
  }
  if (drop.names.empty()) return false;
  // The window under the point that accepts files (or its nearest parent
  // that does); else the active window, when it does.
  Window* target = nullptr;
  if (screen)
    for (Window* w = Win(WindowFromPoint(*screen)); w && w != Desktop(); w = ParentOf(w))
      if (Accepts(w)) {
        target = w;
        break;
      }
  if (!target) {
    Window* active = Win(State().active);
    if (Accepts(active)) target = active;
  }
  if (!target || !TakesInput(target)) return false;
  POINT at = screen ? *screen : POINT{0, 0};
  POINT origin = ClientOriginOnScreen(target);
  drop.point = POINT{at.x - origin.x, at.y - origin.y};
  drop.inClient = screen && drop.point.x >= 0 && drop.point.y >= 0 &&
                  drop.point.x < ClientWidth(target) && drop.point.y < ClientHeight(target);
  WORD h = NewDropHandle();
  if (!h) return false;
  Drops()[h] = std::move(drop);
  return PostMessage(target->hwnd, WM_DROPFILES, WPARAM(h), 0) != FALSE;
}

}  // namespace platform::backend
