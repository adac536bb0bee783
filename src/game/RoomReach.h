#pragma once
#include "platform/display/Geometry.h"

namespace platform {
class DisplayObject;
}

namespace game {

// Where a dropped item comes to rest. The room's wallpaper and floor go on under the panels that
// stand over its edges (the category column, the side panel), so an item let go there is the
// child's still; but a child must see it and be able to take it again. An item let go outside the
// room (past the stage's edge, over the bottom button bar) goes.

// Whether a press could take the item again: a patch of its shape (a cross 64 units wide, less on a
// small item) lies on the stage where a press reaches its room, not a panel above it. Other items of the
// room may lie over it: that is the child's own arrangement.
bool withinReach(const platform::DisplayObject& item);

// Whether an item let go at `release` (stage units) stays: its shape meets the drop zone, or the
// finger let go over a panel above the room other than the bottom button bar ("controlBar").
bool keptOnDrop(const platform::DisplayObject& item, const platform::DisplayObject* zone, platform::Point release);

// Moves the item towards `middle` (stage units) the shortest part of the way that brings it within
// reach; all the way when nothing less does. An item within reach stays where it is.
void bringWithinReach(platform::DisplayObject& item, platform::Point middle);

}  // namespace game
