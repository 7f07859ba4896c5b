// The application in front under a wlroots compositor (sway, Hyprland, river,
// labwc, Wayfire): every toplevel's app_id and "activated" state come with the
// foreign-toplevel protocol; the watch sleeps on the Wayland socket between them.
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "platform/ActiveAppWatch.h"
#include "platform/UniqueFd.h"
#include "platform/WlrForeignToplevelProtocol.h"

namespace platform {

namespace {

// A toplevel's state as completed by the last done event (appId, activated) and as sent since then
// (the pending pair); only the completed pair is ever read.
struct Toplevel {
  std::string appId, pendingAppId;
  bool activated = false, pendingActivated = false;
};

// Binds the foreign-toplevel manager, keeps each toplevel handle's state in a map and reports the
// activated one after each batch of events; the listeners run on the caller's thread during
// Connect and on the watch's thread afterwards.
class WlrootsWatch final : public ActiveAppWatch {
 public:
  // Writing the eventfd wakes the poll in Run, which then returns; the thread is joined before any
  // proxy is destroyed, since it dispatches on them.
  ~WlrootsWatch() override {
    if (thread_.joinable()) {
      const std::uint64_t one = 1;
      (void)!::write(wake_.get(), &one, sizeof one);
      thread_.join();
    }
    // Each remaining handle is sent the protocol's destroy request before its proxy is freed, as
    // Closed does.
    for (auto& [handle, toplevel] : toplevels_) wl_proxy_marshal(handle, wlr::kHandleDestroy), wl_proxy_destroy(handle);
    if (manager_) wl_proxy_destroy(manager_);
    if (registry_) wl_registry_destroy(registry_);
    if (display_) wl_display_disconnect(display_);
  }
  std::string Name() const override { return "wlroots"; }
  std::string Problem() const override { return problem_; }

  bool Start(Changed changed) override {
    // A second Start keeps the running thread and its first target.
    if (thread_.joinable()) return true;
    report_.SetTarget(std::move(changed));
    if (!Connect()) return false;
    // The first report comes on the caller's thread, from the state Connect's second roundtrip
    // received, before the thread exists.
    Report();
    wake_ = UniqueFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    thread_ = std::thread([this] { Run(); });
    return true;
  }

  std::vector<ActiveApp> Running() const override {
    // Before Start there is no display, so a throwaway watch connects, runs its two roundtrips,
    // lists what it saw and disconnects in its destructor.
    if (!display_) {  // not started: a look of its own
      WlrootsWatch look;
      return look.Connect() ? look.Running() : std::vector<ActiveApp>{};
    }
    std::lock_guard lock(mutex_);
    std::vector<ActiveApp> apps;
    for (const auto& [handle, toplevel] : toplevels_)
      if (!toplevel.appId.empty()) apps.push_back(ActiveApp{{toplevel.appId}});
    return apps;
  }

 private:
  // Connects, binds the manager and receives the toplevels there are now.
  bool Connect() {
    display_ = wl_display_connect(nullptr);
    if (!display_) {
      problem_ = "no Wayland display to watch";
      return false;
    }
    registry_ = wl_display_get_registry(display_);
    wl_registry_add_listener(registry_, &kRegistryListener, this);
    // The first roundtrip delivers the registry's globals, so Global has bound the manager by now
    // if the compositor offers it.
    wl_display_roundtrip(display_);
    if (!manager_) {
      problem_ = "the compositor does not offer zwlr_foreign_toplevel_manager_v1";
      return false;
    }
    wl_display_roundtrip(display_);  // the toplevels and their first state
    return true;
  }

  void Run() {
    pollfd fds[2] = {{wl_display_get_fd(display_), POLLIN, 0}, {wake_.get(), POLLIN, 0}};
    while (true) {
      while (wl_display_prepare_read(display_) != 0) wl_display_dispatch_pending(display_);
      wl_display_flush(display_);
      // A failed poll, such as one interrupted by a signal, cancels the read and starts over.
      if (::poll(fds, 2, -1) < 0) {
        wl_display_cancel_read(display_);
        continue;
      }
      if (fds[1].revents) {
        wl_display_cancel_read(display_);
        return;
      }
      if (wl_display_read_events(display_) < 0) return;  // the compositor went away
      wl_display_dispatch_pending(display_);
      Report();  // once per batch: a focus move deactivates one and activates another
    }
  }

  // The activated toplevel's app_id (handed on when it changed).
  void Report() {
    // With no activated toplevel, app keeps no names, and ChangedOnly hands that on only if the
    // last report had names.
    ActiveApp app;
    {
      std::lock_guard lock(mutex_);
      // If more than one toplevel is marked activated, the last one in the map's pointer order
      // wins.
      for (const auto& [handle, toplevel] : toplevels_)
        if (toplevel.activated && !toplevel.appId.empty()) app.names = {toplevel.appId};
    }
    report_(app);
  }


  static void Global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto* self = static_cast<WlrootsWatch*>(data);
    // Only the first manager global is bound, at the lower of the compositor's version and
    // wlr::kMaxVersion.
    if (std::strcmp(interface, zwlr_foreign_toplevel_manager_v1_interface.name) != 0 || self->manager_) return;
    self->manager_ = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &zwlr_foreign_toplevel_manager_v1_interface,
                                                             std::min(version, wlr::kMaxVersion)));
    wl_proxy_add_listener(self->manager_, reinterpret_cast<void (**)(void)>(const_cast<wlr::ManagerListener*>(&kManagerListener)),
                          self);
  }
  static void GlobalRemove(void*, wl_registry*, uint32_t) {}

  static void NewToplevel(void* data, wl_proxy*, wl_proxy* handle) {
    auto* self = static_cast<WlrootsWatch*>(data);
    {
      std::lock_guard lock(self->mutex_);
      // A new handle starts with an empty state; its events arrive only when the display is
      // dispatched again.
      self->toplevels_[handle] = Toplevel{};
    }
    wl_proxy_add_listener(handle, reinterpret_cast<void (**)(void)>(const_cast<wlr::HandleListener*>(&kHandleListener)),
                          self);
  }
  static void Finished(void*, wl_proxy*) {}

  Toplevel* Find(wl_proxy* handle) {
    auto it = toplevels_.find(handle);
    return it == toplevels_.end() ? nullptr : &it->second;
  }
  static void Title(void*, wl_proxy*, const char*) {}
  static void AppId(void* data, wl_proxy* handle, const char* appId) {
    auto* self = static_cast<WlrootsWatch*>(data);
    std::lock_guard lock(self->mutex_);
    // A null app_id is stored as empty, which Done then ignores, so the toplevel keeps its earlier
    // app_id.
    if (Toplevel* t = self->Find(handle)) t->pendingAppId = appId ? appId : "";
  }
  static void Output(void*, wl_proxy*, wl_proxy*) {}
  static void State(void* data, wl_proxy* handle, wl_array* states) {
    auto* self = static_cast<WlrootsWatch*>(data);
    bool activated = false;
    const auto* begin = static_cast<const uint32_t*>(states->data);
    // states is an array of 32-bit values: 8 bytes hold two states, and the toplevel counts as
    // activated if either equals wlr::kStateActivated.
    for (size_t i = 0; i < states->size / sizeof(uint32_t); ++i) activated |= begin[i] == wlr::kStateActivated;
    std::lock_guard lock(self->mutex_);
    if (Toplevel* t = self->Find(handle)) t->pendingActivated = activated;
  }
  // The protocol sends a toplevel's changes as one batch ending in done.
  static void Done(void* data, wl_proxy* handle) {
    auto* self = static_cast<WlrootsWatch*>(data);
    std::lock_guard lock(self->mutex_);
    if (Toplevel* t = self->Find(handle)) {
      // activated is copied at every done, while the pending value stays from the last state
      // event, so a batch without a state event keeps the earlier value.
      if (!t->pendingAppId.empty()) t->appId = t->pendingAppId;
      t->activated = t->pendingActivated;
    }
  }
  static void Closed(void* data, wl_proxy* handle) {
    auto* self = static_cast<WlrootsWatch*>(data);
    {
      std::lock_guard lock(self->mutex_);
      // The entry is erased before the proxy is freed, so the map never holds a freed handle.
      self->toplevels_.erase(handle);
    }
    wl_proxy_marshal(handle, wlr::kHandleDestroy);
    wl_proxy_destroy(handle);
  }
  static void Parent(void*, wl_proxy*, wl_proxy*) {}

  static constexpr wl_registry_listener kRegistryListener = {Global, GlobalRemove};
  static constexpr wlr::ManagerListener kManagerListener = {NewToplevel, Finished};
  // The order is fixed by wlr::HandleListener; Output fills both output entries.
  static constexpr wlr::HandleListener kHandleListener = {Title, AppId, Output, Output, State, Done, Closed, Parent};

  wl_display* display_ = nullptr;
  wl_registry* registry_ = nullptr;
  wl_proxy* manager_ = nullptr;
  mutable std::mutex mutex_;  // toplevels_: the watch's thread writes, Running reads
  std::map<wl_proxy*, Toplevel> toplevels_;
  ChangedOnly report_;
  UniqueFd wake_;
  std::thread thread_;
  std::string problem_;
};

}  // namespace

std::unique_ptr<ActiveAppWatch> MakeWlrootsActiveAppWatch() { return std::make_unique<WlrootsWatch>(); }

}  // namespace platform
