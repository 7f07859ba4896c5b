// Native windows over SDL2: creation, destruction, placement, state and presentation.
#include "WindowRecord.h"

#include <korinui/TextCodec.h>

#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace korinui::win {
namespace detail {

// Allocated once and never deleted, so windows and the queue can be used from other static
// destructors.
WindowSystem& State() {
  static WindowSystem* state = new WindowSystem();  // outlives every static destructor
  return *state;
}

// Rounds a logical length to pixels: 5 at scale 1.5 gives 7.5, so 8.
int ToPixels(int logical) { return static_cast<int>(std::lround(logical * State().scale)); }
// Floors, so pixel 7 at scale 1.5 (4.67) falls in logical unit 4, while ToLogicalSize rounds the
// same 7 pixels to 5.
int ToLogical(int pixels) { return static_cast<int>(std::floor(pixels / State().scale)); }
int ToLogicalSize(int pixels) { return static_cast<int>(std::lround(pixels / State().scale)); }

// Linear search in creation order; null for ids of windows already destroyed or not made here.
HWND FromSdlId(Uint32 id) {
  auto& st = State();
  for (HWND h : st.order)
    if (h->sdlId == id) return h;
  return nullptr;
}

// Sends the activation pair to the old and the new active window.
void Activate(HWND hwnd) {
  auto& st = State();
  // No messages when nothing changes. `active` is updated before any message goes out, so handlers
  // already see the new active window, and the old window hears first.
  if (st.active == hwnd) return;
  HWND old = st.active;
  st.active = hwnd;
  if (old && IsWindow(old)) {
    SendMessage(old, WM_NCACTIVATE, 0, 0);
    SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(hwnd));
  }
  if (hwnd && IsWindow(hwnd)) {
    SendMessage(hwnd, WM_NCACTIVATE, 1, 0);
    SendMessage(hwnd, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  }
}

}  // namespace detail

using detail::State;

namespace {

// Set by Initialize; until then it holds the default id, which names no thread, so IsUiThread is
// false everywhere.
std::thread::id g_uiThread;

// Every public call checks membership in `live` under the lock before touching a record, since a
// destroyed window's pointer no longer appears there.
bool Alive(HWND h) {
  if (!h) return false;
  auto& st = State();
  std::lock_guard<std::recursive_mutex> guard(st.lock);
  return st.live.count(h) != 0;
}

// Minimized wins over maximized; the size sent is in logical units.
void SendSize(HWND h) {
  UINT type = h->minimized ? SIZE_MINIMIZED : h->maximized ? SIZE_MAXIMIZED : SIZE_RESTORED;
  SendMessage(h, WM_SIZE, type, MAKELPARAM(h->rect.Width(), h->rect.Height()));
}

}  // namespace

namespace {

// Why the last Initialize failed, reported by StartProblem; empty until a failure.
std::string g_startProblem;

std::string EnvText(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The driver the windows need: X11 (XWayland in a Wayland session) whatever
// SDL_VIDEODRIVER says, since SDL's Wayland back end cannot place menus, lists
// and tips where they belong. A driver without a screen (offscreen, dummy) is
// taken as asked; with nothing at all, the offscreen one (tests, dumps).
std::string ChooseVideoDriver() {
  const std::string asked = EnvText("SDL_VIDEODRIVER");
  if (asked == "offscreen" || asked == "dummy") return asked;
  // Only when no driver is asked for and neither display variable is set.
  if (asked.empty() && EnvText("DISPLAY").empty() && EnvText("WAYLAND_DISPLAY").empty()) return "offscreen";
  return "x11";
}

}  // namespace

std::string StartProblem() { return g_startProblem; }

// A scale outside 1..3, or NaN, becomes 1. Windows already created keep the pixel sizes computed
// with the old scale.
void SetScale(double scale) { State().scale = (scale >= 1.0 && scale <= 3.0) ? scale : 1.0; }
double Scale() { return State().scale; }

// Runs once; a failure leaves `initialized` false, so a later call tries again, and g_startProblem
// says why. The hints must be set before SDL_Init to take effect.
bool Initialize() {
  auto& st = State();
  if (st.initialized) return true;
  const std::string driver = ChooseVideoDriver();
  // Overrides the environment variable, for this process only: programs the
  // keyboard starts keep the user's own setting.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
  // Keeps SDL from installing its own SIGINT and SIGTERM handlers; the click that focuses a window
  // also reaches it; the compositor is not bypassed; the screensaver may run.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  SDL_SetHint(SDL_HINT_VIDEO_X11_NET_WM_BYPASS_COMPOSITOR, "0");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER | SDL_INIT_EVENTS) != 0) {
    const std::string display = EnvText("DISPLAY");
    if (driver != "x11")
      g_startProblem = "the " + driver + " video driver could not start: " + SDL_GetError();
    else if (display.empty())
      g_startProblem = "no X display: DISPLAY is not set (a Wayland session needs XWayland for this window)";
    else
      g_startProblem = "cannot open the X display \"" + display + "\" (is an X server or XWayland running there?)";
    return false;
  }
  // SDL_RegisterEvents returns (Uint32)-1 when no event types are left; InvalidateRect tests for
  // that value before pushing a wake-up.
  st.wakeEvent = SDL_RegisterEvents(1);
  SDL_StopTextInput();  // text input is switched on by the editors that need it
  // The thread that initializes becomes the UI thread for IsUiThread and the wake-ups.
  g_uiThread = std::this_thread::get_id();
  st.initialized = true;
  return true;
}

std::string VideoDriver() {
  const char* name = State().initialized ? SDL_GetCurrentVideoDriver() : nullptr;
  return name ? name : "";
}

bool IsUiThread() { return std::this_thread::get_id() == g_uiThread; }

// `rect` is logical and converted to pixels for SDL. Every window starts borderless and hidden;
// WS_VISIBLE is kept out of the stored style and applied at the end, after WM_NCCREATE, WM_CREATE,
// WM_SIZE and a full invalidation.
HWND CreateWindow(const std::wstring& caption, DWORD style, DWORD exStyle, CRect rect,
                  HWND owner, WNDPROC proc, void* createParam) {
  if (!Initialize() || !proc) return nullptr;
  auto& st = State();
  // An empty rectangle becomes 1x1 at the origin.
  if (rect.IsRectEmpty()) rect = CRect(0, 0, 1, 1);
  Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_HIDDEN;
  if (exStyle & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST)) flags |= SDL_WINDOW_SKIP_TASKBAR;
  if (exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_POPUP_MENU;
  if (exStyle & WS_EX_TOPMOST) flags |= SDL_WINDOW_ALWAYS_ON_TOP;
  std::string title = WideToUtf8(caption);
  using detail::ToPixels;
  SDL_Window* sdl = SDL_CreateWindow(title.c_str(), ToPixels(rect.left), ToPixels(rect.top),
                                     ToPixels(rect.Width()), ToPixels(rect.Height()), flags);
  if (!sdl) return nullptr;
  auto* h = new KWindowRecord();
  h->sdl = sdl;
  h->sdlId = SDL_GetWindowID(sdl);
  h->caption = caption;
  h->style = style & ~WS_VISIBLE;
  h->exStyle = exStyle;
  h->owner = owner;
  h->proc = proc;
  h->rect = rect;
  {
    std::lock_guard<std::recursive_mutex> guard(st.lock);
    // The record is live before the creation messages, because SendMessage finds the procedure
    // through the live check.
    st.live.insert(h);
  }
  st.order.push_back(h);
  CREATESTRUCTW cs;
  cs.lpCreateParams = createParam;
  cs.hwndParent = owner;
  cs.style = style;
  cs.dwExStyle = exStyle;
  cs.x = rect.left;
  cs.y = rect.top;
  cs.cx = rect.Width();
  cs.cy = rect.Height();
  cs.lpszName = h->caption.c_str();
  // WM_NCCREATE returning 0 or WM_CREATE returning -1 refuses the window, which is then destroyed
  // with its messages sent and null returned.
  if (!SendMessage(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
      SendMessage(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  SendSize(h);
  InvalidateRect(h, nullptr);
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return h;
}

// Hides the window first (which may hand activation to its owner), destroys owned windows
// recursively, sends WM_DESTROY then WM_NCDESTROY, clears every reference in the shared state, and
// frees the record; `h` is dangling afterwards.
bool DestroyWindow(HWND h) {
  if (!Alive(h)) return false;
  auto& st = State();
  if (h->visible) ShowWindow(h, SW_HIDE);
  // Owned windows go first, as the platform did.
  std::vector<HWND> owned;
  // Collected first, since each recursive destroy erases from `order`.
  for (HWND w : st.order)
    if (w->owner == h) owned.push_back(w);
  for (HWND w : owned) DestroyWindow(w);
  SendMessage(h, WM_DESTROY, 0, 0);
  SendMessage(h, WM_NCDESTROY, 0, 0);
  if (st.capture == h) ReleaseCapture();
  if (st.keyCapture == h) EndKeyCapture();
  if (st.active == h) st.active = nullptr;
  if (st.dragging == h) st.dragging = nullptr;
  std::erase_if(st.timers, [h](const detail::TimerRecord& t) { return t.hwnd == h; });
  std::erase(st.order, h);
  {
    std::lock_guard<std::recursive_mutex> guard(st.lock);
    st.live.erase(h);
    // Messages queued for the window are dropped so none is taken after it is gone.
    std::erase_if(st.queue, [h](const MSG& m) { return m.hwnd == h; });
  }
  h->x11.reset();
  SDL_DestroyWindow(h->sdl);
  delete h;
  return true;
}

bool IsWindow(HWND h) { return Alive(h); }

void SetUserData(HWND h, void* data) {
  if (Alive(h)) h->userData = data;
}
void* GetUserData(HWND h) { return Alive(h) ? h->userData : nullptr; }
WNDPROC GetWindowProc(HWND h) { return Alive(h) ? h->proc : nullptr; }

// Returns whether the window was visible before. Hide and minimize return early; every other
// command falls through to showing the window and, unless a no-activate command or
// WS_EX_NOACTIVATE applies, raising and activating it.
bool ShowWindow(HWND h, int cmd) {
  if (!Alive(h)) return false;
  bool wasVisible = h->visible;
  auto& st = State();
  switch (cmd) {
    case SW_HIDE:
      if (!h->visible) return false;
      h->visible = false;
      SDL_HideWindow(h->sdl);
      SendMessage(h, WM_SHOWWINDOW, 0, 0);
      if (st.active == h) {
        // Activation passes to a visible owner, or to no window.
        HWND next = (h->owner && IsWindowVisible(h->owner)) ? h->owner : nullptr;
        detail::Activate(next);
      }
      return wasVisible;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
      h->minimized = true;
      SDL_MinimizeWindow(h->sdl);
      SendSize(h);
      return wasVisible;
    case SW_MAXIMIZE:
      h->maximized = true;
      h->minimized = false;
      SDL_MaximizeWindow(h->sdl);
      break;
    case SW_RESTORE:
      if (h->minimized) {
        h->minimized = false;
        SDL_RestoreWindow(h->sdl);
        SendSize(h);
      } else if (h->maximized) {
        h->maximized = false;
        SDL_RestoreWindow(h->sdl);
      }
      break;
    default:
      break;
  }
  if (!h->visible) {
    h->visible = true;
    h->shownAt = SDL_GetTicks();
    SDL_ShowWindow(h->sdl);
    SendMessage(h, WM_SHOWWINDOW, 1, 0);
    InvalidateRect(h, nullptr);
  }
  bool noActivate = cmd == SW_SHOWNA || cmd == SW_SHOWNOACTIVATE || (h->exStyle & WS_EX_NOACTIVATE);
  if (!noActivate) {
    SDL_RaiseWindow(h->sdl);
    detail::Activate(h);
  }
  return wasVisible;
}

bool IsWindowVisible(HWND h) { return Alive(h) && h->visible; }
bool IsIconic(HWND h) { return Alive(h) && h->minimized; }
bool IsZoomed(HWND h) { return Alive(h) && h->maximized; }

bool MoveWindow(HWND h, CRect r, bool repaint) {
  if (!Alive(h)) return false;
  // Compared against the old rectangle before the 1-unit minimum below is applied. WM_SIZE goes
  // out before WM_MOVE.
  bool resized = r.Width() != h->rect.Width() || r.Height() != h->rect.Height();
  bool moved = r.left != h->rect.left || r.top != h->rect.top;
  if (r.Width() < 1) r.right = r.left + 1;
  if (r.Height() < 1) r.bottom = r.top + 1;
  h->rect = r;
  if (moved) SDL_SetWindowPosition(h->sdl, detail::ToPixels(r.left), detail::ToPixels(r.top));
  if (resized) {
    SDL_SetWindowSize(h->sdl, detail::ToPixels(r.Width()), detail::ToPixels(r.Height()));
    SendSize(h);
  }
  if (moved) SendMessage(h, WM_MOVE, 0, MAKELPARAM(r.left, r.top));
  if (resized || repaint) InvalidateRect(h, nullptr);
  return true;
}

CRect GetWindowRect(HWND h) { return Alive(h) ? h->rect : CRect(); }
CRect GetClientRect(HWND h) {
  return Alive(h) ? CRect(0, 0, h->rect.Width(), h->rect.Height()) : CRect();
}
CPoint ClientToScreen(HWND h, CPoint p) {
  return Alive(h) ? CPoint(p.x + h->rect.left, p.y + h->rect.top) : p;
}
CPoint ScreenToClient(HWND h, CPoint p) {
  return Alive(h) ? CPoint(p.x - h->rect.left, p.y - h->rect.top) : p;
}

// The usable bounds of the window's display (display 0 without one), then its full bounds, then a
// fixed default size; each edge is converted to logical units and rounded.
CRect GetWorkArea(HWND h) {
  int display = (Alive(h) && h->sdl) ? SDL_GetWindowDisplayIndex(h->sdl) : 0;
  if (display < 0) display = 0;
  SDL_Rect r;
  if (SDL_GetDisplayUsableBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) {
    if (SDL_GetDisplayBounds(display, &r) != 0 || r.w <= 0 || r.h <= 0) r = SDL_Rect{0, 0, 1920, 1080};
  }
  using detail::ToLogicalSize;
  return CRect(ToLogicalSize(r.x), ToLogicalSize(r.y), ToLogicalSize(r.x + r.w), ToLogicalSize(r.y + r.h));
}

// Returns whether it was disabled before the call. Disabling releases a mouse capture this window
// holds, and WM_ENABLE is sent only on a change.
bool EnableWindow(HWND h, bool enable) {
  if (!Alive(h)) return false;
  bool wasDisabled = !h->enabled;
  if (h->enabled != enable) {
    h->enabled = enable;
    if (enable) h->style &= ~WS_DISABLED; else h->style |= WS_DISABLED;
    if (!enable && State().capture == h) ReleaseCapture();
    SendMessage(h, WM_ENABLE, enable ? 1 : 0, 0);
  }
  return wasDisabled;
}

bool IsWindowEnabled(HWND h) { return Alive(h) && h->enabled; }
HWND GetOwner(HWND h) { return Alive(h) ? h->owner : nullptr; }
// The visible, minimized and maximized bits come from the record; SetStyle strips them so they are
// never stored.
DWORD GetStyle(HWND h) {
  if (!Alive(h)) return 0;
  DWORD s = h->style;
  if (h->visible) s |= WS_VISIBLE;
  if (h->minimized) s |= WS_MINIMIZE;
  if (h->maximized) s |= WS_MAXIMIZE;
  return s;
}
DWORD GetExStyle(HWND h) { return Alive(h) ? h->exStyle : 0; }
void SetStyle(HWND h, DWORD s) {
  if (Alive(h)) h->style = s & ~(WS_VISIBLE | WS_MINIMIZE | WS_MAXIMIZE);
}
void SetExStyle(HWND h, DWORD s) {
  if (!Alive(h)) return;
  // A change of the topmost bit goes through SetTopmost so SDL follows it.
  if ((s ^ h->exStyle) & WS_EX_TOPMOST) SetTopmost(h, (s & WS_EX_TOPMOST) != 0);
  h->exStyle = s;
}

bool SetWindowText(HWND h, const std::wstring& text) {
  if (!Alive(h)) return false;
  h->caption = text;
  SDL_SetWindowTitle(h->sdl, WideToUtf8(text).c_str());
  return true;
}
std::wstring GetWindowText(HWND h) { return Alive(h) ? h->caption : std::wstring(); }

bool SetTopmost(HWND h, bool on) {
  if (!Alive(h)) return false;
  if (on) h->exStyle |= WS_EX_TOPMOST; else h->exStyle &= ~WS_EX_TOPMOST;
  SDL_SetWindowAlwaysOnTop(h->sdl, on ? SDL_TRUE : SDL_FALSE);
  return true;
}

bool SetWindowAlpha(HWND h, BYTE alpha) {
  if (!Alive(h)) return false;
  h->alpha = alpha;
  // Drivers without a compositor refuse; the window then stays opaque.
  SDL_SetWindowOpacity(h->sdl, alpha / 255.0f);
  return true;
}

bool SetWindowIcon(HWND h, const std::wstring& pngPath) {
  if (!Alive(h)) return false;
  cairo_surface_t* img = cairo_image_surface_create_from_png(WideToUtf8(pngPath).c_str());
  bool ok = cairo_surface_status(img) == CAIRO_STATUS_SUCCESS;
  if (ok) {
    cairo_surface_flush(img);
    // The SDL surface uses cairo's pixel memory without copying, so it is freed before the cairo
    // surface.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(
        cairo_image_surface_get_data(img), cairo_image_surface_get_width(img),
        cairo_image_surface_get_height(img), 32, cairo_image_surface_get_stride(img),
        SDL_PIXELFORMAT_ARGB8888);
    ok = icon != nullptr;
    if (icon) {
      SDL_SetWindowIcon(h->sdl, icon);
      SDL_FreeSurface(icon);
    }
  }
  cairo_surface_destroy(img);
  return ok;
}

HWND GetActiveWindow() { return State().active; }
// Null is allowed and leaves no window active.
bool SetActiveWindow(HWND h) {
  if (h && !Alive(h)) return false;
  detail::Activate(h);
  return true;
}
bool SetForegroundWindow(HWND h) {
  if (!Alive(h)) return false;
  SDL_RaiseWindow(h->sdl);
  detail::Activate(h);
  return true;
}

// Returns the previous capture; a window that is not live leaves the capture unchanged.
HWND SetCapture(HWND h) {
  auto& st = State();
  HWND old = st.capture;
  if (!Alive(h)) return old;
  st.capture = h;
  SDL_CaptureMouse(SDL_TRUE);
  return old;
}
bool ReleaseCapture() {
  auto& st = State();
  if (!st.capture) return false;
  st.capture = nullptr;
  SDL_CaptureMouse(SDL_FALSE);
  return true;
}
HWND GetCapture() { return State().capture; }

// Ignores KCURSOR_NONE, the current cursor and calls before Initialize. Each system cursor is
// created on first use and kept in the cache for the rest of the process.
void SetCursor(HCURSOR cursor) {
  auto& st = State();
  if (cursor == KCURSOR_NONE || cursor == st.cursor || !st.initialized) return;
  static SDL_Cursor* cache[KCURSOR_HELP + 1] = {};
  static const SDL_SystemCursor kinds[] = {
      SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_WAIT,
      SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEWE, SDL_SYSTEM_CURSOR_SIZENS,
      SDL_SYSTEM_CURSOR_HAND, SDL_SYSTEM_CURSOR_ARROW};
  if (cursor < 0 || cursor > KCURSOR_HELP) return;
  if (!cache[cursor]) cache[cursor] = SDL_CreateSystemCursor(kinds[cursor]);
  if (cache[cursor]) SDL_SetCursor(cache[cursor]);
  st.cursor = cursor;
}

// Arms both leave and hover; the queue sends WM_MOUSEHOVER once the due time passes and clears
// trackHover, so each request gives one hover.
void TrackMouse(HWND h, int hoverMs) {
  if (!Alive(h)) return;
  h->trackLeave = true;
  h->trackHover = true;
  h->hoverMs = hoverMs;
  h->hoverDue = SDL_GetTicks() + static_cast<Uint32>(hoverMs);
}

void BeginWindowDrag(HWND h) {
  if (!Alive(h)) return;
  auto& st = State();
  // A drag asked for after its press was already released (a posted request
  // handled late) would follow the pointer with no button held.
  if (!(st.heldButtons & SDL_BUTTON_LMASK)) return;
  st.dragging = h;
  st.dragStartPointer = detail::PointerScreen();
  st.dragStartWindow = h->rect.TopLeft();
}

// `keys` is indexed by virtual-key code; codes of 256 and above are never down.
bool IsKeyDown(UINT vk) {
  auto& st = State();
  if (vk >= 256) return false;
  if (st.keys[vk]) return true;
  switch (vk) {  // either side counts for the generic modifier codes
    case VK_SHIFT: return st.keys[VK_LSHIFT] || st.keys[VK_RSHIFT];
    case VK_CONTROL: return st.keys[VK_LCONTROL] || st.keys[VK_RCONTROL];
    case VK_MENU: return st.keys[VK_LMENU] || st.keys[VK_RMENU];
    default: return false;
  }
}

// Null `rect` means the whole client area; a rectangle entirely outside it returns true and adds
// nothing. Parts accumulate as a bounding union until ValidateRect. From another thread the UI
// thread is woken so it paints.
bool InvalidateRect(HWND h, const CRect* rect) {
  auto& st = State();
  std::lock_guard<std::recursive_mutex> guard(st.lock);
  if (!h || !st.live.count(h)) return false;
  CRect client(0, 0, h->rect.Width(), h->rect.Height());
  CRect r = client;
  // (-5,-5)-(10,10) on a 100x50 client is cut to (0,0)-(10,10).
  if (rect && !r.IntersectRect(*rect, client)) return true;
  h->invalid.UnionRect(h->invalid, r);
  if (!IsUiThread() && st.wakeEvent != static_cast<Uint32>(-1)) {
    SDL_Event wake{};
    wake.type = st.wakeEvent;
    SDL_PushEvent(&wake);
  }
  return true;
}

CRect GetUpdateRect(HWND h) {
  auto& st = State();
  std::lock_guard<std::recursive_mutex> guard(st.lock);
  return (h && st.live.count(h)) ? h->invalid : CRect();
}

void ValidateRect(HWND h) {
  auto& st = State();
  std::lock_guard<std::recursive_mutex> guard(st.lock);
  if (h && st.live.count(h)) h->invalid.SetRectEmpty();
}

// `area` is logical, while the buffer is in device pixels. The X11 target is tried once, on the
// first present; when it exists it takes every picture, otherwise SDL's window surface does.
bool Present(HWND h, const std::uint32_t* pixels, int width, int height, int stride, CRect area) {
  if (!Alive(h) || !pixels || width <= 0 || height <= 0) return false;
  // The pixels the logical area touches, rounded outwards.
  const double s = State().scale;
  area = CRect(static_cast<int>(std::floor(area.left * s)), static_cast<int>(std::floor(area.top * s)),
               static_cast<int>(std::ceil(area.right * s)), static_cast<int>(std::ceil(area.bottom * s)));
  CRect r;
  if (!r.IntersectRect(area, CRect(0, 0, width, height))) return true;
  if (!h->x11Tried) {
    h->x11Tried = true;
    h->x11 = detail::MakeX11Target(h->sdl);
  }
  if (h->x11) {
    int w = 0, hgt = 0;
    SDL_GetWindowSize(h->sdl, &w, &hgt);
    CRect shown;
    if (shown.IntersectRect(r, CRect(0, 0, w, hgt)))
      detail::PutX11(*h->x11, pixels, stride, shown.left, shown.top, shown.Width(), shown.Height());
    return true;
  }
  SDL_Surface* surface = SDL_GetWindowSurface(h->sdl);
  if (!surface) return true;  // nothing to show on
  SDL_Rect dst{r.left, r.top, r.Width(), r.Height()};
  // The window surface can be smaller than the picture, for instance before a resize is applied;
  // the copy is then cut to it.
  if (surface->w < r.right || surface->h < r.bottom) {
    SDL_Rect clip{0, 0, surface->w, surface->h};
    SDL_IntersectRect(&dst, &clip, &dst);
  }
  if (dst.w > 0 && dst.h > 0) {
    // Straight from the caller's buffer: it keeps the whole picture already,
    // so no copy of it is held here.
    const void* src = reinterpret_cast<const unsigned char*>(pixels) + static_cast<size_t>(dst.y) * stride +
                      static_cast<size_t>(dst.x) * 4;
    void* out = static_cast<unsigned char*>(surface->pixels) +
                static_cast<size_t>(dst.y) * surface->pitch + dst.x * surface->format->BytesPerPixel;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    SDL_ConvertPixels(dst.w, dst.h, SDL_PIXELFORMAT_ARGB8888, src, stride, surface->format->format, out,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurfaceRects(h->sdl, &dst, 1);
  }
  return true;
}

// glibc's malloc_trim(0) hands free heap memory back to the system.
void ReturnFreedMemory() { ::malloc_trim(0); }

DWORD GetTickCount() { return SDL_GetTicks(); }
// SDL's hint is in milliseconds; a missing or non-positive value gives 500.
int GetDoubleClickTime() {
  const char* hint = SDL_GetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
  int v = hint ? std::atoi(hint) : 0;
  return v > 0 ? v : 500;
}

}  // namespace korinui::win
