#include "promotion/construct/Frame1.h"

#include "platform/display/MouseEvent.h"
#include "promotion/utils/LoadThumb.h"

namespace promotion {

Frame1::Frame1(BannerIconInfo info, int size) : _info(std::move(info)), _size(size) {
    _thumb = std::make_shared<platform::Sprite>();
    _thumb->name = "thumb";
    _thumb->buttonMode = true;
    addChild(_thumb);
    _thumb->addEventListener(platform::MouseEvent::MOUSE_UP,
                             [this](platform::Event&) { QuillFen::bannerIconClick(_info); });
}

platform::DisplayObjectPtr Frame1::picture() const { return _thumb->numChildren() ? _thumb->getChildAt(0) : nullptr; }

void Frame1::load(const std::string& url) {
    LoadThumb::load(url, _thumb, false, false, _size, shared_from_this(), [](const platform::DisplayObjectPtr& icon) {
        if (auto f = std::dynamic_pointer_cast<Frame1>(icon)) QuillFen::iconLoadedUpdBanner(*f);
    });
}

}  // namespace promotion
