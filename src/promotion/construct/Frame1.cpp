#include "promotion/construct/Frame1.h"

#include "platform/display/MouseEvent.h"
#include "promotion/utils/LoadThumb.h"

namespace promotion {

Frame1::Frame1(BannerIconInfo info, int size) : _info(std::move(info)), _size(size) {}

std::shared_ptr<Frame1> Frame1::create(BannerIconInfo info, int size) {
    auto icon = std::make_shared<Frame1>(std::move(info), size);
    icon->_thumb = std::make_shared<platform::Sprite>();
    icon->_thumb->name = "thumb";
    icon->_thumb->buttonMode = true;
    icon->addChild(icon->_thumb);
    Frame1* self = icon.get();
    // A click, not any release: the press must have been on this icon too. A press held while the
    // carousel turns, or a drag from elsewhere that ends on the icon, opens no store page.
    icon->_thumb->addEventListener(platform::MouseEvent::CLICK,
                                   [self](platform::Event&) {
                                       if (self->_storeTap.take()) QuillFen::bannerIconClick(self->_info);
                                   });
    return icon;
}

platform::DisplayObjectPtr Frame1::picture() const { return _thumb->numChildren() ? _thumb->getChildAt(0) : nullptr; }

void Frame1::load(const std::string& url) {
    LoadThumb::load(url, _thumb, false, false, _size, shared_from_this(), [](const platform::DisplayObjectPtr& icon) {
        if (auto f = std::dynamic_pointer_cast<Frame1>(icon)) QuillFen::iconLoadedUpdBanner(*f);
    });
}

}  // namespace promotion
