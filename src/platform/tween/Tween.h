#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "platform/display/DisplayObject.h"

namespace platform {

// t in [0, 1] -> eased progress.
using Easing = std::function<double(double)>;
namespace ease {
double linear(double t);
double quadIn(double t);
double quadOut(double t);
double quadInOut(double t);
}  // namespace ease

// Targets of the object's (first) glow filter; unset members keep their value.
struct GlowVars {
    std::optional<std::uint32_t> color;
    std::optional<double> alpha, blurX, blurY, strength;
    std::optional<int> quality;
    std::optional<bool> inner, knockout;
};
// A colour-matrix colourise (see ColorMatrixFilter::colorize).
struct ColorizeVars {
    std::uint32_t color = 0;
    double amount = 0;
};
struct TweenVars {
    std::optional<double> x, y, scaleX, scaleY, alpha, rotation;
    // Tweens the object's first GlowFilter; without one, a glow is added that starts invisible.
    std::optional<GlowVars> glow;
    // Tweens the object's colour matrix (added in front of the other filters when absent) towards
    // the colourise matrix.
    std::optional<ColorizeVars> colorize;
    double delay = 0;  // seconds
    Easing ease;       // empty: quadratic ease-out
    std::function<void()> onComplete;
};

// A tween from the current values to the given ones over a time, driven by the frame loop of the
// current context. A tween that starts takes its properties over from running tweens of the same
// object; a tween left without properties stops without completing.
class Tween : public std::enable_shared_from_this<Tween> {
public:
    static std::shared_ptr<Tween> to(const std::shared_ptr<DisplayObject>& target, double seconds, TweenVars vars);
    // Stops every tween of the object where it is, without completion callbacks.
    static void killTweensOf(const DisplayObject* target);
    static void killTweensOf(const std::shared_ptr<DisplayObject>& target) { killTweensOf(target.get()); }

    void kill();
    bool active() const { return active_; }

    // Engine side (used by the per-context driver).
    struct Channel;
    Tween(std::weak_ptr<DisplayObject> target, double durationMs, double startMs, TweenVars vars);
    ~Tween();
    // Advances to run-clock time nowMs; false once the tween is over.
    bool update(double nowMs);

private:
    void begin();
    void render(double eased);
    void dropOverlaps();

    std::weak_ptr<DisplayObject> target_;
    const DisplayObject* targetRaw_;
    double durationMs_, startMs_;
    TweenVars vars_;
    bool started_ = false, active_ = true;
    // Start values, captured when the tween begins.
    double from_[6] = {};
    struct GlowState;
    std::unique_ptr<GlowState> glow_;
    struct ColorState;
    std::unique_ptr<ColorState> color_;
};

}  // namespace platform
