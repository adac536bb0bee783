#include "game/TwoFingers.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/BasicMC.h"
#include "game/ControlBar.h"
#include "game/Room.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TouchEvent.h"

namespace game {

namespace {

using platform::Point;

struct Gesture {
    std::weak_ptr<BasicMC> item;
    int finger = 0;        // the second finger's id
    Point first0, second0;  // on the stage when it began
    Point first, second;
    double scaleX0 = 1, scaleY0 = 1, rotation0 = 0;
    Point position0;  // in the item's parent
};

struct Watch {
    platform::Stage* stage = nullptr;
    std::optional<Gesture> gesture;
};

Watch& watching() { return platform::Context::current().single<Watch>(); }

double degrees(Point v) { return std::atan2(v.y, v.x) * 180 / std::numbers::pi; }

void apply(Gesture& g) {
    auto item = g.item.lock();
    auto* parent = item ? item->parent() : nullptr;
    if (!parent || !item->held()) return;
    Point v0{g.second0.x - g.first0.x, g.second0.y - g.first0.y};
    Point v{g.second.x - g.first.x, g.second.y - g.first.y};
    double f = std::hypot(v.x, v.y) / std::hypot(v0.x, v0.y);
    // The buttons' limits; an item already beyond one (stretched along one axis) is not pushed
    // further that way.
    double ax = std::abs(g.scaleX0), ay = std::abs(g.scaleY0);
    double lo = std::min(1.0, ControlBar::kSmallest / std::min(ax, ay));
    double hi = std::max(1.0, ControlBar::kLargest / std::max(ax, ay));
    f = std::clamp(f, lo, hi);
    double turn = std::remainder(degrees(v) - degrees(v0), 360.0);
    turn = ControlBar::kTurnDegrees * std::round(turn / ControlBar::kTurnDegrees);
    item->setScaleX(g.scaleX0 * f);
    item->setScaleY(g.scaleY0 * f);
    item->setRotation(std::remainder(g.rotation0 + turn, 360.0));
    // The point under the fingers' midpoint stays under it.
    Point m0 = parent->globalToLocal({(g.first0.x + g.second0.x) / 2, (g.first0.y + g.second0.y) / 2});
    Point m = parent->globalToLocal({(g.first.x + g.second.x) / 2, (g.first.y + g.second.y) / 2});
    double r = turn * std::numbers::pi / 180, c = std::cos(r) * f, s = std::sin(r) * f;
    Point d{g.position0.x - m0.x, g.position0.y - m0.y};
    item->setPosition(m.x + c * d.x - s * d.y, m.y + s * d.x + c * d.y);
}

void begin(platform::Stage& stage, const platform::TouchEvent& e) {
    auto& w = watching();
    if (w.gesture) return;
    auto* held = dynamic_cast<BasicMC*>(stage.dragging());
    if (!held || !held->held()) return;
    auto item = std::static_pointer_cast<BasicMC>(held->shared_from_this());
    auto* room = Room::of(item->parent());
    if (!room) return;
    Point first{stage.mouseX(), stage.mouseY()}, second{e.stageX, e.stageY};
    if (std::hypot(second.x - first.x, second.y - first.y) < 1) return;
    room->finishGrowth(item);
    Gesture g;
    g.item = item;
    g.finger = e.touchPointID;
    g.first0 = g.first = first;
    g.second0 = g.second = second;
    g.scaleX0 = item->scaleX();
    g.scaleY0 = item->scaleY();
    g.rotation0 = item->rotation();
    g.position0 = {item->x(), item->y()};
    // The fingers place the item now; the first finger's drag takes it back at the end.
    stage.endDrag();
    w.gesture = g;
}

void end(platform::Stage& stage) {
    auto& w = watching();
    auto item = w.gesture ? w.gesture->item.lock() : nullptr;
    w.gesture.reset();
    if (item && item->held() && item->stage()) stage.beginDrag(item.get());
}

}  // namespace

void TwoFingers::watch(platform::Stage& stage) {
    auto& w = watching();
    if (w.stage == &stage) return;
    w.stage = &stage;
    w.gesture.reset();
    auto* st = &stage;
    stage.addEventListener(platform::TouchEvent::TOUCH_BEGIN, [st](platform::Event& ev) {
        auto& e = static_cast<platform::TouchEvent&>(ev);
        if (!e.isPrimaryTouchPoint) begin(*st, e);
    });
    stage.addEventListener(platform::TouchEvent::TOUCH_END, [st](platform::Event& ev) {
        auto& e = static_cast<platform::TouchEvent&>(ev);
        auto& g = watching().gesture;
        if (g && (e.isPrimaryTouchPoint || e.touchPointID == g->finger)) end(*st);
    });
    auto follow = [st](platform::Event& ev) {
        auto& g = watching().gesture;
        if (!g) return;
        auto item = g->item.lock();
        // Let go meanwhile (the screen changed, the item was taken out): the gesture is over.
        if (!item || !item->held() || !item->stage()) {
            g.reset();
            return;
        }
        if (auto* t = dynamic_cast<platform::TouchEvent*>(&ev); t && t->touchPointID == g->finger)
            g->second = {t->stageX, t->stageY};
        g->first = {st->mouseX(), st->mouseY()};
        apply(*g);
    };
    stage.addEventListener(platform::TouchEvent::TOUCH_MOVE, follow);
    stage.addEventListener(platform::MouseEvent::MOUSE_MOVE, follow);
}

}  // namespace game
