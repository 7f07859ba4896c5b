// The X server's time of a key event, read from SDL's raw window-manager events.
// Kept apart: the X headers' macros must not meet the rest of the toolkit.
#include <SDL.h>
#include <SDL_syswm.h>

#include "WindowRecord.h"

namespace korinui::win::detail {

bool ServerKeyTime(const SDL_Event& event, Uint32& time) {
#if defined(SDL_VIDEO_DRIVER_X11)
  const SDL_SysWMmsg* msg = event.syswm.msg;
  if (event.type != SDL_SYSWMEVENT || !msg || msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x = msg->msg.x11.event;
  if (x.type != KeyPress && x.type != KeyRelease) return false;
  time = static_cast<Uint32>(x.xkey.time);
  return true;
#else
  (void)event;
  (void)time;
  return false;
#endif
}

}  // namespace korinui::win::detail
