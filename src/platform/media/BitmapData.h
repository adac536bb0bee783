#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

class DisplayObject;
class Stage;
class BitmapData;
using BitmapDataPtr = std::shared_ptr<BitmapData>;

enum class BlendMode { Normal, Add };

// An unpremultiplied 0xAARRGGBB colour as stored premultiplied, and back (rounded to nearest).
std::uint32_t premultiply(std::uint32_t argb);
std::uint32_t unpremultiply(std::uint32_t premultiplied);

// An ARGB raster. Pixels are stored premultiplied (cairo's ARGB32); the pixel accessors read and
// write unpremultiplied 0xAARRGGBB values. An opaque picture ignores alpha on writes.
class BitmapData {
public:
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
    // An opaque picture over XRGB pixels owned elsewhere (a window's), which must outlive it; the
    // pixels are left as they are. `stride` (bytes) is a multiple of 4, at least 4 * width.
    BitmapData(std::uint32_t* pixels, int width, int height, int stride);
    ~BitmapData();
    BitmapData(const BitmapData&) = delete;
    BitmapData& operator=(const BitmapData&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    bool transparent() const { return transparent_; }
    Rectangle rect() const { return {0, 0, double(width_), double(height_)}; }

    std::uint32_t getPixel32(int x, int y) const;
    std::uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
    void setPixel32(int x, int y, std::uint32_t argb);
    void setPixel(int x, int y, std::uint32_t rgb) { setPixel32(x, y, 0xFF000000u | rgb); }
    void fillRect(const Rectangle& r, std::uint32_t argb);
    BitmapDataPtr clone() const;

    // Draws a display object (with its subtree) or a picture. The source's own position, alpha,
    // colour transform and filters are not used: `m` places it and `ct` maps its colours. Add blends
    // by adding the colour channels (capped at 255) while alpha combines as in normal drawing.
    // `clip` is in this picture's pixels; smoothing filters scaled pictures.
    void draw(const DisplayObject& src, const Matrix* m = nullptr, const ColorTransform* ct = nullptr,
              BlendMode blend = BlendMode::Normal, const Rectangle* clip = nullptr, bool smoothing = false);
    void draw(const BitmapData& src, const Matrix* m = nullptr, const ColorTransform* ct = nullptr,
              BlendMode blend = BlendMode::Normal, const Rectangle* clip = nullptr, bool smoothing = false);

    // Tests the pixels of src's srcRect against `threshold` (both masked) with op ("<", "<=", ">",
    // ">=", "==", "!="); matching pixels become `color` at dest here, the others keep this picture's
    // pixel, or src's when copySource. Returns the number of matching pixels. Values are unsigned
    // 0xAARRGGBB (unpremultiplied). An unknown op matches nothing.
    unsigned threshold(const BitmapData& src, Rectangle srcRect, Point dest, const std::string& op,
                       std::uint32_t threshold, std::uint32_t color = 0, std::uint32_t mask = 0xFFFFFFFF,
                       bool copySource = false);

    // The smallest rectangle holding every pixel whose (value & mask) equals color (findColor) or
    // differs from it (!findColor); empty when there is none.
    Rectangle getColorBoundsRect(std::uint32_t mask, std::uint32_t color, bool findColor = true) const;

    // Copies srcRect of src to dest unchanged (mergeAlpha: blend over the pixels here instead).
    void copyPixels(const BitmapData& src, Rectangle srcRect, Point dest, bool mergeAlpha = false);

    // The stage as shown, at `scale` pixels per stage unit.
    static BitmapDataPtr snapshot(const Stage& stage, double scale = 1);

    // Raw premultiplied storage, for the compositor and the filters.
    std::uint32_t* data();
    const std::uint32_t* data() const;
    int stride() const;  // bytes
    cairo_surface_t* surface() const { return surface_; }
    // Call after writing through data() or drawing on surface(), so cairo and the compositor see
    // the change.
    void markDirty();
    // Changes with every change of the pixels; never the same for two pictures.
    std::uint64_t version() const { return version_; }

    // This picture filtered smooth under m, as drawing it under m paints it, as a picture of its own
    // whose first pixel goes at device (x, y). Kept for one map while the pixels stay the same: a
    // picture shown smaller than it is (an icon in a list row that is drawn again whenever the row
    // shows another game), or a little larger (an advertisement fitted to the window as it slides
    // in), costs a copy instead of a filtering. Made smaller, it is the drawing's very pixels; made
    // larger, a pixel may differ from the drawing by a level or three where the filter's samples
    // fall a hair apart. Null at the picture's own size, and for a map that more than doubles it.
    cairo_surface_t* smoothedUnder(const Matrix& m, int& x, int& y) const;

private:
    int width_, height_;
    bool transparent_;
    cairo_surface_t* surface_;
    std::uint64_t version_;
    struct Smoothed {
        std::uint64_t version = 0;
        Matrix map;  // the linear part and the fraction of a pixel it was filtered at
        int dx = 0, dy = 0;
        cairo_surface_t* surface = nullptr;
    };
    mutable Smoothed smoothed_;
};

}  // namespace platform
