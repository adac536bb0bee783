#pragma once
// Runs one popup script the way a first start would meet it: parsed on a headless stage, every
// element of whatever popup is shown pressed, a few frames run. Shared by the fuzz target and the
// regression test over the inputs the fuzzer found.
#include <memory>
#include <string>

#include "platform/core/Context.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"

namespace consent_fuzz {

class Offline : public privacy::ConsentTransport {
    class None : public Pending {
    public:
        void abort() override {}
    };

public:
    std::shared_ptr<Pending> get(const std::string&, OnText, OnError onError) override {
        if (onError) onError("offline");
        return std::make_shared<None>();
    }
};

// Needs a current context with the asset library loaded.
inline void runScript(platform::Context& ctx, const std::string& script) {
    privacy::PrivacyPolicy::INS().setTransport(std::make_shared<Offline>());
    auto stage = std::make_shared<platform::Stage>(1280, 768);
    auto ctrl = privacy::CtrlEU::create(false);
    stage->addChild(ctrl);
    ctrl->setPosition(640, 384);
    ctrl->parse(script);
    for (int round = 0; round < 3; ++round) {
        auto elements = ctrl->elements();
        for (auto& [name, element] : elements) {
            auto obj = std::dynamic_pointer_cast<platform::DisplayObject>(element);
            if (!obj) continue;
            platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, true, 640, 384, true);
            obj->dispatchEvent(down);
            platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, true, 640, 384, false);
            stage->dispatchEvent(up);
        }
        ctx.virtualClock()->advance(1000.0 / 30);
        ctx.runtime().advanceFrame();
    }
    stage->removeChild(ctrl);
}

}  // namespace consent_fuzz
