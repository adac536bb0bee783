#include "platform/render/StageCompositor.h"

#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <unordered_map>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/VectorShape.h"
#include "platform/render/DrawWalker.h"

namespace platform {

namespace {

using render::mix;

std::uint64_t mixMatrix(std::uint64_t h, const Matrix& m) {
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty}) h = mix(h, v);
    return h;
}

std::uint64_t mixColour(std::uint64_t h, const ColorTransform& ct) {
    for (double v : {ct.redMultiplier, ct.greenMultiplier, ct.blueMultiplier, ct.alphaMultiplier, ct.redOffset,
                     ct.greenOffset, ct.blueOffset, ct.alphaOffset})
        h = mix(h, v);
    return h;
}

// A missing rectangle still feeds a value into the hash, so gaining or losing a clip takes part in
// the key just as moving one does.
std::uint64_t mixRect(std::uint64_t h, const std::optional<Rectangle>& r) {
    if (!r) return mix(h, std::uint64_t(0));
    for (double v : {r->x, r->y, r->width, r->height}) h = mix(h, v);
    return h;
}

std::uint64_t mixFilters(std::uint64_t h, const DisplayObject& o) {
    return o.filterList().empty() ? h : mix(h, o.filtersKey());
}

// Everything below o that its drawing depends on, in o's own coordinates.
std::uint64_t subtreeKey(const DisplayObject& o, bool& untracked) {
    // The flag is raised but never lowered here, so one visible untracked descendant marks the
    // whole subtree as untracked.
    std::uint64_t rev = o.contentRevision();
    if (rev == DisplayObject::kUntracked) untracked = true;
    std::uint64_t h = mix(mix(o.renderId(), rev), std::uint64_t(o.visible()));
    h = mixRect(h, o.clipRect());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) {
            // A hidden child draws nothing, so changes inside it must not cause a redraw; it
            // enters the hash again once it is shown.
            if (!ch->visible()) continue;
            h = mixMatrix(h, ch->matrix());
            h = mix(mixColour(h, ch->colorTransform()), ch->alpha());
            h = mixFilters(h, *ch);
            h = mix(h, subtreeKey(*ch, untracked));
        }
    return h;
}

// Grows the rectangle by the margin and then snaps it out to whole pixels. With x 10.3, width 5
// and margin 2, the left edge becomes 8 and the right edge 18, so the width is 10. An empty input
// stays empty and gains no margin.
Rectangle outward(const Rectangle& r, double margin) {
    if (r.isEmpty()) return {};
    double l = std::floor(r.x - margin), t = std::floor(r.y - margin);
    return {l, t, std::ceil(r.right() + margin) - l, std::ceil(r.bottom() + margin) - t};
}

// The whole pixels inside r.
Rectangle inward(const Rectangle& r) {
    double l = std::ceil(r.x), t = std::ceil(r.y);
    return Rectangle{l, t, std::floor(r.right()) - l, std::floor(r.bottom()) - t};
}

bool squareMatrix(const Matrix& m) { return m.b == 0 && m.c == 0; }

struct Collector {
    Rectangle target;
    const render::GroupCache* cache = nullptr;
    std::vector<StageCompositor::Piece> pieces;
    std::unordered_map<std::uint64_t, render::GroupKey> groupKeys;
    std::vector<std::pair<const VectorShape*, Matrix>>* art = nullptr;  // when asked: art drawn, and its maps

    // `opaque` is cut to the target and to the whole pixels of the clip; a clip that is not an
    // upright rectangle leaves nothing known to be opaque.
    void add(std::uint64_t id, std::uint64_t key, Rectangle device, const std::optional<Rectangle>& clip,
             bool clipSquare, bool untracked, OpaqueCore opaque = {}) {
        Rectangle b = outward(device, 2).intersection(target);
        if (clip) b = b.intersection(outward(*clip, 1));
        if (b.isEmpty()) return;
        Rectangle within = target;
        if (clip) within = clipSquare ? within.intersection(inward(*clip)) : Rectangle{};
        for (Rectangle& r : opaque) r = r.intersection(within);
        pieces.push_back({id, key, b, untracked, opaque});
    }

    // The art of o's subtree, as the drawing of its offscreen picture meets it.
    void listArt(const DisplayObject& o, const Matrix& m) {
        if (auto* v = dynamic_cast<const VectorShape*>(&o); v && !o.paintBounds().isEmpty()) art->push_back({v, m});
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& ch : c->children()) {
                Matrix cm = ch->drawnMatrix(m);
                if (ch->visible() && !render::collapsed(cm) && ch->alpha() > 0) listArt(*ch, cm);
            }
    }

    // Mirrors the drawing walk: each piece is what the walk draws in one go.
    void collect(const DisplayObject& o, const Matrix& m, ColorTransform ct, double alpha,
                 const std::optional<Rectangle>& clip, bool clipSquare, double outerAlpha) {
        if (!o.visible() || render::collapsed(m)) return;
        ct.alphaMultiplier *= alpha;
        if (ct.alphaMultiplier <= 0 && ct.alphaOffset <= 0) return;
        if (!o.filterList().empty() || !ct.isAlphaOnly() || o.cacheAsBitmap) {
            bool untracked = false;
            // What the offscreen picture depends on: its placement up to a whole-pixel move, its
            // colours but not its opacity (applied when it is painted), its filters and its subtree.
            std::uint64_t k = mix(o.renderId(), subtreeKey(o, untracked));
            for (double v : {m.a, m.b, m.c, m.d, render::pixelFraction(m.tx), render::pixelFraction(m.ty)}) k = mix(k, v);
            ColorTransform colours = ct;
            colours.alphaMultiplier = 1;
            k = mixFilters(mixColour(k, colours), o);
            Rectangle device = render::subtreeDeviceBounds(o, m);
            OpaqueCore opaque{};
            bool kept = false;
            if (!untracked) {
                render::GroupKey group{k, device};
                groupKeys[o.renderId()] = group;
                std::optional<OpaqueCore> core = cache->keptAt(o.renderId(), group, m, target);
                kept = core.has_value();
                if (kept && outerAlpha * ct.alphaMultiplier >= 1) opaque = *core;
            }
            std::uint64_t placed = mix(mix(mix(k, m.tx), m.ty), outerAlpha * ct.alphaMultiplier);
            std::size_t before = pieces.size();
            add(o.renderId(), mixRect(placed, clip), device, clip, clipSquare, untracked, opaque);
            // The art a picture to be made draws, under the maps it is drawn with there.
            if (art && !kept && pieces.size() > before) listArt(o, m);
            return;
        }
        double a = outerAlpha * ct.alphaMultiplier;
        std::optional<Rectangle> inner = clip;
        bool innerSquare = clipSquare;
        if (o.clipRect()) {
            Rectangle own = m.transformRect(*o.clipRect());
            inner = clip ? clip->intersection(own) : own;
            innerSquare = innerSquare && squareMatrix(m);
        }
        Rectangle content = o.paintBounds();
        if (!content.isEmpty()) {
            std::uint64_t rev = o.contentRevision();
            std::uint64_t k = mix(mixMatrix(mix(o.renderId(), rev), m), a);
            std::size_t before = pieces.size();
            add(o.renderId(), mixRect(k, inner), m.transformRect(content), inner, innerSquare,
                rev == DisplayObject::kUntracked, a >= 1 ? o.opaqueArea(m) : OpaqueCore{});
            if (art && pieces.size() > before)  // in sight
                if (auto* v = dynamic_cast<const VectorShape*>(&o)) art->push_back({v, m});
        }
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& ch : c->children())
                collect(*ch, ch->drawnMatrix(m), ch->colorTransform(), ch->alpha(), inner, innerSquare, a);
    }
};

// Positions (into `seq`) of a longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<int>& seq) {
    // tails[p] is the smallest value that can end an increasing run of p + 1 items, tailAt[p] is
    // where it sits, and before[i] links each item to its predecessor in such a run. For {2, 0, 1}
    // the 0 replaces the 2, the 1 extends the run, and walking the links back from the end marks
    // positions 1 and 2. An empty input gives an empty result.
    std::vector<int> tails, tailAt, before(seq.size(), -1);
    for (int i = 0; i < int(seq.size()); ++i) {
        int pos = int(std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin());
        if (pos == int(tails.size())) {
            tails.push_back(seq[i]);
            tailAt.push_back(i);
        } else {
            tails[pos] = seq[i];
            tailAt[pos] = i;
        }
        before[i] = pos > 0 ? tailAt[pos - 1] : -1;
    }
    std::vector<bool> in(seq.size(), false);
    for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[i]) in[i] = true;
    return in;
}

// Joins touching or overlapping rectangles; many small ones become their common bounds.
std::vector<Rectangle> merge(std::vector<Rectangle> rects) {
    bool changed = true;
    while (changed) {
        changed = false;
        // One join ends the pass and starts a new one, because the united rectangle may now reach
        // some that were already checked. Each join removes an entry, so the loop ends.
        for (std::size_t i = 0; i < rects.size() && !changed; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rectangle& a = rects[i];
                const Rectangle& b = rects[j];
                // Rectangles less than 8 pixels apart are joined too: one ending at 10 grows to 18
                // and takes in one starting at 15.
                Rectangle grown{a.x - 8, a.y - 8, a.width + 16, a.height + 16};
                if (!grown.intersects(b)) continue;
                rects[i] = a.united(b);
                rects.erase(rects.begin() + long(j));
                changed = true;
                break;
            }
    }
    if (rects.size() > 32) {
        Rectangle all;
        for (auto& r : rects) all = all.united(r);
        rects = {all};
    }
    return rects;
}


// A set of whole device pixels.
class Region {
public:
    Region() : r_(cairo_region_create()) {}
    // At once: added one by one, each rectangle would cost a pass over those added before.
    explicit Region(const std::vector<Rectangle>& rects) {
        std::vector<cairo_rectangle_int_t> boxes;
        boxes.reserve(rects.size());
        for (auto& r : rects)
            if (!r.isEmpty()) boxes.push_back(boxOf(r));
        r_ = cairo_region_create_rectangles(boxes.data(), int(boxes.size()));
    }
    ~Region() { cairo_region_destroy(r_); }
    Region(const Region&) = delete;
    Region& operator=(const Region&) = delete;

    void add(const Rectangle& r) {
        if (r.isEmpty()) return;
        cairo_rectangle_int_t box = boxOf(r);
        cairo_region_union_rectangle(r_, &box);
    }
    void add(const Region& o) { cairo_region_union(r_, o.r_); }
    void cut(const Region& o) { cairo_region_subtract(r_, o.r_); }
    void keep(const Region& o) { cairo_region_intersect(r_, o.r_); }
    bool empty() const { return cairo_region_is_empty(r_); }
    bool operator==(const Region& o) const { return cairo_region_equal(r_, o.r_); }
    std::vector<Rectangle> rects() const {
        std::vector<Rectangle> out(cairo_region_num_rectangles(r_));
        for (int i = 0; i < int(out.size()); ++i) {
            cairo_rectangle_int_t b;
            cairo_region_get_rectangle(r_, i, &b);
            out[i] = {double(b.x), double(b.y), double(b.width), double(b.height)};
        }
        return out;
    }

private:
    static cairo_rectangle_int_t boxOf(const Rectangle& r) {
        int l = int(std::floor(r.x)), t = int(std::floor(r.y));
        return {l, t, int(std::ceil(r.right())) - l, int(std::ceil(r.bottom())) - t};
    }
    cairo_region_t* r_;
};

// Adds to `damage` the pieces' rectangles, from the top of the stacking down, each less what the
// steady opaque pieces above it cover: there the target shows such a piece now as before.
// `hits[i]` holds piece i's rectangles, `cover[i]` what piece i covers while it stays as it was.
// What lies above is gathered only when a piece below asks for it: below the last changed piece
// (the bulk of a still room under a dragged item) nothing is gathered.
void addUncovered(Region& damage, const std::vector<std::vector<Rectangle>>& hits,
                  const std::vector<const OpaqueCore*>& cover) {
    Region above;
    std::vector<const OpaqueCore*> pending;
    for (int i = int(hits.size()) - 1; i >= 0; --i) {
        if (!hits[i].empty()) {
            for (auto* c : pending)
                for (auto& r : *c) above.add(r);
            pending.clear();
        }
        for (auto& r : hits[i]) {
            Region part;
            part.add(r);
            part.cut(above);
            damage.add(part);
        }
        if (cover[i]) pending.push_back(cover[i]);
    }
}

}  // namespace

// The constructor and destructor are defined here because the header only declares GroupCache, and
// the unique_ptr needs the complete type to delete it.
StageCompositor::StageCompositor() : cache_(std::make_unique<render::GroupCache>()) {}
StageCompositor::~StageCompositor() = default;

std::uint64_t StageCompositor::offscreenPicturesMade() const { return cache_->made(); }

void StageCompositor::prepareArt(int width, int height, const DisplayObject& root, const Matrix& view) const {
    Collector col;
    col.target = Rectangle{0, 0, double(width), double(height)};
    col.cache = cache_.get();
    std::vector<std::pair<const VectorShape*, Matrix>> art;
    col.art = &art;
    col.collect(root, root.matrix().concat(view), root.colorTransform(), root.alpha(), std::nullopt, true, 1);
    VectorShape::prepareRasters(art);
}

bool StageCompositor::render(BitmapData& target, const DisplayObject& root, const Matrix& view,
                             std::uint32_t background) {
    Rectangle whole = target.rect();
    bool full = !valid_ || &target != target_ || target.width() != width_ || target.height() != height_ ||
                !(view == view_) || background != background_;
    Collector col;
    col.target = whole;
    col.cache = cache_.get();
    std::vector<std::pair<const VectorShape*, Matrix>> art;
    if (full || artAhead_) col.art = &art;
    Matrix rootMatrix = root.matrix().concat(view);
    col.collect(root, rootMatrix, root.colorTransform(), root.alpha(), std::nullopt, true, 1);
    const std::vector<Piece>& pieces = col.pieces;
    if (artAhead_ && !full) {
        // More than a sixty-fourth of the target to raster costs more than a frame's share.
        std::size_t enough = std::size_t(whole.width * whole.height) / 64;
        if (VectorShape::makeRastersAhead(art, enough)) {
            double now = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
            if (waitingSinceMs_ < 0) waitingSinceMs_ = now;
            if (now - waitingSinceMs_ < kArtWaitMs) {
                damage_.clear();
                lastShare_ = 0;
                return false;
            }
            VectorShape::awaitArtAhead();
        }
        waitingSinceMs_ = -1;
    }
    // A whole frame (the first, a new size) may bring several large pieces of art to raster at once.
    if (full) VectorShape::prepareRasters(art);

    std::vector<Rectangle> damage;
    if (!full) {
        std::unordered_map<std::uint64_t, int> before;
        for (int i = 0; i < int(previous_.size()); ++i) before[previous_[i].id] = i;
        std::vector<int> order;
        std::vector<int> at(pieces.size(), -1);
        for (int i = 0; i < int(pieces.size()); ++i) {
            auto it = before.find(pieces[i].id);
            if (it == before.end()) continue;
            at[i] = int(order.size());
            order.push_back(it->second);
        }
        // Pieces outside a longest run that kept its stacking order have moved above or below others.
        std::vector<bool> kept = longestIncreasing(order);
        std::vector<bool> seen(previous_.size(), false);
        // Each changed piece's rectangles, by its place in this frame's stacking (where it is) and
        // in the last one's (where it was), and what the unchanged opaque ones cover.
        std::vector<std::vector<Rectangle>> nowHits(pieces.size()), thenHits(previous_.size());
        std::vector<const OpaqueCore*> nowCover(pieces.size(), nullptr), thenCover(previous_.size(), nullptr);
        for (int i = 0; i < int(pieces.size()); ++i) {
            const Piece& p = pieces[i];
            if (at[i] < 0) {
                nowHits[i].push_back(p.bounds);
                continue;
            }
            int j = order[at[i]];
            seen[j] = true;
            const Piece& q = previous_[j];
            if (p.key != q.key || p.untracked || !kept[at[i]]) {
                thenHits[j].push_back(q.bounds);
                nowHits[i].push_back(p.bounds);
            } else if (p.opaque == q.opaque) {
                nowCover[i] = thenCover[j] = &p.opaque;
            }
        }
        for (int j = 0; j < int(previous_.size()); ++j)
            if (!seen[j]) thenHits[j].push_back(previous_[j].bounds);
        Region changed;
        addUncovered(changed, nowHits, nowCover);
        addUncovered(changed, thenHits, thenCover);
        damage = merge(changed.rects());
        double area = 0;
        for (auto& r : damage) area += r.width * r.height;
        if (area > 0.9 * whole.width * whole.height) full = true;
        lastShare_ = area / std::max(1.0, whole.width * whole.height);
    }
    if (full) {
        damage = {whole};
        lastShare_ = 1;
    }

    if (!damage.empty()) {
        // Within the damage, what opaque pieces cover is drawn by them alone: pieces beneath are
        // drawn only where they show, and the background only where no opaque piece lies.
        // Pieces and opaque parts wholly outside the damage change nothing there and are passed over.
        Region redrawn(damage), above;
        auto meetsDamage = [&](const Rectangle& r) {
            for (auto& d : damage)
                if (r.intersects(d)) return true;
            return false;
        };
        std::unordered_map<std::uint64_t, std::vector<Rectangle>> visible;
        for (int i = int(pieces.size()) - 1; i >= 0; --i) {
            const Piece& p = pieces[i];
            if (!above.empty() && meetsDamage(p.bounds)) {
                Region part;
                part.add(p.bounds);
                part.keep(redrawn);
                Region shown(part.rects());
                shown.cut(above);
                if (!(shown == part)) visible[p.id] = shown.rects();
            }
            for (auto& r : p.opaque)
                if (meetsDamage(r)) above.add(r);
        }
        Region ground(damage);
        ground.cut(above);
        cairo_t* cr = cairo_create(target.surface());
        for (auto& r : damage) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        if (!ground.empty()) {
            cairo_save(cr);
            for (auto& r : ground.rects()) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
            cairo_clip(cr);
            cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
            cairo_set_source_rgb(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                                 (background & 0xFF) / 255.0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cache_->beginFrame(std::move(col.groupKeys), whole);
        // Culled against the damage also when it is the whole target: what lies wholly outside it (an
        // advertisement waiting below the stage) costs nothing, not even its filtered pictures.
        render::Walker w{cr, true, &damage, cache_.get(), &visible};
        w.drawObject(root, rootMatrix, root.colorTransform(), root.alpha(), true);
        cache_->endFrame();
        cairo_destroy(cr);
        cairo_surface_flush(target.surface());
        target.markDirty();
    } else {
        cache_->beginFrame(std::move(col.groupKeys), whole);
        cache_->endFrame();
    }

    previous_ = std::move(col.pieces);
    valid_ = true;
    target_ = &target;
    width_ = target.width();
    height_ = target.height();
    view_ = view;
    background_ = background;
    damage_ = std::move(damage);
    return !damage_.empty();
}

}  // namespace platform
