#pragma once
#include "platform/display/DisplayObjectContainer.h"

namespace game {

// How the main timeline reaches the consent gate: create it once, ask whether consent is settled,
// and let it put its settings button into a holder.
class ConsentGate {
public:
    // Creates the gate on the first call and returns it, for the main timeline to add as its child.
    static platform::DisplayObjectPtr start();
    static bool settled();
    static void addConfigBtn(platform::DisplayObjectContainer& holder);
};

}  // namespace game
