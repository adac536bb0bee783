#include "game/Poof.h"

#include <algorithm>

#include "game/Voice.h"
#include "platform/assets/Library.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {
constexpr double kSeconds = 0.5;
constexpr double kMargin = 60;  // about the puff's half width
}  // namespace

void poofAt(platform::DisplayObjectContainer& over, platform::Point at) {
    Voice::playEffect("Poof");
    auto& library = platform::Library::current();
    auto puff = library.hasSymbol("Poof") ? library.createAs<platform::MovieClip>("Poof") : nullptr;
    if (!puff) return;
    puff->name = "poof";
    puff->mouseEnabled = false;
    puff->mouseChildren = false;
    platform::Stage* stage = platform::currentStage();
    double w = stage ? stage->stageWidth() : 1280, h = stage ? stage->stageHeight() : 768;
    platform::Point p = over.globalToLocal({std::clamp(at.x, kMargin, w - kMargin), std::clamp(at.y, kMargin, h - kMargin)});
    puff->setPosition(p.x, p.y);
    puff->setScaleX(0.5);
    puff->setScaleY(0.5);
    over.addChild(puff);

    platform::TweenVars grow;
    grow.scaleX = grow.scaleY = 1.3;
    platform::Tween::to(puff, kSeconds * 0.6, grow);
    // The clouds and sparkles drift outward; the puff stays whole for a moment, then fades and goes.
    for (auto& part : puff->children()) {
        platform::TweenVars v;
        v.x = part->x() * 1.7;
        v.y = part->y() * 1.7 - 12;
        platform::Tween::to(part, kSeconds, v);
    }
    platform::TweenVars fade;
    fade.alpha = 0;
    fade.delay = kSeconds * 0.35;
    std::weak_ptr<platform::MovieClip> weak = puff;
    fade.onComplete = [weak] {
        if (auto pf = weak.lock(); pf && pf->parent()) pf->parent()->removeChild(pf.get());
    };
    platform::Tween::to(puff, kSeconds * 0.65, fade);
}

}  // namespace game
