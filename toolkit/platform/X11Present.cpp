/*
 * Sends rectangles of a window's back buffer straight to the X server. MakeX11Target asks SDL for
 * the window's X11 display and window. It accepts only a 24- or 32-bit visual with masks 0xFF0000,
 * 0xFF00 and 0xFF whose image byte order matches the host, then creates a graphics context. PutX11
 * wraps the caller's rows in a temporary XImage for each call and queues an XPutImage. Without the
 * SDL X11 driver every function is a stub and MakeX11Target returns null.
 */
#include "X11Present.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace korinui::win::detail {

#if defined(SDL_VIDEO_DRIVER_X11)

struct X11Target {
  Display* display = nullptr;
  Window window = 0;
  Visual* visual = nullptr;
  int depth = 0;
  GC gc = nullptr;
};

// A target whose GC creation failed has a null gc, so only the object is deleted.
void X11TargetDeleter::operator()(X11Target* target) const {
  if (target && target->gc) XFreeGC(target->display, target->gc);
  delete target;
}

X11TargetPtr MakeX11Target(SDL_Window* window) {
  SDL_SysWMinfo info;
  // SDL_GetWindowWMInfo reads this version before it fills in the rest of info.
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
  Display* display = info.info.x11.display;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, info.info.x11.window, &attributes)) return nullptr;
  const Visual* v = attributes.visual;
  // The buffer's words are 0xAARRGGBB in host order: the server must read them so.
  const bool littleHost = SDL_BYTEORDER == SDL_LIL_ENDIAN;
  // Example: on a little-endian host the server must report LSBFirst, so the word 0xAARRGGBB
  // travels as the bytes BB GG RR AA.
  if ((attributes.depth != 24 && attributes.depth != 32) || !v || v->red_mask != 0xFF0000 ||
      v->green_mask != 0xFF00 || v->blue_mask != 0xFF || (ImageByteOrder(display) == LSBFirst) != littleHost)
    return nullptr;
  X11TargetPtr target(new X11Target);
  target->display = display;
  target->window = info.info.x11.window;
  target->visual = attributes.visual;
  target->depth = attributes.depth;
  target->gc = XCreateGC(display, target->window, 0, nullptr);
  if (!target->gc) return nullptr;
  return target;
}

void PutX11(X11Target& target, const std::uint32_t* pixels, int stride, int x, int y, int w, int h) {
  if (w <= 0 || h <= 0) return;
  // An image header over the caller's rows: nothing is copied here.
  char* first = const_cast<char*>(reinterpret_cast<const char*>(pixels)) + static_cast<size_t>(y) * stride +
                static_cast<size_t>(x) * 4;
  // Each row starts stride bytes after the one before: with stride 4000, x 10 and y 5 the image
  // begins at byte 20040.
  XImage* image = XCreateImage(target.display, target.visual, static_cast<unsigned>(target.depth), ZPixmap, 0,
                               first, static_cast<unsigned>(w), static_cast<unsigned>(h), 32, stride);
  if (!image) return;
  XPutImage(target.display, target.window, target.gc, image, 0, 0, x, y, static_cast<unsigned>(w),
            static_cast<unsigned>(h));
  image->data = nullptr;  // the caller's buffer
  XDestroyImage(image);
  // XFlush sends the queued requests without waiting for a reply.
  XFlush(target.display);
}

#else

struct X11Target {};
void X11TargetDeleter::operator()(X11Target* target) const { delete target; }
X11TargetPtr MakeX11Target(SDL_Window*) { return nullptr; }
void PutX11(X11Target&, const std::uint32_t*, int, int, int, int, int) {}

#endif

}  // namespace korinui::win::detail
