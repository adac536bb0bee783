#include "platform/render/StageCompositor.h"

#include <cairo.h>

#include <algorithm>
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

std::uint64_t mixRect(std::uint64_t h, const std::optional<Rectangle>& r) {
    if (!r) return mix(h, std::uint64_t(0));
    for (double v : {r->x, r->y, r->width, r->height}) h = mix(h, v);
    return h;
}

std::uint64_t mixFilters(std::uint64_t h, const DisplayObject& o) {
    for (auto& f : o.filterList()) h = mix(h, std::uint64_t(std::hash<std::string>{}(f->cacheKey())));
    return h;
}

// Everything below o that its drawing depends on, in o's own coordinates.
std::uint64_t subtreeKey(const DisplayObject& o, bool& untracked) {
    std::uint64_t rev = o.contentRevision();
    if (rev == DisplayObject::kUntracked) untracked = true;
    std::uint64_t h = mix(mix(o.renderId(), rev), std::uint64_t(o.visible()));
    h = mixRect(h, o.clipRect());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
        for (auto& ch : c->children()) {
            if (!ch->visible()) continue;
            h = mixMatrix(h, ch->matrix());
            h = mix(mixColour(h, ch->colorTransform()), ch->alpha());
            h = mixFilters(h, *ch);
            h = mix(h, subtreeKey(*ch, untracked));
        }
    return h;
}

Rectangle outward(const Rectangle& r, double margin) {
    if (r.isEmpty()) return {};
    double l = std::floor(r.x - margin), t = std::floor(r.y - margin);
    return {l, t, std::ceil(r.right() + margin) - l, std::ceil(r.bottom() + margin) - t};
}

struct Collector {
    Rectangle target;
    std::vector<StageCompositor::Piece> pieces;
    std::unordered_map<std::uint64_t, render::GroupKey> groupKeys;
    std::vector<std::pair<const VectorShape*, Matrix>> art;  // drawn by the walk under these maps

    void add(std::uint64_t id, std::uint64_t key, Rectangle device, const std::optional<Rectangle>& clip,
             bool untracked) {
        Rectangle b = outward(device, 2).intersection(target);
        if (clip) b = b.intersection(outward(*clip, 1));
        if (b.isEmpty()) return;
        pieces.push_back({id, key, b, untracked});
    }

    // Mirrors the drawing walk: each piece is what the walk draws in one go.
    void collect(const DisplayObject& o, const Matrix& m, ColorTransform ct, double alpha,
                 const std::optional<Rectangle>& clip, double outerAlpha) {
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
            if (!untracked) groupKeys[o.renderId()] = {k, device};
            std::uint64_t placed = mix(mix(mix(k, m.tx), m.ty), outerAlpha * ct.alphaMultiplier);
            add(o.renderId(), mixRect(placed, clip), device, clip, untracked);
            return;
        }
        double a = outerAlpha * ct.alphaMultiplier;
        std::optional<Rectangle> inner = clip;
        if (o.clipRect()) {
            Rectangle own = m.transformRect(*o.clipRect());
            inner = clip ? clip->intersection(own) : own;
        }
        Rectangle content = o.contentBounds();
        if (!content.isEmpty()) {
            std::uint64_t rev = o.contentRevision();
            std::uint64_t k = mix(mixMatrix(mix(o.renderId(), rev), m), a);
            add(o.renderId(), mixRect(k, inner), m.transformRect(content), inner, rev == DisplayObject::kUntracked);
            if (auto* v = dynamic_cast<const VectorShape*>(&o)) art.push_back({v, m});
        }
        if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&o))
            for (auto& ch : c->children()) collect(*ch, ch->matrix().concat(m), ch->colorTransform(), ch->alpha(), inner, a);
    }
};

// Positions (into `seq`) of a longest strictly increasing subsequence.
std::vector<bool> longestIncreasing(const std::vector<int>& seq) {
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
        for (std::size_t i = 0; i < rects.size() && !changed; ++i)
            for (std::size_t j = i + 1; j < rects.size(); ++j) {
                const Rectangle& a = rects[i];
                const Rectangle& b = rects[j];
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


}  // namespace

StageCompositor::StageCompositor() : cache_(std::make_unique<render::GroupCache>()) {}
StageCompositor::~StageCompositor() = default;

std::uint64_t StageCompositor::offscreenPicturesMade() const { return cache_->made(); }

bool StageCompositor::render(BitmapData& target, const DisplayObject& root, const Matrix& view,
                             std::uint32_t background) {
    Rectangle whole = target.rect();
    Collector col;
    col.target = whole;
    Matrix rootMatrix = root.matrix().concat(view);
    col.collect(root, rootMatrix, root.colorTransform(), root.alpha(), std::nullopt, 1);

    bool full = !valid_ || &target != target_ || target.width() != width_ || target.height() != height_ ||
                !(view == view_) || background != background_;
    std::vector<Rectangle> damage;
    if (!full) {
        std::unordered_map<std::uint64_t, int> before;
        for (int i = 0; i < int(previous_.size()); ++i) before[previous_[i].id] = i;
        std::vector<int> order;
        std::vector<int> at(col.pieces.size(), -1);
        for (int i = 0; i < int(col.pieces.size()); ++i) {
            auto it = before.find(col.pieces[i].id);
            if (it == before.end()) continue;
            at[i] = int(order.size());
            order.push_back(it->second);
        }
        // Pieces outside a longest run that kept its stacking order have moved above or below others.
        std::vector<bool> kept = longestIncreasing(order);
        std::vector<bool> seen(previous_.size(), false);
        for (int i = 0; i < int(col.pieces.size()); ++i) {
            const Piece& p = col.pieces[i];
            if (at[i] < 0) {
                damage.push_back(p.bounds);
                continue;
            }
            int j = order[at[i]];
            seen[j] = true;
            const Piece& q = previous_[j];
            if (p.key != q.key || p.untracked || !kept[at[i]]) {
                damage.push_back(q.bounds);
                damage.push_back(p.bounds);
            }
        }
        for (int j = 0; j < int(previous_.size()); ++j)
            if (!seen[j]) damage.push_back(previous_[j].bounds);
        damage = merge(std::move(damage));
        double area = 0;
        for (auto& r : damage) area += r.width * r.height;
        if (area > 0.6 * whole.width * whole.height) full = true;
        lastShare_ = area / std::max(1.0, whole.width * whole.height);
    }
    if (full) {
        damage = {whole};
        lastShare_ = 1;
        // A whole frame (the first, a new screen) may bring several pieces of art to raster at once.
        VectorShape::prepareRasters(col.art);
    }

    if (!damage.empty()) {
        cairo_t* cr = cairo_create(target.surface());
        for (auto& r : damage) cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                             (background & 0xFF) / 255.0);
        cairo_paint(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
        cache_->beginFrame(std::move(col.groupKeys), whole);
        render::Walker w{cr, true, full ? nullptr : &damage, cache_.get()};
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
