// Raw input: what the backends and the test driver feed into the system
// (through the contract of platform/backend.h).
// Events wait in one system queue, in the order they happened; the task
// that owns the window an event is for turns it into a message when it next
// looks at its queue (hit testing, WM_SETCURSOR, activation, double clicks).
#pragma once

#include <deque>

#include "user/window.h"

namespace platform::user {

enum class InputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char };

struct InputEvent {
  InputKind kind = InputKind::MouseMove;
  POINT pt{0, 0};  // screen point of the pointer when it happened
  int button = 0;  // 0 left, 1 right, 2 middle
  WORD vk = 0;
  BYTE ch = 0;      // InputKind::Char
  int notches = 0;  // InputKind::Wheel: positive towards the start (up, left)
  bool horizontal = false;
  bool alt = false;       // Alt was down
  bool prevDown = false;  // the key was down before (auto-repeat)
  DWORD time = 0;
};

// Injection; call with the baton held. Points are screen points.
void InjectMouseMove(int x, int y);
void InjectButton(int button, bool down);
void InjectWheel(int notches, bool horizontal);
void InjectKey(WORD vk, bool down);
void InjectChar(BYTE ch);  // a character that no key produces
// The keys let go while the host window has lost the keyboard are no
// taps: an Alt let go then does not select the menu bar.
void ForgetAltTap();
bool InputPending();

std::deque<InputEvent>& RawInput();
// The task that will take the event at the head of the raw queue, or null
// when it belongs to no window (the first task that looks drops it).
Task* RawInputOwner();
// Turns raw events owned by the calling task into messages in its queue.
// Returns when one message was made or the head belongs to another task.
bool ConvertInput(struct Queue& q);

// The keyboard: async state (as the keys are now) and the state that the
// messages retrieved so far describe (GetKeyState).
BYTE* AsyncKeys();
BYTE* SyncKeys();
void UpdateSyncKeys(const MSG& msg);
WORD MouseKeyFlags(bool async);  // MK_ bits

// The US keyboard layout: the character a key gives, 0 for none.
BYTE CharFromKey(WORD vk, bool shift, bool caps, bool ctrl);
// The key (and whether Shift is needed) that gives a character.
bool KeyForChar(BYTE ch, WORD* vk, bool* shift);

// The window a mouse event at a screen point goes to, with its hit-test
// code, or null. Sends WM_NCHITTEST (skipping HTTRANSPARENT windows).
Window* MouseTarget(POINT pt, int* hit);
// The same from geometry alone, without messages (for the idle check).
Window* WindowAtPoint(POINT pt);

// Whether input to the window is refused because another window is
// system-modal.
bool BlockedBySysModal(const Window* w);

}  // namespace platform::user
