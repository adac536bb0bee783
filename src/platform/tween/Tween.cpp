/*
 * Animates a display object from its current state to given targets, covering six numeric
 * properties, one glow filter and one colour matrix. Tween::to registers a tween with the
 * context's engine, whose frame hook calls update on the active ones. The first update at or after
 * the start time runs begin, which takes properties away from started tweens of the same object
 * and captures the start values. From then on render writes the interpolated state. Ending or
 * killing a tween only clears active_; the engine drops the entry at its next tick, so the list is
 * not shortened while others walk it.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/Context.h"
#include "platform/render/Filters.h"

namespace platform {

namespace ease {
// Easings map 0 to 0 and 1 to 1. At t = 0.5 quadIn gives 0.25 and quadOut 0.75, while both halves
// of quadInOut meet at 0.5.
double linear(double t) { return t; }
double quadIn(double t) { return t * t; }
double quadOut(double t) { return t * (2 - t); }
double quadInOut(double t) { return t < 0.5 ? 2 * t * t : -1 + (4 - 2 * t) * t; }
}  // namespace ease

namespace {

// The running tweens of one context, advanced at the start of every frame.
class TweenEngine {
public:
    TweenEngine() : runtime_(&Runtime::current()) {
        hook_ = runtime_->addFrameHook([this] { tick(); });
    }
    // The hook captures this, so it must not outlive the engine. The runtime pointer is used only
    // after Runtime::alive has accepted it.
    ~TweenEngine() {
        if (Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
    }
    void add(std::shared_ptr<Tween> t) { tweens_.push_back(std::move(t)); }
    const std::vector<std::shared_ptr<Tween>>& tweens() const { return tweens_; }

private:
    void tick() {
        // Read once, so that the tweens of a frame advance to the same moment.
        double now = runtime_->getTimer();
        // Callbacks may start or kill tweens: walk a copy, then drop what has ended.
        auto running = tweens_;
        // active() is asked again for each entry, because an earlier callback in this pass may
        // have killed it. Tweens added during the pass are in tweens_ but not in the copy, so the
        // engine first reaches them at the next frame.
        for (auto& t : running)
            if (t->active()) t->update(now);
        std::erase_if(tweens_, [](const std::shared_ptr<Tween>& t) { return !t->active(); });
    }
    Runtime* runtime_;
    Runtime::HookId hook_;
    std::vector<std::shared_ptr<Tween>> tweens_;
};

TweenEngine& engine() { return Context::current().single<TweenEngine>(); }

// Lands exactly on b at the end, whatever rounding a + (b - a) would give.
double lerp(double a, double b, double e) { return e == 1 ? b : a + (b - a) * e; }

// Blends the three low bytes separately; anything above bit 23 is dropped. Halfway from 0xFF0000
// to 0x0000FF, red and blue both come to 127.5 and round to 128, which gives 0x800080. The clamp
// keeps an easing that overshoots 0..1 from spilling into the neighbouring byte.
std::uint32_t lerpColor(std::uint32_t a, std::uint32_t b, double e) {
    std::uint32_t out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        double v = lerp((a >> shift) & 0xFF, (b >> shift) & 0xFF, e);
        out |= std::uint32_t(std::lround(std::clamp(v, 0.0, 255.0))) << shift;
    }
    return out;
}

// The values index from_ and drive the loops that run from 0 to 5. A further property needs the
// size of from_, those loop bounds and the three switches below changed together, since their
// default branch stands for Rotation.
enum Prop { X, Y, ScaleX, ScaleY, Alpha, Rotation };

// Returns a reference, so that dropOverlaps can clear a property through it.
std::optional<double>& prop(TweenVars& v, int i) {
    switch (i) {
        case X: return v.x;
        case Y: return v.y;
        case ScaleX: return v.scaleX;
        case ScaleY: return v.scaleY;
        case Alpha: return v.alpha;
        default: return v.rotation;
    }
}

double get(const DisplayObject& o, int i) {
    switch (i) {
        case X: return o.x();
        case Y: return o.y();
        case ScaleX: return o.scaleX();
        case ScaleY: return o.scaleY();
        case Alpha: return o.alpha();
        default: return o.rotation();
    }
}

void set(DisplayObject& o, int i, double v) {
    switch (i) {
        case X: o.setX(v); break;
        case Y: o.setY(v); break;
        case ScaleX: o.setScaleX(v); break;
        case ScaleY: o.setScaleY(v); break;
        case Alpha: o.setAlpha(v); break;
        default: o.setRotation(v); break;
    }
}

// Finds the first filter of type F. The index is written only on a hit, so callers may read it
// only after a non-null result.
template <class F>
std::shared_ptr<F> first(const std::vector<std::shared_ptr<BitmapFilter>>& list, std::size_t* index = nullptr) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (auto f = std::dynamic_pointer_cast<F>(list[i])) {
            if (index) *index = i;
            return f;
        }
    return nullptr;
}

}  // namespace

struct Tween::GlowState {
    GlowFilter from, to;
};
struct Tween::ColorState {
    ColorMatrixFilter::Matrix20 from, to;
};

// targetRaw_ is used for comparing identity and is not dereferenced. It is taken from target_, not
// from the moved-from parameter, which works because target_ is declared, and so initialised,
// first.
Tween::Tween(std::weak_ptr<DisplayObject> target, double durationMs, double startMs, TweenVars vars)
    : target_(std::move(target)), targetRaw_(target_.lock().get()), durationMs_(durationMs), startMs_(startMs),
      vars_(std::move(vars)) {
    if (!vars_.ease) vars_.ease = ease::quadOut;
}

// Defined here because the unique_ptr members need GlowState and ColorState to be complete types
// when they are destroyed.
Tween::~Tween() = default;

// Negative or non-finite times count as 0. With the clock at 1000, a delay of 0.25 and a length of
// 0.5 seconds give a start at 1250 and an end at 1750. A null target yields a tween that is
// already inactive and calls no onComplete.
std::shared_ptr<Tween> Tween::to(const std::shared_ptr<DisplayObject>& target, double seconds, TweenVars vars) {
    double now = Runtime::current().getTimer();
    double duration = std::isfinite(seconds) ? std::max(0.0, seconds) * 1000 : 0;
    double delay = std::isfinite(vars.delay) ? std::max(0.0, vars.delay) * 1000 : 0;
    auto t = std::make_shared<Tween>(target, duration, now + delay, std::move(vars));
    if (!target) {
        t->active_ = false;
        return t;
    }
    // Added before the first update. A zero-length tween without delay therefore ends, and runs
    // onComplete, before this function returns; its entry stays until the next tick.
    engine().add(t);
    // Without a delay the tween takes over its properties at once (and a zero-length one ends here).
    if (delay == 0) t->update(now);
    return t;
}

// Tweens still waiting for their delay are stopped too. The context is checked first because
// engine() needs a current one.
void Tween::killTweensOf(const DisplayObject* target) {
    if (!target || !Context::exists()) return;
    for (auto& t : engine().tweens())
        if (t->targetRaw_ == target) t->active_ = false;
}

void Tween::kill() { active_ = false; }

// Tweens that have not started are left alone; they claim their properties when they begin. If a
// running tween moves x and alpha and this one sets x, the other goes on with alpha alone. Had it
// only x, it would end here without its onComplete.
void Tween::dropOverlaps() {
    for (auto& other : engine().tweens()) {
        if (other.get() == this || !other->active_ || !other->started_ || other->targetRaw_ != targetRaw_) continue;
        bool left = false;
        for (int i = 0; i < 6; ++i) {
            if (prop(vars_, i)) prop(other->vars_, i).reset();
            left |= prop(other->vars_, i).has_value();
        }
        if (vars_.glow) other->vars_.glow.reset();
        if (vars_.colorize) other->vars_.colorize.reset();
        left |= other->vars_.glow.has_value() || other->vars_.colorize.has_value();
        if (!left) other->active_ = false;
    }
}

// Start values are read here and not in to, so a delayed tween sets out from what the object shows
// once the delay is over.
void Tween::begin() {
    started_ = true;
    auto target = target_.lock();
    if (!target) return;
    dropOverlaps();
    for (int i = 0; i < 6; ++i)
        if (prop(vars_, i)) from_[i] = get(*target, i);
    if (vars_.glow) {
        glow_ = std::make_unique<GlowState>();
        const GlowVars& g = *vars_.glow;
        // The existing glow is copied by value, so the start state stays fixed while render
        // replaces the filter on the object.
        if (auto existing = first<GlowFilter>(target->filterList())) {
            glow_->from = *existing;
        } else {
            // A new glow starts invisible, so that it fades in.
            glow_->from.color = g.color.value_or(0xFFFFFF);
            glow_->from.alpha = 0;
            glow_->from.blurX = glow_->from.blurY = 0;
            glow_->from.strength = g.strength.value_or(1);
        }
        // The end state begins as a copy of the start state, which is how unset members keep their
        // value. For a newly added glow this means that an unset alpha stays 0.
        GlowFilter& to = glow_->to;
        to = glow_->from;
        to.color = g.color.value_or(to.color);
        to.alpha = g.alpha.value_or(to.alpha);
        to.blurX = g.blurX.value_or(to.blurX);
        to.blurY = g.blurY.value_or(to.blurY);
        to.strength = g.strength.value_or(to.strength);
        to.quality = g.quality.value_or(to.quality);
        to.inner = g.inner.value_or(to.inner);
        to.knockout = g.knockout.value_or(to.knockout);
        // The switches change at once; only the numbers are tweened.
        glow_->from.quality = to.quality;
        glow_->from.inner = to.inner;
        glow_->from.knockout = to.knockout;
    }
    if (vars_.colorize) {
        color_ = std::make_unique<ColorState>();
        auto existing = first<ColorMatrixFilter>(target->filterList());
        color_->from = existing ? existing->matrix : ColorMatrixFilter::kIdentity;
        color_->to = ColorMatrixFilter::colorize(vars_.colorize->color, vars_.colorize->amount);
    }
}

// May run with e outside 0..1 if the easing overshoots. Properties taken over by a newer tween are
// empty by now and are skipped.
void Tween::render(double e) {
    auto target = target_.lock();
    if (!target) return;
    for (int i = 0; i < 6; ++i)
        if (auto& v = prop(vars_, i)) set(*target, i, lerp(from_[i], *v, e));
    if (!vars_.glow && !vars_.colorize) return;
    auto list = target->filters();
    // Both are tested because a newer tween can clear vars_.glow while glow_ still holds the
    // captured states.
    if (vars_.glow && glow_) {
        // Starting from the end state brings quality, inner and knockout along; the five tweened
        // members are overwritten below. A new filter object then takes the old one's place in the
        // list, so the old object is not altered.
        GlowFilter g = glow_->to;
        const GlowFilter& a = glow_->from;
        g.color = lerpColor(a.color, glow_->to.color, e);
        g.alpha = lerp(a.alpha, g.alpha, e);
        g.blurX = lerp(a.blurX, g.blurX, e);
        g.blurY = lerp(a.blurY, g.blurY, e);
        g.strength = lerp(a.strength, g.strength, e);
        std::size_t i;
        if (first<GlowFilter>(list, &i)) list[i] = std::make_shared<GlowFilter>(g);
        else list.push_back(std::make_shared<GlowFilter>(g));
    }
    if (vars_.colorize && color_) {
        ColorMatrixFilter::Matrix20 m;
        for (std::size_t k = 0; k < m.size(); ++k) m[k] = lerp(color_->from[k], color_->to[k], e);
        std::size_t i;
        bool has = first<ColorMatrixFilter>(list, &i) != nullptr;
        // The exact comparison works because lerp returns the end value itself when e is 1.
        if (e >= 1 && m == ColorMatrixFilter::kIdentity) {
            // Back to the own colours: no filter, so the object is drawn directly again.
            if (has) list.erase(list.begin() + std::ptrdiff_t(i));
        } else if (has) {
            list[i] = std::make_shared<ColorMatrixFilter>(m);
        } else {
            // In front of the others, so a glow keeps its own colour.
            list.insert(list.begin(), std::make_shared<ColorMatrixFilter>(m));
        }
    }
    target->setFilters(list);
}

// With a start at 1250 and a length of 500, time 1375 gives p = 0.25, which quadOut turns into
// 0.4375. At p = 1 the easing is bypassed and exactly 1.0 is rendered, so the targets are met
// whatever the easing returns there.
bool Tween::update(double nowMs) {
    if (!active_) return false;
    // A target that no longer exists ends the tween without onComplete.
    if (target_.expired()) {
        active_ = false;
        return false;
    }
    if (nowMs < startMs_) return true;
    if (!started_) begin();
    if (!active_) return false;
    double p = durationMs_ <= 0 ? 1 : std::clamp((nowMs - startMs_) / durationMs_, 0.0, 1.0);
    render(p >= 1 ? 1.0 : vars_.ease(p));
    if (p < 1) return true;
    // Cleared before the callback, so code running inside it sees this tween as over. Moving the
    // callback out also releases what it captured as soon as it has returned.
    active_ = false;
    if (vars_.onComplete) {
        auto done = std::move(vars_.onComplete);
        done();
    }
    return false;
}

}  // namespace platform
