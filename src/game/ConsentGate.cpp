#include "game/ConsentGate.h"

#include <memory>

#include "game/ForgetEverything.h"
#include "privacy/BootUp.h"

namespace game {

platform::DisplayObjectPtr ConsentGate::start() {
    auto gate = privacy::BootUp::init();
    // Installing makes the policy facade and its screen, which the preloader does not show: they
    // are made with the first frame's work, once the preloader is in the window.
    auto installing = std::make_shared<platform::ListenerId>();
    *installing = gate->addEventListener(platform::Event::ENTER_FRAME, [at = gate.get(), installing](platform::Event&) {
        at->removeEventListener(*installing);
        ForgetEverything::install();
    });
    return gate;
}

bool ConsentGate::settled() { return privacy::BootUp::exists() && privacy::BootUp::instance().isInit(); }

void ConsentGate::addConfigBtn(platform::DisplayObjectContainer& holder) {
    if (privacy::BootUp::exists()) privacy::BootUp::instance().addConfigBtn(holder);
}

}  // namespace game
