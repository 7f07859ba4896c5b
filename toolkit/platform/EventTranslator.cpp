// The one place where SDL events become the toolkit's window messages: mouse in
// client coordinates with the key flags, double clicks from SDL's click count, wheel
// steps of 120, keys as virtual-key codes, size, paint, close, activation, leave.
#include "WindowRecord.h"

#include <korinui/TextCodec.h>

namespace korinui::win {
namespace detail {
namespace {

// While a window holds the mouse capture and still exists, every mouse event goes to it, whichever
// window SDL reported; otherwise the target is the window behind SDL's id, which may be null.
HWND InputTarget(Uint32 windowId) {
  auto& st = State();
  if (st.capture && IsWindow(st.capture)) return st.capture;
  return FromSdlId(windowId);
}

// Buttons come from the SDL mask passed in; Shift and Control come from the toolkit's own key
// table. For example, the left button held with Shift gives MK_LBUTTON | MK_SHIFT.
WPARAM MouseFlags(Uint32 buttons) {
  WPARAM f = 0;
  if (buttons & SDL_BUTTON_LMASK) f |= MK_LBUTTON;
  if (buttons & SDL_BUTTON_RMASK) f |= MK_RBUTTON;
  if (buttons & SDL_BUTTON_MMASK) f |= MK_MBUTTON;
  if (IsKeyDown(VK_SHIFT)) f |= MK_SHIFT;
  if (IsKeyDown(VK_CONTROL)) f |= MK_CONTROL;
  return f;
}

// Screen position of an event point given in the coordinates of SDL window `id`.
CPoint EventToScreen(Uint32 id, int x, int y) {
  // SDL gives pixels relative to the event's window; they become logical units offset by that
  // window's logical origin. With an unknown window id the point is taken as relative to the
  // screen origin.
  HWND src = FromSdlId(id);
  return src ? CPoint(src->rect.left + ToLogical(x), src->rect.top + ToLogical(y)) : CPoint(ToLogical(x), ToLogical(y));
}

// Null, disabled or hidden windows get no input messages; the event is dropped, not redirected.
bool AcceptsInput(HWND h) { return h && h->enabled && h->visible; }

// Keeps the window's size and places its top-left at its start position plus the pointer's travel
// since the drag began. For example, start (100, 50) and pointer travel (+30, -10) give (130, 40).
// MoveWindow is told not to repaint.
void FollowDrag() {
  auto& st = State();
  HWND h = st.dragging;
  if (!h || !IsWindow(h)) return;
  CPoint p = PointerScreen();
  int dx = p.x - st.dragStartPointer.x, dy = p.y - st.dragStartPointer.y;
  CRect r = h->rect;
  int w = r.Width(), ht = r.Height();
  r.left = st.dragStartWindow.x + dx;
  r.top = st.dragStartWindow.y + dy;
  r.right = r.left + w;
  r.bottom = r.top + ht;
  MoveWindow(h, r, false);
}

void WindowEvent(const SDL_WindowEvent& we) {
  auto& st = State();
  HWND h = FromSdlId(we.windowID);
  if (!h) return;
  switch (we.event) {
    case SDL_WINDOWEVENT_CLOSE:
      Enqueue(MSG{h, WM_CLOSE, 0, 0, SDL_GetTicks(), {}});
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      InvalidateRect(h, nullptr);
      break;
    case SDL_WINDOWEVENT_MOVED:
      // During a drag the record already holds the position FollowDrag gave, so the server's move
      // notice is not written over it.
      if (st.dragging != h) {
        int w = h->rect.Width(), ht = h->rect.Height();
        const int x = ToLogicalSize(we.data1), y = ToLogicalSize(we.data2);
        h->rect = CRect(x, y, x + w, y + ht);
      }
      break;
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      // Only a real change of logical size sends WM_SIZE and a full repaint. Left and top stay
      // put: a 400x300 window at (10, 10) that grows to 500 wide becomes (10, 10, 510, 310).
      const int w = ToLogicalSize(we.data1), ht = ToLogicalSize(we.data2);
      if (w != h->rect.Width() || ht != h->rect.Height()) {
        h->rect.right = h->rect.left + w;
        h->rect.bottom = h->rect.top + ht;
        SendMessage(h, WM_SIZE, h->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED, MAKELPARAM(w, ht));
        InvalidateRect(h, nullptr);
      }
      break;
    }
    case SDL_WINDOWEVENT_MINIMIZED:
      // The flag keeps repeated notices from sending WM_SIZE twice, and RESTORED acts only after a
      // minimize was recorded.
      if (!h->minimized) {
        h->minimized = true;
        SendMessage(h, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      break;
    case SDL_WINDOWEVENT_RESTORED:
      if (h->minimized) {
        h->minimized = false;
        SendMessage(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(h->rect.Width(), h->rect.Height()));
        InvalidateRect(h, nullptr);
      }
      break;
    case SDL_WINDOWEVENT_LEAVE:
      // Leave is reported only after TrackMouse asked for it. Both requests are cleared, so each
      // fires once per request.
      if (h->trackLeave) {
        h->trackLeave = false;
        h->trackHover = false;
        Enqueue(MSG{h, WM_MOUSELEAVE, 0, 0, SDL_GetTicks(), {}});
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      // A window we have just shown owns the activation for a moment: the display
      // server's focus notices for the previous window arrive late. A window that
      // never activates (a tool tip under a focus-follows-pointer display) must not
      // take the activation either: the window under it would lose its press.
      if (h != st.active && h->visible && h->enabled && !(h->exStyle & WS_EX_NOACTIVATE) &&
          !(st.active && SDL_GetTicks() - st.active->shownAt < 300))
        Activate(h);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      // The key capture hears of the loss first. Activation is dropped only after the window has
      // been shown for 300 ms, and only when no other SDL window holds the keyboard; if another
      // one does, its FOCUS_GAINED moves the activation instead.
      CaptureFocusLost(h);
      if (h == st.active && SDL_GetTicks() - h->shownAt >= 300) {
        SDL_Window* focus = SDL_GetKeyboardFocus();
        if (!focus || focus == h->sdl) Activate(nullptr);
      }
      break;
    default:
      break;
  }
}

void MouseMotion(const SDL_MouseMotionEvent& me) {
  auto& st = State();
  st.pointer = EventToScreen(me.windowID, me.x, me.y);
  if (st.dragging) {
    // A drag lives only while the left button is held: a release that never
    // reached us must not leave the window glued to the pointer.
    if (!(me.state & SDL_BUTTON_LMASK)) {
      st.dragging = nullptr;
    } else {
      FollowDrag();
      return;
    }
  }
  // Every move pushes the hover deadline forward, so hover needs the pointer to rest. With hoverMs
  // 400 and a move at tick 1000, the deadline becomes 1400.
  HWND h = InputTarget(me.windowID);
  if (!AcceptsInput(h)) return;
  CPoint p = ScreenToClient(h, st.pointer);
  if (h->trackHover) h->hoverDue = SDL_GetTicks() + static_cast<Uint32>(h->hoverMs);
  // lParam holds client coordinates and the message's point field holds the screen position.
  Enqueue(MSG{h, WM_MOUSEMOVE, MouseFlags(me.state), MAKELPARAM(p.x, p.y), SDL_GetTicks(), st.pointer});
}

void MouseButton(const SDL_MouseButtonEvent& be) {
  auto& st = State();
  st.pointer = EventToScreen(be.windowID, be.x, be.y);
  bool down = be.type == SDL_MOUSEBUTTONDOWN;
  // The held buttons are counted here because injected presses never reach SDL's own button state.
  if (down)
    st.heldButtons |= SDL_BUTTON(be.button);
  else
    st.heldButtons &= ~SDL_BUTTON(be.button);
  // A left release ends a caption drag and is swallowed, so the window under the pointer gets no
  // WM_LBUTTONUP.
  if (!down && be.button == SDL_BUTTON_LEFT && st.dragging) {
    st.dragging = nullptr;
    return;
  }
  HWND h = InputTarget(be.windowID);
  if (!AcceptsInput(h)) return;
  // A press activates its window unless the window has WS_EX_NOACTIVATE.
  if (down && !(h->exStyle & WS_EX_NOACTIVATE) && st.active != h) Activate(h);
  UINT msg;
  // SDL counts the clicks in a run. Even counts become double clicks and odd counts plain presses,
  // so a triple click gives down, double-click, down. Buttons other than left and right produce no
  // message.
  bool dbl = down && be.clicks >= 2 && be.clicks % 2 == 0;
  if (be.button == SDL_BUTTON_LEFT) msg = !down ? WM_LBUTTONUP : dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN;
  else if (be.button == SDL_BUTTON_RIGHT) msg = !down ? WM_RBUTTONUP : dbl ? WM_RBUTTONDBLCLK : WM_RBUTTONDOWN;
  else return;
  // The pressed button's bit is forced to match this event, so the flags show it down on a press
  // and up on its release, whatever SDL_GetMouseState returns.
  Uint32 buttons = SDL_GetMouseState(nullptr, nullptr);
  Uint32 mask = SDL_BUTTON(be.button);
  buttons = down ? (buttons | mask) : (buttons & ~mask);
  CPoint p = ScreenToClient(h, st.pointer);
  Enqueue(MSG{h, msg, MouseFlags(buttons), MAKELPARAM(p.x, p.y), SDL_GetTicks(), st.pointer});
}

void MouseWheel(const SDL_MouseWheelEvent& we) {
  auto& st = State();
  HWND h = InputTarget(we.windowID);
  // An event with zero vertical steps is dropped. A flipped direction is negated. Each step is
  // worth WHEEL_DELTA (one step gives 120) in the high word of wParam, and lParam carries screen
  // coordinates, not client ones.
  if (!AcceptsInput(h) || we.y == 0) return;
  int y = we.direction == SDL_MOUSEWHEEL_FLIPPED ? -we.y : we.y;
  CPoint p = st.pointer;
  WPARAM w = MAKEWPARAM(static_cast<int>(MouseFlags(SDL_GetMouseState(nullptr, nullptr))), y * WHEEL_DELTA);
  Enqueue(MSG{h, WM_MOUSEWHEEL, w, MAKELPARAM(p.x, p.y), SDL_GetTicks(), p});
}

void Key(const SDL_KeyboardEvent& ke) {
  auto& st = State();
  bool down = ke.type == SDL_KEYDOWN;
  UINT vk = ScancodeToVk(ke.keysym.scancode);
  // The previous state is read before the table is updated, and the table is updated before the
  // recorder may take the key, so IsKeyDown stays correct during a capture.
  bool wasDown = vk != 0 && st.keys[vk];
  if (vk != 0) st.keys[vk] = down;
  // While a key capture is set, CaptureKey takes the event and no key message is made.
  if (CaptureKey(ke)) return;
  if (vk == 0) return;
  // Left and right Shift, Control and Alt are reported as the generic VK_SHIFT, VK_CONTROL and
  // VK_MENU.
  UINT generic = (vk == VK_LSHIFT || vk == VK_RSHIFT) ? VK_SHIFT
                 : (vk == VK_LCONTROL || vk == VK_RCONTROL) ? VK_CONTROL
                 : (vk == VK_LMENU || vk == VK_RMENU) ? VK_MENU : vk;
  // Keys go to the active window, falling back to the SDL window of the event.
  HWND h = (st.active && IsWindow(st.active)) ? st.active : FromSdlId(ke.windowID);
  if (!AcceptsInput(h)) return;
  // A key pressed with Alt held, Alt itself, or F10 becomes a WM_SYS* message.
  bool sys = IsKeyDown(VK_MENU) || generic == VK_MENU || generic == VK_F1 + 9;  // F10 is a system key too
  UINT msg = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  // The bits follow the Win32 key layout: a repeat count of 1, the low byte of SDL's scancode in
  // bits 16-23, the previous state in bit 30, and the release transition in bit 31.
  LPARAM l = 1 | (static_cast<LPARAM>(ke.keysym.scancode & 0xFF) << 16);
  if (wasDown) l |= LPARAM(1) << 30;
  if (!down) l |= (LPARAM(1) << 30) | (LPARAM(1) << 31);
  Enqueue(MSG{h, msg, generic, l, SDL_GetTicks(), st.pointer});
}

void TextInput(const SDL_TextInputEvent& te) {
  auto& st = State();
  HWND h = (st.active && IsWindow(st.active)) ? st.active : FromSdlId(te.windowID);
  if (!AcceptsInput(h)) return;
  // Each wide character that Utf8ToWide yields becomes one WM_CHAR with a repeat count of 1.
  for (wchar_t c : Utf8ToWide(te.text))
    Enqueue(MSG{h, WM_CHAR, static_cast<WPARAM>(c), 1, SDL_GetTicks(), st.pointer});
}

}  // namespace

CPoint PointerScreen() { return State().pointer; }
}  // namespace detail
CPoint GetCursorPos() { return detail::PointerScreen(); }
namespace detail {

// Sends each SDL event to its translator by type; the translators enqueue messages or send them at
// once.
void TranslateEvent(const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_WINDOWEVENT: WindowEvent(ev.window); break;
    case SDL_MOUSEMOTION: MouseMotion(ev.motion); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: MouseButton(ev.button); break;
    case SDL_MOUSEWHEEL: MouseWheel(ev.wheel); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: Key(ev.key); break;
    case SDL_TEXTINPUT: TextInput(ev.text); break;
    // System events are used only to keep the display server's key time, which gives captured keys
    // their timestamps.
    case SDL_SYSWMEVENT: {
      Uint32 time = 0;
      if (ServerKeyTime(ev, time)) {
        State().serverKeyTime = time;
        State().serverKeyTimeValid = true;
      }
      break;
    }
    default: break;  // the wake-up event only ends the wait
  }
}

}  // namespace detail

// Scripted input goes through SDL's own queue so it takes the same road as a user's.
void InjectMouseMove(HWND h, CPoint client) {
  // Client coordinates are turned back into pixels so that EventToScreen gives the same logical
  // point again.
  if (!IsWindow(h)) return;
  SDL_Event ev{};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.windowID = h->sdlId;
  ev.motion.x = detail::ToPixels(client.x);
  ev.motion.y = detail::ToPixels(client.y);
  // Scripted buttons never reach SDL's own state: carry the ones we saw.
  ev.motion.state = detail::State().heldButtons;
  SDL_PushEvent(&ev);
}

void InjectMouseButton(HWND h, CPoint client, bool right, bool down, int clicks) {
  if (!IsWindow(h)) return;
  SDL_Event ev{};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.windowID = h->sdlId;
  ev.button.button = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The click count is clamped to at least 1; a count of 2 becomes a double click under
  // MouseButton's parity rule.
  ev.button.clicks = static_cast<Uint8>(clicks < 1 ? 1 : clicks);
  ev.button.x = detail::ToPixels(client.x);
  ev.button.y = detail::ToPixels(client.y);
  SDL_PushEvent(&ev);
}

void InjectWheel(HWND h, int steps) {
  if (!IsWindow(h)) return;
  SDL_Event ev{};
  ev.type = SDL_MOUSEWHEEL;
  ev.wheel.windowID = h->sdlId;
  // Positive steps scroll the same way as a real wheel, because the direction is set to normal and
  // is not flipped.
  ev.wheel.y = steps;
  ev.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  SDL_PushEvent(&ev);
}

void InjectKey(HWND h, UINT vk, bool down) {
  if (!IsWindow(h)) return;
  SDL_Event ev{};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.windowID = h->sdlId;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  // The virtual key is mapped back to a scancode, which Key turns into the key again. No text
  // event is made, so an injected key gives no WM_CHAR.
  ev.key.keysym.scancode = detail::VkToScancode(vk);
  SDL_PushEvent(&ev);
}

}  // namespace korinui::win
