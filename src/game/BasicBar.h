#pragma once
#include <string>
#include <vector>

#include "platform/display/MovieClip.h"

namespace game {

// One scrolling bar of item thumbnails named d1..d58. Thumbnail dN creates catalogue entry N of the
// current room's item class, whatever slot scrolling has moved it to. The bar's order is a ring.
class BasicBar : public platform::MovieClip {
public:
    static constexpr int kCatalogueSize = 58;
    static constexpr double kFirstSlotY = 28.5;
    static constexpr double kSlotStep = 86.5;
    static constexpr int kVisibleSlots = 5;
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

private:
    void createItem(const std::string& thumbName);
};

// The twelve bars add nothing but the thumbnails placed in their artwork.
class HouseBar : public BasicBar {};
class FurnitureBar : public BasicBar {};
class ChairBar : public BasicBar {};
class WindowBar : public BasicBar {};
class LightBar : public BasicBar {};
class DeronBar : public BasicBar {};
class HouseBar2 : public BasicBar {};
class FurnitureBar2 : public BasicBar {};
class ChairBar2 : public BasicBar {};
class WindowBar2 : public BasicBar {};
class LightBar2 : public BasicBar {};
class DeronBar2 : public BasicBar {};

}  // namespace game
