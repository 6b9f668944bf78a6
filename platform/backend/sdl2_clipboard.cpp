// The host's content reaches the clipboard through a task of the backend's
// own: bringing it in sends WM_DESTROYCLIPBOARD and WM_DRAWCLIPBOARD to the
// programs' windows, and a program that answers them slowly (or opens a
// message box) must not hold up the event pump, which is what feeds it
// input.
//
// On an X display the clipboard is served by X11Clipboard, which carries
// images too: a program's bitmap goes out as PNG and BMP, and an image that
// another client copies comes in as a bitmap. Elsewhere SDL's clipboard
// carries the text alone, read when the host says it changed.
#include "backend/sdl2_clipboard.h"

#include <SDL.h>

#include <cstring>
#include <optional>
#include <string>

#include "backend/host_image.h"
#include "backend/x11_clipboard.h"
#include "platform/backend.h"
#include "platform/task.h"

namespace platform::backend {
namespace {

// What comes in from the host: text, and an image with it or not.
struct FromHost {
  std::string text;
  std::shared_ptr<Surface> image;
};

// All of it is guarded by the baton.
struct Shared {
  Task* task = nullptr;
  bool stop = false;
  // A program's content for the host: its text (SDL's path), or its image
  // and text (the X path, which the pump encodes and offers).
  std::optional<std::string> toHost;
  bool offerChanged = false;
  std::shared_ptr<const Surface> offerImage;
  std::optional<std::string> offerText;
  std::optional<FromHost> fromHost;  // the host's content for the clipboard
  std::unique_ptr<X11Clipboard> x11;
};

Shared& S() {
  static Shared s;
  return s;
}

bool PutOnClipboard(const FromHost& in) {
  if (in.image) return PutHostClipboardImage(*in.image, in.text);
  return PutHostClipboardText(in.text);
}

int HostClipboardTask(Task*) {
  Shared& s = S();
  for (;;) {
    BatonWait([&s] { return s.stop || s.fromHost.has_value(); });
    if (s.stop) return 0;
    FromHost in = std::move(*s.fromHost);
    s.fromHost.reset();
    if (PutOnClipboard(in)) continue;
    // A program has the clipboard open: once it has closed it, again,
    // unless newer content came meanwhile or the program gave the host its own.
    s.fromHost = std::move(in);
    BatonWaitFor([&s] { return s.stop; }, 20);
  }
}

// On the X clipboard's thread: another client's content, its image read.
void FromX11(HostContent content) {
  FromHost in;
  if (content.text) in.text = *content.text;
  if (content.png) in.image = DecodePng(*content.png);
  if (!in.image && content.bmp) in.image = DecodeBmp(*content.bmp);
  if (!in.image && !content.text) return;
  BatonGuard g;
  Shared& s = S();
  s.fromHost = std::move(in);
  BatonNotify();
}

}  // namespace

void ClipboardFromProgram(const std::string& hostText) {
  Shared& s = S();
  s.toHost = hostText;
  s.offerText = hostText;
  s.offerChanged = true;
  s.fromHost.reset();  // older than the program's text
}

bool ClipboardImageFromProgram(std::shared_ptr<const Surface> image) {
  Shared& s = S();
  if (!s.x11) return false;  // SDL's clipboard carries text alone
  // Comes first when a program changed the clipboard: the text, if any,
  // follows.
  s.offerImage = std::move(image);
  s.offerText.reset();
  s.offerChanged = true;
  s.fromHost.reset();
  return true;
}

void StartClipboard() {
  std::unique_ptr<X11Clipboard> x11;
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && !strcmp(driver, "x11")) x11 = X11Clipboard::Open(FromX11);
  BatonGuard g;
  Shared& s = S();
  s = Shared{};
  s.x11 = std::move(x11);
  // A task of no module: GetModuleHandle never finds it.
  s.task = TaskStart("", "", 0, HostClipboardTask);
}

void SyncClipboard(bool hostMayHaveChanged) {
  std::optional<std::string> out;
  X11Clipboard* x11;
  bool offer = false;
  std::shared_ptr<const Surface> image;
  std::optional<std::string> offerText;
  {
    BatonGuard g;
    Shared& s = S();
    x11 = s.x11.get();
    if (x11) {
      offer = s.offerChanged;
      image = s.offerImage;
      offerText = s.offerText;
      s.offerChanged = false;
      s.toHost.reset();
    } else {
      out.swap(s.toHost);
    }
  }
  if (x11) {
    // The pixels are the clipboard's copy: encoding them needs no baton.
    if (offer) {
      HostContent c;
      c.text = std::move(offerText);
      if (image) {
        c.png = std::make_shared<const std::string>(EncodePng(*image));
        c.bmp = std::make_shared<const std::string>(EncodeBmp(*image));
      }
      x11->Offer(std::move(c));
    }
    return;  // the X side hears of the host's changes itself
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
  s.fromHost = FromHost{std::move(text), nullptr};
  BatonNotify();
}

void StopClipboard() {
  std::unique_ptr<X11Clipboard> x11;
  {
    BatonGuard g;
    Shared& s = S();
    if (s.task) {
      s.stop = true;
      BatonNotify();
      TaskJoin(s.task);
      s.task = nullptr;
    }
    x11 = std::move(s.x11);
  }
  x11.reset();  // joins its thread, which may want the baton to hand content over
}

}  // namespace platform::backend
