// Keyboard capture for a recorder: key events go to one window as one message,
// stamped with their own time, and the keyboard is grabbed from other programs
// while it lasts.
#include <cstdlib>
#include <string_view>

#include "WindowRecord.h"

namespace korinui::win {

bool BeginKeyCapture(HWND h, UINT msg) {
  auto& st = detail::State();
  if (!IsWindow(h) || !h->sdl) return false;
  if (st.keyCapture && st.keyCapture != h) EndKeyCapture();
  st.keyCapture = h;
  st.keyCaptureMsg = msg;
  st.serverKeyTimeValid = false;
  // The raw events carry the display server's time stamps; only needed now.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_RaiseWindow(h->sdl);
  SDL_SetWindowInputFocus(h->sdl);
  detail::Activate(h);
  SDL_SetWindowKeyboardGrab(h->sdl, SDL_TRUE);
  return true;
}

void EndKeyCapture() {
  auto& st = detail::State();
  HWND h = st.keyCapture;
  st.keyCapture = nullptr;
  st.keyCaptureMsg = 0;
  st.serverKeyTimeValid = false;
  SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
  if (h && IsWindow(h) && h->sdl) SDL_SetWindowKeyboardGrab(h->sdl, SDL_FALSE);
}

HWND KeyCaptureWindow() { return detail::State().keyCapture; }

bool KeyCaptureTakesAllKeys() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // XWayland's X server answers a grab for X clients only, if at all.
  return driver && std::string_view(driver) == "x11" && !(wayland && *wayland);
}

namespace detail {

bool CaptureKey(const SDL_KeyboardEvent& ke) {
  auto& st = State();
  const Uint32 time = st.serverKeyTimeValid ? st.serverKeyTime : ke.timestamp;
  st.serverKeyTimeValid = false;
  if (!st.keyCapture || !IsWindow(st.keyCapture)) return false;
  // The whole code: cut to a byte, a media key would pass for a letter (Play for B).
  LPARAM l = (static_cast<LPARAM>(ke.keysym.scancode) & kKeyCaptureCodeMask) | (static_cast<LPARAM>(time) << 32);
  if (ke.repeat) l |= kKeyCaptureRepeat;
  Enqueue(MSG{st.keyCapture, st.keyCaptureMsg, ke.type == SDL_KEYDOWN ? WM_KEYDOWN : WM_KEYUP, l, time, st.pointer});
  return true;
}

void CaptureFocusLost(HWND h) {
  auto& st = State();
  if (h && h == st.keyCapture) Enqueue(MSG{h, st.keyCaptureMsg, WM_KILLFOCUS, 0, SDL_GetTicks(), st.pointer});
}

}  // namespace detail
}  // namespace korinui::win
