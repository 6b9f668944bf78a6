// The host's text reaches the clipboard through a task of the backend's own:
// bringing it in sends WM_DESTROYCLIPBOARD and WM_DRAWCLIPBOARD to the
// programs' windows, and a program that answers them slowly (or opens a
// message box) must not hold up the event pump, which is what feeds it
// input. The pump only reads the host's clipboard and hands the text over.
#include "backend/sdl2_clipboard.h"

#include <SDL.h>

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/task.h"

namespace platform::backend {
namespace {

// All of it is guarded by the baton.
struct Shared {
  Task* task = nullptr;
  bool stop = false;
  std::optional<std::string> toHost;    // a program's text for the host
  std::optional<std::string> fromHost;  // the host's text for the clipboard
};

Shared& S() {
  static Shared s;
  return s;
}

int HostTextTask(Task*) {
  Shared& s = S();
  for (;;) {
    BatonWait([&s] { return s.stop || s.fromHost.has_value(); });
    if (s.stop) return 0;
    std::string text = std::move(*s.fromHost);
    s.fromHost.reset();
    if (PutHostClipboardText(text)) continue;
    // A program has the clipboard open: once it has closed it, again,
    // unless newer text came meanwhile or the program gave the host its own.
    s.fromHost = std::move(text);
    BatonWaitFor([&s] { return s.stop; }, 20);
  }
}

}  // namespace

void ClipboardFromProgram(const std::string& hostText) {
  S().toHost = hostText;
  S().fromHost.reset();  // older than the program's text
}

void StartClipboard() {
  BatonGuard g;
  Shared& s = S();
  s = Shared{};
  // A task of no module: GetModuleHandle never finds it.
  s.task = TaskStart("", "", 0, HostTextTask);
}

void SyncClipboard(bool hostMayHaveChanged) {
  std::optional<std::string> out;
  {
    BatonGuard g;
    out.swap(S().toHost);
  }
  if (out) SDL_SetClipboardText(out->c_str());
  if (!hostMayHaveChanged) return;
  std::string text;
  if (char* t = SDL_GetClipboardText()) {
    text = t;
    SDL_free(t);
  }
  BatonGuard g;
  Shared& s = S();
  // A program's text that is still on its way to the host is newer.
  if (s.toHost) return;
  s.fromHost = std::move(text);
  BatonNotify();
}

void StopClipboard() {
  BatonGuard g;
  Shared& s = S();
  if (!s.task) return;
  s.stop = true;
  BatonNotify();
  TaskJoin(s.task);
  s.task = nullptr;
}

}  // namespace platform::backend
