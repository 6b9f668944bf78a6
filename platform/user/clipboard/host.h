// The clipboard's edge to the host's. A backend whose host has a clipboard
// of its own (the sdl2 window) hears the text that programs put on this
// one, and brings the host's text in when it changes. The host's text is
// UTF-8 with LF line ends; a program's is Windows-1252 with CR LF.
#pragma once

#include <functional>
#include <string>
#include <string_view>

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

// The conversions at the edge. Characters that the code page lacks (and
// bytes that are not UTF-8) become '?'.
std::string ClipboardTextToHost(std::string_view ansi);
std::string ClipboardTextFromHost(std::string_view hostText);

}  // namespace platform::user
