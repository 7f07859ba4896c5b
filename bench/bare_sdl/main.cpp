// The floor the start-up figure is judged against: a bare SDL 2 window of the
// main window's size, from main to its first picture on the screen, printed in
// milliseconds. Run by controller_idle_bench as a process of its own (SDL's
// start is paid once per process).
#include <SDL.h>

#include <chrono>
#include <cstdio>

int main(int, char**) {
  const auto start = std::chrono::steady_clock::now();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1200, 720, 0);
  SDL_Surface* surface = window ? SDL_GetWindowSurface(window) : nullptr;
  if (!surface) return 1;
  SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0x1E, 0x1E, 0x1E));
  SDL_UpdateWindowSurface(window);
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf("%.1f\n", ms);
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
