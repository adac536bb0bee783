#pragma once
#include <string>

#include "platform/core/Json.h"
#include "platform/display/DisplayObjectContainer.h"

namespace promotion {

// A banner background: 780 x 300 ("horizontal") or 300 x 780 (any other type) before and after its
// picture (image_h or image_v of the registration answer) arrives, so the banner can be sized at once.
class Background : public platform::Sprite {
public:
    static std::shared_ptr<Background> create(const std::string& type, const platform::Json& answer);
    const std::shared_ptr<platform::Sprite>& thumb() const { return _thumb; }

private:
    std::shared_ptr<platform::Sprite> _thumb;
};

}  // namespace promotion
