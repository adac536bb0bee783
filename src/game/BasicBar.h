#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"
#include "platform/display/VectorShape.h"

namespace game {

// One scrolling bar of item thumbnails named d1..d58; each of the twelve bar symbols is one, told
// apart only by the thumbnails placed in its artwork. Thumbnail dN creates catalogue entry N of the
// current room's item class, whatever slot scrolling has moved it to. The bar's order is a ring.
class BasicBar : public platform::MovieClip {
public:
    static constexpr int kCatalogueSize = 58;
    static constexpr double kFirstSlotY = 28.5;
    static constexpr double kSlotStep = 86.5;
    static constexpr int kVisibleSlots = 5;
    // A press on the thumbnail that added an item this soon before is the other half of a double
    // tap: its item would land exactly on the first one's, so it adds nothing.
    static constexpr double kDoubleTapMs = 500;
    static double slotY(int slot) { return kFirstSlotY + kSlotStep * slot; }

    // "d1" .. "d58", in numeric order.
    std::vector<std::string> elemtNameArr;
    // The thumbnails this bar holds; position i is slot i.
    std::vector<platform::DisplayObjectPtr> elemts;

    BasicBar();
    void constructed() override;
    // Scrolls by one slot: up lets the top thumbnail leave upward, down brings the last in from above.
    void turnUp();
    void turnDown();
    // The bar has opened: the art of the items its thumbnails make in the room with this item
    // class is read and parsed on the art helpers while the child chooses, and held while it stays
    // open, so that the tap that adds one parses nothing.
    void prepareItems(const std::string& itemClass);
    void letGoOfPreparedItems() { preparedItems_.reset(); }

private:
    void thumbClicked(const std::string& thumbName);
    void createItem(const std::string& thumbName);

    std::string lastThumb_;
    double lastThumbAt_ = 0;
    std::shared_ptr<std::vector<std::shared_ptr<platform::SvgDocument>>> preparedItems_;
};

}  // namespace game
