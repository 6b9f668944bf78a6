// The clipboard's edge to the host's. A backend whose host has a clipboard
// of its own (the sdl2 window) hears the text and the bitmap that programs
// put on this one, and brings the host's text and image in when they
// change. The host's text is UTF-8 with LF line ends; a program's is
// Windows-1252 with CR LF. Images travel as surfaces: a monochrome bitmap
// as one bit per pixel, a colour one as 32.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/surface.h"

namespace platform::user {

// Called each time a program closes the clipboard after putting CF_TEXT on
// it (a promised CF_TEXT is rendered by its owner first), with the text as
// the host's. Runs on the task that closed the clipboard, with the baton
// held. Null: the clipboard stays the system's own.
void SetClipboardTextHook(std::function<void(const std::string& hostText)> hook);

// The host's clipboard text comes in as CF_TEXT, owned by no window, as when
// a program empties the clipboard and puts text on it: the owner hears
// WM_DESTROYCLIPBOARD, the viewer chain WM_DRAWCLIPBOARD. What the host got
// from the clipboard last, or gave it last, is not taken again, and neither
// is text the clipboard holds already, so a program's other formats stay
// while the host's text has not really changed. Empty text (the host has
// none) takes nothing away. Call from a task with the baton held. False
// while a program has the clipboard open: nothing happened, try again later.
bool PutHostClipboardText(const std::string& hostText);

// Called each time a program closes the clipboard after changing it, with
// the pixels of the CF_BITMAP it holds then (a promised one rendered by its
// owner first), or null when it holds none; before the text hook, when
// that is called too. Runs like the text hook. It answers whether the host
// now holds what the program put (a host that takes no images keeps the
// text it had, which is then no news when it comes back). Null: not called.
void SetClipboardImageHook(std::function<bool(std::shared_ptr<const Surface> image)> hook);

// The host's image comes in as CF_BITMAP (monochrome when every pixel is
// black or white, else a colour bitmap), with the host's text as CF_TEXT
// when hostText is not empty, owned by no window, as PutHostClipboardText
// brings text. Call from a task with the baton held. False while a program
// has the clipboard open: nothing happened, try again later.
bool PutHostClipboardImage(const Surface& image, const std::string& hostText);

// The conversions at the edge. Characters that the code page lacks (and
// bytes that are not UTF-8) become '?'.
std::string ClipboardTextToHost(std::string_view ansi);
std::string ClipboardTextFromHost(std::string_view hostText);

}  // namespace platform::user
