#include "game/BitmapHitTest.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

#include "platform/core/Context.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/VectorShape.h"
#include "platform/media/BitmapData.h"
#include "platform/media/CoverageMask.h"

namespace game {

namespace {
struct HitTestState {
    int tileSize = 20;
    bool useMasks = true;
    std::vector<BitmapHitTest::Grid> grids;
};
HitTestState& state() { return platform::Context::current().single<HitTestState>(); }

// A zoom that keeps finding a few cells along a long thin contact ends here; its coarse answer
// (an overlap) stands.
constexpr int kMaxDepth = 64;

// Root coordinates to grid cells: translate by the region's corner, then scale by the cell size.
// All four linear entries are scaled, so a rotated target lands where it is drawn on screen.
platform::Matrix drawingMatrix(const platform::Matrix& toRoot, const platform::Rectangle& region, double sx, double sy) {
    return toRoot.concat(platform::Matrix::translation(-region.x, -region.y)).concat(platform::Matrix::scaling(1 / sx, 1 / sy));
}

// One grid: w x h cells, of which the first `cols` x `rows` lie over the region; a cell is 1 where
// the target draws into it.
struct Cells {
    int w = 0, h = 0, cols = 0, rows = 0;
    std::vector<unsigned char> on;
    // Column ranges on a mask and the columns drawn in a band of its rows, kept between grids.
    std::vector<int> x0s, x1s;
    std::vector<std::uint64_t> band;

    void reset(int width, int height, int c, int r) {
        w = width;
        h = height;
        cols = c;
        rows = r;
        on.assign(std::size_t(w) * h, 0);
    }
};

// Whether any of bits [from, to) is set (0 <= from).
bool anyBit(const std::vector<std::uint64_t>& bits, int from, int to) {
    if (from >= to) return false;
    unsigned first = unsigned(from) >> 6, last = unsigned(to - 1) >> 6;
    std::uint64_t head = ~std::uint64_t(0) << (unsigned(from) & 63);
    std::uint64_t tail = ~std::uint64_t(0) >> (63 - (unsigned(to - 1) & 63));
    if (first == last) return bits[first] & head & tail;
    if (bits[first] & head) return true;
    for (unsigned w = first + 1; w < last; ++w)
        if (bits[w]) return true;
    return bits[last] & tail;
}

// Floor and ceiling to int, of values already clamped to a mask's reach.
int floorOf(double v) {
    int i = static_cast<int>(v);
    return i - (v < i);
}
int ceilOf(double v) {
    int i = static_cast<int>(v);
    return i + (v > i);
}

// One object's own content as a target draws it: its mask, and the map from its local units to root units.
struct Piece {
    std::shared_ptr<const platform::CoverageMask> mask;
    platform::Matrix toRoot;
};

// A mask pixel is at most one root unit, and one mask serves every scale up to the next power of two.
double scaleStep(const platform::Matrix& m) {
    double stretch = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d));
    return std::exp2(std::clamp(std::ceil(std::log2(stretch) - 1e-9), -6.0, 6.0));
}

// The pieces a target draws, or false when its subtree holds what masks do not show (a filter, a
// clip, colours that may paint outside the shapes, content that cannot report its changes).
bool collect(const platform::DisplayObject& o, const platform::Matrix& toRoot, bool isTarget, std::vector<Piece>& out) {
    if (!isTarget) {
        if (!o.visible()) return true;
        const platform::ColorTransform& ct = o.colorTransform();
        if (ct.alphaMultiplier * o.alpha() <= 0 && ct.alphaOffset <= 0) return true;  // draws nothing
        if (!o.filterList().empty() || !ct.isAlphaOnly()) return false;
    }
    if (o.clipRect()) return false;
    if (toRoot.a * toRoot.d - toRoot.b * toRoot.c == 0) return true;  // squeezed flat
    if (!o.contentBounds().isEmpty()) {
        auto mask = o.coverage(scaleStep(toRoot));
        if (!mask) return false;
        out.push_back({std::move(mask), toRoot});
    }
    if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&o))
        for (auto& ch : c->children())
            if (!collect(*ch, ch->matrix().concat(toRoot), false, out)) return false;
    return true;
}

// A target is read from the masks of its pieces when it has them, else drawn into each grid.
struct Target {
    const platform::DisplayObject& object;
    platform::Matrix toRoot;
    std::vector<Piece> pieces;
    bool masked;

    Target(const platform::DisplayObject& o, const platform::DisplayObject& root)
        : object(o), toRoot(o.concatenatedMatrix().concat(root.concatenatedMatrix().inverted())) {
        masked = collect(o, toRoot, true, pieces);
    }

    // Each piece's map from cells of the last grid read from masks to its mask's pixels, and the
    // cells [x0, x1) x [y0, y1) its mask reaches.
    struct Reach {
        platform::Matrix cellToMask;
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0;
    };
    mutable std::vector<Reach> reaches;

    // Marks the cells the target draws into; with `only`, just those among the cells set there.
    // `draw` draws the target even when it has masks.
    void mark(Cells& g, const platform::Rectangle& region, double sx, double sy, const Cells* only, bool draw) const {
        if (masked && !draw) {
            reaches.clear();
            for (const Piece& p : pieces) reaches.push_back(markPiece(g, p, region, sx, sy, only));
            return;
        }
        platform::BitmapData grid(g.w, g.h, true, 0);
        platform::Rectangle clip{0, 0, double(g.cols), double(g.rows)};
        platform::Matrix m = drawingMatrix(toRoot, region, sx, sy);
        grid.draw(object, &m, nullptr, platform::BlendMode::Normal, &clip);
        const auto* px = reinterpret_cast<const unsigned char*>(grid.data());
        for (int y = 0; y < g.rows; ++y) {
            const auto* row = reinterpret_cast<const std::uint32_t*>(px + std::ptrdiff_t(y) * grid.stride());
            for (int x = 0; x < g.cols; ++x)
                if ((row[x] >> 24) != 0 && (!only || only->on[y * g.w + x])) g.on[y * g.w + x] = 1;
        }
    }

    // Whether drawing the target surely paints cell (x, y) of the last grid it was read from masks
    // for: a drawn pixel of a mask lies wholly inside the cell. A pixel the cell only shares a part
    // of may have its paint outside the cell, and is not enough.
    bool surelyDraws(int x, int y) const {
        if (!masked) return true;
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const Reach& r = reaches[i];
            if (x < r.x0 || x >= r.x1 || y < r.y0 || y >= r.y1) continue;
            const platform::Matrix& m = r.cellToMask;
            const platform::CoverageMask& mask = *pieces[i].mask;
            double cx = m.a * (x + 0.5) + m.c * (y + 0.5) + m.tx, cy = m.b * (x + 0.5) + m.d * (y + 0.5) + m.ty;
            double hx, hy;  // half the sides of a box on the mask that lies inside the cell
            if (m.b == 0 && m.c == 0) {
                hx = std::abs(m.a) / 2;
                hy = std::abs(m.d) / 2;
            } else {  // a square inside the circle inscribed in the cell's parallelogram
                double det = std::abs(m.a * m.d - m.b * m.c);
                hx = hy = std::min(det / std::hypot(m.a, m.b), det / std::hypot(m.c, m.d)) / 2 / std::sqrt(2.0);
            }
            // Clamped like the cells' boxes, which keeps the integers in range.
            double w = mask.width() + 1.0, h = mask.height() + 1.0;
            if (mask.any(ceilOf(std::clamp(cx - hx, -1.0, w)), ceilOf(std::clamp(cy - hy, -1.0, h)),
                         floorOf(std::clamp(cx + hx, -1.0, w)), floorOf(std::clamp(cy + hy, -1.0, h))))
                return true;
        }
        return false;
    }

    // A cell counts when a drawn pixel of the mask meets the cell's outline on the mask (its
    // bounding box there, when the piece is rotated).
    static Reach markPiece(Cells& g, const Piece& p, const platform::Rectangle& region, double sx, double sy,
                          const Cells* only) {
        const platform::CoverageMask& mask = *p.mask;
        double q = mask.scale();
        platform::Matrix m = platform::Matrix::scaling(sx, sy)
                                 .concat(platform::Matrix::translation(region.x, region.y))
                                 .concat(p.toRoot.inverted())
                                 .concat({q, 0, 0, q, -mask.originX(), -mask.originY()});
        // The box of cell (x, y) is [u + loX, u + hiX] x [v + loY, v + hiY], (u, v) its corner's image;
        // It is widened by a pixel, as far as drawing art from its raster spreads paint.
        constexpr double eps = -1;
        double loX = std::min(0.0, m.a) + std::min(0.0, m.c) + eps, hiX = std::max(0.0, m.a) + std::max(0.0, m.c) - eps;
        double loY = std::min(0.0, m.b) + std::min(0.0, m.d) + eps, hiY = std::max(0.0, m.b) + std::max(0.0, m.d) - eps;
        // Outside the mask's reach no cell can count; the clamp also keeps the integers in range.
        auto clampX = [&](double v) { return std::clamp(v, -1.0, mask.width() + 1.0); };
        auto clampY = [&](double v) { return std::clamp(v, -1.0, mask.height() + 1.0); };
        // Only the cells the mask's rectangle reaches are read.
        platform::Rectangle reach = m.inverted().transformRect({0, 0, double(mask.width()), double(mask.height())});
        int cx0 = std::max(0, floorOf(reach.x)), cx1 = std::min(g.cols, ceilOf(reach.right()) + 1);
        int cy0 = std::max(0, floorOf(reach.y)), cy1 = std::min(g.rows, ceilOf(reach.bottom()) + 1);
        if (cx0 >= cx1 || cy0 >= cy1) return {m};
        bool axisAligned = m.b == 0 && m.c == 0;
        std::vector<int>&x0s = g.x0s, &x1s = g.x1s;
        if (axisAligned) {
            x0s.resize(cx1);
            x1s.resize(cx1);
            for (int x = cx0; x < cx1; ++x) {
                double u = m.a * x + m.tx;
                x0s[x] = floorOf(clampX(u + loX));
                x1s[x] = ceilOf(clampX(u + hiX));
            }
        }
        int left = axisAligned ? std::min(x0s[cx0], x0s[cx1 - 1]) : 0;
        int right = axisAligned ? std::max(x1s[cx0], x1s[cx1 - 1]) : 0;
        if (axisAligned)  // from here on, columns counted from `left`, as the band's bits are
            for (int x = cx0; x < cx1; ++x) {
                x0s[x] -= left;
                x1s[x] -= left;
            }
        for (int y = cy0; y < cy1; ++y) {
            unsigned char* row = &g.on[y * g.w];
            const unsigned char* allowed = only ? &only->on[y * g.w] : nullptr;
            if (allowed && std::find(allowed + cx0, allowed + cx1, 1) == allowed + cx1) continue;
            if (axisAligned) {
                // One pass over the mask's tiles for the row's band, then each cell reads its columns.
                double v = m.d * y + m.ty;
                int y0 = floorOf(clampY(v + loY)), y1 = ceilOf(clampY(v + hiY));
                if (y1 <= 0 || y0 >= mask.height()) continue;
                mask.columnsDrawn(left, right, y0, y1, g.band);
                for (int x = cx0; x < cx1; ++x)
                    if (!row[x] && (!allowed || allowed[x]) && anyBit(g.band, x0s[x], x1s[x])) row[x] = 1;
                continue;
            }
            for (int x = cx0; x < cx1; ++x) {
                if (row[x] || (allowed && !allowed[x])) continue;
                double u = m.a * x + m.c * y + m.tx, v = m.b * x + m.d * y + m.ty;
                if (mask.any(floorOf(clampX(u + loX)), floorOf(clampY(v + loY)), ceilOf(clampX(u + hiX)),
                             ceilOf(clampY(v + hiY))))
                    row[x] = 1;
            }
        }
        return {m, cx0, cx1, cy0, cy1};
    }
};

// The cells into which both targets draw, and their bounding rectangle in cells.
struct Overlap {
    unsigned hits = 0;
    platform::Rectangle bounds;
};

Overlap overlapOf(const Cells& a, const Cells& b) {
    Overlap o;
    int minX = a.w, minY = a.h, maxX = -1, maxY = -1;
    for (int y = 0; y < a.rows; ++y)
        for (int x = 0; x < a.cols; ++x) {
            if (!a.on[y * a.w + x] || !b.on[y * a.w + x]) continue;
            ++o.hits;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    if (o.hits) o.bounds = {double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)};
    return o;
}

struct Refinement {
    const Target& t1;
    const Target& t2;
    int tile;
    Cells first, second;
    // Set once a grid's answer could rest on pixels its cells share only in part; from there on the
    // targets are drawn, so that every answer is the one drawing them gives.
    bool drawing = false;

    // One grid of w x h cells of sx by sy root units, its top-left corner at the region's; returns the
    // rectangle of overlapping cells of the finest grid examined.
    platform::Rectangle run(double sx, double sy, platform::Rectangle region, int w, int h, int depth) {
        if (region.isEmpty() || w <= 0 || h <= 0) return {};
        state().grids.push_back({w, h});
        // Only the region is examined: the grid may reach past it, where the targets cannot both be.
        int cols = std::min(w, static_cast<int>(std::ceil(region.width / sx - 1e-9)));
        int rows = std::min(h, static_cast<int>(std::ceil(region.height / sy - 1e-9)));
        // Many overlapping cells settle the answer; few are looked at again, finer, over their bounds,
        // until a cell is one unit on both axes.
        double settling = (sx + sy) * 1.5;
        bool finest = !(sx > 1 || sy > 1) || depth >= kMaxDepth;
        Overlap o = examine(region, sx, sy, w, h, cols, rows);
        if (!drawing && o.hits && !settledAsDrawn(o, settling, finest)) {
            drawing = true;
            o = examine(region, sx, sy, w, h, cols, rows);
        }
        const platform::Rectangle& b = o.bounds;
        if (b.isEmpty() || finest || o.hits > settling) return b;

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

    Overlap examine(const platform::Rectangle& region, double sx, double sy, int w, int h, int cols, int rows) {
        first.reset(w, h, cols, rows);
        second.reset(w, h, cols, rows);
        t1.mark(first, region, sx, sy, nullptr, drawing);
        t2.mark(second, region, sx, sy, &first, drawing);
        return overlapOf(first, second);
    }

    // Masks mark every cell drawing marks, and maybe more. Their grid goes on as drawing's would
    // when the overlapping cells both targets surely draw settle it alike: one of them at the
    // finest grid, more than `settling` where that many settle it, and where the grid is looked at
    // again, enough to span the same bounds (drawing then looks at the same rectangle, finer).
    bool settledAsDrawn(const Overlap& o, double settling, bool finest) const {
        bool again = !finest && o.hits <= settling;
        unsigned need = finest ? 1 : again ? o.hits + 1 : unsigned(std::floor(settling)) + 1;
        unsigned sure = 0;
        int minX = first.w, minY = first.h, maxX = -1, maxY = -1;
        const platform::Rectangle& b = o.bounds;
        for (int y = int(b.y); y < int(b.bottom()); ++y)
            for (int x = int(b.x); x < int(b.right()); ++x) {
                if (!first.on[y * first.w + x] || !second.on[y * first.w + x]) continue;
                if (!t1.surelyDraws(x, y) || !t2.surelyDraws(x, y)) continue;
                if (++sure >= need) return true;
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        return again && sure && platform::Rectangle{double(minX), double(minY), double(maxX - minX + 1), double(maxY - minY + 1)} == b;
    }
};
}  // namespace

int& BitmapHitTest::tileSize() { return state().tileSize; }

bool& BitmapHitTest::useMasks() { return state().useMasks; }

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
    Target t1(target1, *root), t2(target2, *root);
    Refinement r{t1, t2, tile, {}, {}, !s.useMasks};
    return r.run(sx, sy, region, tile, tile, 0).width != 0;
}

}  // namespace game
