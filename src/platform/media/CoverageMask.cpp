#include "platform/media/CoverageMask.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
constexpr int kTile = 8;
}  // namespace

std::shared_ptr<const CoverageMask> CoverageMask::draw(const Rectangle& bounds, double scale,
                                                       const std::function<void(cairo_t*)>& paint, int maxSide) {
    if (bounds.isEmpty() || !(scale > 0)) return nullptr;
    double x0 = std::floor(bounds.x * scale) - 1, y0 = std::floor(bounds.y * scale) - 1;
    double x1 = std::ceil(bounds.right() * scale) + 1, y1 = std::ceil(bounds.bottom() * scale) + 1;
    if (!(x1 - x0 <= maxSide && y1 - y0 <= maxSide)) return nullptr;
    int w = static_cast<int>(x1 - x0), h = static_cast<int>(y1 - y0);
    // Drawn as the art is drawn on screen (colour and all), for the same anti-aliased edges.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return nullptr;
    }
    cairo_t* cr = cairo_create(s);
    cairo_matrix_t m;
    cairo_matrix_init(&m, scale, 0, 0, scale, -x0, -y0);
    cairo_set_matrix(cr, &m);
    paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(s);

    auto mask = std::shared_ptr<CoverageMask>(new CoverageMask());
    mask->width_ = w;
    mask->height_ = h;
    mask->scale_ = scale;
    mask->originX_ = x0;
    mask->originY_ = y0;
    mask->tilesX_ = (w + kTile - 1) / kTile;
    int tilesY = (h + kTile - 1) / kTile;
    mask->tiles_.assign(std::size_t(mask->tilesX_) * tilesY, kEmpty);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int ty = 0; ty < tilesY; ++ty)
        for (int tx = 0; tx < mask->tilesX_; ++tx) {
            Bits b{0, 0};
            int rows = std::min(kTile, h - ty * kTile), cols = std::min(kTile, w - tx * kTile);
            for (int r = 0; r < rows; ++r) {
                auto* px = reinterpret_cast<const std::uint32_t*>(data + std::size_t(ty * kTile + r) * stride) + tx * kTile;
                // Most rows of a tile are wholly clear or wholly opaque: their bits at once.
                std::uint32_t all = 0xFFFFFFFFu, any = 0;
                for (int c = 0; c < cols; ++c) {
                    all &= px[c];
                    any |= px[c];
                }
                if ((any >> 24) == 0) continue;
                std::uint64_t row = (std::uint64_t(1) << cols) - 1;
                if ((all >> 24) == 255) {
                    b.drawn |= row << (r * kTile);
                    b.full |= row << (r * kTile);
                    continue;
                }
                for (int c = 0; c < cols; ++c) {
                    std::uint32_t a = px[c] >> 24;
                    std::uint64_t bit = std::uint64_t(1) << (r * kTile + c);
                    if (a) b.drawn |= bit;
                    if (a == 255) b.full |= bit;
                }
            }
            // A tile cut by the mask's edge is full when every pixel inside the mask is.
            std::uint64_t inside = rowBits(0, rows) & columnBits(0, cols);
            std::uint32_t& t = mask->tiles_[std::size_t(ty) * mask->tilesX_ + tx];
            if (b.full == inside) t = kFull;
            else if (b.drawn) {
                t = kMixed + static_cast<std::uint32_t>(mask->bits_.size());
                mask->bits_.push_back(b);
            }
        }
    cairo_surface_destroy(s);
    mask->bits_.shrink_to_fit();
    return mask;
}

bool CoverageMask::anyOverTiles(int x0, int y0, int x1, int y1) const {
    int tx0 = x0 / kTile, tx1 = (x1 - 1) / kTile;
    for (int ty = y0 / kTile; ty * kTile < y1; ++ty) {
        std::uint64_t rows = rowBits(std::max(y0 - ty * kTile, 0), std::min(y1 - ty * kTile, kTile));
        const std::uint32_t* row = &tiles_[std::size_t(ty) * tilesX_];
        for (int tx = tx0; tx <= tx1; ++tx) {
            std::uint32_t t = row[tx];
            if (t == kEmpty) continue;
            if (t == kFull) return true;
            int c0 = tx == tx0 ? x0 - tx * kTile : 0, c1 = tx == tx1 ? x1 - tx * kTile : kTile;
            if (bits_[t - kMixed].drawn & rows & columnBits(c0, c1)) return true;
        }
    }
    return false;
}

void CoverageMask::columnsDrawn(int x0, int x1, int y0, int y1, std::vector<std::uint64_t>& out) const {
    out.assign(x1 > x0 ? std::size_t(x1 - x0 + 63) / 64 : 0, 0);
    int cx0 = std::max(x0, 0), cx1 = std::min(x1, width_);
    y0 = std::max(y0, 0);
    y1 = std::min(y1, height_);
    if (cx0 >= cx1 || y0 >= y1) return;
    for (int tx = cx0 / kTile; tx * kTile < cx1; ++tx) {
        std::uint64_t columns = 0;  // the tile's 8 columns
        for (int ty = y0 / kTile; ty * kTile < y1 && columns != 0xFF; ++ty) {
            std::uint32_t t = tiles_[std::size_t(ty) * tilesX_ + tx];
            if (t == kEmpty) continue;
            if (t == kFull) {
                columns = 0xFF;
                break;
            }
            std::uint64_t v = bits_[t - kMixed].drawn & rowBits(std::max(y0 - ty * kTile, 0), std::min(y1 - ty * kTile, kTile));
            v |= v >> 32;
            v |= v >> 16;
            v |= v >> 8;
            columns |= v & 0xFF;
        }
        // Only the columns inside [cx0, cx1) count; then the 8 bits go to their place in `out`.
        int first = tx * kTile;
        if (first < cx0) columns &= ~std::uint64_t(0) << (cx0 - first);
        if (first + kTile > cx1) columns &= (std::uint64_t(1) << (cx1 - first)) - 1;
        if (!columns) continue;
        int at = first - x0;
        if (at < 0) {  // the tile starts before x0; its columns there are masked off
            columns >>= -at;
            at = 0;
        }
        out[std::size_t(at) / 64] |= columns << (at % 64);
        if (at % 64 > 56 && (columns >> (64 - at % 64))) out[std::size_t(at) / 64 + 1] |= columns >> (64 - at % 64);
    }
}

bool CoverageMask::full(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
    std::uint32_t t = tiles_[std::size_t(y / kTile) * tilesX_ + x / kTile];
    if (t == kEmpty || t == kFull) return t == kFull;
    return (bits_[t - kMixed].full >> ((y % kTile) * kTile + x % kTile)) & 1;
}

std::size_t CoverageMask::bytes() const {
    return sizeof(*this) + tiles_.capacity() * sizeof(std::uint32_t) + bits_.capacity() * sizeof(Bits);
}

}  // namespace platform
