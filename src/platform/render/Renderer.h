#pragma once
#include <optional>

#include "platform/display/DisplayObject.h"
#include "platform/media/BitmapData.h"

namespace platform {

// The software compositor: draws a display subtree through cairo. Objects with filters or a colour
// transform beyond plain opacity are drawn on an offscreen group first.
class Renderer {
public:
    struct Options {
        // Drawing the source object itself: its own position, alpha, colour transform and visibility
        // are replaced by `matrix` and `colorTransform` (as when drawing an object into a picture).
        bool ignoreRootTransform = false;
        Matrix matrix;
        ColorTransform colorTransform;
        // With ignoreRootTransform: whether the source's own filters apply (its children's always do).
        bool rootFilters = true;
        std::optional<Rectangle> clip;  // device pixels
        bool smoothing = true;
    };
    // Draws `root` (and its subtree) into cr, whose own matrix is ignored.
    static void render(cairo_t* cr, const DisplayObject& root, const Options& opt);
    // Draws `root` with full transforms into the target picture.
    static void renderTo(BitmapData& target, const DisplayObject& root, const Options& opt);
    // Applies a colour transform to premultiplied ARGB32 pixels in place.
    static void applyColorTransform(std::uint32_t* px, int width, int height, int stride, const ColorTransform& ct);
};

}  // namespace platform
