#include "game/BasicBar.h"

#include <algorithm>

#include "game/BasicMC.h"
#include "game/Room.h"
#include "game/Voice.h"
#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/core/Runtime.h"
#include "platform/display/MouseEvent.h"
#include "platform/render/Filters.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
void tweenY(const platform::DisplayObjectPtr& thumb, double from, double to) {
    // Ends a slide still running, so quick repeated turns start from exact slots.
    platform::Tween::killTweensOf(thumb);
    thumb->setY(from);
    platform::TweenVars v;
    v.y = to;
    platform::Tween::to(thumb, 0.5, v);
}
}  // namespace

BasicBar::BasicBar() {
    for (int i = 1; i <= kCatalogueSize; ++i) elemtNameArr.push_back("d" + std::to_string(i));
}

void BasicBar::constructed() {
    for (auto& name : elemtNameArr) {
        auto thumb = getChildByName(name);
        if (!thumb) continue;
        int slot = static_cast<int>(elemts.size());
        elemts.push_back(thumb);
        thumb->setPosition(0, slotY(slot));
        std::weak_ptr<platform::DisplayObject> weak = thumb;
        if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(thumb.get())) c->buttonMode = true;
        thumb->addEventListener(platform::MouseEvent::ROLL_OVER, [weak](platform::Event&) {
            if (auto t = weak.lock()) {
                platform::GlowFilter glow;
                glow.color = 0xFF00FF;
                glow.alpha = 0.8;
                glow.blurX = 20;
                glow.blurY = 20;
                t->setFilters({std::make_shared<platform::GlowFilter>(glow)});
            }
        });
        thumb->addEventListener(platform::MouseEvent::ROLL_OUT, [weak](platform::Event&) {
            if (auto t = weak.lock()) t->setFilters({});
        });
        thumb->addEventListener(platform::MouseEvent::CLICK, [this, name](platform::Event&) { thumbClicked(name); });
    }
}

void BasicBar::turnUp() {
    if (elemts.empty()) return;
    std::rotate(elemts.begin(), elemts.begin() + 1, elemts.end());
    int n = static_cast<int>(elemts.size());
    for (int i = 0; i < n; ++i) {
        // The old first thumbnail is now last in the list. In a bar longer than the visible slots
        // it leaves over the top, from slot 0 to -1; otherwise it comes in from below.
        if (i == n - 1 && n > kVisibleSlots) tweenY(elemts[i], slotY(0), slotY(-1));
        else tweenY(elemts[i], slotY(i + 1), slotY(i));
    }
}

void BasicBar::turnDown() {
    if (elemts.empty()) return;
    // Reverse iterators rotate the other way: d1, d2, d3 becomes d3, d1, d2, and d3 enters from
    // slot -1.
    std::rotate(elemts.rbegin(), elemts.rbegin() + 1, elemts.rend());
    for (int i = 0; i < static_cast<int>(elemts.size()); ++i) tweenY(elemts[i], slotY(i - 1), slotY(i));
}

void BasicBar::prepareItems(const std::string& itemClass) {
    auto& library = platform::Library::current();
    if (!library.hasSymbol(itemClass)) return;
    preparedItems_ = std::make_shared<std::vector<std::shared_ptr<platform::SvgDocument>>>();
    std::weak_ptr<std::vector<std::shared_ptr<platform::SvgDocument>>> held = preparedItems_;
    for (auto& thumb : elemts) {
        auto at = std::find(elemtNameArr.begin(), elemtNameArr.end(), thumb->name);
        if (at == elemtNameArr.end()) continue;
        library.prepareArt(itemClass, int(at - elemtNameArr.begin()) + 1, [held](std::shared_ptr<platform::SvgDocument> doc) {
            if (auto h = held.lock()) h->push_back(std::move(doc));
        });
    }
}

void BasicBar::thumbClicked(const std::string& thumbName) {
    double now = platform::getTimer();
    if (thumbName == lastThumb_ && now - lastThumbAt_ < kDoubleTapMs) return;
    lastThumb_ = thumbName;
    lastThumbAt_ = now;
    createItem(thumbName);
}

void BasicBar::createItem(const std::string& thumbName) {
    Voice::clickBtnSound();
    auto pos = std::find(elemtNameArr.begin(), elemtNameArr.end(), thumbName);
    int frame = static_cast<int>(pos - elemtNameArr.begin()) + 1;
    auto* room = Room::current();
    if (!room) return;
    if (!room->add(frame)) platform::log("[BasicBar] " + room->itemClass() + " has no entry " + std::to_string(frame));
}

}  // namespace game
