// The sdl2 backend's clipboard: the text that a program puts on the
// clipboard becomes the host's clipboard text, and the host's text comes in
// as CF_TEXT when it changes, so that copying and pasting text works between
// the programs of the system and those of the host.
#pragma once

#include <string>

namespace platform::backend {

// A program's text for the host (Backend::ClipboardText, baton held).
void ClipboardFromProgram(const std::string& hostText);

// These three run on the main thread, without the baton.
void StartClipboard();
// Once each turn of the event loop: hands the program's newest text to the
// host, and when the host's text may have changed (an SDL_CLIPBOARDUPDATE,
// the window becoming active) brings it in.
void SyncClipboard(bool hostMayHaveChanged);
void StopClipboard();

}  // namespace platform::backend
