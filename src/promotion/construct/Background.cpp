#include "promotion/construct/Background.h"

#include "promotion/utils/LoadThumb.h"
#include "promotion/utils/Path.h"

namespace promotion {

Background::Background(const std::string& type, const platform::Json& answer) {
    bool h = type == "horizontal";
    // An invisible rectangle gives the clip its size before the picture arrives.
    graphics().beginFill(0, 0);
    graphics().drawRect(0, 0, h ? 780 : 300, h ? 300 : 780);
    graphics().endFill();
    _thumb = std::make_shared<platform::Sprite>();
    addChild(_thumb);
    auto id = answer.is_object() ? answer.find(h ? "image_h" : "image_v") : answer.end();
    if (answer.is_object() && id != answer.end() && id->is_string() && !id->get<std::string>().empty())
        LoadThumb::load(Path::icon(id->get<std::string>()), _thumb, true, h);
}

}  // namespace promotion
