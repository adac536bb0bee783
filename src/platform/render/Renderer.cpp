#include "platform/render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"

namespace platform {

namespace {

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return c;
}

Rectangle subtreeDeviceBounds(const DisplayObject& o, const Matrix& m, bool ownFilters = true) {
    if (!o.visible()) return {};
    Rectangle r = m.transformRect(o.contentBounds());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children())
            if (ch->visible()) r = r.united(subtreeDeviceBounds(*ch, ch->matrix().concat(m)));
    if (ownFilters)
        for (auto& f : o.filterList()) {
            FilterPadding p = f->padding(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
            r = {r.x - p.left, r.y - p.top, r.width + p.left + p.right, r.height + p.top + p.bottom};
        }
    if (o.clipRect()) r = r.intersection(m.transformRect(*o.clipRect()));
    return r;
}

struct Walker {
    cairo_t* cr;
    bool smoothing;

    void drawSubtree(const DisplayObject& o, const Matrix& m) {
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
        cairo_set_matrix(cr, &cm);
        o.drawContent(cr);
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& ch : c->children()) drawObject(*ch, ch->matrix().concat(m), ch->colorTransform(), ch->alpha(), true);
        if (clipped) cairo_restore(cr);
    }

    // Draws one object with its own colour transform and alpha; m maps its local units to device pixels.
    void drawObject(const DisplayObject& o, const Matrix& m, ColorTransform ct, double alpha, bool checkVisible,
                    bool useFilters = true) {
        if (checkVisible && !o.visible()) return;
        ct.alphaMultiplier *= alpha;
        if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
        static const std::vector<std::shared_ptr<BitmapFilter>> kNone;
        const auto& filterList = useFilters ? o.filterList() : kNone;
        bool filters = !filterList.empty();
        bool colour = !ct.isAlphaOnly();
        if (!filters && !colour) {
            if (ct.alphaMultiplier >= 1) {
                drawSubtree(o, m);
                return;
            }
            cairo_save(cr);
            cairo_push_group(cr);
            drawSubtree(o, m);
            cairo_pop_group_to_source(cr);
            cairo_identity_matrix(cr);
            cairo_paint_with_alpha(cr, std::clamp(ct.alphaMultiplier, 0.0, 1.0));
            cairo_restore(cr);
            return;
        }
        // Offscreen group in device pixels, limited to what the target can show.
        Rectangle dev = subtreeDeviceBounds(o, m, useFilters);
        double cx1, cy1, cx2, cy2;
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_clip_extents(cr, &cx1, &cy1, &cx2, &cy2);
        cairo_restore(cr);
        // Filters spread pixels: keep their reach beyond the visible area so edges stay right.
        double reach = 0;
        for (auto& f : filterList) {
            FilterPadding p = f->padding(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
            reach += std::max({p.left, p.top, p.right, p.bottom});
        }
        Rectangle visible{cx1 - reach, cy1 - reach, cx2 - cx1 + 2 * reach, cy2 - cy1 + 2 * reach};
        dev = dev.intersection(visible);
        if (dev.isEmpty()) return;
        int x0 = int(std::floor(dev.x)), y0 = int(std::floor(dev.y));
        int w = int(std::ceil(dev.right())) - x0, h = int(std::ceil(dev.bottom())) - y0;
        if (w <= 0 || h <= 0 || w > 8192 || h > 8192) return;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* inner = cairo_create(s);
        Walker sub{inner, smoothing};
        sub.drawSubtree(o, m.concat(Matrix::translation(-x0, -y0)));
        cairo_destroy(inner);
        cairo_surface_flush(s);
        auto* px = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(s));
        int stride = cairo_image_surface_get_stride(s);
        double a = ct.alphaMultiplier;
        ColorTransform colourOnly = ct;
        colourOnly.alphaMultiplier = 1;
        if (colour) Renderer::applyColorTransform(px, w, h, stride, colourOnly);
        for (auto& f : filterList) f->apply(px, w, h, stride, std::hypot(m.a, m.b), std::hypot(m.c, m.d));
        cairo_surface_mark_dirty(s);
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, s, x0, y0);
        cairo_paint_with_alpha(cr, std::clamp(a, 0.0, 1.0));
        cairo_restore(cr);
        cairo_surface_destroy(s);
    }
};

}  // namespace

void Renderer::applyColorTransform(std::uint32_t* px, int width, int height, int stride, const ColorTransform& ct) {
    for (int y = 0; y < height; ++y) {
        std::uint32_t* row = reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(px) + y * stride);
        for (int x = 0; x < width; ++x) {
            std::uint32_t p = row[x];
            double a = p >> 24;
            double r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (a > 0) {
                r = r * 255 / a;
                g = g * 255 / a;
                b = b * 255 / a;
            }
            double na = std::clamp(a * ct.alphaMultiplier + ct.alphaOffset, 0.0, 255.0);
            double nr = std::clamp(r * ct.redMultiplier + ct.redOffset, 0.0, 255.0);
            double ng = std::clamp(g * ct.greenMultiplier + ct.greenOffset, 0.0, 255.0);
            double nb = std::clamp(b * ct.blueMultiplier + ct.blueOffset, 0.0, 255.0);
            auto pm = [&](double c) { return static_cast<std::uint32_t>(std::lround(c * na / 255)); };
            row[x] = (static_cast<std::uint32_t>(std::lround(na)) << 24) | (pm(nr) << 16) | (pm(ng) << 8) | pm(nb);
        }
    }
}

void Renderer::render(cairo_t* cr, const DisplayObject& root, const Options& opt) {
    cairo_save(cr);
    cairo_identity_matrix(cr);
    if (opt.clip) {
        cairo_rectangle(cr, opt.clip->x, opt.clip->y, opt.clip->width, opt.clip->height);
        cairo_clip(cr);
    }
    Walker w{cr, opt.smoothing};
    if (opt.ignoreRootTransform) {
        w.drawObject(root, opt.matrix, opt.colorTransform, 1.0, false, opt.rootFilters);
    } else {
        w.drawObject(root, root.matrix().concat(opt.matrix), opt.colorTransform.concat(root.colorTransform()),
                     root.alpha(), true);
    }
    cairo_restore(cr);
}

void Renderer::renderTo(BitmapData& target, const DisplayObject& root, const Options& opt) {
    cairo_t* cr = cairo_create(target.surface());
    render(cr, root, opt);
    cairo_destroy(cr);
    cairo_surface_flush(target.surface());
}

}  // namespace platform
