// A drag-and-drop source for the tests, as a file manager is one: drops
// files on an X window through the XDND protocol (version 5), offering
// them as text/uri-list, and waits until the target has taken them.
//   xdnd_drop WINDOW FILE...      exit 0 once the drop is finished,
//                                 1 when the target refuses it or is silent
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

Display* dpy;
Window source, target;
Atom aAware, aEnter, aPosition, aStatus, aDrop, aFinished, aLeave, aSelection, aCopy, aUriList;

std::string Uri(const std::string& path) {
  static const char hex[] = "0123456789ABCDEF";
  std::string uri = "file://";
  for (unsigned char c : path) {
    if (isalnum(c) || strchr("/-._~", c)) {
      uri += char(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri;
}

void Send(Atom type, long l1, long l2, long l3, long l4) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.display = dpy;
  e.xclient.window = target;
  e.xclient.message_type = type;
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(source);
  e.xclient.data.l[1] = l1;
  e.xclient.data.l[2] = l2;
  e.xclient.data.l[3] = l3;
  e.xclient.data.l[4] = l4;
  XSendEvent(dpy, target, False, NoEventMask, &e);
  XFlush(dpy);
}

// The next event within the time left; false when the time is up.
bool NextEvent(XEvent* e, std::chrono::steady_clock::time_point until) {
  while (!XPending(dpy)) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    poll(&p, 1, int(left.count()));
  }
  XNextEvent(dpy, e);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s WINDOW FILE...\n", argv[0]);
    return 2;
  }
  dpy = XOpenDisplay(nullptr);
  if (!dpy) {
    fprintf(stderr, "no display\n");
    return 1;
  }
  target = Window(strtoul(argv[1], nullptr, 0));
  std::string list;
  for (int i = 2; i < argc; i++) list += Uri(argv[i]) + "\r\n";

  const char* names[] = {"XdndAware",      "XdndEnter",    "XdndPosition", "XdndStatus",
                         "XdndDrop",       "XdndFinished", "XdndLeave",    "XdndSelection",
                         "XdndActionCopy", "text/uri-list"};
  Atom* atoms[] = {&aAware,    &aEnter, &aPosition,  &aStatus, &aDrop,
                   &aFinished, &aLeave, &aSelection, &aCopy,   &aUriList};
  for (size_t i = 0; i < sizeof atoms / sizeof atoms[0]; i++)
    *atoms[i] = XInternAtom(dpy, names[i], False);

  // The target says which version of the protocol it speaks.
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* value = nullptr;
  if (XGetWindowProperty(dpy, target, aAware, 0, 1, False, XA_ATOM, &type, &format, &n, &after,
                         &value) != Success ||
      !value || n < 1) {
    fprintf(stderr, "the window takes no drops\n");
    return 1;
  }
  long version = *reinterpret_cast<long*>(value) < 5 ? *reinterpret_cast<long*>(value) : 5;
  XFree(value);

  source = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy, aSelection, source, CurrentTime);

  // Over the middle of the window.
  XWindowAttributes wa;
  XGetWindowAttributes(dpy, target, &wa);
  int rx, ry;
  Window child;
  XTranslateCoordinates(dpy, target, DefaultRootWindow(dpy), wa.width / 2, wa.height / 2, &rx, &ry,
                        &child);

  Send(aEnter, version << 24, long(aUriList), None, None);
  Send(aPosition, 0, (long(rx) << 16) | ry, CurrentTime, long(aCopy));

  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  bool dropped = false;
  XEvent e;
  while (NextEvent(&e, until)) {
    if (e.type == ClientMessage && e.xclient.message_type == aStatus && !dropped) {
      if (!(e.xclient.data.l[1] & 1)) {
        fprintf(stderr, "the window refuses the drop\n");
        Send(aLeave, 0, 0, 0, 0);
        return 1;
      }
      Send(aDrop, 0, CurrentTime, 0, 0);
      dropped = true;
    } else if (e.type == SelectionRequest) {
      // The target asks for the files.
      XSelectionRequestEvent& r = e.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.display = dpy;
      reply.xselection.requestor = r.requestor;
      reply.xselection.selection = r.selection;
      reply.xselection.target = r.target;
      reply.xselection.time = r.time;
      reply.xselection.property = None;
      if (r.target == aUriList && r.property != None) {
        XChangeProperty(dpy, r.requestor, r.property, aUriList, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), int(list.size()));
        reply.xselection.property = r.property;
      }
      XSendEvent(dpy, r.requestor, False, NoEventMask, &reply);
      XFlush(dpy);
    } else if (e.type == ClientMessage && e.xclient.message_type == aFinished) {
      XCloseDisplay(dpy);
      return 0;
    }
  }
  fprintf(stderr, dropped ? "the drop was not finished\n" : "the window did not answer\n");
  return 1;
}
