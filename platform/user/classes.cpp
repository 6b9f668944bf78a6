#include "user/classes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "kernel.h"
#include "platform/task.h"
#include "user/internal.h"

namespace platform::user {
namespace {

struct Registry {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::vector<void (*)()> registrars;
  bool systemDone = false;
};

// A function-local static is built on first use, so registrars constructed during static
// initialization in other files find it ready whatever the order.
Registry& Reg() {
  static Registry r;
  return r;
}

// Requires b to be null-terminated. The last test rejects longer names: "Edit" does not match
// "Edit2".
bool SameName(const std::string& a, LPCSTR b) {
  size_t n = a.size();
  for (size_t i = 0; i < n; ++i) {
    if (!b[i]) return false;
    if (AnsiLowerChar(a[i]) != AnsiLowerChar(b[i])) return false;
  }
  return b[n] == 0;
}

void RunRegistrars() {
  Registry& r = Reg();
  if (r.systemDone) return;
  // Set before the loop, because a registrar that looks up a class would otherwise start the whole
  // run again.
  r.systemDone = true;
  for (auto fn : r.registrars) fn();
}

// A pointer value below 0x10000 is a number, not an address, and must not be read as text. It
// becomes "#" and its decimal digits, so 32770 and the string "#32770" name the same class.
std::string NameOf(LPCSTR name) {
  if (uintptr_t(name) < 0x10000) return "#" + std::to_string(uintptr_t(name));
  return name;
}

// Returns null when the class is refused. The name is taken if the existing class is global, has
// the same hInstance, or a system class is being added; otherwise two instances can each have a
// class of that name.
WindowClass* Add(const WNDCLASS& wc, bool global) {
  if (!wc.lpszClassName || !wc.lpfnWndProc) return nullptr;
  if (wc.cbClsExtra < 0 || wc.cbWndExtra < 0 || wc.cbClsExtra > 0x1000 || wc.cbWndExtra > 0x1000)
    return nullptr;
  std::string name = NameOf(wc.lpszClassName);
  for (auto& c : Reg().classes)
    if (SameName(c->name, name.c_str()) && (c->global || global || c->hInstance == wc.hInstance))
      return nullptr;  // a class of that name exists already
  auto c = std::make_unique<WindowClass>();
  c->name = name;
  c->style = WORD(wc.style);
  c->proc = wc.lpfnWndProc;
  c->cbClsExtra = wc.cbClsExtra;
  c->cbWndExtra = wc.cbWndExtra;
  c->hInstance = wc.hInstance;
  c->hIcon = wc.hIcon;
  c->hCursor = wc.hCursor;
  c->hbrBackground = wc.hbrBackground;
  // At most one of menuNumber and menuName gets set, and readers test menuName first.
  if (wc.lpszMenuName) {
    if (uintptr_t(wc.lpszMenuName) < 0x10000)
      c->menuNumber = WORD(uintptr_t(wc.lpszMenuName));
    else
      c->menuName = wc.lpszMenuName;
  }
  c->global = global || (wc.style & CS_GLOBALCLASS);
  // Zero-filled and never resized here; its size is the limit for the index checks of the
  // accessors.
  c->extra.assign(size_t(wc.cbClsExtra), 0);
  Reg().classes.push_back(std::move(c));
  return Reg().classes.back().get();
}

}  // namespace

SystemClassRegistrar::SystemClassRegistrar(void (*registerClasses)()) {
  Reg().registrars.push_back(registerClasses);
}

bool RegisterSystemClass(const WNDCLASS& wc) { return Add(wc, true) != nullptr; }

// An instance's own class wins even if a global one comes earlier in the list, so a global match
// is only remembered while the loop goes on. With a null hInstance and no global match, the first
// class of that name is taken, whichever instance it belongs to.
WindowClass* FindClass(LPCSTR name, HINSTANCE hInstance) {
  if (!name) return nullptr;
  RunRegistrars();
  std::string n = NameOf(name);
  WindowClass* global = nullptr;
  for (auto& c : Reg().classes) {
    if (!SameName(c->name, n.c_str())) continue;
    if (!c->global && c->hInstance == hInstance) return c.get();
    if (c->global && !global) global = c.get();
  }
  if (global) return global;
  // A task's own class found through another of its handles (its module).
  for (auto& c : Reg().classes)
    if (SameName(c->name, n.c_str()) && !c->global && !hInstance) return c.get();
  return nullptr;
}

}  // namespace platform::user

using namespace platform;
using namespace platform::user;

BOOL RegisterClass(const WNDCLASS* lpWndClass) {
  USER_LOCK;
  if (!lpWndClass) return FALSE;
  RunRegistrars();
  return Add(*lpWndClass, false) != nullptr;
}

// Windows point straight at their class, so it can't go while liveWindows is above 0. A global
// class is removed only for the hInstance it was registered with.
BOOL UnregisterClass(LPCSTR lpClassName, HINSTANCE hInstance) {
  USER_LOCK;
  WindowClass* c = FindClass(lpClassName, hInstance);
  if (!c || c->liveWindows > 0 || (c->global && c->hInstance != hInstance)) return FALSE;
  auto& v = Reg().classes;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->get() == c) {
      v.erase(it);
      return TRUE;
    }
  return FALSE;
}

BOOL GetClassInfo(HINSTANCE hInstance, LPCSTR lpClassName, LPWNDCLASS lpWndClass) {
  USER_LOCK;
  WindowClass* c = FindClass(lpClassName, hInstance);
  if (!c || !lpWndClass) return FALSE;
  lpWndClass->style = c->style;
  lpWndClass->lpfnWndProc = c->proc;
  lpWndClass->cbClsExtra = c->cbClsExtra;
  lpWndClass->cbWndExtra = c->cbWndExtra;
  lpWndClass->hInstance = c->hInstance;
  lpWndClass->hIcon = c->hIcon;
  lpWndClass->hCursor = c->hCursor;
  lpWndClass->hbrBackground = c->hbrBackground;
  // The menu and class names handed out point into the class's own strings, so they are good only
  // while the class stays registered.
  lpWndClass->lpszMenuName = c->menuName.empty()
                                 ? (c->menuNumber ? MAKEINTRESOURCE(c->menuNumber) : nullptr)
                                 : c->menuName.c_str();
  lpWndClass->lpszClassName = c->name.c_str();
  return TRUE;
}

int GetClassName(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls || !lpClassName || nMaxCount <= 0) return 0;
  // Leaves room for the terminator: "Button" with nMaxCount 4 gives "But" and returns 3.
  int n = std::min<int>(int(w->cls->name.size()), nMaxCount - 1);
  memcpy(lpClassName, w->cls->name.data(), size_t(n));
  lpClassName[n] = 0;
  return n;
}

// The sign is tested before the conversion to size_t, which would turn -1 into a huge number. With
// 6 extra bytes, a LONG fits at index 2 but not at 3.
static bool ExtraIndex(const std::vector<BYTE>& v, int index, int size) {
  return index >= 0 && size_t(index) + size_t(size) <= v.size();
}

// The GCW_ indexes are negative and select a field; others are byte offsets into the extra bytes.
// Those are copied with memcpy since an offset need not be aligned.
WORD GetClassWord(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  switch (nIndex) {
    case GCW_HBRBACKGROUND: return c->hbrBackground;
    case GCW_HCURSOR: return c->hCursor;
    case GCW_HICON: return c->hIcon;
    case GCW_HMODULE: return c->hInstance;
    case GCW_CBWNDEXTRA: return WORD(c->cbWndExtra);
    case GCW_CBCLSEXTRA: return WORD(c->cbClsExtra);
    case GCW_STYLE: return c->style;
  }
  if (!ExtraIndex(c->extra, nIndex, 2)) return 0;
  WORD v;
  memcpy(&v, c->extra.data() + nIndex, 2);
  return v;
}

WORD SetClassWord(HWND hWnd, int nIndex, WORD wNewWord) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls) return 0;
  WindowClass* c = w->cls;
  WORD old = 0;
  switch (nIndex) {
    case GCW_HBRBACKGROUND:
      old = c->hbrBackground;
      c->hbrBackground = HBRUSH(wNewWord);
      return old;
    case GCW_HCURSOR:
      old = c->hCursor;
      c->hCursor = HCURSOR(wNewWord);
      return old;
    case GCW_HICON:
      old = c->hIcon;
      c->hIcon = HICON(wNewWord);
      return old;
    case GCW_STYLE:
      old = c->style;
      c->style = wNewWord;
      return old;
    case GCW_HMODULE:
    case GCW_CBWNDEXTRA:
    case GCW_CBCLSEXTRA: return 0;
  }
  if (!ExtraIndex(c->extra, nIndex, 2)) return 0;
  memcpy(&old, c->extra.data() + nIndex, 2);
  memcpy(c->extra.data() + nIndex, &wNewWord, 2);
  return old;
}

LONG GetClassLong(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls || !ExtraIndex(w->cls->extra, nIndex, 4)) return 0;
  LONG v;
  memcpy(&v, w->cls->extra.data() + nIndex, 4);
  return v;
}

LONG SetClassLong(HWND hWnd, int nIndex, LONG lNewLong) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls || !ExtraIndex(w->cls->extra, nIndex, 4)) return 0;
  LONG v;
  memcpy(&v, w->cls->extra.data() + nIndex, 4);
  memcpy(w->cls->extra.data() + nIndex, &lNewLong, 4);
  return v;
}

// Pointer-sized, as a procedure or string address may not fit the four bytes of GetClassLong. For
// the menu name the caller gets either a resource number or a string address, told apart by being
// below 0x10000.
intptr_t GetClassLongPtr(HWND hWnd, int nIndex) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls) return 0;
  if (nIndex == GCL_WNDPROC) return intptr_t(w->cls->proc);
  if (nIndex == GCL_MENUNAME)
    return w->cls->menuName.empty() ? intptr_t(w->cls->menuNumber)
                                    : intptr_t(w->cls->menuName.c_str());
  if (!ExtraIndex(w->cls->extra, nIndex, sizeof(intptr_t))) return 0;
  intptr_t v;
  memcpy(&v, w->cls->extra.data() + nIndex, sizeof v);
  return v;
}

intptr_t SetClassLongPtr(HWND hWnd, int nIndex, intptr_t lNewLong) {
  USER_LOCK;
  Window* w = Win(hWnd);
  if (!w || !w->cls) return 0;
  if (nIndex == GCL_WNDPROC) {
    intptr_t old = intptr_t(w->cls->proc);
    // FindClass and GetClassInfo report the new procedure from here on.
    w->cls->proc = reinterpret_cast<WNDPROC>(lNewLong);
    return old;
  }
  if (!ExtraIndex(w->cls->extra, nIndex, sizeof(intptr_t))) return 0;
  intptr_t v;
  memcpy(&v, w->cls->extra.data() + nIndex, sizeof v);
  memcpy(w->cls->extra.data() + nIndex, &lNewLong, sizeof v);
  return v;
}
