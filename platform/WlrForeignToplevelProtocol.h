// The client side of wlroots' foreign-toplevel-management protocol (version 3),
// written from its published interface: the two interfaces' message tables for
// libwayland-client and the event listener of a toplevel handle. Only what the
// active-application watch uses is wrapped.
#pragma once

#include <wayland-client-core.h>

#include <cstdint>

extern "C" {
extern const wl_interface zwlr_foreign_toplevel_manager_v1_interface;
extern const wl_interface zwlr_foreign_toplevel_handle_v1_interface;
}

namespace platform::wlr {

struct ManagerListener {
  void (*toplevel)(void* data, wl_proxy* manager, wl_proxy* handle);
  void (*finished)(void* data, wl_proxy* manager);
};

// The handle's events in the protocol's order.
struct HandleListener {
  void (*title)(void* data, wl_proxy* handle, const char* title);
  void (*app_id)(void* data, wl_proxy* handle, const char* appId);
  void (*output_enter)(void* data, wl_proxy* handle, wl_proxy* output);
  void (*output_leave)(void* data, wl_proxy* handle, wl_proxy* output);
  void (*state)(void* data, wl_proxy* handle, wl_array* states);
  void (*done)(void* data, wl_proxy* handle);
  void (*closed)(void* data, wl_proxy* handle);
  void (*parent)(void* data, wl_proxy* handle, wl_proxy* parent);
};

inline constexpr uint32_t kStateActivated = 2;
inline constexpr uint32_t kHandleDestroy = 7;   // request opcodes
inline constexpr uint32_t kManagerStop = 0;
inline constexpr uint32_t kMaxVersion = 3;

}  // namespace platform::wlr
