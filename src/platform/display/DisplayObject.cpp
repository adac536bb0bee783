#include "platform/display/DisplayObject.h"

#include <atomic>
#include <cmath>
#include <functional>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/media/CoverageMask.h"

namespace platform {

// One counter serves both render ids and drawing revisions, and the atomic step gives each call
// its own number. Relaxed order is enough, since only uniqueness matters.
std::uint64_t nextRevision() {
    static std::atomic<std::uint64_t> counter{1};
    return counter.fetch_add(1, std::memory_order_relaxed);
}

struct DisplayObject::KeptCoverage {
    std::uint64_t revision;
    double scale;
    std::shared_ptr<const CoverageMask> mask;
};

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

std::shared_ptr<const CoverageMask> DisplayObject::coverage(double scale) const {
    std::uint64_t rev = contentRevision();
    if (rev == kUntracked) return nullptr;
    if (coverage_ && coverage_->revision == rev && coverage_->scale == scale) return coverage_->mask;
    auto mask = CoverageMask::draw(contentBounds(), scale, [this](cairo_t* cr) { drawContent(cr); });
    coverage_.reset(new KeptCoverage{rev, scale, mask});
    return mask;
}

void DisplayObject::setRotation(double degrees) {
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough: 270
    // becomes -90, and -180 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180) r -= 360;
    else if (r <= -180) r += 360;
    rotation_ = r;
}

Matrix DisplayObject::matrix() const {
    double rad = rotation_ * M_PI / 180.0;
    double cs = std::cos(rad), sn = std::sin(rad);
    if (rotation_ == 0) cs = 1, sn = 0;
    return {cs * scaleX_, sn * scaleX_, -sn * scaleY_, cs * scaleY_, x_, y_};
}

Matrix DisplayObject::drawnMatrix(const Matrix& parentToTarget) const {
    Matrix m = matrix().concat(parentToTarget);
    if (!stepsFrom_) return m;
    Point from = parentToTarget.transformPoint(*stepsFrom_);
    m.tx = from.x + std::round(m.tx - from.x);
    m.ty = from.y + std::round(m.ty - from.y);
    return m;
}

void DisplayObject::setMatrix(const Matrix& m) {
    x_ = m.tx;
    y_ = m.ty;
    // The scales are the lengths of the mapped axes. matrix() rebuilds from position, scale and
    // rotation only, so shear in m is not kept.
    double sx = std::sqrt(m.a * m.a + m.b * m.b);
    double sy = std::sqrt(m.c * m.c + m.d * m.d);
    double det = m.a * m.d - m.b * m.c;
    double rot = std::atan2(m.b, m.a);
    if (det < 0) {
        // A mirror: keep the rotation of the vertical axis and flip the horizontal scale.
        rot = std::atan2(-m.c, m.d);
        sx = -sx;
    }
    scaleX_ = sx;
    scaleY_ = sy;
    setRotation(rot * 180.0 / M_PI);
}

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    for (auto* p = parent(); p; p = p->parent()) m = m.concat(p->matrix());
    return m;
}

ColorTransform DisplayObject::concatenatedColorTransform() const {
    ColorTransform ct = colorTransform_;
    ct.alphaMultiplier *= alpha_;
    for (auto* p = parent(); p; p = p->parent()) {
        ColorTransform pc = p->colorTransform_;
        pc.alphaMultiplier *= p->alpha_;
        // The parent is the outer transform, applied to what has been gathered so far; swapping
        // the two would change the offsets.
        ct = pc.concat(ct);
    }
    return ct;
}

std::vector<std::shared_ptr<BitmapFilter>> DisplayObject::filters() const {
    std::vector<std::shared_ptr<BitmapFilter>> out;
    for (auto& f : filters_) out.push_back(f->clone());
    return out;
}

void DisplayObject::setFilters(const std::vector<std::shared_ptr<BitmapFilter>>& f) {
    filters_.clear();
    filtersKey_ = 0;
    for (auto& x : f)
        if (x) {
            filters_.push_back(x->clone());
            // Mixed in order, as the compositor's keys are.
            std::uint64_t v = std::hash<std::string>{}(filters_.back()->cacheKey());
            filtersKey_ ^= v + 0x9E3779B97F4A7C15ull + (filtersKey_ << 6) + (filtersKey_ >> 2);
        }
}

// The raw pointer is used only while the weak one is alive, so a child that outlives its container
// reports no parent.
DisplayObjectContainer* DisplayObject::parent() const { return parent_.expired() ? nullptr : parentRaw_; }

std::shared_ptr<DisplayObjectContainer> DisplayObject::parentShared() const { return parent_.lock(); }

Stage* DisplayObject::stage() const {
    const DisplayObject* top = this;
    while (auto* p = top->parent()) top = p;
    return const_cast<Stage*>(dynamic_cast<const Stage*>(top));
}

DisplayObject* DisplayObject::root() {
    DisplayObject* top = this;
    while (auto* p = top->parent()) {
        if (dynamic_cast<Stage*>(p)) return top;
        top = p;
    }
    return top;
}

EventDispatcher* DisplayObject::propagationParent() const { return parent(); }

namespace {
// Bounds of obj and its subtree, mapped by m (obj-local to the target space).
Rectangle subtreeBounds(const DisplayObject& obj, const Matrix& m) {
    Rectangle r = m.transformRect(obj.contentBounds());
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj)) {
        for (auto& ch : c->children()) {
            Rectangle cb = subtreeBounds(*ch, ch->matrix().concat(m));
            r = r.united(cb);
        }
    }
    if (obj.clipRect()) r = r.intersection(m.transformRect(*obj.clipRect()));
    return r;
}
}  // namespace

Rectangle DisplayObject::getBounds(const DisplayObject* space) const {
    Matrix toSpace;  // identity: own coordinates
    // Goes up through this object's ancestors and back down into space, which relies on both
    // having the same topmost ancestor.
    if (space && space != this) toSpace = concatenatedMatrix().concat(space->concatenatedMatrix().inverted());
    return subtreeBounds(*this, toSpace);
}

double DisplayObject::width() const { return subtreeBounds(*this, matrix()).width; }
double DisplayObject::height() const { return subtreeBounds(*this, matrix()).height; }

void DisplayObject::setWidth(double w) {
    // Measured in own coordinates, so the present scale plays no part and repeated calls do not
    // compound: own width 100 and w 50 give scaleX 0.5 when unrotated.
    double own = getBounds(this).width;
    if (own <= 0) return;
    // Unrotated, displayed width = |scaleX| * own width; keep the mirror's sign.
    double sign = scaleX_ < 0 ? -1 : 1;
    double rad = rotation_ * M_PI / 180.0;
    double c = std::fabs(std::cos(rad));
    // Near a quarter turn the cosine is almost zero and the division would give a huge scale, so
    // the scale stays as it is.
    if (c < 1e-9) return;
    scaleX_ = sign * w / (own * c);
}

void DisplayObject::setHeight(double h) {
    double own = getBounds(this).height;
    if (own <= 0) return;
    double rad = rotation_ * M_PI / 180.0;
    double c = std::fabs(std::cos(rad));
    if (c < 1e-9) return;
    scaleY_ = (scaleY_ < 0 ? -1 : 1) * h / (own * c);
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().transformPoint(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().transformPoint(p); }

namespace {
bool hitShapes(const DisplayObject& obj, Point stagePt) {
    if (!obj.visible()) return false;
    Point local = obj.globalToLocal(stagePt);
    // A point outside the clip window rules out the whole subtree, children included.
    if (obj.clipRect() && !obj.clipRect()->contains(local.x, local.y)) return false;
    if (obj.hitContent(local.x, local.y)) return true;
    if (auto* c = dynamic_cast<const DisplayObjectContainer*>(&obj))
        for (auto& ch : c->children())
            if (hitShapes(*ch, stagePt)) return true;
    return false;
}
}  // namespace

bool DisplayObject::hitTestPoint(double sx, double sy, bool shapeFlag) const {
    if (!shapeFlag) {
        const DisplayObject* top = this;
        while (top->parent()) top = top->parent();
        return getBounds(top).contains(sx, sy);
    }
    return hitShapes(*this, {sx, sy});
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    const DisplayObject* top = this;
    while (top->parent()) top = top->parent();
    return getBounds(top).intersects(other.getBounds(top));
}

void DisplayObject::startDrag() {
    if (auto* s = stage()) s->beginDrag(this);
}

void DisplayObject::stopDrag() {
    if (auto* s = stage()) s->endDrag();
}

double MouseEvent::localX() const {
    // The current target is preferred to the original one, and if the chosen one is not a display
    // object the stage coordinate is returned unchanged.
    auto* obj = dynamic_cast<DisplayObject*>(currentTarget() ? currentTarget() : target());
    return obj ? obj->globalToLocal({stageX, stageY}).x : stageX;
}

double MouseEvent::localY() const {
    auto* obj = dynamic_cast<DisplayObject*>(currentTarget() ? currentTarget() : target());
    return obj ? obj->globalToLocal({stageX, stageY}).y : stageY;
}

}  // namespace platform
