// The clipboard's X side. One thread owns a display connection and an
// unmapped window of its own: as the selection's owner it answers the
// requests of other clients (large data in INCR pieces), and when another
// client takes the selection it reads the targets, then the image and the
// text, and hands them on. Its errors (a requestor that went away in the
// middle of a transfer) are its own: they never reach the handler of the
// other connections of the process.
#include "backend/x11_clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::backend {

namespace {

std::atomic<Display*> ourDisplay{nullptr};
XErrorHandler previousHandler = nullptr;

// Errors of our own connection are dropped (the request is simply lost), and
// so, on any connection, is a reply sent to a client that has gone: the
// requestor of a selection may vanish at any moment, and SDL answers such
// requests too. Everything else goes to the handler that was there before
// (Xlib's own, which ends the process).
int OnError(Display* d, XErrorEvent* e) {
  if (d == ourDisplay.load()) return 0;
  if (e->request_code == X_SendEvent && e->error_code == BadWindow) return 0;
  return previousHandler ? previousHandler(d, e) : 0;
}

long long NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// UTF-8 as Latin-1 for the clients that ask for STRING; '?' for the rest.
std::string Latin1(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += char(c);
      ++i;
    } else if ((c & 0xE0) == 0xC0 && i + 1 < utf8.size()) {
      unsigned v = (c & 0x1F) << 6 | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F);
      out += v < 0x100 ? char(v) : '?';
      i += 2;
    } else {
      out += '?';
      ++i;
      while (i < utf8.size() && (static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::string FromLatin1(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += char(c);
    } else {
      out += char(0xC0 | c >> 6);
      out += char(0x80 | (c & 0x3F));
    }
  }
  return out;
}

}  // namespace

struct X11Clipboard::Impl {
  Display* dpy = nullptr;
  Window win = 0;
  int fixesEvent = 0;
  int wake[2] = {-1, -1};
  std::thread thread;
  std::function<void(HostContent)> fromHost;

  Atom clipboard, targets, timestamp, multiple, utf8, text, plainUtf8, plain, png, bmp, incr, prop;

  // Between the threads.
  std::mutex m;
  std::optional<HostContent> pendingOffer;
  bool stop = false;

  // The thread's own.
  HostContent offered;
  bool owner = false;
  struct Outgoing {
    Window requestor;
    Atom property, type;
    std::shared_ptr<const std::string> data;
    size_t sent;
    long long since;
  };
  std::vector<Outgoing> outgoing;
  size_t chunk = 0;

  // Reading another client's content: targets, then image, then text.
  enum Stage { kIdle, kTargets, kImage, kText } stage = kIdle;
  Atom imageTarget = None, textTarget = None;
  Time fetchTime = CurrentTime;
  HostContent fetched;
  bool incrReading = false;
  std::string incrData;
  long long fetchSince = 0;

  void Run();
  void Handle(XEvent& e);
  void ApplyOffer(HostContent content);
  void Serve(const XSelectionRequestEvent& r);
  bool Provide(Window requestor, Atom property, Atom target);
  void Send(Window requestor, Atom property, Atom type, std::shared_ptr<const std::string> data);
  void Continue(Window requestor, Atom property);
  void StartFetch(Time when);
  void Request(Atom target);
  void Received(const std::string& data, bool ok);
  void Next();
  void Finish();
  bool ReadProperty(Window w, Atom property, std::string* data, Atom* type, int* format);
};

std::unique_ptr<X11Clipboard> X11Clipboard::Open(std::function<void(HostContent)> fromHost) {
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return nullptr;
  int fixesError = 0;
  auto impl = std::make_unique<Impl>();
  if (!XFixesQueryExtension(dpy, &impl->fixesEvent, &fixesError) || pipe(impl->wake) != 0) {
    XCloseDisplay(dpy);
    return nullptr;
  }
  impl->dpy = dpy;
  impl->fromHost = std::move(fromHost);
  impl->win = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(dpy, impl->win, PropertyChangeMask);
  auto atom = [dpy](const char* name) { return XInternAtom(dpy, name, False); };
  impl->clipboard = atom("CLIPBOARD");
  impl->targets = atom("TARGETS");
  impl->timestamp = atom("TIMESTAMP");
  impl->multiple = atom("MULTIPLE");
  impl->utf8 = atom("UTF8_STRING");
  impl->text = atom("TEXT");
  impl->plainUtf8 = atom("text/plain;charset=utf-8");
  impl->plain = atom("text/plain");
  impl->png = atom("image/png");
  impl->bmp = atom("image/bmp");
  impl->incr = atom("INCR");
  impl->prop = atom("LIMNAR_CLIPBOARD");
  XFixesSelectSelectionInput(dpy, impl->win, impl->clipboard, XFixesSetSelectionOwnerNotifyMask);
  long max = XExtendedMaxRequestSize(dpy);
  if (max == 0) max = XMaxRequestSize(dpy);
  impl->chunk = std::min<size_t>(size_t(max) * 4 - 256, 256 * 1024);
  ourDisplay = dpy;
  HandleErrors();
  // What another client holds now is there for the program from the start.
  Window current = XGetSelectionOwner(dpy, impl->clipboard);
  if (current != None && current != impl->win) impl->StartFetch(CurrentTime);
  XFlush(dpy);
  Impl* raw = impl.get();
  impl->thread = std::thread([raw] { raw->Run(); });
  return std::unique_ptr<X11Clipboard>(new X11Clipboard(std::move(impl)));
}

X11Clipboard::X11Clipboard(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

void X11Clipboard::HandleErrors() {
  // Once only: a second call would take a handler that chains back to ours.
  static const bool set = (previousHandler = XSetErrorHandler(OnError), true);
  (void)set;
}

X11Clipboard::~X11Clipboard() {
  {
    std::lock_guard<std::mutex> l(impl_->m);
    impl_->stop = true;
  }
  char c = 0;
  (void)!write(impl_->wake[1], &c, 1);
  impl_->thread.join();
  // Closing syncs with the server, which then reports what the last
  // requests did (a reply sent to a client that has gone): those errors
  // are still ours to drop, so the display counts as ours until it is shut.
  XDestroyWindow(impl_->dpy, impl_->win);
  XCloseDisplay(impl_->dpy);
  ourDisplay = nullptr;
  close(impl_->wake[0]);
  close(impl_->wake[1]);
}

void X11Clipboard::Offer(HostContent content) {
  {
    std::lock_guard<std::mutex> l(impl_->m);
    impl_->pendingOffer = std::move(content);
  }
  char c = 0;
  (void)!write(impl_->wake[1], &c, 1);
}

// --- The thread ---------------------------------------------------------------------

void X11Clipboard::Impl::Run() {
  for (;;) {
    while (XPending(dpy)) {
      XEvent e;
      XNextEvent(dpy, &e);
      Handle(e);
    }
    XFlush(dpy);
    pollfd fds[2] = {{ConnectionNumber(dpy), POLLIN, 0}, {wake[0], POLLIN, 0}};
    poll(fds, 2, 250);
    if (fds[1].revents & POLLIN) {
      char buf[64];
      (void)!read(wake[0], buf, sizeof buf);
    }
    std::optional<HostContent> offer;
    {
      std::lock_guard<std::mutex> l(m);
      if (stop) return;
      offer.swap(pendingOffer);
    }
    if (offer) ApplyOffer(std::move(*offer));
    // A client that stopped answering is given up on.
    long long now = NowMs();
    if (stage != kIdle && now - fetchSince > 3000) Finish();
    std::erase_if(outgoing, [now](const Outgoing& o) { return now - o.since > 10000; });
  }
}

void X11Clipboard::Impl::Handle(XEvent& e) {
  if (e.type == fixesEvent + XFixesSelectionNotify) {
    auto& n = reinterpret_cast<XFixesSelectionNotifyEvent&>(e);
    if (n.selection == clipboard && n.owner != None && n.owner != win) {
      owner = false;
      StartFetch(n.selection_timestamp);
    }
    return;
  }
  switch (e.type) {
    case SelectionRequest: Serve(e.xselectionrequest); break;
    case SelectionClear:
      if (e.xselectionclear.selection == clipboard) {
        owner = false;
        offered = HostContent{};
      }
      break;
    case SelectionNotify: {
      const XSelectionEvent& s = e.xselection;
      if (stage == kIdle || s.requestor != win || s.selection != clipboard) break;
      if (s.property == None) {
        Received({}, false);
        break;
      }
      std::string data;
      Atom type;
      int format;
      if (!ReadProperty(win, s.property, &data, &type, &format)) {
        Received({}, false);
      } else if (type == incr) {
        incrReading = true;  // the pieces come as the property is changed
        incrData.clear();
      } else {
        Received(data, true);
      }
      break;
    }
    case PropertyNotify: {
      const XPropertyEvent& p = e.xproperty;
      if (p.window == win && p.atom == prop && p.state == PropertyNewValue && incrReading) {
        std::string piece;
        Atom type;
        int format;
        if (!ReadProperty(win, prop, &piece, &type, &format)) {
          incrReading = false;
          Received({}, false);
        } else if (piece.empty()) {
          incrReading = false;
          Received(incrData, true);
        } else {
          incrData += piece;
          fetchSince = NowMs();
        }
      } else if (p.state == PropertyDelete) {
        Continue(p.window, p.atom);
      }
      break;
    }
  }
}

// --- Owning the selection ------------------------------------------------------------

void X11Clipboard::Impl::ApplyOffer(HostContent content) {
  offered = std::move(content);
  if (offered.Empty()) {
    if (owner) XSetSelectionOwner(dpy, clipboard, None, CurrentTime);
    owner = false;
    return;
  }
  XSetSelectionOwner(dpy, clipboard, win, CurrentTime);
  owner = XGetSelectionOwner(dpy, clipboard) == win;
  // What was being read from the previous owner is older than this.
  stage = kIdle;
  incrReading = false;
}

void X11Clipboard::Impl::Serve(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = r.display;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  Atom property = r.property != None ? r.property : r.target;  // old clients name none
  reply.property = owner && r.selection == clipboard && Provide(r.requestor, property, r.target)
                       ? property
                       : None;
  XSendEvent(dpy, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
}

bool X11Clipboard::Impl::Provide(Window requestor, Atom property, Atom target) {
  if (target == targets) {
    std::vector<Atom> list = {targets, timestamp};
    if (offered.text) list.insert(list.end(), {utf8, plainUtf8, text, plain, XA_STRING});
    if (offered.png) list.push_back(png);
    if (offered.bmp) list.push_back(bmp);
    XChangeProperty(dpy, requestor, property, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
    return true;
  }
  if (target == timestamp) {
    long t = CurrentTime;
    XChangeProperty(dpy, requestor, property, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&t), 1);
    return true;
  }
  if (offered.text && (target == utf8 || target == plainUtf8 || target == text)) {
    Send(requestor, property, target == plainUtf8 ? plainUtf8 : utf8,
         std::make_shared<const std::string>(*offered.text));
    return true;
  }
  if (offered.text && (target == XA_STRING || target == plain)) {
    Send(requestor, property, target, std::make_shared<const std::string>(Latin1(*offered.text)));
    return true;
  }
  if (offered.png && target == png) {
    Send(requestor, property, png, offered.png);
    return true;
  }
  if (offered.bmp && target == bmp) {
    Send(requestor, property, bmp, offered.bmp);
    return true;
  }
  return false;
}

void X11Clipboard::Impl::Send(Window requestor, Atom property, Atom type,
                              std::shared_ptr<const std::string> data) {
  if (data->size() <= chunk) {
    XChangeProperty(dpy, requestor, property, type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data->data()), int(data->size()));
    return;
  }
  // Too large for one request: the requestor deletes the property after
  // each piece, and the next follows; an empty piece ends it.
  XSelectInput(dpy, requestor, PropertyChangeMask);
  long size = long(data->size());
  XChangeProperty(dpy, requestor, property, incr, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&size), 1);
  outgoing.push_back(Outgoing{requestor, property, type, std::move(data), 0, NowMs()});
}

void X11Clipboard::Impl::Continue(Window requestor, Atom property) {
  for (auto it = outgoing.begin(); it != outgoing.end(); ++it) {
    if (it->requestor != requestor || it->property != property) continue;
    size_t n = std::min(chunk, it->data->size() - it->sent);
    XChangeProperty(dpy, requestor, property, it->type, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(it->data->data() + it->sent), int(n));
    it->sent += n;
    it->since = NowMs();
    if (n == 0) {
      XSelectInput(dpy, requestor, NoEventMask);
      outgoing.erase(it);
    }
    return;
  }
}

// --- Reading another client's content ----------------------------------------------------

void X11Clipboard::Impl::StartFetch(Time when) {
  stage = kTargets;
  fetchTime = when;
  fetched = HostContent{};
  imageTarget = textTarget = None;
  incrReading = false;
  Request(targets);
}

void X11Clipboard::Impl::Request(Atom target) {
  fetchSince = NowMs();
  XDeleteProperty(dpy, win, prop);
  XConvertSelection(dpy, clipboard, target, prop, win, fetchTime);
}

void X11Clipboard::Impl::Received(const std::string& data, bool ok) {
  switch (stage) {
    case kTargets:
      if (ok) {
        const Atom* list = reinterpret_cast<const Atom*>(data.data());
        size_t n = data.size() / sizeof(Atom);
        bool hasUtf8 = false, hasString = false;
        for (size_t i = 0; i < n; i++) {
          if (list[i] == png) imageTarget = png;
          if (list[i] == bmp && imageTarget == None) imageTarget = bmp;
          hasUtf8 |= list[i] == utf8;
          hasString |= list[i] == XA_STRING;
        }
        textTarget = hasUtf8 ? utf8 : hasString ? XA_STRING : None;
      }
      break;
    case kImage:
      if (ok && !data.empty()) {
        auto bytes = std::make_shared<const std::string>(data);
        if (imageTarget == png)
          fetched.png = bytes;
        else
          fetched.bmp = bytes;
      }
      break;
    case kText:
      if (ok) fetched.text = textTarget == XA_STRING ? FromLatin1(data) : data;
      break;
    case kIdle: return;
  }
  Next();
}

void X11Clipboard::Impl::Next() {
  if (stage == kTargets && imageTarget != None) {
    stage = kImage;
    Request(imageTarget);
  } else if ((stage == kTargets || stage == kImage) && textTarget != None) {
    stage = kText;
    Request(textTarget);
  } else {
    Finish();
  }
}

void X11Clipboard::Impl::Finish() {
  stage = kIdle;
  incrReading = false;
  XDeleteProperty(dpy, win, prop);
  if (!fetched.Empty() && fromHost) fromHost(std::move(fetched));
  fetched = HostContent{};
}

bool X11Clipboard::Impl::ReadProperty(Window w, Atom property, std::string* data, Atom* type,
                                      int* format) {
  data->clear();
  long offset = 0;
  for (;;) {
    unsigned long items = 0, after = 0;
    unsigned char* p = nullptr;
    if (XGetWindowProperty(dpy, w, property, offset, 1 << 20, False, AnyPropertyType, type, format,
                           &items, &after, &p) != Success) {
      return false;
    }
    // 32-bit items come as longs (so an ATOM list is an array of Atom).
    size_t unit = *format == 32 ? sizeof(long) : size_t(*format / 8);
    if (p) {
      data->append(reinterpret_cast<const char*>(p), items * unit);
      XFree(p);
    }
    offset += long(*format == 32 ? items : items * unit / 4);  // in 32-bit units
    if (after == 0) break;
  }
  XDeleteProperty(dpy, w, property);
  return true;
}

}  // namespace platform::backend
