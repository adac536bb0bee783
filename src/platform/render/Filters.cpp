#include "platform/render/Filters.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

std::uint32_t* row(std::uint32_t* px, int stride, int y) {
    return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(px) + std::size_t(y) * stride);
}

// Radius in device pixels of one box-blur pass for a blur size in units.
int boxRadius(double blur, double scale) {
    // A box of radius r spans 2r + 1 pixels, roughly the blur size: blur 6 at scale 2 is 12
    // pixels, radius 6, window 13. A size up to one pixel, or a non-finite one, means no blur.
    double px = std::max(0.0, blur) * std::abs(scale);
    if (px <= 1 || !std::isfinite(px)) return 0;
    return std::min(1024, int(std::lround(px / 2)));
}

int passes(int quality) { return std::clamp(quality, 1, 15); }

// One box-blur pass along a line of n values, sampling `outside` beyond the ends. Each output
// is float(sum) * norm of a running double sum that adds the value entering the window and then
// drops the one leaving it; the passes below keep exactly that order, so every way gives the
// same bits.
//
// Box blur of a w x h plane in place, `count` passes per axis. Rows are blurred eight at a time
// from a copy of them (eight running sums side by side instead of one chain of additions); a
// column pass runs down all columns at once, row by row, keeping the r + 1 rows the window has
// yet to drop: a second plane would double what a large glow holds while it is made.
void blur(std::vector<float>& v, int w, int h, int rx, int ry, int count, float outside) {
    constexpr int kRows = 8;
    std::vector<float> block(rx > 0 ? std::size_t(kRows) * w : 0);
    std::vector<float> kept(ry > 0 ? std::size_t(ry + 1) * w : 0);
    std::vector<double> sums(std::max(ry > 0 ? w : 0, kRows));
    auto at = [&](int y) { return &v[std::size_t(y) * w]; };
    for (int p = 0; p < count; ++p) {
        if (rx > 0) {
            float norm = 1.0f / float(2 * rx + 1);
            for (int y0 = 0; y0 < h; y0 += kRows) {
                int rows = std::min(kRows, h - y0);
                std::copy(at(y0), at(y0) + std::size_t(rows) * w, block.begin());
                double sum[kRows];
                auto in = [&](int j, int i) { return i >= 0 && i < w ? block[std::size_t(j) * w + i] : outside; };
                for (int j = 0; j < rows; ++j) {
                    sum[j] = double(outside) * rx;
                    for (int i = 0; i <= rx; ++i) sum[j] += in(j, i);
                }
                // Where the window lies inside the row, without the tests at its ends.
                int from = std::min(w, rx), to = std::max(from, w - rx - 1);
                auto step = [&](int i, bool inside) {
                    for (int j = 0; j < rows; ++j) {
                        at(y0 + j)[i] = float(sum[j]) * norm;
                        const float* r = &block[std::size_t(j) * w];
                        sum[j] += inside ? r[i + rx + 1] : in(j, i + rx + 1);
                        sum[j] -= inside ? r[i - rx] : in(j, i - rx);
                    }
                };
                for (int i = 0; i < from; ++i) step(i, false);
                if (rows == kRows) {
                    for (int i = from; i < to; ++i)
                        for (int j = 0; j < kRows; ++j) {
                            const float* r = &block[std::size_t(j) * w];
                            at(y0 + j)[i] = float(sum[j]) * norm;
                            sum[j] += r[i + rx + 1];
                            sum[j] -= r[i - rx];
                        }
                } else {
                    for (int i = from; i < to; ++i) step(i, true);
                }
                for (int i = to; i < w; ++i) step(i, false);
            }
        }
        if (ry > 0) {
            float norm = 1.0f / float(2 * ry + 1);
            std::fill(sums.begin(), sums.begin() + w, double(outside) * ry);
            auto addRow = [&](int y) {
                if (y < h) {
                    const float* in = at(y);
                    for (int x = 0; x < w; ++x) sums[x] += in[x];
                } else {
                    for (int x = 0; x < w; ++x) sums[x] += outside;
                }
            };
            for (int i = 0; i <= ry; ++i) addRow(i);
            for (int y = 0; y < h; ++y) {
                float* row = at(y);
                float* keep = &kept[std::size_t(y % (ry + 1)) * w];
                std::copy(row, row + w, keep);
                for (int x = 0; x < w; ++x) row[x] = float(sums[x]) * norm;
                addRow(y + ry + 1);
                int drop = y - ry;
                if (drop >= 0) {
                    const float* out = &kept[std::size_t(drop % (ry + 1)) * w];
                    for (int x = 0; x < w; ++x) sums[x] -= out[x];
                } else {
                    for (int x = 0; x < w; ++x) sums[x] -= outside;
                }
            }
        }
    }
}

// Fills `a` with the picture's alpha (or its inverse) as 0..1.
void alphaPlane(std::vector<float>& a, const std::uint32_t* px, int w, int h, int stride, bool inverted) {
    float of[256];
    for (int i = 0; i < 256; ++i) {
        float v = float(i) / 255.0f;
        of[i] = inverted ? 1.0f - v : v;
    }
    a.resize(std::size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* r = row(const_cast<std::uint32_t*>(px), stride, y);
        float* out = &a[std::size_t(y) * w];
        for (int x = 0; x < w; ++x) out[x] = of[r[x] >> 24];
    }
}

// Moves the plane by (dx, dy) pixels, `outside` where nothing moves in. A glow does not move: its
// plane is not copied.
void shift(std::vector<float>& v, int w, int h, int dx, int dy, float outside) {
    if (dx == 0 && dy == 0) return;
    std::vector<float> out(v.size(), outside);
    for (int y = 0; y < h; ++y) {
        int sy = y - dy;
        if (sy < 0 || sy >= h) continue;
        for (int x = 0; x < w; ++x) {
            int sx = x - dx;
            if (sx >= 0 && sx < w) out[std::size_t(y) * w + x] = v[std::size_t(sy) * w + sx];
        }
    }
    v.swap(out);
}

// Rounds half away from zero, as lround does, for a value in [0, 255] (without its call).
std::uint32_t roundChannel(double v) {
    auto whole = std::uint32_t(v);
    return whole + (v - double(whole) >= 0.5);
}

std::uint32_t pack(double a, double r, double g, double b) {
    auto c = [](double v) { return roundChannel(std::clamp(v, 0.0, 255.0)); };
    std::uint32_t A = c(a);
    auto ch = [&](double v) { return std::min(A, c(v)); };  // premultiplied: no channel above alpha
    return (A << 24) | (ch(r) << 16) | (ch(g) << 8) | ch(b);
}

// The pixel with no channel above its alpha: what the sums below give where the layer adds nothing.
std::uint32_t premultiplied(std::uint32_t p) {
    std::uint32_t A = p >> 24;
    auto ch = [&](int shift) { return std::min(A, (p >> shift) & 0xFF) << shift; };
    return (A << 24) | ch(16) | ch(8) | ch(0);
}

// The layer behind the shapes, the object shown: the general sum below for that case alone, bit for
// bit, and nothing at all where the layer is empty or the object opaque (most of a picture).
void compositeOuter(std::uint32_t* px, int w, int h, int stride, const std::vector<float>& plane, double st, double k,
                    double cr, double cg, double cb) {
    double sa[256], rest[256];
    for (int i = 0; i < 256; ++i) {
        sa[i] = i / 255.0;
        rest[i] = 1 - sa[i];
    }
    for (int y = 0; y < h; ++y) {
        std::uint32_t* r = row(px, stride, y);
        const float* layerRow = &plane[std::size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            // Four opaque pixels, or four the layer does not reach, at a time: left as they are.
            if (x + 4 <= w) {
                std::uint32_t all = r[x] & r[x + 1] & r[x + 2] & r[x + 3];
                if ((all >> 24) == 255) {
                    x += 3;
                    continue;
                }
                std::uint32_t bits[4];
                std::memcpy(bits, layerRow + x, sizeof bits);
                if ((bits[0] | bits[1] | bits[2] | bits[3]) == 0) {  // +0.0 all four
                    for (int i = 0; i < 4; ++i) r[x + i] = premultiplied(r[x + i]);
                    x += 3;
                    continue;
                }
            }
            std::uint32_t p = r[x], A = p >> 24;
            float v = layerRow[x];
            double g = v == 0 || A == 255 ? 0.0 : double(float(std::min(1.0, v * st) * k));
            if (g == 0) {
                r[x] = premultiplied(p);
            } else if (p == 0) {
                // Clear: the sums take only the layer.
                r[x] = pack(g * 255, cr * g, cg * g, cb * g);
            } else {
                double go = g * rest[A];
                r[x] = pack((sa[A] + go) * 255, ((p >> 16) & 0xFF) + cr * go, ((p >> 8) & 0xFF) + cg * go,
                            (p & 0xFF) + cb * go);
            }
        }
    }
}

// Puts a one-colour layer of per-pixel strength `layer` (0..1) outside (or inside) the shapes.
// The layer is the blurred plane strengthened by `st` and weighed by `k` on the way.
void composite(std::uint32_t* px, int w, int h, int stride, const std::vector<float>& plane, double st, double k,
               std::uint32_t rgb, bool inner, bool knockout, bool hideObject) {
    double cr = (rgb >> 16) & 0xFF, cg = (rgb >> 8) & 0xFF, cb = rgb & 0xFF;
    bool plainOuter = !inner && !knockout && !hideObject;
    if (plainOuter) return compositeOuter(px, w, h, stride, plane, st, k, cr, cg, cb);
    for (int y = 0; y < h; ++y) {
        std::uint32_t* r = row(px, stride, y);
        const float* layerRow = &plane[std::size_t(y) * w];
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = r[x];
            double g = float(std::min(1.0, layerRow[x] * st) * k);
            double sa = (p >> 24) / 255.0, sr = (p >> 16) & 0xFF, sg = (p >> 8) & 0xFF, sb = p & 0xFF;
            double a, R, G, B;
            if (inner) {
                double gi = g * sa;  // the layer seen through the shapes only
                if (knockout || hideObject) {
                    a = gi;
                    R = cr * gi, G = cg * gi, B = cb * gi;
                } else {
                    a = sa;
                    R = cr * gi + sr * (1 - g), G = cg * gi + sg * (1 - g), B = cb * gi + sb * (1 - g);
                }
            } else {
                double go = g * (1 - sa);  // the layer behind the shapes
                if (knockout) {
                    a = go;
                    R = cr * go, G = cg * go, B = cb * go;
                } else if (hideObject) {
                    a = g;
                    R = cr * g, G = cg * g, B = cb * g;
                } else {
                    a = sa + go;
                    R = sr + cr * go, G = sg + cg * go, B = sb + cb * go;
                }
            }
            r[x] = pack(a * 255, R, G, B);
        }
    }
}

// The shared part of glow and shadow: blur the (inverted) alpha, move it, strengthen it.
void shadowLike(std::uint32_t* px, int w, int h, int stride, double sx, double sy, std::uint32_t color,
                double alpha, double blurX, double blurY, double strength, int quality, bool inner, bool knockout,
                bool hideObject, int dx, int dy) {
    if (w <= 0 || h <= 0) return;
    // A glow behind the shapes that adds nothing (faded out, or of no strength) leaves every pixel
    // as it is: the picture is not looked at.
    if (!inner && !knockout && !hideObject && (!(alpha > 0) || !(strength > 0))) return;
    float outside = inner ? 1.0f : 0.0f;
    // The plane of a picture of up to a mebibyte is kept for the next one: a glow made every frame
    // (an item dragged) would otherwise map fresh pages and fault them in each time.
    constexpr std::size_t kKept = (1 << 20) / sizeof(float);
    thread_local std::vector<float> spare;
    std::vector<float> plane = std::move(spare);
    spare.clear();
    alphaPlane(plane, px, w, h, stride, inner);
    blur(plane, w, h, boxRadius(blurX, sx), boxRadius(blurY, sy), passes(quality), outside);
    shift(plane, w, h, dx, dy, outside);
    double k = std::clamp(alpha, 0.0, 1.0);
    double st = std::max(0.0, strength);
    composite(px, w, h, stride, plane, st, k, color, inner, knockout, hideObject);
    if (plane.capacity() <= kKept) spare = std::move(plane);
}

// One pass spreads the alpha by one radius, so blur 6 at scale 1 with 3 passes needs 3 * 3 = 9
// pixels per side.
FilterPadding blurPadding(double blurX, double blurY, int quality, double sx, double sy) {
    int px = boxRadius(blurX, sx) * passes(quality), py = boxRadius(blurY, sy) * passes(quality);
    return {px, py, px, py};
}

// Distance 4 at 45 degrees and scale 1 gives 2.83 on both axes, rounded to 3. Clamping before
// rounding keeps the result within int range, and a non-finite offset counts as 0.
void shadowOffset(double distance, double angle, double sx, double sy, int& dx, int& dy) {
    double rad = angle * kPi / 180;
    double ox = std::cos(rad) * distance * std::abs(sx), oy = std::sin(rad) * distance * std::abs(sy);
    dx = std::isfinite(ox) ? int(std::lround(std::clamp(ox, -4096.0, 4096.0))) : 0;
    dy = std::isfinite(oy) ? int(std::lround(std::clamp(oy, -4096.0, 4096.0))) : 0;
}

}  // namespace

FilterPadding GlowFilter::padding(double sx, double sy) const {
    if (inner) return {};
    return blurPadding(blurX, blurY, quality, sx, sy);
}

void GlowFilter::apply(std::uint32_t* px, int w, int h, int stride, double sx, double sy) const {
    shadowLike(px, w, h, stride, sx, sy, color, alpha, blurX, blurY, strength, quality, inner, knockout, false, 0, 0);
}

// Writes the parameters in a fixed order, with enough digits to tell two different doubles apart.
// A new field that alters the pixels must be added here too.
std::string GlowFilter::cacheKey() const {
    char buf[160];
    std::snprintf(buf, sizeof buf, "glow:%06x:%.17g:%.17g:%.17g:%.17g:%d:%d:%d", unsigned(color), alpha, blurX, blurY,
                  strength, quality, int(inner), int(knockout));
    return buf;
}

// The offset widens the side the shadow moves to, and the opposite side keeps its blur padding. At
// scale 1 and one pass, blur 4 pads by 2, so distance 4 at 180 degrees gives left 6 and right 2.
FilterPadding DropShadowFilter::padding(double sx, double sy) const {
    if (inner) return {};
    FilterPadding p = blurPadding(blurX, blurY, quality, sx, sy);
    int dx, dy;
    shadowOffset(distance, angle, sx, sy, dx, dy);
    if (dx > 0) p.right += dx; else p.left -= dx;
    if (dy > 0) p.bottom += dy; else p.top -= dy;
    return p;
}

void DropShadowFilter::apply(std::uint32_t* px, int w, int h, int stride, double sx, double sy) const {
    int dx, dy;
    shadowOffset(distance, angle, sx, sy, dx, dy);
    shadowLike(px, w, h, stride, sx, sy, color, alpha, blurX, blurY, strength, quality, inner, knockout, hideObject,
               dx, dy);
}

std::string DropShadowFilter::cacheKey() const {
    char buf[200];
    std::snprintf(buf, sizeof buf, "shadow:%.17g:%.17g:%06x:%.17g:%.17g:%.17g:%.17g:%d:%d:%d:%d", distance, angle,
                  unsigned(color), alpha, blurX, blurY, strength, quality, int(inner), int(knockout), int(hideObject));
    return buf;
}

// The weights add up to 1, so at amount 1 white becomes exactly rgb and black stays black. With
// pure red as rgb, pure green turns into red 182 (255 * 0.71516).
ColorMatrixFilter::Matrix20 ColorMatrixFilter::colorize(std::uint32_t rgb, double amount) {
    // Luminance weights of linear-light sRGB primaries.
    constexpr double lr = 0.212671, lg = 0.715160, lb = 0.072169;
    double r = ((rgb >> 16) & 0xFF) / 255.0, g = ((rgb >> 8) & 0xFF) / 255.0, b = (rgb & 0xFF) / 255.0;
    double inv = 1 - amount;
    return {inv + amount * r * lr, amount * r * lg,       amount * r * lb,       0, 0,
            amount * g * lr,       inv + amount * g * lg, amount * g * lb,       0, 0,
            amount * b * lr,       amount * b * lg,       inv + amount * b * lb, 0, 0,
            0,                     0,                     0,                     1, 0};
}

void ColorMatrixFilter::apply(std::uint32_t* px, int w, int h, int stride, double, double) const {
    const Matrix20& m = matrix;
    for (int y = 0; y < h; ++y) {
        std::uint32_t* r = row(px, stride, y);
        for (int x = 0; x < w; ++x) {
            std::uint32_t p = r[x];
            double a = p >> 24, R = (p >> 16) & 0xFF, G = (p >> 8) & 0xFF, B = p & 0xFF;
            // The matrix works on straight colours, so premultiplying is undone first: red 128 at
            // alpha 128 becomes 255. Alpha 0 is skipped to avoid dividing by zero.
            if (a > 0) {
                R = R * 255 / a;
                G = G * 255 / a;
                B = B * 255 / a;
            }
            auto ch = [&](int i) {
                return std::clamp(m[i] * R + m[i + 1] * G + m[i + 2] * B + m[i + 3] * a + m[i + 4], 0.0, 255.0);
            };
            // Indexes 15, 0, 5 and 10 start the matrix rows for alpha, red, green and blue. The
            // colours are premultiplied again with the new alpha, not the old one.
            double na = ch(15), nr = ch(0), ng = ch(5), nb = ch(10);
            r[x] = pack(na, nr * na / 255, ng * na / 255, nb * na / 255);
        }
    }
}

// Lists all 20 values in matrix order, so matrices that differ in one value get different keys.
std::string ColorMatrixFilter::cacheKey() const {
    std::string k = "matrix";
    char buf[32];
    for (double v : matrix) {
        std::snprintf(buf, sizeof buf, ":%.17g", v);
        k += buf;
    }
    return k;
}

}  // namespace platform
