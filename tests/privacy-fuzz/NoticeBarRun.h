#pragma once
// One question of the notice bar to the consent service, answered with the given text as its body:
// the answer is read, the bar laid out with the texts it names and drawn, then its link and its OK button are
// pressed. Its own context and storage; every other request of the consent component fails at once.
// Shared by the fuzz target and by the replay of its corpus in test_privacy.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "../fuzz-support/FuzzSetup.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "privacy/PrivacyBottomBar.h"
#include "privacy/PrivacyPolicy.h"

namespace consent_fuzz {

using fuzz_setup::assetLibrary;
using fuzz_setup::storageInMemory;

// Answers the notice bar's request with the text on the next frame, as the network would.
class NoticeBarService : public privacy::ConsentTransport {
    struct Call : Pending {
        void abort() override { *cancelled = true; }
        std::shared_ptr<bool> cancelled = std::make_shared<bool>(false);
    };

public:
    explicit NoticeBarService(std::string answer) : answer_(std::move(answer)) {}
    std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError onError) override {
        auto call = std::make_shared<Call>();
        bool bar = url.size() >= 18 && url.compare(url.size() - 18, 18, "cookie.privacy.php") == 0;
        platform::Runtime::current().post([bar, onText, onError, cancelled = call->cancelled, answer = answer_, url] {
            if (*cancelled) return;
            if (bar && onText) onText(answer);
            else if (!bar && onError) onError("offline: " + url);
        });
        return call;
    }

private:
    std::string answer_;
};

// Whether the bar showed.
inline bool runNoticeBar(std::string_view answer) {
    fuzz_setup::Run run;
    auto& ctx = run.ctx;
    auto& stage = run.stage;
    auto& facade = privacy::PrivacyPolicy::INS();
    facade.setTransport(std::make_shared<NoticeBarService>(std::string(answer)));
    auto main = std::make_shared<platform::MovieClip>();
    stage->addChild(main);
    facade.EUzone(*main);
    ctx.runFrames(2);
    auto bar = facade.bottomBar();
    bool shown = bar && bar->stage();
    platform::BitmapData frame(1280, 768, false);  // the bar as the screen shows it
    platform::Renderer::renderTo(frame, *stage, {});
    auto press = [&](const char* name) {
        auto part = bar ? bar->getChildByName(name) : nullptr;
        if (!part || !part->stage()) return;
        auto b = part->getBounds(stage.get());
        stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        ctx.runFrames(1);
    };
    press("link");
    facade.hide();
    press("btnOk");
    facade.hideBar();
    ctx.runFrames(1);
    return shown;
}

}  // namespace consent_fuzz
