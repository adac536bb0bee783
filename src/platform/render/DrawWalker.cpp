#include "platform/render/DrawWalker.h"

#include <algorithm>
#include <cmath>

#include "platform/core/WorkTally.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/media/BitmapData.h"

namespace platform::render {

namespace {

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

// Adds up the largest side of each filter's padding, because filters run one after another and can
// spread what the previous one produced: paddings of 6 and 10 give 16. The hypot terms are the
// lengths of the transformed unit axes, so rotation does not change the scale.
double filterReach(const std::vector<std::shared_ptr<BitmapFilter>>& filters, const Matrix& m) {
    double reach = 0;
    for (auto& f : filters) {
        FilterPadding p = f->padding(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        reach += std::max({p.left, p.top, p.right, p.bottom});
    }
    return reach;
}

}  // namespace

Rectangle subtreeDeviceBounds(const DisplayObject& o, const Matrix& m, bool ownFilters) {
    if (!o.visible()) return {};
    Rectangle r = m.transformRect(o.paintBounds());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children())
            if (ch->visible()) r = r.united(subtreeDeviceBounds(*ch, ch->drawnMatrix(m)));
    if (ownFilters)
        for (auto& f : o.filterList()) {
            FilterPadding p = f->padding(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
            r = {r.x - p.left, r.y - p.top, r.width + p.left + p.right, r.height + p.top + p.bottom};
        }
    if (o.clipRect()) r = r.intersection(m.transformRect(*o.clipRect()));
    return r;
}

GroupCache::~GroupCache() {
    for (auto& [id, e] : entries_) cairo_surface_destroy(e.surface);
}

void GroupCache::beginFrame(std::unordered_map<std::uint64_t, GroupKey> keys, Rectangle area) {
    keys_ = std::move(keys);
    area_ = area;
}

// An entry stays as long as its id has a key this frame, even if the object was culled and its
// picture not painted.
void GroupCache::endFrame() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (keys_.count(it->first)) {
            ++it;
            continue;
        }
        cairo_surface_destroy(it->second.surface);
        it = entries_.erase(it);
    }
}

bool GroupCache::madeWhole(const Rectangle& device, const Rectangle& area) {
    return device.width <= 8192 && device.height <= 8192 && device.width * device.height <= 4 * area.width * area.height;
}

std::uint64_t GroupCache::pictureKey(const GroupKey& group, const Matrix& m, const Rectangle& area) {
    if (madeWhole(group.device, area)) return group.key;
    return mix(mix(group.key, std::uint64_t(int(wholePixel(m.tx)))), std::uint64_t(int(wholePixel(m.ty))));
}

std::optional<OpaqueCore> GroupCache::keptAt(std::uint64_t id, const GroupKey& group, const Matrix& m,
                                             const Rectangle& area) const {
    auto it = entries_.find(id);
    if (it == entries_.end() || !it->second.surface || it->second.key != pictureKey(group, m, area)) return std::nullopt;
    const Entry& e = it->second;
    return placeCore(e.core, wholePixel(m.tx) + e.dx, wholePixel(m.ty) + e.dy);
}

bool Walker::beginVisible(const DisplayObject& o) {
    if (!visible) return true;
    auto it = visible->find(o.renderId());
    if (it == visible->end()) return true;
    if (it->second.empty()) return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    for (auto& r : it->second) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_clip(cr);
    return true;
}

void Walker::endVisible(const DisplayObject& o) {
    if (visible && visible->count(o.renderId())) cairo_restore(cr);
}

// No cull list means everything is drawn, while an empty list culls everything.
bool Walker::culled(const Rectangle& device) const {
    if (!cull) return false;
    // Antialiasing and bilinear raster drawing reach a pixel beyond the exact bounds.
    Rectangle r{device.x - 2, device.y - 2, device.width + 4, device.height + 4};
    for (auto& c : *cull)
        if (r.intersects(c)) return false;
    return true;
}

void Walker::drawSubtree(const DisplayObject& o, const Matrix& m) {
    cairo_matrix_t cm = toCairo(m);
    bool clipped = o.clipRect().has_value();
    if (clipped) {
        cairo_save(cr);
        cairo_set_matrix(cr, &cm);
        const Rectangle& c = *o.clipRect();
        cairo_rectangle(cr, c.x, c.y, c.width, c.height);
        cairo_identity_matrix(cr);
        cairo_clip(cr);
    }
    Rectangle own = o.paintBounds();
    if (!own.isEmpty() && !culled(m.transformRect(own))) {
        // Content that shows only in parts is put down in them directly where it can.
        const std::vector<Rectangle>* only = nullptr;
        if (visible && clips == 0)
            if (auto it = visible->find(o.renderId()); it != visible->end()) only = &it->second;
        cairo_set_matrix(cr, &cm);
        bool done = only && (only->empty() || o.drawContentWithin(cr, *only));
        if (!done && beginVisible(o)) {
            cairo_set_matrix(cr, &cm);
            o.drawContent(cr);
            endVisible(o);
        }
    }
    clips += clipped;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) drawObject(*ch, ch->drawnMatrix(m), ch->colorTransform(), ch->alpha(), true);
    clips -= clipped;
    if (clipped) cairo_restore(cr);
}

cairo_surface_t* Walker::offscreen(const DisplayObject& o, const Matrix& m, const ColorTransform& ct, bool colour,
                                   const std::vector<std::shared_ptr<BitmapFilter>>& filters, int x0, int y0, int w,
                                   int h) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* inner = cairo_create(s);
    Walker sub{inner, smoothing, nullptr, cache, nullptr};
    sub.drawSubtree(o, m.concat(Matrix::translation(-x0, -y0)));
    cairo_destroy(inner);
    cairo_surface_flush(s);
    auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
    int stride = cairo_image_surface_get_stride(s);
    if (colour) {
        ColorTransform colourOnly = ct;
        colourOnly.alphaMultiplier = 1;
        applyColorTransform(px, w, h, stride, colourOnly);
    }
    for (auto& f : filters) f->apply(px, w, h, stride, std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    cairo_surface_mark_dirty(s);
    return s;
}

void Walker::drawObject(const DisplayObject& o, const Matrix& m, ColorTransform ct, double alpha, bool checkVisible,
                        bool useFilters) {
    if ((checkVisible && !o.visible()) || collapsed(m)) return;
    ct.alphaMultiplier *= alpha;
    if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
    static const std::vector<std::shared_ptr<BitmapFilter>> kNone;
    const auto& filterList = useFilters ? o.filterList() : kNone;
    bool filters = !filterList.empty();
    bool colour = !ct.isAlphaOnly();
    if (!filters && !colour && !o.cacheAsBitmap) {
        if (ct.alphaMultiplier >= 1) {
            drawSubtree(o, m);
            return;
        }
        // The group picture covers only the object, not the whole clip.
        Rectangle dev = subtreeDeviceBounds(o, m, false);
        if (dev.isEmpty() || culled(dev)) return;
        auto* c = dynamic_cast<const DisplayObjectContainer*>(&o);
        if ((!c || c->children().empty()) && !o.clipRect()) {
            if (!beginVisible(o)) return;
            cairo_matrix_t cm = toCairo(m);
            cairo_save(cr);
            cairo_set_matrix(cr, &cm);
            bool done = o.drawContentWithAlpha(cr, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
            cairo_restore(cr);
            endVisible(o);
            if (done) return;
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        double l = std::floor(dev.x) - 1, t = std::floor(dev.y) - 1;
        cairo_rectangle(cr, l, t, std::ceil(dev.right()) + 1 - l, std::ceil(dev.bottom()) + 1 - t);
        cairo_clip(cr);
        cairo_push_group(cr);
        ++clips;
        drawSubtree(o, m);
        --clips;
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        cairo_paint_with_alpha(cr, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
        cairo_restore(cr);
        return;
    }
    const GroupKey* key = nullptr;
    if (cache)
        if (auto it = cache->keys_.find(o.renderId()); it != cache->keys_.end()) key = &it->second;
    Rectangle dev = key ? key->device : subtreeDeviceBounds(o, m, useFilters);
    if (dev.isEmpty() || culled(dev) || !beginVisible(o)) return;
    double reach = filterReach(filterList, m);
    cairo_surface_t* s = nullptr;
    int x0 = 0, y0 = 0;
    const OpaqueCore* core = nullptr;
    const Rectangle* ink = nullptr;
    if (key) {
        const Rectangle& a = cache->area_;
        Rectangle limit{a.x - reach, a.y - reach, a.width + 2 * reach, a.height + 2 * reach};
        if (GroupCache::madeWhole(dev, a)) limit = dev;
        int ix = int(wholePixel(m.tx)), iy = int(wholePixel(m.ty));
        std::uint64_t k = GroupCache::pictureKey(*key, m, a);
        auto& e = cache->entries_[o.renderId()];
        if (e.surface && e.key == k) {
            s = e.surface;
            x0 = ix + e.dx;
            y0 = iy + e.dy;
        } else {
            Rectangle part = dev.intersection(limit);
            x0 = int(std::floor(part.x));
            y0 = int(std::floor(part.y));
            int w = int(std::ceil(part.right())) - x0, h = int(std::ceil(part.bottom())) - y0;
            if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return endVisible(o);
            if (e.surface) cairo_surface_destroy(e.surface);
            WorkTally::Scope tally(WorkTally::FinishedPicture);
            e.surface = s = offscreen(o, m, ct, colour, filterList, x0, y0, w, h);
            e.key = k;
            e.dx = x0 - ix;
            e.dy = y0 - iy;
            e.core = findOpaqueCore(s);
            e.ink = findInk(s);
            ++cache->made_;
        }
        core = &e.core;
        ink = &e.ink;
    } else {
        // Offscreen group in device pixels, limited to what the target can show; filters spread
        // pixels, so their reach beyond the visible area is kept for the edges to stay right.
        double cx1, cy1, cx2, cy2;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
        cairo_restore(cr);
        Rectangle visibleArea{cx1 - reach, cy1 - reach, cx2 - cx1 + 2 * reach, cy2 - cy1 + 2 * reach};
        dev = dev.intersection(visibleArea);
        if (dev.isEmpty()) return endVisible(o);
        x0 = int(std::floor(dev.x));
        y0 = int(std::floor(dev.y));
        int w = int(std::ceil(dev.right())) - x0, h = int(std::ceil(dev.bottom())) - y0;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return endVisible(o);
        WorkTally::Scope tally(WorkTally::FinishedPicture);
        s = offscreen(o, m, ct, colour, filterList, x0, y0, w, h);
    }
    paintPicture(cr, s, x0, y0, core ? *core : OpaqueCore{}, std::clamp(ct.alphaMultiplier, 0.0, 1.0), ink);
    endVisible(o);
    if (!core) cairo_surface_destroy(s);
}

// An output channel depends on one input channel, so four tables replace the arithmetic per pixel.
// They stay unrounded so that rounding happens once, after premultiplying. With a red multiplier
// of 0.5 and an offset of 20, straight red 200 becomes 120.
void applyColorTransform(std::uint32_t* px, int width, int height, int stride, const ColorTransform& ct) {
    // Tables of the transformed straight channel per straight input value.
    double lr[256], lg[256], lb[256], la[256];
    for (int v = 0; v < 256; ++v) {
        lr[v] = std::clamp(v * ct.redMultiplier + ct.redOffset, 0.0, 255.0);
        lg[v] = std::clamp(v * ct.greenMultiplier + ct.greenOffset, 0.0, 255.0);
        lb[v] = std::clamp(v * ct.blueMultiplier + ct.blueOffset, 0.0, 255.0);
        la[v] = std::clamp(v * ct.alphaMultiplier + ct.alphaOffset, 0.0, 255.0);
    }
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(px) + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = unpremultiply(row[x]);
            std::uint32_t a = p >> 24, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            double na = la[a];
            double k = na / 255;
            // Scales by the new alpha and rounds. As the tables stop at 255, a channel cannot
            // exceed the new alpha, which premultiplied pixels require: red 120 at alpha 128 is
            // stored as 60.
            auto pm = [&](double c) { return static_cast<std::uint32_t>(c * k + 0.5); };
            row[x] = (static_cast<std::uint32_t>(na + 0.5) << 24) | (pm(lr[r]) << 16) | (pm(lg[g]) << 8) | pm(lb[b]);
        }
    }
}

}  // namespace platform::render
