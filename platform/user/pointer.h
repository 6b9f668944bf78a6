// The pointer's shape between mouse moves. Internal to the platform.
#pragma once

namespace platform::user {

// Asks the window under the pointer for its cursor (WM_SETCURSOR), as a
// mouse move there would: for when what lies under the pointer changed
// while the mouse stood still. Nothing while a window holds the capture.
void RefreshPointer();

}  // namespace platform::user
