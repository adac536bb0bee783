#pragma once
#include <array>
#include <vector>

#include "platform/display/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// Finished pictures (rasters of vector art, kept pictures of subtrees) are put down on whole device
// pixels. Where such a picture is fully opaque, putting it down over anything leaves exactly its own
// pixels: that part is a plain copy, and nothing beneath it needs drawing at all.

// Fully opaque parts of a picture, in its own pixels: a wide and a tall rectangle through its
// middle, so that a card with rounded corners is covered but for the corners. Either may be empty.
using OpaqueCore = std::array<Rectangle, 2>;

// Found through the middle row and column of a premultiplied ARGB32 picture; costs a read of about
// the pixels found.
OpaqueCore findOpaqueCore(cairo_surface_t* picture);

// The smallest rectangle of a premultiplied ARGB32 picture outside which every pixel is fully
// transparent (a kept subtree picture carries the reach of its filters and antialiasing around it):
// nothing needs blending there.
Rectangle findInk(cairo_surface_t* picture);

// The core moved to device pixels: the picture's first pixel at x, y.
OpaqueCore placeCore(const OpaqueCore& core, double x, double y);

// Paints `picture` with its first pixel at device (x, y) under the current clip at `alpha`. At full
// opacity under a clip of whole-pixel rectangles its core is copied rather than blended and nothing
// outside `ink` (in its own pixels, when known) is blended: the same pixels for less work.
void paintPicture(cairo_t* cr, cairo_surface_t* picture, double x, double y, const OpaqueCore& core,
                  double alpha, const Rectangle* ink = nullptr);
// The same at full opacity on whole pixels, inside `within` (whole device pixels that lie inside the
// current clip) instead of the clip: a piece that shows only between others (the background between
// a list's rows) is put down without a clip of some fifty rectangles made for it and read back.
void paintPictureWithin(cairo_t* cr, cairo_surface_t* picture, int x, int y, const OpaqueCore& core,
                        const std::vector<Rectangle>& within, const Rectangle* ink = nullptr);

}  // namespace platform
