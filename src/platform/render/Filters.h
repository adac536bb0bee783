#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/Filter.h"

namespace platform {

// Glow around (or inside) the drawn shapes, from a blur of their alpha. Blur sizes are in the
// object's units; quality is the number of box-blur passes (1 low, 2 medium, 3 high). An alpha
// above 1 shows like 1 (fully opaque where the strengthened blur reaches 1).
class GlowFilter : public BitmapFilter {
public:
    std::uint32_t color = 0xFF0000;  // 0xRRGGBB
    double alpha = 1;
    double blurX = 6, blurY = 6;
    double strength = 2;
    int quality = 1;
    bool inner = false;
    bool knockout = false;  // show the glow alone, the object cut out of it

    FilterPadding padding(double scaleX, double scaleY) const override;
    void apply(std::uint32_t* pixels, int width, int height, int stride, double scaleX, double scaleY) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<GlowFilter>(*this); }
    std::string cacheKey() const override;
};

// A blurred copy of the shapes' alpha in one colour, offset by distance along angle (degrees,
// clockwise from the x axis as the y axis points down).
class DropShadowFilter : public BitmapFilter {
public:
    double distance = 4;
    double angle = 45;
    std::uint32_t color = 0;
    double alpha = 1;
    double blurX = 4, blurY = 4;
    double strength = 1;
    int quality = 1;
    bool inner = false;
    bool knockout = false;
    bool hideObject = false;  // the shadow without the object

    FilterPadding padding(double scaleX, double scaleY) const override;
    void apply(std::uint32_t* pixels, int width, int height, int stride, double scaleX, double scaleY) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<DropShadowFilter>(*this); }
    std::string cacheKey() const override;
};

// 4 x 5 matrix over unpremultiplied channels: row i gives channel i (R, G, B, A) as
// m[5i]*R + m[5i+1]*G + m[5i+2]*B + m[5i+3]*A + m[5i+4], offsets in 0..255 units.
class ColorMatrixFilter : public BitmapFilter {
public:
    using Matrix20 = std::array<double, 20>;
    static constexpr Matrix20 kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

    ColorMatrixFilter() = default;
    explicit ColorMatrixFilter(const Matrix20& m) : matrix(m) {}
    Matrix20 matrix = kIdentity;

    // Tints towards rgb keeping light and shade: amount 0 leaves the colours, 1 maps each pixel's
    // luminance onto rgb, above 1 pushes further away from the own colours.
    static Matrix20 colorize(std::uint32_t rgb, double amount);

    FilterPadding padding(double, double) const override { return {}; }
    void apply(std::uint32_t* pixels, int width, int height, int stride, double scaleX, double scaleY) const override;
    std::shared_ptr<BitmapFilter> clone() const override { return std::make_shared<ColorMatrixFilter>(*this); }
    std::string cacheKey() const override;
};

}  // namespace platform
