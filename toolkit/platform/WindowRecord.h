// Private state of the SDL window system shared by its three translation units
// (windows, queue, event translation). Only toolkit/platform includes this.
#pragma once

#include <korinui/WindowSystem.h>

#include <SDL.h>

#include "X11Present.h"

#include <deque>
#include <mutex>
#include <set>
#include <string>
#include <vector>

struct KWindowRecord {
  SDL_Window* sdl = nullptr;
  Uint32 sdlId = 0;
  std::wstring caption;
  DWORD style = 0, exStyle = 0;
  HWND owner = nullptr;
  WNDPROC proc = nullptr;
  void* userData = nullptr;
  CRect rect;  // screen rectangle as we last set or learnt it
  bool visible = false, enabled = true, minimized = false, maximized = false;
  BYTE alpha = 255;
  // Hover and leave tracking (one request each).
  bool trackLeave = false, trackHover = false;
  int hoverMs = 400;
  Uint32 hoverDue = 0;
  Uint32 shownAt = 0;
  // Guarded by WindowSystem::lock: the update rectangle (other threads invalidate).
  CRect invalid;
  // Where pictures go on X11 (made at the first present); null: through SDL.
  korinui::win::detail::X11TargetPtr x11;
  bool x11Tried = false;
};

namespace korinui::win::detail {

struct TimerRecord {
  HWND hwnd;
  UINT_PTR id;
  UINT interval;
  Uint32 due;
};

struct WindowSystem {
  std::recursive_mutex lock;          // guards live, queue and every record's `invalid`
  std::set<HWND> live;                // windows that exist
  std::deque<MSG> queue;              // posted messages and translated input
  std::vector<TimerRecord> timers;    // UI thread only
  std::vector<HWND> order;            // creation order (UI thread only)
  size_t paintTurn = 0;               // position in `order` of the window painted last
  HWND active = nullptr, capture = nullptr;
  HWND dragging = nullptr;            // window moved by a caption drag
  CPoint dragStartPointer, dragStartWindow;
  CPoint pointer;                     // last known pointer position in screen coordinates
  Uint32 heldButtons = 0;             // SDL button mask as the button events left it
  HCURSOR cursor = KCURSOR_NONE;
  bool keys[256] = {};
  HWND keyCapture = nullptr;          // the recorder's window while keys are captured
  UINT keyCaptureMsg = 0;
  bool serverKeyTimeValid = false;    // the display server's stamp of the next key event
  Uint32 serverKeyTime = 0;
  bool quit = false;
  int quitCode = 0;
  Uint32 wakeEvent = 0;
  bool initialized = false;
  double scale = 1.0;                 // display pixels per logical unit
};

WindowSystem& State();
// Between logical units and the display's pixels: the one place the scale is applied
// to geometry and input.
int ToPixels(int logical);
int ToLogical(int pixels);            // a position: the logical unit the pixel lies in
int ToLogicalSize(int pixels);        // a size or a window's origin: rounded
HWND FromSdlId(Uint32 id);            // UI thread
void TranslateEvent(const SDL_Event& event);
void Enqueue(const MSG& msg);
CPoint PointerScreen();
void Activate(HWND hwnd);
// SDL scan codes are HID usages; these give the desktop virtual-key codes back.
UINT ScancodeToVk(SDL_Scancode sc);
SDL_Scancode VkToScancode(UINT vk);
// Key events while a capture is set; true when the event was taken.
bool CaptureKey(const SDL_KeyboardEvent& key);
void CaptureFocusLost(HWND hwnd);
// The display server's time of a raw key event (X11), remembered for the key event
// SDL makes of it next; false for anything else.
bool ServerKeyTime(const SDL_Event& event, Uint32& time);

}  // namespace korinui::win::detail
