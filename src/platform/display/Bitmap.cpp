/*
 * Paints a bitmap's pixels at the local origin and hit-tests them by alpha; with no data there is
 * nothing to paint or hit.
 */
#include "platform/display/Bitmap.h"

#include <cairo.h>

#include <cmath>

namespace platform {

bool Bitmap::hitContent(double lx, double ly) const {
    if (!data_ || !data_->rect().contains(lx, ly)) return false;
    // Any nonzero alpha counts as a hit, however faint the pixel.
    return (data_->getPixel32(int(std::floor(lx)), int(std::floor(ly))) >> 24) != 0;
}

void Bitmap::drawContent(cairo_t* cr) const {
    if (!data_) return;
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_fill(cr);
}

}  // namespace platform
