#pragma once
#include "platform/display/Stage.h"

namespace game {

// Two fingers on a held item: while one finger (or the mouse) holds an item of a room, a second
// finger pinches to scale it and twists to turn it, around the midpoint of the two, as if the item
// were pinned to both. Scale and turn keep to what the transform bar's buttons give (its limits,
// its turns of whole steps). Lifting the second finger hands the item back to the first, which
// drags it on; lifting the first drops it as any release does. The whole touch, drag and gesture,
// is one change of the room. Two fingers on nothing held do nothing.
class TwoFingers {
public:
    // Follows the stage's fingers; once per application context, later calls do nothing.
    static void watch(platform::Stage& stage);
};

}  // namespace game
