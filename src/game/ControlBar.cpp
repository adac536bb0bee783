#include "game/ControlBar.h"

#include <cmath>

#include "game/BasicMC.h"
#include "game/Room.h"
#include "game/RoomStacking.h"
#include "platform/display/MouseEvent.h"

namespace game {

void ControlBar::constructed() {
    buttonMode = true;
    for (const char* name : kButtons) {
        auto btn = getChildByName(name);
        if (!btn) continue;
        std::string n = name;
        btn->addEventListener(platform::MouseEvent::CLICK, [n](platform::Event&) { apply(n); });
    }
    if (auto undo = getChildByName(kUndo)) {
        undo->addEventListener(platform::MouseEvent::CLICK, [](platform::Event&) {
            if (auto* room = Room::current()) room->undo();
        });
        std::weak_ptr<platform::DisplayObject> weak = undo;
        addEventListener(platform::Event::ENTER_FRAME, [weak](platform::Event&) {
            auto* room = Room::current();
            if (auto u = weak.lock()) u->setAlpha(room && room->canUndo() ? 1 : kUndoFaded);
        });
    }
}

void ControlBar::apply(const std::string& button) {
    auto item = BasicMC::currentInRoom();
    auto* room = item ? Room::of(item->parent()) : nullptr;
    if (!room) return;
    double sx = item->scaleX(), sy = item->scaleY();
    auto scale = [&](double x, double y) {
        room->change(RoomChange::Scaled, item, [x, y](BasicMC& m) {
            m.setScaleX(x);
            m.setScaleY(y);
        });
    };
    auto turn = [&](double degrees) {
        room->change(RoomChange::Turned, item, [degrees](BasicMC& m) { m.setRotation(m.rotation() + degrees); });
    };
    auto restack = [&](int index) {
        room->change(RoomChange::Restacked, item, [index](BasicMC& m) { m.parent()->setChildIndex(&m, index); });
    };
    if (button == "upBtn") {
        restack(item->parent()->numChildren() - 1);
    } else if (button == "downBtn") {
        restack(backIndex(*item->parent(), *item));
    } else if (button == "xLargeBtn") {
        if (std::abs(sx) <= 1.5) scale(sx * 1.1, sy);
    } else if (button == "xSmallBtn") {
        if (std::abs(sx) >= 0.5) scale(sx * 0.9, sy);
    } else if (button == "yLargeBtn") {
        if (std::abs(sy) <= 1.5) scale(sx, sy * 1.1);
    } else if (button == "ySmallBtn") {
        if (std::abs(sy) >= 0.5) scale(sx, sy * 0.9);
    } else if (button == "largeBtn") {
        if (sy <= 1.5) scale(sx * 1.05, sy * 1.05);
    } else if (button == "smallBtn") {
        if (std::abs(sx) >= 0.5) scale(sx * 0.85, sy * 0.85);
    } else if (button == "turnBtn") {
        room->change(RoomChange::Mirrored, item, [](BasicMC& m) { m.setScaleX(-m.scaleX()); });
    } else if (button == "rotationBtn") {
        turn(kTurnDegrees);
    } else if (button == "rotationBtnR") {
        turn(-kTurnDegrees);
    } else if (button == "deleteBtn") {
        room->remove(item);
    }
}

}  // namespace game
