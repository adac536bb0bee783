#include "platform/display/OpaqueCore.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace platform {

namespace {

struct Pixels {
    const unsigned char* data;
    int width, height, stride;
    const std::uint32_t* row(int y) const { return reinterpret_cast<const std::uint32_t*>(data + y * stride); }
    bool opaque(int x, int y) const { return (row(y)[x] >> 24) == 0xFF; }
    // Whether pixels [x0, x1) of row y are all opaque; one pass that the compiler can widen.
    bool rowOpaque(int y, int x0, int x1) const {
        std::uint32_t all = ~0u;
        const std::uint32_t* r = row(y);
        for (int x = x0; x < x1; ++x) all &= r[x];
        return (all >> 24) == 0xFF;
    }
};

}  // namespace

OpaqueCore findOpaqueCore(cairo_surface_t* picture) {
    OpaqueCore core{};
    if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return core;
    cairo_surface_flush(picture);
    Pixels p{cairo_image_surface_get_data(picture), cairo_image_surface_get_width(picture),
             cairo_image_surface_get_height(picture), cairo_image_surface_get_stride(picture)};
    if (!p.data || p.width <= 0 || p.height <= 0) return core;
    // The longest opaque run of the middle row, grown up and down while whole rows of it stay opaque.
    int seed = p.height / 2, a = 0, b = 0;
    for (int x = 0; x < p.width;) {
        if (!p.opaque(x, seed)) {
            ++x;
            continue;
        }
        int end = x;
        while (end < p.width && p.opaque(end, seed)) ++end;
        if (end - x > b - a) a = x, b = end;
        x = end;
    }
    if (b - a < 8) return core;
    int top = seed, bottom = seed + 1;
    while (top > 0 && p.rowOpaque(top - 1, a, b)) --top;
    while (bottom < p.height && p.rowOpaque(bottom, a, b)) ++bottom;
    core[0] = {double(a), double(top), double(b - a), double(bottom - top)};
    // The middle column of that run, grown up and down, then narrowed to what the rows it adds
    // keep opaque around that column: what rounded corners leave between the wide rectangle and
    // the edges. Rows of the wide rectangle are opaque across it already.
    int column = (a + b) / 2, ctop = top, cbottom = bottom;
    while (ctop > 0 && p.opaque(column, ctop - 1)) --ctop;
    while (cbottom < p.height && p.opaque(column, cbottom)) ++cbottom;
    if (ctop == top && cbottom == bottom) return core;
    // From the outer rows in, where a rounded corner leaves least: the rows further in then mostly
    // pass the quick test.
    int left = a, right = b;
    auto narrow = [&](int y) {
        if (p.rowOpaque(y, left, right)) return;
        const std::uint32_t* r = p.row(y);
        int l = column, e = column + 1;
        while (l > left && (r[l - 1] >> 24) == 0xFF) --l;
        while (e < right && (r[e] >> 24) == 0xFF) ++e;
        left = l;
        right = e;
    };
    for (int y = ctop; y < top; ++y) narrow(y);
    for (int y = cbottom - 1; y >= bottom; --y) narrow(y);
    core[1] = {double(left), double(ctop), double(right - left), double(cbottom - ctop)};
    return core;
}

Rectangle findInk(cairo_surface_t* picture) {
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    Rectangle whole{0, 0, double(w), double(h)};
    if (cairo_surface_get_type(picture) != CAIRO_SURFACE_TYPE_IMAGE ||
        cairo_image_surface_get_format(picture) != CAIRO_FORMAT_ARGB32)
        return whole;
    cairo_surface_flush(picture);
    Pixels p{cairo_image_surface_get_data(picture), w, h, cairo_image_surface_get_stride(picture)};
    if (!p.data || w <= 0 || h <= 0) return whole;
    // A premultiplied pixel is fully transparent only when all of it is zero.
    auto rowEmpty = [&](int y) {
        std::uint32_t any = 0;
        const std::uint32_t* r = p.row(y);
        for (int x = 0; x < w; ++x) any |= r[x];
        return any == 0;
    };
    int top = 0, bottom = h;
    while (top < bottom && rowEmpty(top)) ++top;
    while (bottom > top && rowEmpty(bottom - 1)) --bottom;
    if (top == bottom) return {};
    int left = w, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint32_t* r = p.row(y);
        int l = 0, e = w;
        while (l < left && r[l] == 0) ++l;
        while (e > std::max(right, l) && r[e - 1] == 0) --e;
        left = std::min(left, l);
        right = std::max(right, e);
    }
    return {double(left), double(top), double(right - left), double(bottom - top)};
}

OpaqueCore placeCore(const OpaqueCore& core, double x, double y) {
    OpaqueCore placed{};
    for (std::size_t i = 0; i < core.size(); ++i)
        if (!core[i].isEmpty()) placed[i] = {core[i].x + x, core[i].y + y, core[i].width, core[i].height};
    return placed;
}

namespace {

// The clip as a region when it is a set of whole-pixel rectangles (there, copying an opaque pixel and
// blending it give the same result); null otherwise.
cairo_region_t* wholePixelClip(cairo_t* cr) {
    cairo_rectangle_list_t* list = cairo_copy_clip_rectangle_list(cr);
    std::vector<cairo_rectangle_int_t> rects;
    bool whole = list->status == CAIRO_STATUS_SUCCESS;
    for (int i = 0; whole && i < list->num_rectangles; ++i) {
        const cairo_rectangle_t& r = list->rectangles[i];
        whole = r.x == std::floor(r.x) && r.y == std::floor(r.y) && r.width == std::floor(r.width) &&
                r.height == std::floor(r.height);
        rects.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
    }
    cairo_rectangle_list_destroy(list);
    return whole ? cairo_region_create_rectangles(rects.data(), int(rects.size())) : nullptr;
}

// Copies the picture's opaque pixels within `region` (device pixels, the picture's first pixel at x,
// y) straight into the target when that is an image of 32-bit pixels (an RGB24 target ignores the
// alpha byte): cairo's fill costs more per rectangle than a row copy, and the background seen
// between the rows of a list is some fifty rectangles a frame.
// False when the target is of another kind.
bool copyInto(cairo_t* cr, cairo_surface_t* picture, int x, int y, const cairo_region_t* region) {
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE ||
        (cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32 &&
         cairo_image_surface_get_format(target) != CAIRO_FORMAT_RGB24))
        return false;
    double ox, oy, sx, sy;
    cairo_surface_get_device_offset(target, &ox, &oy);
    cairo_surface_get_device_scale(target, &sx, &sy);
    if (ox != std::floor(ox) || oy != std::floor(oy) || sx != 1 || sy != 1) return false;
    cairo_surface_flush(target);
    unsigned char* to = cairo_image_surface_get_data(target);
    const unsigned char* from = cairo_image_surface_get_data(picture);
    if (!to || !from) return false;
    int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    int ts = cairo_image_surface_get_stride(target), ps = cairo_image_surface_get_stride(picture);
    int pw = cairo_image_surface_get_width(picture), ph = cairo_image_surface_get_height(picture);
    for (int i = 0, n = cairo_region_num_rectangles(region); i < n; ++i) {
        cairo_rectangle_int_t r;
        cairo_region_get_rectangle(region, i, &r);
        // In the target's pixels, within both pictures.
        int x0 = std::max({r.x + int(ox), x + int(ox), 0}), y0 = std::max({r.y + int(oy), y + int(oy), 0});
        int x1 = std::min({r.x + r.width + int(ox), x + pw + int(ox), tw});
        int y1 = std::min({r.y + r.height + int(oy), y + ph + int(oy), th});
        if (x1 <= x0 || y1 <= y0) continue;
        for (int row = y0; row < y1; ++row)
            std::memcpy(to + row * ts + x0 * 4, from + (row - y - int(oy)) * ps + (x0 - x - int(ox)) * 4,
                        std::size_t(x1 - x0) * 4);
        cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    }
    return true;
}

}  // namespace

void paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, const OpaqueCore& core,
                  double alpha, const Rectangle* ink) {
    int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_region_t* rest = alpha >= 1 && x == std::floor(x) && y == std::floor(y) &&
                                   (!core[0].isEmpty() || !core[1].isEmpty())
                               ? wholePixelClip(cr)
                               : nullptr;
    if (!rest) {
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_set_source_surface(cr, picture, x, y);
        cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
        return;
    }
    cairo_rectangle_int_t whole{int(x), int(y), w, h};
    cairo_region_intersect_rectangle(rest, &whole);
    // What the clip shows of the core is copied, the rest of it blended, both as exact rectangles
    // without the clip: blending a picture painted through a clip costs cairo about three times as
    // much as filling the same rectangles.
    cairo_region_t* copied = cairo_region_create();
    for (const Rectangle& r : core) {
        if (r.isEmpty()) continue;
        cairo_rectangle_int_t c{int(x + r.x), int(y + r.y), int(r.width), int(r.height)};
        cairo_region_union_rectangle(copied, &c);
    }
    cairo_region_intersect(copied, rest);
    cairo_region_subtract(rest, copied);
    if (ink) {
        cairo_rectangle_int_t r{int(x + ink->x), int(y + ink->y), int(ink->width), int(ink->height)};
        cairo_region_intersect_rectangle(rest, &r);
    }
    cairo_reset_clip(cr);
    auto paintIn = [&](cairo_region_t* region, cairo_operator_t op) {
        int n = cairo_region_num_rectangles(region);
        if (n == 0) return;
        for (int i = 0; i < n; ++i) {
            cairo_rectangle_int_t r;
            cairo_region_get_rectangle(region, i, &r);
            cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        }
        cairo_set_operator(cr, op);
        cairo_set_source_surface(cr, picture, x, y);
        cairo_fill(cr);
    };
    if (!copyInto(cr, picture, int(x), int(y), copied)) paintIn(copied, CAIRO_OPERATOR_SOURCE);
    paintIn(rest, CAIRO_OPERATOR_OVER);
    cairo_region_destroy(copied);
    cairo_region_destroy(rest);
    cairo_restore(cr);
}

}  // namespace platform
