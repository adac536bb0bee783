#include "platform/media/BitmapData.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace platform {

namespace {
std::uint32_t premultiply(std::uint32_t argb) {
    std::uint32_t a = argb >> 24;
    if (a == 255) return argb;
    if (a == 0) return 0;
    auto ch = [&](int shift) { return ((((argb >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}
std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255 || a == 0) return a == 0 ? 0 : p;
    auto ch = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}
}  // namespace

BitmapData::BitmapData(int width, int height, bool transparent, std::uint32_t fillColor)
    : width_(width), height_(height), transparent_(transparent) {
    if (width <= 0 || height <= 0) throw std::invalid_argument("BitmapData: size must be positive");
    surface_ = cairo_image_surface_create(transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface_);
        throw std::runtime_error("BitmapData: cannot allocate " + std::to_string(width) + "x" + std::to_string(height));
    }
    fillRect(rect(), fillColor);
}

BitmapData::~BitmapData() { cairo_surface_destroy(surface_); }

std::uint32_t* BitmapData::data() {
    cairo_surface_flush(surface_);
    return reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface_));
}
const std::uint32_t* BitmapData::data() const {
    cairo_surface_flush(surface_);
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(surface_));
}
int BitmapData::stride() const { return cairo_image_surface_get_stride(surface_); }
void BitmapData::markDirty() { cairo_surface_mark_dirty(surface_); }

std::uint32_t BitmapData::getPixel32(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    std::uint32_t p = data()[y * (stride() / 4) + x];
    if (!transparent_) return 0xFF000000u | (p & 0xFFFFFF);
    return unpremultiply(p);
}

void BitmapData::setPixel32(int x, int y, std::uint32_t argb) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    if (!transparent_) argb |= 0xFF000000u;
    data()[y * (stride() / 4) + x] = premultiply(argb);
    markDirty();
}

void BitmapData::fillRect(const Rectangle& r, std::uint32_t argb) {
    Rectangle c = r.intersection(rect());
    if (c.isEmpty()) return;
    if (!transparent_) argb |= 0xFF000000u;
    std::uint32_t p = premultiply(argb);
    std::uint32_t* d = data();
    int s = stride() / 4;
    int x0 = int(std::floor(c.x)), y0 = int(std::floor(c.y)), x1 = int(std::ceil(c.right())), y1 = int(std::ceil(c.bottom()));
    for (int yy = y0; yy < y1; ++yy) std::fill(d + yy * s + x0, d + yy * s + x1, p);
    markDirty();
}

}  // namespace platform
