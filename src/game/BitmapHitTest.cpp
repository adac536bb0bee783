#include "game/BitmapHitTest.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/media/BitmapData.h"

namespace game {

namespace {
struct HitTestState {
    int tileSize = 20;
    std::vector<BitmapHitTest::Grid> grids;
};
HitTestState& state() { return platform::Context::current().single<HitTestState>(); }

// Blue 15 keeps each drawn pixel's alpha: one target alone reads 0xFF00000F where it covers a cell,
// both together add up to more.
constexpr std::uint32_t kOne = 0xFF00000F;
constexpr std::uint32_t kHit = 0xFFFF0000;
// A zoom that keeps finding a few cells along a long thin contact ends here; its coarse answer
// (an overlap) stands.
constexpr int kMaxDepth = 64;

platform::ColorTransform blueOnly() {
    platform::ColorTransform c;
    c.redMultiplier = c.greenMultiplier = c.blueMultiplier = 0;
    c.blueOffset = 15;
    return c;
}

// Root coordinates to grid cells: translate by the region's corner, then scale by the cell size.
platform::Matrix drawingMatrix(const platform::DisplayObject& target, const platform::DisplayObject& root,
                               const platform::Rectangle& region, double sx, double sy) {
    return target.concatenatedMatrix()
        .concat(root.concatenatedMatrix().inverted())
        .concat(platform::Matrix::translation(-region.x, -region.y))
        .concat(platform::Matrix::scaling(1 / sx, 1 / sy));
}

struct Refinement {
    const platform::DisplayObject& t1;
    const platform::DisplayObject& t2;
    const platform::DisplayObject& root;
    int tile;

    platform::Rectangle run(double sx, double sy, platform::Rectangle region, int w, int h, int depth) {
        if (region.isEmpty() || w <= 0 || h <= 0) return {};
        state().grids.push_back({w, h});
        platform::BitmapData grid(w, h, true, 0);
        platform::ColorTransform c = blueOnly();
        platform::Matrix m1 = drawingMatrix(t1, root, region, sx, sy);
        grid.draw(t1, &m1, &c);
        // On a coarse grid any touch of the first target counts as a full cell.
        if (sx != 1 && sy != 1) grid.threshold(grid, grid.rect(), {0, 0}, ">", 0, kOne);
        platform::Matrix m2 = drawingMatrix(t2, root, region, sx, sy);
        grid.draw(t2, &m2, &c, platform::BlendMode::Add);
        unsigned hits = grid.threshold(grid, grid.rect(), {0, 0}, ">", kOne, kHit);
        platform::Rectangle b = grid.getColorBoundsRect(0xFFFFFFFF, kHit, true);
        if (b.isEmpty() || !(sx > 1 || sy > 1) || hits > (sx + sy) * 1.5 || depth >= kMaxDepth) return b;

        int nextW = b.width == w ? 2 * w : tile;
        int nextH = b.height == h ? 2 * h : tile;
        platform::Rectangle next{region.x + b.x * sx, region.y + b.y * sy, b.width * sx, b.height * sy};
        double nsx = next.width / nextW, nsy = next.height / nextH;
        // At one unit per cell the grid must still span the whole region, or part of it would go
        // unexamined.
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
    Refinement r{target1, target2, *root, tile};
    return r.run(sx, sy, region, tile, tile, 0).width != 0;
}

}  // namespace game
