#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"

namespace promotion {

// The plain picture loader of the banner: one fetch, no cache, no retry. The picture is sized by
// its role (a background 780 x 300 or 300 x 780, else size x size) and added to the clip; a failed
// fetch leaves the clip empty for good. A picture far larger than that is kept at the largest size
// a screen shows it at.
class LoadThumb {
public:
    // Told when the picture of a banner icon has been added to its clip.
    using IconLoaded = std::function<void(const std::shared_ptr<platform::DisplayObject>& icon)>;

    static void load(const std::string& url, const platform::ContainerPtr& clip, bool bg = false, bool h = false,
                     int size = 192, const std::shared_ptr<platform::DisplayObject>& icon = nullptr,
                     IconLoaded iconLoaded = nullptr);
};

}  // namespace promotion
