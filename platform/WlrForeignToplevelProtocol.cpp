/*
 * Defines the two wl_interface descriptions libwayland-client uses to marshal requests and decode
 * events of the foreign-toplevel manager and handle. Each wl_message pairs a name and signature
 * with a pointer into the shared kTypes array, at the slot of the message's first argument;
 * messages without object arguments point at the leading null slots.
 */
#include "platform/WlrForeignToplevelProtocol.h"

#include <wayland-client-protocol.h>

// Argument types: one entry per argument of every message, in order; objects
// name their interface, other arguments have none.
namespace {

// Version prefixes and '?' in a signature take no slot; only argument letters do. For example,
// set_rectangle "oiiii" uses slots 6 to 10 (surface then four nulls), so slot 11 starts the next
// object.
const wl_interface* kTypes[] = {  // libwayland takes them as non-const
    nullptr, nullptr, nullptr, nullptr,          // 0: four plain arguments
    &zwlr_foreign_toplevel_handle_v1_interface,  // 4: manager.toplevel
    &wl_seat_interface,                          // 5: handle.activate
    &wl_surface_interface, nullptr, nullptr, nullptr, nullptr,  // 6: handle.set_rectangle
    &wl_output_interface,                        // 11: handle.set_fullscreen, output_enter
    &wl_output_interface,                        // 12: handle.output_leave
    &zwlr_foreign_toplevel_handle_v1_interface,  // 13: handle.parent
};

const wl_message kManagerRequests[] = {{"stop", "", kTypes}};
const wl_message kManagerEvents[] = {{"toplevel", "n", kTypes + 4}, {"finished", "", kTypes}};

const wl_message kHandleRequests[] = {
    {"set_maximized", "", kTypes},   {"unset_maximized", "", kTypes}, {"set_minimized", "", kTypes},
    {"unset_minimized", "", kTypes}, {"activate", "o", kTypes + 5},   {"close", "", kTypes},
    {"set_rectangle", "oiiii", kTypes + 6}, {"destroy", "", kTypes},  {"set_fullscreen", "2?o", kTypes + 11},
    {"unset_fullscreen", "2", kTypes},
};
const wl_message kHandleEvents[] = {
    {"title", "s", kTypes},          {"app_id", "s", kTypes},          {"output_enter", "o", kTypes + 11},
    {"output_leave", "o", kTypes + 12}, {"state", "a", kTypes},        {"done", "", kTypes},
    {"closed", "", kTypes},          {"parent", "3?o", kTypes + 13},
};

}  // namespace

extern "C" {
// Version 3 with one request and two events. These counts must match the array lengths, and array
// order gives the opcodes: "stop" is 0, kManagerStop.
const wl_interface zwlr_foreign_toplevel_manager_v1_interface = {
    "zwlr_foreign_toplevel_manager_v1", 3, 1, kManagerRequests, 2, kManagerEvents};
// Ten requests and eight events; "destroy" sits at index 7, which matches kHandleDestroy.
const wl_interface zwlr_foreign_toplevel_handle_v1_interface = {
    "zwlr_foreign_toplevel_handle_v1", 3, 10, kHandleRequests, 8, kHandleEvents};
}
