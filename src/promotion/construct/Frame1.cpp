#include "promotion/construct/Frame1.h"

#include <algorithm>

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

void Frame1::showOnTile(double side) {
    if (!(side > 0)) return;
    if (!_tile) {
        _tile = std::make_shared<platform::Shape>();
        _tile->name = "tile";
        addChildAt(_tile, 0);
    }
    // The outline and the lip stay inside the side, so the icon is exactly `side` wide.
    double line = std::max(1.0, side * 0.012), lip = side * 0.025, d = 2 * kTileRadius * side;
    auto& g = _tile->graphics();
    g.clear();
    g.beginFill(0xE3C7D2);
    g.drawRoundRect(line / 2, lip + line / 2, side - line, side - lip - line, d);
    g.endFill();
    g.lineStyle(line, 0xD7B3C2);
    g.beginFill(0xFFFFFF);
    g.drawRoundRect(line / 2, line / 2, side - line, side - line - lip, d);
    g.endFill();
    // The picture is square, centred on the card; one that arrives later comes at the size it was
    // asked for and fits the same place.
    double shown = side - lip - 2 * kTileInset * side;
    auto pic = picture();
    double drawn = pic ? pic->width() : _size;
    if (!(drawn > 0) || !(shown > 0)) return;
    _thumb->setScaleX(shown / drawn);
    _thumb->setScaleY(shown / drawn);
    _thumb->setPosition((side - shown) / 2, kTileInset * side);
}

void Frame1::load(const std::string& url) {
    // The icon travels with the load as a shared pointer and comes back to the callback, which
    // therefore needs no captured `this`.
    LoadThumb::load(url, _thumb, false, false, _size, shared_from_this(), [](const platform::DisplayObjectPtr& icon) {
        if (auto f = std::dynamic_pointer_cast<Frame1>(icon)) QuillFen::iconLoadedUpdBanner(*f);
    });
}

}  // namespace promotion
