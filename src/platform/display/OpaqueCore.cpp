#include "platform/display/OpaqueCore.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

// The picture's pixels within `region` (device pixels, the picture's first pixel at x, y) put
// straight into the target, row by row, when that is an image of 32-bit pixels (an RGB24 target
// ignores the alpha byte): `put(to, from, n)` takes n pixels of a row. cairo's fill costs more per
// rectangle than such a row: the background seen between the rows of a list is some fifty
// rectangles a frame, the rounded corners of its rows as many. False, with nothing put, when the
// target is of another kind.
template <class Put>
bool putInto(cairo_t* cr, cairo_surface_t* picture, int x, int y, const cairo_region_t* region, Put put) {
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
            put(reinterpret_cast<std::uint32_t*>(to + row * ts + x0 * 4),
                reinterpret_cast<const std::uint32_t*>(from + (row - y - int(oy)) * ps + (x0 - x - int(ox)) * 4),
                x1 - x0);
        cairo_surface_mark_dirty_rectangle(target, x0, y0, x1 - x0, y1 - y0);
    }
    return true;
}

// Copies the picture's opaque pixels.
bool copyInto(cairo_t* cr, cairo_surface_t* picture, int x, int y, const cairo_region_t* region) {
    return putInto(cr, picture, x, y, region, [](std::uint32_t* to, const std::uint32_t* from, int n) {
        std::memcpy(to, from, std::size_t(n) * 4);
    });
}

// One premultiplied pixel over another, rounded as cairo's OVER does it: each channel of the one
// beneath times 255 minus the alpha over it, divided by 255, plus the channel over it (at most 255).
inline std::uint32_t over(std::uint32_t s, std::uint32_t d) {
    std::uint32_t ia = 255 - (s >> 24), out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t t = ((d >> shift) & 0xFF) * ia + 0x80;
        std::uint32_t c = (((t >> 8) + t) >> 8) + ((s >> shift) & 0xFF);
        out |= std::min(c, 255u) << shift;
    }
    return out;
}

// Blends the picture's pixels over the target's, with the same bits as cairo's OVER (whose fast path
// also blends the unused byte of an RGB24 target): four fully transparent pixels at a time are
// passed over, four opaque ones copied, four others blended together.
bool blendInto(cairo_t* cr, cairo_surface_t* picture, int x, int y, const cairo_region_t* region) {
    return putInto(cr, picture, x, y, region, [](std::uint32_t* to, const std::uint32_t* from, int n) {
        int i = 0;
#ifdef __SSE2__
        const __m128i zero = _mm_setzero_si128(), lowBytes = _mm_set1_epi16(0xFF), half = _mm_set1_epi16(0x80),
                      byDivisor = _mm_set1_epi16(0x101);
        // Each of two pixels' 16-bit channels times 255 minus its alpha, divided by 255.
        auto scaleBelow = [&](__m128i d, __m128i s) {
            __m128i ia = _mm_xor_si128(_mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF), lowBytes);
            return _mm_mulhi_epu16(_mm_add_epi16(_mm_mullo_epi16(d, ia), half), byDivisor);
        };
        for (; i + 4 <= n; i += 4) {
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            int alphaOpaque = _mm_movemask_epi8(_mm_cmpeq_epi8(s, _mm_set1_epi32(-1))) & 0x8888;
            if (alphaOpaque == 0x8888) {
                _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), s);
                continue;
            }
            if (_mm_movemask_epi8(_mm_cmpeq_epi8(s, zero)) == 0xFFFF) continue;
            __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
            __m128i lo = scaleBelow(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero));
            __m128i hi = scaleBelow(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i), _mm_adds_epu8(_mm_packus_epi16(lo, hi), s));
        }
#endif
        for (; i < n; ++i)
            if (from[i]) to[i] = over(from[i], to[i]);
    });
}

// Puts the picture down inside `shown` (device pixels, whole; the region is taken over) at full
// opacity, its first pixel at x, y: what it shows of the core is copied, the rest of it blended, both
// as exact rectangles without a clip (blending a picture painted through a clip costs cairo about
// three times as much as filling the same rectangles).
void putDown(cairo_t* cr, cairo_surface_t* picture, int x, int y, const OpaqueCore& core, cairo_region_t* shown,
             const Rectangle* ink) {
    cairo_region_t* rest = shown;
    cairo_rectangle_int_t whole{x, y, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture)};
    cairo_region_intersect_rectangle(rest, &whole);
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
    cairo_save(cr);
    cairo_identity_matrix(cr);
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
    if (!copyInto(cr, picture, x, y, copied)) paintIn(copied, CAIRO_OPERATOR_SOURCE);
    if (!blendInto(cr, picture, x, y, rest)) paintIn(rest, CAIRO_OPERATOR_OVER);
    cairo_region_destroy(copied);
    cairo_region_destroy(rest);
    cairo_restore(cr);
}

}  // namespace

void paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, const OpaqueCore& core,
                  double alpha, const Rectangle* ink) {
    cairo_save(cr);
    cairo_identity_matrix(cr);  // the clip's rectangles are read in device pixels
    cairo_region_t* shown = alpha >= 1 && x == std::floor(x) && y == std::floor(y) &&
                                    (!core[0].isEmpty() || !core[1].isEmpty())
                                ? wholePixelClip(cr)
                                : nullptr;
    if (shown) {
        cairo_restore(cr);
        return putDown(cr, picture, int(x), int(y), core, shown, ink);
    }
    cairo_rectangle(cr, x, y, cairo_image_surface_get_width(picture), cairo_image_surface_get_height(picture));
    cairo_clip(cr);
    cairo_set_source_surface(cr, picture, x, y);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void paintPictureWithin(cairo_t* cr, cairo_surface_t* picture, int x, int y, const OpaqueCore& core,
                        const std::vector<Rectangle>& within, const Rectangle* ink) {
    std::vector<cairo_rectangle_int_t> boxes;
    boxes.reserve(within.size());
    for (const Rectangle& r : within) boxes.push_back({int(r.x), int(r.y), int(r.width), int(r.height)});
    putDown(cr, picture, x, y, core, cairo_region_create_rectangles(boxes.data(), int(boxes.size())), ink);
}

}  // namespace platform
