#include "game/ControlBar.h"

#include <cmath>

#include "game/BasicMC.h"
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
}

void ControlBar::apply(const std::string& button) {
    auto item = BasicMC::currentInRoom();
    if (!item) return;
    double sx = item->scaleX(), sy = item->scaleY();
    auto* layer = item->parent();
    if (button == "upBtn") {
        if (layer) layer->setChildIndex(item.get(), layer->numChildren() - 1);
    } else if (button == "downBtn") {
        if (layer) layer->setChildIndex(item.get(), backIndex(*layer, *item));
    } else if (button == "xLargeBtn") {
        if (std::abs(sx) <= 1.5) item->setScaleX(sx * 1.1);
    } else if (button == "xSmallBtn") {
        if (std::abs(sx) >= 0.5) item->setScaleX(sx * 0.9);
    } else if (button == "yLargeBtn") {
        if (std::abs(sy) <= 1.5) item->setScaleY(sy * 1.1);
    } else if (button == "ySmallBtn") {
        if (std::abs(sy) >= 0.5) item->setScaleY(sy * 0.9);
    } else if (button == "largeBtn") {
        if (sy <= 1.5) {
            item->setScaleX(sx * 1.05);
            item->setScaleY(sy * 1.05);
        }
    } else if (button == "smallBtn") {
        if (std::abs(sx) >= 0.5) {
            item->setScaleX(sx * 0.85);
            item->setScaleY(sy * 0.85);
        }
    } else if (button == "turnBtn") {
        item->setScaleX(-sx);
    } else if (button == "rotationBtn") {
        item->setRotation(item->rotation() + 6);
    } else if (button == "rotationBtnR") {
        item->setRotation(item->rotation() - 6);
    } else if (button == "deleteBtn") {
        if (layer) layer->removeChild(item.get());
        BasicMC::mc().reset();
    }
}

}  // namespace game
