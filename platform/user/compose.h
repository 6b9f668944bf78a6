// The compositor: the screen as the user sees it, built from the desktop's
// surface, the top-level windows' surfaces, icons, the frame of a window
// being moved or sized, the caret and the pointer. Also the hooks through
// which a backend and the script runner follow the system.
#pragma once

#include <functional>
#include <vector>

#include "platform/surface.h"
#include "user/window.h"

namespace platform::user {

// Call with the baton held. out becomes screen-sized, 32 bits per pixel.
void ComposeScreen(Surface& out, bool withPointer = true);
// The same for a frame kept from call to call: only what changed since the
// last call is composed again; those parts of the screen are the result
// (the whole screen at the first call, for another frame, or after the
// screen's size changed).
std::vector<RECT> ComposeScreenChanges(Surface& out, bool withPointer);
// Whether anything visible changed since the last ComposeScreen.
bool ScreenChanged();
// Paints the desktop's invalid parts (its background and the icon titles).
void PaintDesktopIfNeeded();

// The backend's wish to move the host pointer where the system's is.
void SetPointerWarpHook(std::function<void(POINT)> hook);

// Windows shown, hidden and retitled (events: 1 shown, 2 hidden, 3 title).
enum WindowEvent { kWindowShown = 1, kWindowHidden = 2, kWindowTitle = 3 };
int AddWindowObserver(std::function<void(HWND, int)> observer);
void RemoveWindowObserver(int id);

}  // namespace platform::user
