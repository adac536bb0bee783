/*
 * Sets up a cairo context for one drawing and hands the subtree to render::Walker, which does the
 * actual painting. renderTo wraps render in a context made for the target's surface, and render
 * decides whether the root's own placement takes part or the one in the options replaces it.
 */
#include "platform/render/Renderer.h"

#include <cairo.h>

#include "platform/render/DrawWalker.h"

namespace platform {

void Renderer::applyColorTransform(std::uint32_t* px, int width, int height, int stride, const ColorTransform& ct) {
    render::applyColorTransform(px, width, height, stride, ct);
}

void Renderer::render(cairo_t* cr, const DisplayObject& root, const Options& opt) {
    cairo_save(cr);
    // The clip is given in device pixels, so the caller's matrix has to be gone before its
    // rectangle is added.
    cairo_identity_matrix(cr);
    if (opt.clip) {
        cairo_rectangle(cr, opt.clip->x, opt.clip->y, opt.clip->width, opt.clip->height);
        cairo_clip(cr);
    }
    render::Walker w{cr, opt.smoothing};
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
    target.markDirty();
}

}  // namespace platform
