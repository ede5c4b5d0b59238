// Drops files on an X window as a file manager does, by the XDND protocol (version 5): the files
// are offered as a text/uri-list on the XdndSelection, the source enters the window, moves to its
// middle, drops, hands the list over when the window asks for it and waits for the window to
// say it has finished. The window tests run under Xvfb, where no file manager runs.
//
//   x_drop_files WINDOW_ID FILE...      (the window id decimal or 0x hex, as xdotool prints it)
//
// Exit status 0 when the window took the drop, 1 when it refused it or did not answer.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace {

constexpr long XDND_VERSION = 5;
constexpr int ANSWER_TIMEOUT_MS = 5000;

struct Atoms {
  Atom aware, enter, position, status, drop, finished, leave, selection, actionCopy, uriList;
};

Atoms internAtoms(Display *display) {
  auto atom = [display](const char *name) { return XInternAtom(display, name, False); };
  return {atom("XdndAware"),      atom("XdndEnter"),    atom("XdndPosition"), atom("XdndStatus"),
          atom("XdndDrop"),       atom("XdndFinished"), atom("XdndLeave"),    atom("XdndSelection"),
          atom("XdndActionCopy"), atom("text/uri-list")};
}

// "file:///dir/My%20storm.txt": the absolute path with every byte other than letters, digits,
// "/" and "-._~" written as %XX.
std::string fileUri(const std::string &file) {
  const std::string path = std::filesystem::absolute(file).lexically_normal().string();
  std::string uri = "file://";
  for (char ch : path) {
    const bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') ||
                       (ch >= '0' && ch <= '9') ||
                       std::string_view("/-._~").find(ch) != std::string_view::npos;
    if (plain) {
      uri += ch;
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", static_cast<unsigned char>(ch));
      uri += escaped;
    }
  }
  return uri;
}

void sendMessage(Display *display, Window target, Atom type, const long (&data)[5]) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = type;
  event.xclient.format = 32;
  for (int i = 0; i < 5; ++i)
    event.xclient.data.l[i] = data[i];
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

// Handles events until `done` says so or the time runs out; false when it ran out.
bool handleEventsUntil(Display *display, const std::function<bool(const XEvent &)> &done) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ANSWER_TIMEOUT_MS);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (done(event))
        return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        end - std::chrono::steady_clock::now());
    if (left.count() <= 0)
      return false;
    pollfd connection{ConnectionNumber(display), POLLIN, 0};
    poll(&connection, 1, static_cast<int>(left.count()));
  }
}

// A timestamp of the server: a property change on our own window reports one.
Time serverTime(Display *display, Window source) {
  Time time = CurrentTime;
  XChangeProperty(display, source, XA_WM_NAME, XA_STRING, 8, PropModeAppend, nullptr, 0);
  XFlush(display);
  handleEventsUntil(display, [&](const XEvent &event) {
    if (event.type != PropertyNotify)
      return false;
    time = event.xproperty.time;
    return true;
  });
  return time;
}

// The XDND version the window accepts, 0 when it takes no drops.
long awareVersion(Display *display, Window target, const Atoms &atoms) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char *value = nullptr;
  long version = 0;
  if (XGetWindowProperty(display, target, atoms.aware, 0, 1, False, XA_ATOM, &type, &format, &count,
                         &after, &value) == Success &&
      value && count == 1 && format == 32)
    version = static_cast<long>(*reinterpret_cast<Atom *>(value));
  if (value)
    XFree(value);
  return version;
}

} // namespace

int main(int argc, char **argv) {
  if (argc < 3) {
    std::fputs("usage: x_drop_files WINDOW_ID FILE...\n", stderr);
    return 2;
  }
  char *end = nullptr;
  const Window target = std::strtoul(argv[1], &end, 0);
  if (!end || *end || target == 0) {
    std::fprintf(stderr, "x_drop_files: %s is not a window id\n", argv[1]);
    return 2;
  }
  std::string uris;
  for (int i = 2; i < argc; ++i)
    uris += fileUri(argv[i]) + "\r\n";

  Display *display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("x_drop_files: cannot open the display\n", stderr);
    return 1;
  }
  const Atoms atoms = internAtoms(display);
  const long version = std::min(awareVersion(display, target, atoms), XDND_VERSION);
  if (version < 3) {
    std::fprintf(stderr, "x_drop_files: window %s takes no drops (XdndAware %ld)\n", argv[1],
                 version);
    XCloseDisplay(display);
    return 1;
  }
  const Window source =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, source, PropertyChangeMask);
  const Time time = serverTime(display, source);
  XSetSelectionOwner(display, atoms.selection, source, time);

  // The middle of the window, in the root window's coordinates.
  XWindowAttributes attributes{};
  XGetWindowAttributes(display, target, &attributes);
  int rootX = 0, rootY = 0;
  Window child = None;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), attributes.width / 2,
                        attributes.height / 2, &rootX, &rootY, &child);
  const long sourceId = static_cast<long>(source);
  sendMessage(display, target, atoms.enter,
              {sourceId, version << 24, static_cast<long>(atoms.uriList), None, None});
  sendMessage(display, target, atoms.position,
              {sourceId, 0, (static_cast<long>(rootX) << 16) | rootY, static_cast<long>(time),
               static_cast<long>(atoms.actionCopy)});

  bool accepted = false;
  const bool answered = handleEventsUntil(display, [&](const XEvent &event) {
    if (event.type != ClientMessage || event.xclient.message_type != atoms.status)
      return false;
    accepted = (event.xclient.data.l[1] & 1) != 0;
    return true;
  });
  if (!answered || !accepted) {
    sendMessage(display, target, atoms.leave, {sourceId, 0, 0, 0, 0});
    std::fprintf(stderr, "x_drop_files: the window %s\n",
                 answered ? "does not accept the files" : "did not answer the drag");
    XCloseDisplay(display);
    return 1;
  }
  sendMessage(display, target, atoms.drop, {sourceId, 0, static_cast<long>(time), 0, 0});

  // The window asks for the list (a selection request), takes it and says it has finished.
  bool finished = false;
  const bool ended = handleEventsUntil(display, [&](const XEvent &event) {
    if (event.type == SelectionRequest) {
      const XSelectionRequestEvent &request = event.xselectionrequest;
      XEvent reply{};
      reply.xselection.type = SelectionNotify;
      reply.xselection.requestor = request.requestor;
      reply.xselection.selection = request.selection;
      reply.xselection.target = request.target;
      reply.xselection.time = request.time;
      reply.xselection.property = None;
      if (request.target == atoms.uriList && request.property != None) {
        XChangeProperty(display, request.requestor, request.property, atoms.uriList, 8,
                        PropModeReplace, reinterpret_cast<const unsigned char *>(uris.data()),
                        static_cast<int>(uris.size()));
        reply.xselection.property = request.property;
      }
      XSendEvent(display, request.requestor, False, NoEventMask, &reply);
      XFlush(display);
      return false;
    }
    if (event.type == ClientMessage && event.xclient.message_type == atoms.finished) {
      finished = version < 5 || (event.xclient.data.l[1] & 1) != 0;
      return true;
    }
    return false;
  });
  XDestroyWindow(display, source);
  XCloseDisplay(display);
  if (!ended || !finished) {
    std::fprintf(stderr, "x_drop_files: the window %s\n",
                 ended ? "did not take the files" : "did not finish the drop");
    return 1;
  }
  return 0;
}
