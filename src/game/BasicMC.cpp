#include "game/BasicMC.h"

#include "game/Main.h"
#include "game/Poof.h"
#include "game/Room.h"
#include "game/RoomReach.h"
#include "game/TwoFingers.h"
#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
struct CurrentItem {
    std::shared_ptr<BasicMC> mc;
};
}  // namespace

std::shared_ptr<BasicMC>& BasicMC::mc() { return platform::Context::current().single<CurrentItem>().mc; }

std::shared_ptr<BasicMC> BasicMC::currentInRoom() {
    auto& current = mc();
    // Comparing parents rules out an item that was taken off the display list or belongs to
    // another room, even though mc() still holds it.
    auto room = Main::dMc().lock();
    return current && room && current->parent() == room.get() ? current : nullptr;
}

void BasicMC::constructed() {
    buttonMode = true;
    addEventListener(platform::MouseEvent::ROLL_OVER, [this](platform::Event&) { glowOn(); });
    addEventListener(platform::MouseEvent::ROLL_OUT, [this](platform::Event&) {
        if (!isSelect) glowOff();
    });
    addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { grab(); });
    // At zero scale the item cannot be seen until something scales it up.
    setScaleX(0);
    setScaleY(0);
    // The previous item must be deselected before the assignment below; afterwards mc() would
    // already give the new one.
    if (auto& current = mc()) {
        current->glowOff();
        current->isSelect = false;
    }
    mc() = std::static_pointer_cast<BasicMC>(shared_from_this());
}

platform::GlowVars BasicMC::glow(double alpha, double blur, double strength) const {
    platform::GlowVars g;
    g.color = glowColor;
    g.alpha = alpha;
    g.blurX = g.blurY = blur;
    g.strength = strength;
    return g;
}

void BasicMC::glowOn(double seconds) {
    platform::TweenVars v;
    v.glow = glow(2.0, blur, 2.0);
    platform::Tween::to(shared_from_this(), seconds, v);
}

void BasicMC::glowOff(double strength) {
    platform::TweenVars v;
    v.glow = glow(0.0, 0.0, strength);
    platform::Tween::to(shared_from_this(), 0.3, v);
}

void BasicMC::removeFileter() {
    glowOff();
    isSelect = false;
}

void BasicMC::grab() {
    startDrag();
    glowOn();
    auto self = std::static_pointer_cast<BasicMC>(shared_from_this());
    if (auto& current = mc(); current && current != self) {
        current->glowOff(0);
        current->isSelect = false;
    }
    isSelect = true;
    mc() = self;
    if (auto* room = Room::of(parent())) room->beginChange(RoomChange::Moved, self);
    // The release is taken from the stage: an item lying above the grabbed one under the pointer
    // would otherwise receive it, leaving this one stuck to the finger.
    if (auto* st = stage()) TwoFingers::watch(*st);
    if (auto* st = stage(); st && !stageUp_) {
        std::weak_ptr<BasicMC> weak = self;
        stageUp_ = st->addEventListener(platform::MouseEvent::MOUSE_UP, [weak](platform::Event&) {
            if (auto item = weak.lock()) item->drop();
        });
    }
}

bool BasicMC::release() {
    bool held = stageUp_ != 0;
    if (auto* st = platform::currentStage()) {
        st->removeEventListener(stageUp_);
        if (st->dragging() == this) st->endDrag();
    }
    stageUp_ = 0;
    return held;
}

void BasicMC::letGo() {
    auto keep = shared_from_this();
    if (!release()) return;
    if (auto* room = Room::of(parent())) room->endChange();
}

void BasicMC::drop() {
    auto self = std::static_pointer_cast<BasicMC>(shared_from_this());
    release();
    auto* room = Room::of(parent());
    auto* st = stage();
    platform::Point at = st ? platform::Point{st->mouseX(), st->mouseY()} : platform::Point{x(), y()};
    auto zone = Main::hotMc().lock();
    if (keptOnDrop(*this, zone.get(), at)) {
        if (st) {
            auto r = zone ? zone->getBounds(st) : platform::Rectangle{0, 0, double(st->stageWidth()), double(st->stageHeight())};
            bringWithinReach(*this, {r.x + r.width / 2, r.y + r.height / 2});
        }
        if (room) room->endChange();
        return;
    }
    // Let go outside the room: it goes up in a puff where the finger let go.
    platform::DisplayObject* screen = this;
    while (st && screen->parent() && screen->parent() != st) screen = screen->parent();
    if (auto* over = dynamic_cast<platform::DisplayObjectContainer*>(screen); st && over && screen != this) poofAt(*over, at);
    if (room) {
        room->remove(self);
        return;
    }
    if (auto* layer = parent()) layer->removeChild(this);
    mc().reset();
}

}  // namespace game
