#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/display/Geometry.h"

typedef struct _cairo cairo_t;

namespace platform {

// Where a drawing puts paint, two bits a pixel: drawn at all, and covered fully. Kept by tiles of
// 8 x 8 pixels (one 64-bit word a tile for each bit), so that an empty or a full tile costs four bytes and a question about a rectangle
// of any size reads a few tiles, not its pixels: what pixel-exact hit and overlap tests need from
// art that does not change, asked again and again at new places.
class CoverageMask {
public:
    // Draws `paint` (given a cairo context whose matrix maps local units) at `scale` pixels per
    // local unit over the local rectangle `bounds`, with one pixel of margin. Returns nullptr for
    // an empty rectangle or a mask wider or taller than `maxSide` pixels.
    static std::shared_ptr<const CoverageMask> draw(const Rectangle& bounds, double scale,
                                                    const std::function<void(cairo_t*)>& paint, int maxSide = 4096);

    int width() const { return width_; }
    int height() const { return height_; }
    // Pixels per local unit, and the local point of the first pixel's top-left corner times the
    // scale: a local point (x, y) lies in pixel (x * scale - originX, y * scale - originY).
    double scale() const { return scale_; }
    double originX() const { return originX_; }
    double originY() const { return originY_; }

    // Whether any pixel of [x0, x1) x [y0, y1) is drawn into (parts outside the mask are empty).
    bool any(int x0, int y0, int x1, int y1) const {
        x0 = x0 < 0 ? 0 : x0;
        y0 = y0 < 0 ? 0 : y0;
        x1 = x1 > width_ ? width_ : x1;
        y1 = y1 > height_ ? height_ : y1;
        if (x0 >= x1 || y0 >= y1) return false;
        int tx = x0 >> 3, ty = y0 >> 3;
        if (tx != (x1 - 1) >> 3 || ty != (y1 - 1) >> 3) return anyOverTiles(x0, y0, x1, y1);
        std::uint32_t t = tiles_[std::size_t(ty) * tilesX_ + tx];
        if (t <= kFull) return t == kFull;
        return bits_[t - kMixed].drawn & rowBits(y0 - ty * 8, y1 - ty * 8) & columnBits(x0 - tx * 8, x1 - tx * 8);
    }
    bool drawn(int x, int y) const { return any(x, y, x + 1, y + 1); }
    // The columns of [x0, x1) that hold a drawn pixel in rows [y0, y1): bit i of `out` for column
    // x0 + i (out is resized to hold x1 - x0 bits). Many neighbouring rectangles of the same rows
    // are then read from these bits alone.
    void columnsDrawn(int x0, int x1, int y0, int y1, std::vector<std::uint64_t>& out) const;
    // Alpha 255: the pixel's whole area is painted.
    bool full(int x, int y) const;

    std::size_t bytes() const;

private:
    CoverageMask() = default;
    int width_ = 0, height_ = 0, tilesX_ = 0;
    double scale_ = 1, originX_ = 0, originY_ = 0;
    // Per tile: kEmpty, kFull, or the index of its bits plus kMixed.
    static constexpr std::uint32_t kEmpty = 0, kFull = 1, kMixed = 2;
    std::vector<std::uint32_t> tiles_;
    // For a mixed tile, bit (row * 8 + column) of the pixels drawn into and of those covered fully.
    struct Bits {
        std::uint64_t drawn, full;
    };
    std::vector<Bits> bits_;
    bool anyOverTiles(int x0, int y0, int x1, int y1) const;
    // Bits of rows [r0, r1) and of columns [c0, c1) of a tile, row by row.
    static std::uint64_t rowBits(int r0, int r1) {
        std::uint64_t upto = r1 >= 8 ? ~std::uint64_t(0) : (std::uint64_t(1) << (r1 * 8)) - 1;
        return upto & ~((std::uint64_t(1) << (r0 * 8)) - 1);
    }
    static std::uint64_t columnBits(int c0, int c1) {
        return ((std::uint64_t(1) << c1) - (std::uint64_t(1) << c0)) * 0x0101010101010101ull;
    }
};

}  // namespace platform
