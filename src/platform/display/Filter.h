#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace platform {

// How far a filter's output reaches beyond its source, in device pixels.
struct FilterPadding {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// A filter applied by the compositor to an object drawn on an offscreen group. Pixels are
// premultiplied ARGB32 (cairo's format), `stride` in bytes. scaleX/scaleY give the device pixels
// per local unit of the object, so blur radii given in units scale with the display.
class BitmapFilter {
public:
    virtual ~BitmapFilter() = default;
    virtual FilterPadding padding(double scaleX, double scaleY) const = 0;
    virtual void apply(std::uint32_t* pixels, int width, int height, int stride, double scaleX,
                       double scaleY) const = 0;
    virtual std::shared_ptr<BitmapFilter> clone() const = 0;
    // Changes whenever a parameter changes; the compositor keys its cache with it.
    virtual std::string cacheKey() const = 0;
};

}  // namespace platform
