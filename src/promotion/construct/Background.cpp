/*
 * Builds a banner background whose size is fixed by a transparent rectangle at creation, then
 * starts loading a picture into an inner sprite if the answer names one.
 */
#include "promotion/construct/Background.h"

#include "promotion/utils/LoadThumb.h"
#include "promotion/utils/Path.h"

namespace promotion {

std::shared_ptr<Background> Background::create(const std::string& type, const platform::Json& answer) {
    auto bg = std::make_shared<Background>();
    bool h = type == "horizontal";
    // An invisible rectangle gives the clip its size before the picture arrives.
    bg->graphics().beginFill(0, 0);
    bg->graphics().drawRect(0, 0, h ? 780 : 300, h ? 300 : 780);
    bg->graphics().endFill();
    bg->_thumb = std::make_shared<platform::Sprite>();
    bg->addChild(bg->_thumb);
    // An answer that is no object, or an image id that is missing, empty or not a string, still
    // yields the sized clip, just without a picture.
    if (!answer.is_object()) return bg;
    auto id = answer.find(h ? "image_h" : "image_v");
    if (id != answer.end() && id->is_string() && !id->get<std::string>().empty())
        LoadThumb::load(Path::icon(id->get<std::string>()), bg->_thumb, true, h);
    return bg;
}

}  // namespace promotion
