// Showing a window's back buffer on X11 without waiting for the server.
// SDL's own window surface keeps a second copy of the picture and waits for a
// server round trip after every update: a second wake-up per animation frame
// and a window-sized buffer. Here the changed rectangle goes straight from the
// back buffer into the request stream. Kept apart: the X headers' macros must
// not meet the rest of the toolkit. Window thread only.
#pragma once

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace korinui::win::detail {

struct X11Target;
struct X11TargetDeleter {
  void operator()(X11Target* target) const;
};
using X11TargetPtr = std::unique_ptr<X11Target, X11TargetDeleter>;

// The window's X11 drawable with a graphics context; null when the window is
// not on X11 or its visual is not 24-bit RGB in the byte order the buffer has
// (the caller then presents through SDL).
X11TargetPtr MakeX11Target(SDL_Window* window);
// Copies the rectangle (x, y, w, h) of a premultiplied ARGB32 buffer of opaque
// pixels (`stride` bytes a row) to the same place of the window and flushes.
void PutX11(X11Target& target, const std::uint32_t* pixels, int stride, int x, int y, int w, int h);

}  // namespace korinui::win::detail
