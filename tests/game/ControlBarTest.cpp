#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "game/BasicMC.h"
#include "game/ControlBar.h"
#include "game/Main.h"
#include "game/Room.h"

using game::BasicMC;
using game::ControlBar;

namespace {

class ControlBarTest : public EditorFixture {
protected:
    std::shared_ptr<BasicMC> place() {
        auto item = std::make_shared<game::Mc1>();
        item->constructed();
        layer->addChild(item);
        return item;
    }
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
    ControlBarTest() {
        root->addChild(layer);
        game::Main::dMc() = layer;
        game::Room::attach(1, "Mc1", layer);
    }
};

// One press of a button: the scales before it and the scales wanted after it.
struct Guard {
    const char* button;
    double sx, sy;
    double wantX, wantY;
};

TEST_F(ControlBarTest, ScaleButtonsStepOnceFromTheirBoundsAndTestOneAxis) {
    // A step is taken while the tested scale, sign ignored, is still within its bound, so it may
    // end beyond it: 1.5 grows to 1.65, but 1.6 stays. The single-axis buttons multiply by 1.1 or
    // 0.9. largeBtn multiplies both axes by 1.05 and tests y only, so (1.6, 1) still grows;
    // smallBtn multiplies by 0.85 and tests x only, so (-0.6, 0.3) still shrinks.
    const Guard cases[] = {
        {"xLargeBtn", 1.5, 1, 1.65, 1},       {"xLargeBtn", 1.65, 1, 1.65, 1},
        {"xLargeBtn", -1.5, 1, -1.65, 1},     {"xLargeBtn", -1.6, 1, -1.6, 1},
        {"xSmallBtn", 0.5, 1, 0.45, 1},       {"xSmallBtn", 0.45, 1, 0.45, 1},
        {"xSmallBtn", -0.45, 1, -0.45, 1},    {"xSmallBtn", -1, 1, -0.9, 1},
        {"yLargeBtn", 1, 1.5, 1, 1.65},
        {"yLargeBtn", 1, 1.6, 1, 1.6},        {"ySmallBtn", 1, 0.5, 1, 0.45},
        {"ySmallBtn", 1, 0.49, 1, 0.49},      {"largeBtn", 1.6, 1, 1.68, 1.05},
        {"largeBtn", 1, 1.6, 1, 1.6},         {"largeBtn", -1, 1.5, -1.05, 1.575},
        {"smallBtn", 0.5, 2, 0.425, 1.7},     {"smallBtn", 0.49, 1, 0.49, 1},
        {"smallBtn", -0.6, 0.3, -0.51, 0.255}, {"turnBtn", 1.2, 0.8, -1.2, 0.8},
        {"turnBtn", -1.2, 0.8, 1.2, 0.8},
    };
    for (const auto& c : cases) {
        // A fresh item for each case takes over as current, so earlier scales cannot leak in.
        auto item = place();
        item->setScaleX(c.sx);
        item->setScaleY(c.sy);
        ControlBar::apply(c.button);
        EXPECT_NEAR(item->scaleX(), c.wantX, 1e-9) << c.button << " from " << c.sx << ", " << c.sy;
        EXPECT_NEAR(item->scaleY(), c.wantY, 1e-9) << c.button << " from " << c.sx << ", " << c.sy;
    }
}

TEST_F(ControlBarTest, RestacksRotatesAndDeletesTheCurrentItem) {
    auto a = place(), b = place(), c = place();
    ASSERT_EQ(BasicMC::mc(), c);
    ControlBar::apply("downBtn");
    // From index 2 straight to 0: the item goes to the bottom, not one place down.
    EXPECT_EQ(layer->getChildIndex(c.get()), 0);
    BasicMC::mc() = a;
    ControlBar::apply("upBtn");
    EXPECT_EQ(layer->getChildIndex(a.get()), 2);
    ControlBar::apply("rotationBtn");
    ControlBar::apply("rotationBtn");
    ControlBar::apply("rotationBtnR");
    // Two turns one way and one back: 6 + 6 - 6.
    EXPECT_NEAR(a->rotation(), 6, 1e-9);
    ControlBar::apply("deleteBtn");
    EXPECT_EQ(a->parent(), nullptr);
    EXPECT_EQ(BasicMC::mc(), nullptr);
    EXPECT_EQ(layer->numChildren(), 2);
}

TEST_F(ControlBarTest, WithoutACurrentItemOrWithARemovedOneNothingBreaks) {
    auto a = place();
    a->setScaleX(1);
    a->setScaleY(1);
    BasicMC::mc().reset();
    for (const char* b : ControlBar::kButtons) ControlBar::apply(b);
    EXPECT_EQ(a->scaleX(), 1);
    EXPECT_EQ(a->rotation(), 0);
    EXPECT_EQ(a->parent(), layer.get());

    // Current, but no longer in a layer, or in the other room's layer: no button acts on it.
    auto otherRoom = std::make_shared<platform::Sprite>();
    root->addChild(otherRoom);
    for (auto* holder : {static_cast<platform::Sprite*>(nullptr), otherRoom.get()}) {
        BasicMC::mc() = a;
        // In the first round this takes the item out of the layer; in the second it has no parent
        // and the step is skipped.
        if (a->parent()) a->parent()->removeChild(a.get());
        if (holder) holder->addChild(a);
        for (const char* b : ControlBar::kButtons) ControlBar::apply(b);
        EXPECT_EQ(a->scaleX(), 1);
        EXPECT_EQ(a->rotation(), 0);
        // For the null holder this also checks that no button puts the item back into a layer.
        EXPECT_EQ(a->parent(), holder);
    }
}

TEST_F(ControlBarTest, ButtonsOfTheBarActOnTheItemThatIsCurrentAtTheClick) {
    addManifest(R"({"symbols": {
        "Btn": {"children": [{"rect": [-20, -20, 40, 40]}]},
        "ControlBar": {"children": [
            {"name": "xLargeBtn", "symbol": "Btn", "x": 30, "y": 30},
            {"name": "turnBtn", "symbol": "Btn", "x": 90, "y": 30}]}}})");
    auto bar = platform::Library::current().createAs<ControlBar>("ControlBar");
    // The bar joins root after the layer, so it lies above the items and receives the clicks.
    root->addChild(bar);
    auto a = place();
    a->setScaleX(1);
    a->setScaleY(1);
    a->removeFileter();  // the highlight is off, the item is still current
    click(30, 30);
    click(90, 30);
    // The first click scales 1 to 1.1 and the second mirrors it to -1.1, so both buttons acted, in
    // that order.
    EXPECT_NEAR(a->scaleX(), -1.1, 1e-9);
    EXPECT_TRUE(bar->buttonMode);
}

}  // namespace
