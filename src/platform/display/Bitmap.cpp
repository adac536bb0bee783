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
    if (smoothing) {
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        int x, y;
        if (cairo_surface_t* s = data_->smoothedUnder({m.xx, m.yx, m.xy, m.yy, m.x0, m.y0}, x, y)) {
            cairo_save(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, s, x, y);
            cairo_paint(cr);
            cairo_restore(cr);
            return;
        }
    }
    cairo_set_source_surface(cr, data_->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
    cairo_rectangle(cr, 0, 0, data_->width(), data_->height());
    cairo_fill(cr);
}

}  // namespace platform
