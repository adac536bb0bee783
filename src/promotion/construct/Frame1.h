#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "promotion/QuillFen.h"
#include "promotion/utils/StoreTap.h"

namespace promotion {

// A banner icon: an inner thumb clip into which the game's icon is loaded, and the copies of its
// game's ids, store address, device identifier and master id taken when it was made. A release on
// it that follows a press on it reports the click and opens the store; the second tap of a double
// tap does neither.
class Frame1 : public platform::Sprite {
public:
    static std::shared_ptr<Frame1> create(BannerIconInfo info, int size);
    Frame1(BannerIconInfo info, int size);  // use create(): the thumb is added once it is owned

    const std::string& game_id() const { return _info.game_id; }
    std::string campaign_id() const { return std::to_string(_info.campaign_id); }
    const BannerIconInfo& info() const { return _info; }
    int size() const { return _size; }
    const std::shared_ptr<platform::Sprite>& thumb() const { return _thumb; }
    // The icon picture once it has arrived, else nullptr.
    platform::DisplayObjectPtr picture() const;
    // Starts loading the icon picture; its arrival refreshes the carousel.
    void load(const std::string& url);
    // Shows the icon as a tile `side` wide: a white rounded card with the picture inset on it. An
    // opaque icon's square corners and plain surround then lie on the card, not on the banner's
    // background, and neighbouring icons meet card to card. A picture that arrives later takes the
    // same place.
    void showOnTile(double side);

    static constexpr double kTileRadius = 0.16, kTileInset = 0.06;  // of the side

private:
    BannerIconInfo _info;
    int _size;
    std::shared_ptr<platform::Sprite> _thumb;
    std::shared_ptr<platform::Shape> _tile;
    StoreTap _storeTap;
};

}  // namespace promotion
