#include "game/RoomReach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/BitmapHitTest.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace game {

namespace {
// The sampling grid's step, finer for a small item; the open patch is a cross of two steps each
// way from its middle (64 units wide on an item of 80 units or more).
constexpr double kStep = 16, kFinestStep = 4;
constexpr int kArm = 2;

// Whether a press at (x, y) lands on the item's shape and reaches its room.
bool openAt(const platform::DisplayObject& item, platform::Stage& stage, double x, double y) {
    if (x < 0 || y < 0 || x >= stage.stageWidth() || y >= stage.stageHeight()) return false;
    if (!item.hitTestPoint(x, y, true)) return false;
    const platform::DisplayObject* room = item.parent();
    for (const platform::DisplayObject* o = stage.objectUnderPoint(x, y); o; o = o->parent())
        if (o == room) return true;
    return false;
}
}  // namespace

bool withinReach(const platform::DisplayObject& item) {
    platform::Stage* stage = item.stage();
    if (!stage || !item.parent()) return false;
    platform::Rectangle whole = item.getBounds(stage);
    platform::Rectangle box = whole.intersection({0, 0, double(stage->stageWidth()), double(stage->stageHeight())});
    if (box.width <= 0 || box.height <= 0) return false;
    double step = std::clamp(std::min(whole.width, whole.height) / (2 * kArm + 1), kFinestStep, kStep);
    int cols = int(std::ceil(box.width / step)) + 1, rows = int(std::ceil(box.height / step)) + 1;
    std::vector<signed char> known(std::size_t(cols) * rows, -1);  // -1: not asked yet
    auto open = [&](int c, int r) {
        if (c < 0 || r < 0 || c >= cols || r >= rows) return false;
        auto& k = known[std::size_t(r) * cols + c];
        if (k < 0) k = openAt(item, *stage, box.x + c * step, box.y + r * step) ? 1 : 0;
        return k == 1;
    };
    auto patch = [&](int c, int r) {
        for (int d = -kArm; d <= kArm; ++d)
            if (!open(c + d, r) || !open(c, r + d)) return false;
        return true;
    };
    for (int r = kArm; r + kArm < rows; ++r)
        for (int c = kArm; c + kArm < cols; ++c)
            if (patch(c, r)) return true;
    return false;
}

bool keptOnDrop(const platform::DisplayObject& item, const platform::DisplayObject* zone, platform::Point release) {
    if (zone && BitmapHitTest::complexHitTestObject(item, *zone)) return true;
    platform::Stage* stage = item.stage();
    if (!stage) return false;
    if (release.x < 0 || release.y < 0 || release.x >= stage->stageWidth() || release.y >= stage->stageHeight())
        return false;
    // What the finger let go over: a panel above the room keeps the item; the room itself off the
    // drop zone, the button bar or nothing at all does not.
    const platform::DisplayObject* over = stage->objectUnderPoint(release.x, release.y);
    if (over == stage) return false;
    for (const platform::DisplayObject* o = over; o && o != stage; o = o->parent())
        if (o == item.parent() || o->name == "controlBar") return false;
    return true;
}

void bringWithinReach(platform::DisplayObject& item, platform::Point middle) {
    platform::Stage* stage = item.stage();
    auto* parent = item.parent();
    if (!stage || !parent || withinReach(item)) return;
    platform::Rectangle box = item.getBounds(stage);
    platform::Point from{box.x + box.width / 2, box.y + box.height / 2};
    platform::Point origin{item.x(), item.y()}, fromLocal = parent->globalToLocal(from);
    auto placeAt = [&](double t) {
        platform::Point to = parent->globalToLocal({from.x + t * (middle.x - from.x), from.y + t * (middle.y - from.y)});
        item.setPosition(origin.x + to.x - fromLocal.x, origin.y + to.y - fromLocal.y);
    };
    placeAt(1);
    if (!withinReach(item)) return;
    // The least part of the way found within reach, to a 64th of it.
    double lo = 0, hi = 1;
    for (int i = 0; i < 6; ++i) {
        double t = (lo + hi) / 2;
        placeAt(t);
        (withinReach(item) ? hi : lo) = t;
    }
    placeAt(hi);
}

}  // namespace game
