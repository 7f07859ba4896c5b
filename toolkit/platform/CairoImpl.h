// Private halves of MImage and Painter: the cairo objects behind them.
#pragma once

#include <korinui/MImage.h>
#include <korinui/Painter.h>

#include <cairo.h>

struct MImage::Impl {
  cairo_surface_t* surface = nullptr;  // ARGB32, owned
  double scale = 1.0;                  // pixels per logical unit
  ~Impl() {
    if (surface) cairo_surface_destroy(surface);
  }
};

struct _PangoContext;
struct Painter::Impl {
  cairo_surface_t* surface = nullptr;  // owned; its device scale maps logical units to pixels
  cairo_t* cr = nullptr;               // owned
  int width = 0, height = 0;           // logical size
  double scale = 1.0;
  _PangoContext* pango = nullptr;      // made on the first text, owned
  ~Impl();
};
