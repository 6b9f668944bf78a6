// The host's clipboard on an X display, with images: the CLIPBOARD
// selection served and read on a connection and a thread of its own, so
// that the program's text is offered as UTF-8 and its bitmap as image/png
// and image/bmp, and what another client offers is read back in the same
// terms, as soon as it takes the selection (XFixes tells when).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::backend {

// What a clipboard holds, as the host's programs exchange it.
struct HostContent {
  std::optional<std::string> text;         // UTF-8
  std::shared_ptr<const std::string> png;  // the image as files of its kind
  std::shared_ptr<const std::string> bmp;
  bool Empty() const { return !text && !png && !bmp; }
};

class X11Clipboard {
 public:
  // fromHost is called on the clipboard's thread with what another client
  // put on the clipboard (also what it holds at the start). Null when
  // there is no X display, or no XFixes on it.
  static std::unique_ptr<X11Clipboard> Open(std::function<void(HostContent)> fromHost);
  ~X11Clipboard();

  // Sets the process's handler of X errors, once; called before SDL opens
  // its display, so that SDL chains to it and restores it at its end.
  static void HandleErrors();
  X11Clipboard(const X11Clipboard&) = delete;
  X11Clipboard& operator=(const X11Clipboard&) = delete;

  // The program's content becomes the selection's; empty content gives
  // the selection up. Any thread.
  void Offer(HostContent content);

  struct Impl;

 private:
  explicit X11Clipboard(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::backend
