#include "game/ConsentGate.h"

#include "privacy/BootUp.h"

namespace game {

platform::DisplayObjectPtr ConsentGate::start() { return privacy::BootUp::init(); }

bool ConsentGate::settled() { return privacy::BootUp::exists() && privacy::BootUp::instance().isInit(); }

void ConsentGate::addConfigBtn(platform::DisplayObjectContainer& holder) {
    if (privacy::BootUp::exists()) privacy::BootUp::instance().addConfigBtn(holder);
}

}  // namespace game
