#pragma once
#include <cstdint>
#include <memory>

#include "platform/display/Geometry.h"

typedef struct _cairo_surface cairo_surface_t;

namespace platform {

// An ARGB raster. Pixels are stored premultiplied (cairo's ARGB32); the pixel accessors read and
// write unpremultiplied 0xAARRGGBB values. An opaque picture ignores alpha on writes.
class BitmapData {
public:
    BitmapData(int width, int height, bool transparent = true, std::uint32_t fillColor = 0xFFFFFFFF);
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

    // Raw premultiplied storage, for the compositor and the filters.
    std::uint32_t* data();
    const std::uint32_t* data() const;
    int stride() const;  // bytes
    cairo_surface_t* surface() const { return surface_; }
    // Call after writing through data() so cairo sees the change.
    void markDirty();

private:
    int width_, height_;
    bool transparent_;
    cairo_surface_t* surface_;
};

using BitmapDataPtr = std::shared_ptr<BitmapData>;

}  // namespace platform
