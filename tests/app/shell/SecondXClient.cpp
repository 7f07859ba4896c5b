#include "SecondXClient.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace xclient {

struct SecondXClient::State {
  Display* display = nullptr;
  KeyCode watched = 0;
  Window window = 0;
  std::vector<Window> apps;  // OpenAppWindow's, listed as clients
};

SecondXClient::SecondXClient() : state_(std::make_unique<State>()) { state_->display = XOpenDisplay(nullptr); }

SecondXClient::~SecondXClient() {
  if (!state_->display) return;
  if (state_->watched) XUngrabKey(state_->display, state_->watched, AnyModifier, DefaultRootWindow(state_->display));
  if (state_->window) XDestroyWindow(state_->display, state_->window);
  for (Window w : state_->apps) XDestroyWindow(state_->display, w);
  if (!state_->apps.empty()) {
    const Window root = DefaultRootWindow(state_->display);
    XDeleteProperty(state_->display, root, XInternAtom(state_->display, "_NET_CLIENT_LIST", False));
    XDeleteProperty(state_->display, root, XInternAtom(state_->display, "_NET_ACTIVE_WINDOW", False));
  }
  XCloseDisplay(state_->display);
}

bool SecondXClient::Connected() const { return state_->display != nullptr; }

namespace {

KeyCode CodeOf(Display* display, const std::string& keysym) {
  return XKeysymToKeycode(display, XStringToKeysym(keysym.c_str()));
}

}  // namespace

void SecondXClient::Key(const std::string& keysym, bool down) {
  XTestFakeKeyEvent(state_->display, CodeOf(state_->display, keysym), down ? True : False, CurrentTime);
  XSync(state_->display, False);
}

void SecondXClient::KeyAfter(const std::string& keysym, bool down, int delayMs) {
  XTestFakeKeyEvent(state_->display, CodeOf(state_->display, keysym), down ? True : False,
                    static_cast<unsigned long>(delayMs));
  XFlush(state_->display);
}

void SecondXClient::Sync() { XSync(state_->display, False); }

bool SecondXClient::WatchKey(const std::string& keysym) {
  state_->watched = CodeOf(state_->display, keysym);
  if (!state_->watched) return false;
  const Window root = DefaultRootWindow(state_->display);
  XGrabKey(state_->display, state_->watched, AnyModifier, root, True, GrabModeAsync, GrabModeAsync);
  XSync(state_->display, False);
  return true;
}

int SecondXClient::WatchedPresses() {
  XSync(state_->display, False);
  int presses = 0;
  while (XPending(state_->display)) {
    XEvent event;
    XNextEvent(state_->display, &event);
    if (event.type == KeyPress && event.xkey.keycode == state_->watched) ++presses;
  }
  return presses;
}

bool SecondXClient::CanGrabKeyboard() {
  const Window root = DefaultRootWindow(state_->display);
  const int result = XGrabKeyboard(state_->display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (result == GrabSuccess) XUngrabKeyboard(state_->display, CurrentTime);
  XSync(state_->display, False);
  return result == GrabSuccess;
}

unsigned long SecondXClient::OpenAppWindow(const std::string& instance, const std::string& cls) {
  Display* d = state_->display;
  const Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0);
  XClassHint hint;
  hint.res_name = const_cast<char*>(instance.c_str());
  hint.res_class = const_cast<char*>(cls.c_str());
  XSetClassHint(d, w, &hint);
  XMapWindow(d, w);
  state_->apps.push_back(w);
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_CLIENT_LIST", False), XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(state_->apps.data()), static_cast<int>(state_->apps.size()));
  XSync(d, False);
  return w;
}

void SecondXClient::SetActiveWindow(unsigned long window) {
  Display* d = state_->display;
  const Window w = window;
  XChangeProperty(d, DefaultRootWindow(d), XInternAtom(d, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                  PropModeReplace, reinterpret_cast<const unsigned char*>(&w), 1);
  XSync(d, False);
}

void SecondXClient::SetResources(const std::string& text) {
  Display* d = state_->display;
  const Atom resources = XInternAtom(d, "RESOURCE_MANAGER", False);
  if (text.empty())
    XDeleteProperty(d, DefaultRootWindow(d), resources);
  else
    XChangeProperty(d, DefaultRootWindow(d), resources, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  XSync(d, False);
}

void SecondXClient::TakeFocus() {
  Display* d = state_->display;
  if (!state_->window) {
    state_->window = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 40, 40, 0, 0, 0);
    XMapWindow(d, state_->window);
    XSync(d, False);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // mapped before it takes the focus
  }
  XSetInputFocus(d, state_->window, RevertToParent, CurrentTime);
  XSync(d, False);
}

namespace {

// Depth-first through the window tree for a mapped window named `title`.
Window FindNamed(Display* display, Window w, const std::string& title) {
  char* name = nullptr;
  XWindowAttributes attrs;
  if (XGetWindowAttributes(display, w, &attrs) && attrs.map_state == IsViewable && XFetchName(display, w, &name) &&
      name) {
    const bool match = title == name;
    XFree(name);
    if (match) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = FindNamed(display, children[i], title);
  if (children) XFree(children);
  return found;
}

}  // namespace

bool SecondXClient::FindWindow(const std::string& title, Geometry& out) {
  Display* d = state_->display;
  const Window w = FindNamed(d, DefaultRootWindow(d), title);
  if (!w) return false;
  XWindowAttributes attrs;
  Window child = 0;
  if (!XGetWindowAttributes(d, w, &attrs) ||
      !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &out.x, &out.y, &child))
    return false;
  out.width = attrs.width;
  out.height = attrs.height;
  return true;
}

bool SecondXClient::WindowAt(int x, int y, Geometry& out) {
  Display* d = state_->display;
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) return false;
  bool found = false;
  for (unsigned i = count; i-- > 0 && !found;) {  // the stacking order ends with the top
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    if (x >= a.x && y >= a.y && x < a.x + a.width && y < a.y + a.height) {
      out = Geometry{a.x, a.y, a.width, a.height};
      found = true;
    }
  }
  if (children) XFree(children);
  return found;
}

void SecondXClient::Click(int x, int y) {
  Display* d = state_->display;
  XTestFakeMotionEvent(d, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(d, 1, True, CurrentTime);
  XTestFakeButtonEvent(d, 1, False, CurrentTime);
  XSync(d, False);
}

}  // namespace xclient
