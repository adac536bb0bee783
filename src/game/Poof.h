#pragma once
#include "platform/display/Geometry.h"

namespace platform {
class DisplayObjectContainer;
}

namespace game {

// The puff an item goes up in when it is let go outside the room: a few soft clouds and sparkles
// (library symbol "Poof") that spread and fade over half a second where it was let go, with a
// short sound ("Poof"). The puff is blind to the pointer and takes itself away when it has faded.
// `over` is the screen it shows on; the point is in stage units and kept far enough inside the
// stage for the whole puff to be seen.
void poofAt(platform::DisplayObjectContainer& over, platform::Point at);

}  // namespace game
