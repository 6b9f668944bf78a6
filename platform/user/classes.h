// The window class registry. System classes (the standard controls, the
// dialog class, the menu class) are registered by the parts of USER that
// implement them, from their own files:
//
//   static platform::user::SystemClassRegistrar reg([] {
//     WNDCLASS wc{};  ...  platform::user::RegisterSystemClass(wc);
//   });
//
// Registrars run once, before the first class is looked up.
#pragma once

#include "user/window.h"

namespace platform::user {

bool RegisterSystemClass(const WNDCLASS& wc);

struct SystemClassRegistrar {
  explicit SystemClassRegistrar(void (*registerClasses)());
};

// The class a window of hInstance would get for a name (any letter case):
// the instance's own, else a global or system class. Null when none.
WindowClass* FindClass(LPCSTR name, HINSTANCE hInstance);

}  // namespace platform::user
