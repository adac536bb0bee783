#include "game/BitmapHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Context.h"
#include "platform/display/VectorShape.h"
#include "platform/media/BitmapData.h"

namespace game {

namespace {
struct HitTestState {
    int tileSize = 20;
    std::vector<BitmapHitTest::Grid> grids;
};
HitTestState& state() { return platform::Context::current().single<HitTestState>(); }

// A zoom that keeps finding a few cells along a long thin contact ends here; its coarse answer
// (an overlap) stands.
constexpr int kMaxDepth = 64;

// Root coordinates to grid cells: translate by the region's corner, then scale by the cell size.
// All four linear entries are scaled, so a rotated target lands where it is drawn on screen.
platform::Matrix drawingMatrix(const platform::DisplayObject& target, const platform::DisplayObject& root,
                               const platform::Rectangle& region, double sx, double sy) {
    return target.concatenatedMatrix()
        .concat(root.concatenatedMatrix().inverted())
        .concat(platform::Matrix::translation(-region.x, -region.y))
        .concat(platform::Matrix::scaling(1 / sx, 1 / sy));
}

// The cells into which both targets draw, and their bounding rectangle in cells.
struct Overlap {
    unsigned hits = 0;
    platform::Rectangle bounds;
};

// A cell counts as soon as each target draws anything into it. The alpha of each target's own grid is
// read: colour sums of a few per cent of coverage round away in 8-bit premultiplied pixels, and
// requiring full combined coverage would drop overlaps where both edges are anti-aliased.
Overlap overlapOf(const platform::BitmapData& a, const platform::BitmapData& b) {
    Overlap o;
    int minX = a.width(), minY = a.height(), maxX = -1, maxY = -1;
    const auto* pa = reinterpret_cast<const unsigned char*>(a.data());
    const auto* pb = reinterpret_cast<const unsigned char*>(b.data());
    for (int y = 0; y < a.height(); ++y) {
        const auto* rowA = reinterpret_cast<const std::uint32_t*>(pa + std::ptrdiff_t(y) * a.stride());
        const auto* rowB = reinterpret_cast<const std::uint32_t*>(pb + std::ptrdiff_t(y) * b.stride());
        for (int x = 0; x < a.width(); ++x) {
            if ((rowA[x] >> 24) == 0 || (rowB[x] >> 24) == 0) continue;
            ++o.hits;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (o.hits) o.bounds = {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    return o;
}

struct Refinement {
    const platform::DisplayObject& t1;
    const platform::DisplayObject& t2;
    const platform::DisplayObject& root;
    int tile;

    // One grid of w x h cells of sx by sy root units, its top-left corner at the region's; returns the
    // rectangle of overlapping cells of the finest grid examined.
    platform::Rectangle run(double sx, double sy, platform::Rectangle region, int w, int h, int depth) {
        if (region.isEmpty() || w <= 0 || h <= 0) return {};
        state().grids.push_back({w, h});
        // Only the region is drawn: the grid may reach past it, where the targets cannot both be.
        platform::Rectangle clip{0, 0, std::min<double>(w, std::ceil(region.width / sx - 1e-9)),
                                 std::min<double>(h, std::ceil(region.height / sy - 1e-9))};
        platform::BitmapData first(w, h, true, 0), second(w, h, true, 0);
        platform::Matrix m1 = drawingMatrix(t1, root, region, sx, sy);
        platform::Matrix m2 = drawingMatrix(t2, root, region, sx, sy);
        first.draw(t1, &m1, nullptr, platform::BlendMode::Normal, &clip);
        second.draw(t2, &m2, nullptr, platform::BlendMode::Normal, &clip);
        Overlap o = overlapOf(first, second);
        const platform::Rectangle& b = o.bounds;
        // Many overlapping cells settle the answer; few are looked at again, finer, over their bounds,
        // until a cell is one unit on both axes.
        if (b.isEmpty() || !(sx > 1 || sy > 1) || o.hits > (sx + sy) * 1.5 || depth >= kMaxDepth) return b;

        // An axis the overlap fills completely doubles its cells; any other starts again at the tile.
        int nextW = b.width == w ? 2 * w : tile;
        int nextH = b.height == h ? 2 * h : tile;
        platform::Rectangle next{region.x + b.x * sx, region.y + b.y * sy, b.width * sx, b.height * sy};
        double nsx = next.width / nextW, nsy = next.height / nextH;
        // Below two units a cell becomes one unit, and the grid then spans the whole region, or part
        // of it would go unexamined.
        if (nsx < 2) {
            nsx = 1;
            nextW = static_cast<int>(std::ceil(next.width - 1e-9));
        }
        if (nsy < 2) {
            nsy = 1;
            nextH = static_cast<int>(std::ceil(next.height - 1e-9));
        }
        return run(nsx, nsy, next, nextW, nextH, depth + 1);
    }
};
}  // namespace

int& BitmapHitTest::tileSize() { return state().tileSize; }

const std::vector<BitmapHitTest::Grid>& BitmapHitTest::lastGrids() { return state().grids; }

bool BitmapHitTest::complexHitTestObject(const platform::DisplayObject& target1, const platform::DisplayObject& target2) {
    auto& s = state();
    s.grids.clear();
    if (!target1.stage() || !target2.stage()) return false;
    auto* root = const_cast<platform::DisplayObject&>(target1).root();
    if (root != const_cast<platform::DisplayObject&>(target2).root()) return false;
    platform::Rectangle b1 = target1.getBounds(root), b2 = target2.getBounds(root);
    if (!b1.intersects(b2)) return false;
    int tile = std::max(1, s.tileSize);
    double sx = std::max(1.0, std::min(target1.width(), target2.width()) / tile);
    double sy = std::max(1.0, std::min(target1.height(), target2.height()) / tile);
    double x = std::max(b1.x, b2.x), y = std::max(b1.y, b2.y);
    platform::Rectangle region{x, y, std::min(b1.right() - x, b2.right() - x), std::min(b1.bottom() - y, b2.bottom() - y)};
    // On a grid of cells many units wide, art put down on whole cells would move by up to half a cell.
    platform::VectorShape::ExactPlacement exact;
    Refinement r{target1, target2, *root, tile};
    return r.run(sx, sy, region, tile, tile, 0).width != 0;
}

}  // namespace game
