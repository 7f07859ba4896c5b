// The application in front on an X display: the window manager keeps the root
// window's _NET_ACTIVE_WINDOW up to date, and a property notice wakes the watch.
// Its own xcb connection: a window gone between the notice and the question is
// an error reply here, not a process-wide Xlib error handler.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

#include "platform/ActiveAppWatch.h"
#include "platform/UniqueFd.h"

namespace platform {

namespace {

// Owns one xcb connection and the root window of the display's default screen; Ok is false when
// the connect failed or the screen number is past the listed screens.
struct Connection {
  xcb_connection_t* c = nullptr;
  xcb_window_t root = 0;
  explicit Connection() {
    int screen = 0;
    c = xcb_connect(nullptr, &screen);
    // xcb_connect returns a connection object even on failure, so the destructor disconnects it in
    // either case.
    if (xcb_connection_has_error(c)) return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    // Steps to the screen number taken from the display name.
    for (int i = 0; i < screen && it.rem; ++i) xcb_screen_next(&it);
    if (it.rem) root = it.data->root;
  }
  ~Connection() { xcb_disconnect(c); }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  bool Ok() const { return c && !xcb_connection_has_error(c) && root; }

  xcb_atom_t Atom(const char* name) const {
    // only_if_exists is 0, so the atom is created if no one has interned it yet; a failed request
    // gives 0.
    auto* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : 0;
    std::free(reply);
    return atom;
  }
  // The property's bytes (32-bit items as they are); empty when absent or the window is gone.
  std::string Property(xcb_window_t w, xcb_atom_t property, xcb_atom_t type, uint32_t longs = 1024) const {
    // longs counts 32-bit units, so the default 1024 reads up to 4096 bytes; a reply of another
    // type gives empty bytes.
    auto* reply = xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, type, 0, longs), nullptr);
    std::string bytes;
    if (reply && reply->type == type) {
      const int length = xcb_get_property_value_length(reply);
      bytes.assign(static_cast<const char*>(xcb_get_property_value(reply)), static_cast<size_t>(length));
    }
    std::free(reply);
    return bytes;
  }
  uint32_t Cardinal(xcb_window_t w, xcb_atom_t property, xcb_atom_t type) const {
    const std::string bytes = Property(w, property, type, 1);
    uint32_t value = 0;
    // Reads the first 32-bit item in host order; fewer than 4 bytes give 0, which callers take as
    // no window or no process.
    if (bytes.size() >= 4) std::memcpy(&value, bytes.data(), 4);
    return value;
  }
};

constexpr xcb_atom_t kWindowType = 33, kCardinalType = 6, kStringType = 31, kWmClass = 67;  // predefined atoms

std::string ExecutableOf(uint32_t pid) {
  if (pid == 0) return "";
  char target[PATH_MAX];
  const std::string link = "/proc/" + std::to_string(pid) + "/exe";
  // readlink does not write a terminator, so n is used as the length; a process that is gone or
  // unreadable gives "", and "/usr/bin/foo" gives "foo".
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  if (n <= 0) return "";
  const std::string path(target, static_cast<size_t>(n));
  return path.substr(path.find_last_of('/') + 1);
}

void AddName(ActiveApp& app, const std::string& name) {
  if (name.empty()) return;
  // Duplicates are dropped, keeping the first order.
  for (const std::string& n : app.names)
    if (n == name) return;
  app.names.push_back(name);
}

// WM_CLASS is "instance\0class\0"; then the executable of _NET_WM_PID.
ActiveApp AppOfWindow(const Connection& x, xcb_window_t w, xcb_atom_t pidAtom) {
  ActiveApp app;
  if (!w) return app;
  const std::string wmClass = x.Property(w, kWmClass, kStringType);
  size_t start = 0;
  // "xterm\0XTerm\0" gives "xterm" and "XTerm", with the empty piece after the last NUL dropped by
  // AddName; without a final NUL the last piece is still taken.
  while (start < wmClass.size()) {
    const size_t end = wmClass.find('\0', start);
    AddName(app, wmClass.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  // A missing _NET_WM_PID reads as 0, which adds no executable name.
  AddName(app, ExecutableOf(x.Cardinal(w, pidAtom, kCardinalType)));
  return app;
}

class X11Watch final : public ActiveAppWatch {
 public:
  ~X11Watch() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)!::write(wake_.get(), &one, sizeof one);
      thread_.join();
    }
  }
  std::string Name() const override { return "X11"; }
  std::string Problem() const override { return problem_; }

  bool Start(Changed changed) override {
    if (thread_.joinable()) return true;
    x_ = std::make_unique<Connection>();
    if (!x_->Ok()) {
      problem_ = "no X display to watch";
      return false;
    }
    wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    active_ = x_->Atom("_NET_ACTIVE_WINDOW");
    pid_ = x_->Atom("_NET_WM_PID");
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    // The property-change mask on the root is what makes _NET_ACTIVE_WINDOW changes arrive as
    // PropertyNotify events on this connection.
    xcb_change_window_attributes(x_->c, x_->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x_->c);
    // The target is set before the thread starts, because Run reports at once.
    report_.SetTarget(std::move(changed));
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  std::vector<ActiveApp> Running() const override {
    std::vector<ActiveApp> apps;
    const Connection x;  // the caller's thread gets its own connection
    if (!x.Ok()) return apps;
    const xcb_atom_t pid = x.Atom("_NET_WM_PID");
    const std::string list = x.Property(x.root, x.Atom("_NET_CLIENT_LIST"), kWindowType);
    // _NET_CLIENT_LIST is a run of 32-bit window ids, read 4 bytes at a time; a trailing partial
    // item is ignored.
    for (size_t i = 0; i + 4 <= list.size(); i += 4) {
      uint32_t w = 0;
      std::memcpy(&w, list.data() + i, 4);
      ActiveApp app = AppOfWindow(x, w, pid);
      if (!app.names.empty()) apps.push_back(std::move(app));
    }
    return apps;
  }

 private:
  void Run() {
    Report();
    pollfd fds[2] = {{xcb_get_file_descriptor(x_->c), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    // The loop ends when the connection fails, for example when the X server goes away.
    while (!xcb_connection_has_error(x_->c)) {
      bool notice = false;
      // All events xcb has already read are drained first, because poll does not wake for events
      // already taken off the socket.
      while (xcb_generic_event_t* event = xcb_poll_for_event(x_->c)) {
        // The high bit only marks events sent by another client, so it is masked off; property
        // changes other than the active window are dropped.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY &&
            reinterpret_cast<xcb_property_notify_event_t*>(event)->atom == active_)
          notice = true;
        std::free(event);
      }
      // One report per drained batch, however many notices it held.
      if (notice) Report();
      if (::poll(fds, 2, -1) < 0) continue;
      if (fds[1].revents) return;
    }
  }

  // The active window id is read afresh each time; 0 gives an empty app.
  void Report() { report_(AppOfWindow(*x_, x_->Cardinal(x_->root, active_, kWindowType), pid_)); }

  std::unique_ptr<Connection> x_;
  UniqueFd wake_;
  std::thread thread_;
  xcb_atom_t active_ = 0, pid_ = 0;
  std::string problem_;
  ChangedOnly report_;
};

}  // namespace

std::unique_ptr<ActiveAppWatch> MakeX11ActiveAppWatch() { return std::make_unique<X11Watch>(); }

}  // namespace platform
