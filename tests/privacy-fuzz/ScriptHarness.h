#pragma once
// Runs one popup script the way a first start would meet it: parsed on a headless stage, every
// element of whatever popup is shown pressed, a few frames run. Shared by the fuzz target and the
// regression test over the inputs the fuzzer found.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"

namespace consent_fuzz {

// Needs a current context with the asset library loaded.
inline void runScript(platform::Context& ctx, const std::string& script) {
    privacy::PrivacyPolicy::INS().setTransport(privacy::makeOfflineConsentTransport());
    auto stage = std::make_shared<platform::Stage>(1280, 768);
    auto ctrl = privacy::CtrlEU::create(false);
    stage->addChild(ctrl);
    ctrl->setPosition(640, 384);
    ctrl->parse(script);
    for (int round = 0; round < 3; ++round) {
        // Every element and the parts inside it (buttons of the pickers, a link's press area), as
        // a finger would reach them. Only weak references are kept, as the stage keeps none either:
        // a press that removes the popup must not leave anything used after it is gone.
        std::vector<std::weak_ptr<platform::DisplayObject>> targets;
        std::vector<platform::DisplayObjectPtr> open;
        for (auto& [name, element] : ctrl->elements())
            if (auto obj = std::dynamic_pointer_cast<platform::DisplayObject>(element)) open.push_back(obj);
        while (!open.empty() && targets.size() < 96) {
            auto obj = open.back();
            open.pop_back();
            targets.push_back(obj);
            if (auto box = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(obj))
                for (auto& child : box->children()) open.push_back(child);
        }
        open.clear();
        for (auto& weak : targets) {
            auto obj = weak.lock();
            if (!obj) continue;
            platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, true, 640, 384, true);
            obj->dispatchEvent(down);
            obj.reset();
            platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, true, 640, 384, false);
            stage->dispatchEvent(up);
        }
        ctx.runFrames(1);
    }
    stage->removeChild(ctrl);
}

}  // namespace consent_fuzz
