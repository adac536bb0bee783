#include "game/ConsentGate.h"

#include "game/ForgetEverything.h"
#include "privacy/BootUp.h"

namespace game {

platform::DisplayObjectPtr ConsentGate::start() {
    auto gate = privacy::BootUp::init();
    ForgetEverything::install();
    return gate;
}

bool ConsentGate::settled() { return privacy::BootUp::exists() && privacy::BootUp::instance().isInit(); }

void ConsentGate::addConfigBtn(platform::DisplayObjectContainer& holder) {
    if (privacy::BootUp::exists()) privacy::BootUp::instance().addConfigBtn(holder);
}

}  // namespace game
