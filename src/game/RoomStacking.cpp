#include "game/RoomStacking.h"

#include <string>

#include "platform/display/MovieClip.h"

namespace game {

StackTier stackTier(const platform::DisplayObject& item) {
    auto* clip = dynamic_cast<const platform::MovieClip*>(&item);
    if (!clip) return StackTier::Standing;
    std::string label = clip->currentLabel();
    if (label == "wallpaper") return StackTier::Wallpaper;
    if (label == "floor") return StackTier::Floor;
    return StackTier::Standing;
}

int backIndex(const platform::DisplayObjectContainer& layer, const platform::DisplayObject& item) {
    StackTier tier = stackTier(item);
    int index = 0, position = 0;  // position: among the children other than the item
    for (const auto& child : layer.children()) {
        if (child.get() == &item) continue;
        ++position;
        if (stackTier(*child) < tier) index = position;
    }
    return index;
}

}  // namespace game
