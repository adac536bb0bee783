#pragma once

namespace platform {
class DisplayObject;
class DisplayObjectContainer;
}  // namespace platform

namespace game {

// A room's item layer is stacked in three tiers: wallpapers at the bottom, floors above them, and
// everything standing in the room above both. An item's tier is the label of its catalogue frame in
// the item class ("wallpaper", "floor"); art under no such label stands in the room. Wallpapers and
// floors span the room, so an item pushed beneath them would vanish and a press on its place would
// grab the floor instead.
enum class StackTier { Wallpaper, Floor, Standing };

StackTier stackTier(const platform::DisplayObject& item);

// The index "send to back" gives `item` in `layer`: just above the topmost other child of a lower
// tier, at the bottom when there is none.
int backIndex(const platform::DisplayObjectContainer& layer, const platform::DisplayObject& item);

}  // namespace game
