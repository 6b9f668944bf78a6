// The sdl2 backend's clipboard: the text and the bitmap that a program puts
// on the clipboard become the host's, and the host's text and image come in
// as CF_TEXT and CF_BITMAP when they change, so that copying and pasting
// works between the programs of the system and those of the host. Images
// go both ways on an X display; elsewhere the text alone.
#pragma once

#include <memory>
#include <string>

#include "platform/surface.h"

namespace platform::backend {

// A program's text for the host (Backend::ClipboardText, baton held).
void ClipboardFromProgram(const std::string& hostText);
// A program changed the clipboard: its bitmap's pixels, or null
// (Backend::ClipboardImage, baton held). True when the host takes images.
bool ClipboardImageFromProgram(std::shared_ptr<const Surface> image);

// These three run on the main thread, without the baton.
void StartClipboard();
// Once each turn of the event loop: hands the program's newest text to the
// host, and when the host's text may have changed (an SDL_CLIPBOARDUPDATE,
// the window becoming active) brings it in.
void SyncClipboard(bool hostMayHaveChanged);
void StopClipboard();

}  // namespace platform::backend
