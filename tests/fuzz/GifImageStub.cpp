// The few image members the GIF decoder needs, without the toolkit's painter
// (its text and drawing pull in the whole toolkit).
#include "CairoImpl.h"

MImage::MImage(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
MImage::~MImage() = default;
int MImage::Width() const { return cairo_image_surface_get_width(impl_->surface); }
