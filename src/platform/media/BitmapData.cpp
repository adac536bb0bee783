#include "platform/media/BitmapData.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"

namespace platform {

// Scales the colours by alpha, rounding to nearest: 0x80FF0000 has alpha 128, and (255 * 128 +
// 127) / 255 gives 128, hence 0x80800000. Alpha 0 loses its colour altogether.
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto ch = [&](int shift) { return ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}
// The way back: red 128 at alpha 128 gives (128 * 255 + 64) / 128 = 255. The cap catches words
// whose colour exceeds their alpha. Faint pixels do not survive the round trip: a colour of 100 at
// alpha 1 is stored as 0 and returns as 0.
std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto ch = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("BitmapData: size must be positive");
    surface_ = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        // On failure cairo returns an error surface, not null, and it still has to be released.
        // The destructor will not do it, as the constructor throws.
        cairo_surface_destroy(surface_);
        throw std::runtime_error("BitmapData: cannot allocate " + std::to_string(width) + "x" + std::to_string(height));
    }
    fillRect(rect(), fillColor);
}

BitmapData::BitmapData(std::uint32_t* pixels, int width, int height, int stride)
    : width_(width), height_(height), transparent_(false) {
    if (width <= 0 || height <= 0 || stride < width * 4 || stride % 4 != 0)
        throw std::invalid_argument("BitmapData: no picture of that size and stride");
    surface_ = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_RGB24, width,
                                                   height, stride);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::runtime_error("BitmapData: cannot use the pixels given");
    }
    markDirty();
}

BitmapData::~BitmapData() {
    cairo_surface_destroy(surface_);
    if (smoothed_.surface) cairo_surface_destroy(smoothed_.surface);
}

namespace {
constexpr int kMaxSide = 8192;  // of a smoothed copy
}  // namespace

cairo_surface_t* BitmapData::smoothedUnder(const Matrix& m, int& x, int& y) const {
    // Drawn at its own size it is a copy (or a shift by a part of a pixel) already; a copy larger
    // than twice the picture is not kept.
    if ((m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) || !(std::fabs(m.a * m.d - m.b * m.c) <= 2)) return nullptr;
    double ix = std::floor(m.tx), iy = std::floor(m.ty);
    Matrix at{m.a, m.b, m.c, m.d, m.tx - ix, m.ty - iy};
    Smoothed& s = smoothed_;
    // A map that arithmetic leaves a hair from the kept one (a picture moved by whole pixels) is the same.
    auto near = [](double u, double v) { return std::fabs(u - v) < 1e-6; };
    bool same = s.map.a == at.a && s.map.b == at.b && s.map.c == at.c && s.map.d == at.d && near(s.map.tx, at.tx) &&
                near(s.map.ty, at.ty);
    if (!s.surface || s.version != version_ || !same) {
        Rectangle b = at.transformRect(rect());
        int ox = int(std::floor(b.x)), oy = int(std::floor(b.y));
        int w = int(std::ceil(b.right())) - ox, h = int(std::ceil(b.bottom())) - oy;
        if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide ||
            double(w) * h > 2.0 * (width_ + 2) * (height_ + 2))
            return nullptr;
        if (s.surface) cairo_surface_destroy(s.surface);
        s.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(s.surface);
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, at.a, at.b, at.c, at.d, at.tx - ox, at.ty - oy);
        cairo_set_matrix(cr, &cm);
        cairo_set_source_surface(cr, surface_, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, width_, height_);
        cairo_fill(cr);
        cairo_destroy(cr);
        cairo_surface_flush(s.surface);
        s.version = version_;
        s.map = at;
        s.dx = ox;
        s.dy = oy;
    }
    x = int(ix) + s.dx;
    y = int(iy) + s.dy;
    return s.surface;
}

// Asking for writable pixels counts as a change even if nothing is written. Code that just reads
// should go through the const overload, which leaves version_ alone.
std::uint32_t* BitmapData::data() {
    cairo_surface_flush(surface_);
    version_ = nextRevision();
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
}
const std::uint32_t* BitmapData::data() const {
    cairo_surface_flush(surface_);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_));
}
int BitmapData::stride() const { return cairo_image_surface_get_stride(surface_); }
// Call it after writing through data(); cairo may otherwise go on using what it remembers of the
// old pixels.
void BitmapData::markDirty() {
    cairo_surface_mark_dirty(surface_);
    version_ = nextRevision();
}

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    // The stride is in bytes and may exceed width * 4, so rows are stepped by stride / 4 words,
    // not by the width.
    std::uint32_t p = data()[y * (stride() / 4) + x];
    if (!transparent_) return 0xFF000000u | (p & 0xFFFFFF);
    return unpremultiply(p);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    // Full alpha makes premultiply() return the word unchanged, so an opaque picture keeps the
    // colour as given.
    if (!transparent_) argb |= 0xFF000000u;
    data()[y * (stride() / 4) + x] = premultiply(argb);
    markDirty();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    Rectangle c = r.intersection(rect());
    if (c.isEmpty()) return;
    if (!transparent_) argb |= 0xFF000000u;
    std::uint32_t p = premultiply(argb);
    std::uint32_t* d = data();
    int s = stride() / 4;
    // Edges round outwards: x 1.5 with width 2 fills the pixels 1, 2 and 3. Having been cut to the
    // picture first, the rectangle cannot round past its edges.
    int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y)), x1 = int(std::ceil(c.right())), y1 = int(std::ceil(c.bottom()));
    for (int yy = y0; yy < y1; ++yy) std::fill(d + yy * s + x0, d + yy * s + x1, p);
    markDirty();
}

}  // namespace platform

namespace platform {

namespace {

std::uint32_t* rowOf(std::uint32_t* px, int stride, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(px) + std::size_t(y) * stride);
}

// Adds premultiplied src onto dst: colours add (capped, as premultiplied values cannot exceed
// alpha), alpha as in normal drawing.
void addPixels(std::uint32_t* dst, int dstStride, const std::uint32_t* src, int srcStride, int w, int h, bool opaque) {
    for (int y = 0; y < h; ++y) {
        std::uint32_t* d = rowOf(dst, dstStride, y);
        const std::uint32_t* s = rowOf(const_cast<std::uint32_t*>(src), srcStride, y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t sp = s[x];
            if ((sp >> 24) == 0 && (sp & 0xFFFFFF) == 0) continue;
            std::uint32_t dp = d[x];
            std::uint32_t sa = sp >> 24, da = opaque ? 255 : dp >> 24;
            // Two pixels of alpha 128 give 128 + (128 * 127 + 127) / 255 = 192. Reds of 100 and
            // 120 then add to 220 and are capped at 192.
            std::uint32_t a = opaque ? 255 : sa + (da * (255 - sa) + 127) / 255;
            auto ch = [&](int shift) { return std::min(a, ((sp >> shift) & 0xFF) + ((dp >> shift) & 0xFF)) << shift; };
            d[x] = (opaque ? (dp & 0xFF000000u) : (a << 24)) | ch(16) | ch(8) | ch(0);
        }
    }
}

// Runs `paint` onto the picture with the blend mode: directly for normal drawing, through a
// transparent layer of the picture's size for additive drawing.
template <class Paint>
void paintBlended(BitmapData& target, BlendMode blend, Paint paint) {
    // Cairo can draw straight into the target here. Additive drawing needs the painted pixels on
    // their own first, because addPixels() has to see source and target apart.
    if (blend == BlendMode::Normal) {
        cairo_t* cr = cairo_create(target.surface());
        paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(target.surface());
        target.markDirty();
        return;
    }
    cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, target.width(), target.height());
    cairo_t* cr = cairo_create(layer);
    paint(cr);
    cairo_destroy(cr);
    // Has cairo finish the layer before its words are read directly; the layer may go once
    // addPixels() is done with them.
    cairo_surface_flush(layer);
    addPixels(target.data(), target.stride(), reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(layer)),
              cairo_image_surface_get_stride(layer), target.width(), target.height(), !target.transparent());
    cairo_surface_destroy(layer);
    target.markDirty();
}

bool compare(const std::string& op, std::uint32_t v, std::uint32_t t) {
    if (op == "<") return v < t;
    if (op == "<=") return v <= t;
    if (op == ">") return v > t;
    if (op == ">=") return v >= t;
    if (op == "==") return v == t;
    if (op == "!=") return v != t;
    // An unknown operator matches nothing, so threshold() then counts 0.
    return false;
}

// Whole-pixel rectangle of r inside [0, w) x [0, h).
struct PixelRect {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};
// Both edges round down, unlike in fillRect(): x 1.5 with width 2 covers the pixels 1 and 2.
// Clamping comes before the cast because a double outside int's range must not be converted, and a
// value that is not finite gives an empty rectangle.
PixelRect pixelRect(const Rectangle& r, int w, int h) {
    auto clampInt = [](double v, int hi) { return int(std::clamp(std::floor(v), 0.0, double(hi))); };
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !std::isfinite(r.width) || !std::isfinite(r.height))
        return {0, 0, 0, 0};
    return {clampInt(r.x, w), clampInt(r.y, h), clampInt(r.x + r.width, w), clampInt(r.y + r.height, h)};
}

}  // namespace

BitmapDataPtr BitmapData::clone() const {
    auto c = std::make_shared<BitmapData>(width_, height_, transparent_, 0);
    // Copies without merging, so alpha and colours arrive as stored.
    c->copyPixels(*this, rect(), {0, 0});
    return c;
}

void BitmapData::draw(const DisplayObject& src, const Matrix* m, const ColorTransform* ct, BlendMode blend,
                      const Rectangle* clip, bool smoothing) {
    Renderer::Options opt;
    // The object is drawn in its own coordinates; where it lands is up to `m`.
    opt.ignoreRootTransform = true;
    opt.rootFilters = false;
    if (m) opt.matrix = *m;
    if (ct) opt.colorTransform = *ct;
    if (clip) opt.clip = *clip;
    opt.smoothing = smoothing;
    paintBlended(*this, blend, [&](cairo_t* cr) { Renderer::render(cr, src, opt); });
}

void BitmapData::draw(const BitmapData& src, const Matrix* m, const ColorTransform* ct, BlendMode blend,
                      const Rectangle* clip, bool smoothing) {
    // A colour transform works on a copy; drawing a picture into itself reads from a copy too.
    BitmapDataPtr copy;
    const BitmapData* from = &src;
    // A transform that changes just alpha needs no copy, as cairo can apply alpha while painting.
    if ((ct && !ct->isAlphaOnly()) || from == this) {
        copy = src.clone();
        if (ct && !ct->isAlphaOnly()) {
            ColorTransform colour = *ct;
            // Alpha is applied by the paint call below. Left in here it would count twice, and 0.5
            // would end as 0.25.
            colour.alphaMultiplier = 1;
            Renderer::applyColorTransform(copy->data(), copy->width(), copy->height(), copy->stride(), colour);
            copy->markDirty();
        }
        from = copy.get();
    }
    double alpha = ct ? std::clamp(ct->alphaMultiplier, 0.0, 1.0) : 1.0;
    paintBlended(*this, blend, [&](cairo_t* cr) {
        // Set before the matrix, so the clip is in the target's pixels and does not turn or scale
        // with the source.
        if (clip) {
            cairo_rectangle(cr, clip->x, clip->y, clip->width, clip->height);
            cairo_clip(cr);
        }
        if (m) {
            cairo_matrix_t cm;
            cairo_matrix_init(&cm, m->a, m->b, m->c, m->d, m->tx, m->ty);
            cairo_set_matrix(cr, &cm);
        }
        cairo_set_source_surface(cr, from->surface(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), smoothing ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
        // Set under the matrix, this second clip follows the source's edges and limits painting to
        // the area the source covers.
        cairo_rectangle(cr, 0, 0, from->width(), from->height());
        cairo_clip(cr);
        cairo_paint_with_alpha(cr, alpha);
    });
}

unsigned BitmapData::threshold(const BitmapData& src, Rectangle srcRect, Point dest, const std::string& op,
                               std::uint32_t thresholdValue, std::uint32_t color, std::uint32_t mask, bool copySource) {
    // Reading and writing one picture: test a copy of the source.
    BitmapDataPtr copy;
    const BitmapData* from = &src;
    if (from == this) {
        copy = clone();
        from = copy.get();
    }
    PixelRect s = pixelRect(srcRect, from->width(), from->height());
    if (s.empty() || !std::isfinite(dest.x) || !std::isfinite(dest.y)) return 0;
    // The offset from a source pixel to its target: a source starting at 10 with a destination of
    // 3 gives -7, so pixel 12 lands on 5.
    int dx = int(std::floor(dest.x)) - s.x0, dy = int(std::floor(dest.y)) - s.y0;
    // Threshold and pixel are masked alike, so they compare on the same bits. With mask
    // 0x00FF0000, pixel 0xFF804020 becomes 0x00800000 and red alone decides.
    std::uint32_t t = thresholdValue & mask;
    // Converted once to the stored form, as matching pixels are written directly.
    std::uint32_t fill = premultiply(transparent_ ? color : color | 0xFF000000u);
    const std::uint32_t* in = from->data();
    std::uint32_t* out = data();
    int inStride = from->stride(), outStride = stride();
    unsigned count = 0;
    for (int y = s.y0; y < s.y1; ++y) {
        const std::uint32_t* inRow = rowOf(const_cast<std::uint32_t*>(in), inStride, y);
        int ty = y + dy;
        // Null for a row outside the target: its pixels are still tested and counted, but not
        // written.
        std::uint32_t* outRow = ty >= 0 && ty < height_ ? rowOf(out, outStride, ty) : nullptr;
        for (int x = s.x0; x < s.x1; ++x) {
            // Tests run on straight colours, as callers state them, not on the premultiplied
            // words.
            std::uint32_t v = from->transparent() ? unpremultiply(inRow[x]) : 0xFF000000u | inRow[x];
            bool hit = compare(op, v & mask, t);
            count += hit;
            int tx = x + dx;
            if (!outRow || tx < 0 || tx >= width_) continue;
            // A pixel that does not match leaves the target as it was unless copySource is set.
            if (hit) outRow[tx] = fill;
            else if (copySource) outRow[tx] = premultiply(transparent_ ? v : v | 0xFF000000u);
        }
    }
    markDirty();
    return count;
}

Rectangle BitmapData::getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor) const {
    // The box starts inside out, so the first match sets all four edges; x1 stays at -1 if there
    // is none, and the result is then empty.
    int x0 = width_, y0 = height_, x1 = -1, y1 = -1;
    const std::uint32_t* px = data();
    int s = stride();
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            std::uint32_t p = rowOf(const_cast<std::uint32_t*>(px), s, y)[x];
            std::uint32_t v = transparent_ ? unpremultiply(p) : 0xFF000000u | p;
            // `color` is compared as given, so it can match only if it has no bits outside the
            // mask. With findColor false the box surrounds the pixels that differ.
            bool same = (v & mask) == color;
            if (same != findColor) continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
    if (x1 < 0) return {};
    // Both edges are inclusive, hence the + 1: matches from 2 to 5 give x 2 and width 4.
    return {double(x0), double(y0), double(x1 - x0 + 1), double(y1 - y0 + 1)};
}

void BitmapData::copyPixels(const BitmapData& src, Rectangle srcRect, Point dest, bool mergeAlpha) {
    PixelRect s = pixelRect(srcRect, src.width(), src.height());
    if (s.empty() || !std::isfinite(dest.x) || !std::isfinite(dest.y)) return;
    double dx = std::floor(dest.x), dy = std::floor(dest.y);
    BitmapDataPtr copy;
    const BitmapData* from = &src;
    // Cairo would otherwise read from the surface it is writing to, and overlapping areas could
    // pick up pixels already replaced.
    if (from == this) {
        copy = clone();
        from = copy.get();
    }
    cairo_t* cr = cairo_create(surface_);
    // The clip bounds the copy to the wanted rectangle; without it the paint below would reach the
    // rest of the target.
    cairo_rectangle(cr, dx, dy, s.x1 - s.x0, s.y1 - s.y0);
    cairo_clip(cr);
    // Places the whole source so that its wanted corner meets the destination: with s.x0 at 10 and
    // dx at 3 it starts at -7, and its pixel 10 falls on 3.
    cairo_set_source_surface(cr, from->surface(), dx - s.x0, dy - s.y0);
    // SOURCE replaces the target's pixels, transparent ones included; OVER blends the source onto
    // them by its alpha.
    cairo_set_operator(cr, mergeAlpha ? CAIRO_OPERATOR_OVER : CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    markDirty();
}

BitmapDataPtr BitmapData::snapshot(const Stage& stage, double scale) {
    // A scale that makes no sense counts as 1, which gives the stage's own size.
    if (!std::isfinite(scale) || scale <= 0) scale = 1;
    // At least one pixel, however small the scale, because the constructor refuses zero.
    int w = std::max(1, int(std::lround(stage.stageWidth() * scale)));
    int h = std::max(1, int(std::lround(stage.stageHeight() * scale)));
    auto bd = std::make_shared<BitmapData>(w, h, false, 0xFFFFFFFF);
    Renderer::Options opt;
    // Taken from the rounded size, not from `scale`, so the stage fills the picture exactly: 768
    // high at 0.3 is 230 rows, a true scale of about 0.2995.
    opt.matrix = Matrix::scaling(double(w) / stage.stageWidth(), double(h) / stage.stageHeight());
    Renderer::renderTo(*bd, stage, opt);
    return bd;
}

}  // namespace platform
