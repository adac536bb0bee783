#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "EditorFixture.h"
#include "Settings.h"
#include "game/BasicMC.h"
#include "game/ColorBar.h"
#include "game/Main.h"
#include "game/Room.h"
#include "platform/render/Filters.h"

using game::BasicMC;
using platform::ColorMatrixFilter;

namespace {

// A palette with a red and a blue swatch and a transparent gap between them, at (100, 100).
const char* kLibrary = R"({"symbols": {
    "Mc1": {"frames": 2, "children": [{"rect": [-50, -40, 100, 80], "fill": "#FF8800"}]},
    "Palette": {"children": [{"rect": [0, 0, 20, 20], "fill": "#FF0000"}, {"rect": [0, 40, 20, 20], "fill": "#0000FF"}]},
    "ColorBar": {"children": [{"name": "mc", "symbol": "Palette"}]}
}})";
// Stage coordinates. With the bar at (100, 100) the red swatch covers y 100 to 120, the gap 120 to
// 140 and the blue swatch 140 to 160, so each point sits in the middle of its band. kAway misses
// the bar, the indicator and the placed items.
constexpr double kRed[] = {110, 110}, kGap[] = {110, 130}, kBlue[] = {110, 150}, kAway[] = {600, 600};

// Takes the first colour matrix in the filter list and skips other kinds, such as a glow. An empty
// result means there is no matrix at all, a stricter finding than a matrix that equals the
// identity.
std::optional<ColorMatrixFilter::Matrix20> colourOf(const platform::DisplayObject& o) {
    for (auto& f : o.filterList())
        if (auto* cm = dynamic_cast<const ColorMatrixFilter*>(f.get())) return cm->matrix;
    return std::nullopt;
}

// The colours an object is drawn with. A tween that ends on the own colours takes its colour matrix
// off, so no matrix reads as the identity.
void expectColour(const platform::DisplayObject& o, std::uint32_t rgb, double amount, const char* what) {
    auto m = colourOf(o).value_or(ColorMatrixFilter::kIdentity);
    // The tests pass amount 0 for an object's own colours, 1 for a normal tint and 2 for the
    // stronger one on the indicator.
    auto want = ColorMatrixFilter::colorize(rgb, amount);
    for (int i = 0; i < 20; ++i) EXPECT_NEAR(m[i], want[i], 1e-6) << what << " entry " << i;
}

class ColorBarTest : public EditorFixture {
protected:
    ColorBarTest() {
        addManifest(kLibrary);
        bar = platform::Library::current().createAs<game::ColorBar>("ColorBar");
        bar->setPosition(100, 100);
        root->addChild(bar);
        root->addChild(layer);
        root->addChild(indicator);
        indicator->setPosition(400, 100);
        bar->setIndicator(indicator);
        game::Main::dMc() = layer;
        game::Room::attach(1, "Mc1", layer);
    }
    std::shared_ptr<BasicMC> place() {
        auto item = platform::Library::current().createAs<BasicMC>("Mc1");
        item->setPosition(700, 400);
        layer->addChild(item);
        return item;
    }
    void move(const double* p) { stage->pointerMove(p[0], p[1]); }
    void click(const double* p) { EditorFixture::click(p[0], p[1]); }

    std::shared_ptr<game::ColorBar> bar;
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::Sprite> indicator = std::make_shared<platform::Sprite>();
};

TEST_F(ColorBarTest, ReadsThePaletteSnapshotUnderThePointer) {
    EXPECT_EQ(bar->colorAt(kRed[0], kRed[1]), 0xFF0000u);
    EXPECT_EQ(bar->colorAt(kBlue[0], kBlue[1]), 0x0000FFu);
    // 0 is the answer both for a transparent spot and for a point outside the palette.
    EXPECT_EQ(bar->colorAt(kGap[0], kGap[1]), 0u);
    EXPECT_EQ(bar->colorAt(kAway[0], kAway[1]), 0u);
    // Less than one unit left of or above the palette is outside it.
    EXPECT_EQ(bar->colorAt(99.5, kRed[1]), 0u);
    // 99.5 - 100 is -0.5. Truncating that to an integer would give row 0 and wrongly read red, so
    // the offset must be tested or floored before it becomes an index.
    EXPECT_EQ(bar->colorAt(kRed[0], 99.5), 0u);
    // The palette clip is hidden although its colours were just read, so colorAt cannot rely on
    // the clip being visible.
    EXPECT_FALSE(bar->getChildByName("mc")->visible());
    EXPECT_TRUE(bar->buttonMode);
}

TEST_F(ColorBarTest, PreviewingAndLeavingRestoreTheGivenColourOrTheOwnColours) {
    auto item = place();
    move(kBlue);
    frames(12);
    expectColour(*item, 0x0000FF, 1, "preview on the item");
    expectColour(*indicator, 0x0000FF, 2, "preview on the indicator");
    // A preview changes only the filters; the stored tint stays 0 until a click.
    EXPECT_EQ(item->tint, 0u);
    move(kAway);
    frames(12);
    expectColour(*item, 0xFF0000, 0, "uncoloured item back to its own colours");

    click(kRed);
    frames(12);
    EXPECT_EQ(item->tint, 0xFF0000u);
    expectColour(*item, 0xFF0000, 1, "given colour");
    expectColour(*indicator, 0xFF0000, 2, "picked colour shown strongly");
    bool glowing = false;
    for (auto& f : item->filterList())
        if (auto* g = dynamic_cast<const platform::GlowFilter*>(f.get())) glowing = g->alpha >= 1 && g->blurX == 15;
    EXPECT_TRUE(glowing);
    EXPECT_FALSE(item->isSelect);

    move(kBlue);
    frames(12);
    expectColour(*item, 0x0000FF, 1, "preview over a given colour");
    move(kAway);
    frames(12);
    expectColour(*item, 0xFF0000, 1, "back to the given colour");
    // The indicator falls from amount 2 to 1 when the pointer leaves, but keeps the picked colour.
    expectColour(*indicator, 0xFF0000, 1, "indicator after leaving");
}

TEST_F(ColorBarTest, ATransparentSpotChangesNothing) {
    auto item = place();
    move(kGap);
    click(kGap);
    frames(12);
    EXPECT_EQ(item->tint, 0u);
    // Asks for no matrix at all, because even a tween back to the own colours would mean the click
    // had done something.
    EXPECT_FALSE(colourOf(*item));
    EXPECT_FALSE(colourOf(*indicator));
}

TEST_F(ColorBarTest, AColourStaysWithItsItemAndResetTakesItOff) {
    auto first = place();
    click(kRed);
    frames(12);
    auto second = place();
    EXPECT_EQ(second->tint, 0u);
    EXPECT_FALSE(colourOf(*second));
    expectColour(*first, 0xFF0000, 1, "first item keeps its colour");

    bar->resetColor();  // the new item has no colour: nothing visible changes
    frames(12);
    EXPECT_EQ(second->tint, 0u);
    expectColour(*second, 0xFF0000, 0, "own colours");
    // resetColor works on the current item, which is still the second one, so the first must be
    // made current before it can be reset.
    BasicMC::mc() = first;
    bar->resetColor();
    frames(12);
    EXPECT_EQ(first->tint, 0u);
    expectColour(*first, 0xFF0000, 0, "reset item");
    expectColour(*indicator, 0xFF0000, 0, "reset indicator");
}

TEST_F(ColorBarTest, WithoutACurrentItemEveryOperationDoesNothing) {
    auto item = place();
    BasicMC::mc().reset();
    bar->setMcColor(0x00FF00);
    bar->setTempMcColor(0x00FF00);
    bar->resetMcColor();
    bar->resetColor();
    click(kRed);
    frames(12);
    EXPECT_EQ(item->tint, 0u);
    EXPECT_FALSE(colourOf(*item));
    EXPECT_FALSE(colourOf(*indicator));

    // Current but out of the room on screen (deleted while a tween ran, or in the other room):
    // the bar leaves it alone.
    auto otherRoom = std::make_shared<platform::Sprite>();
    root->addChild(otherRoom);
    // The first round leaves the item without a parent, the second puts it in a container that is
    // on the stage but is not dMc(). The cast gives both list entries the same pointer type.
    for (auto* holder : {static_cast<platform::Sprite*>(nullptr), otherRoom.get()}) {
        BasicMC::mc() = item;
        layer->removeChild(item.get());
        if (holder) holder->addChild(item);
        click(kBlue);
        move(kBlue);
        frames(12);
        EXPECT_EQ(item->tint, 0u);
        EXPECT_FALSE(colourOf(*item));
        // Puts the item back in the layer, because the next round starts by removing it from
        // there.
        if (holder) holder->removeChild(item.get());
        layer->addChild(item);
    }
}

TEST(GamePalette, TheSidePanelPaletteOffersItsSwatchesAndTransparentGaps) {
    platform::Context ctx;
    auto stage = std::make_shared<platform::Stage>();
    ctx.set<platform::Stage>(stage);
    game::registerGameClasses();
    platform::Library::current().load(settings::kAssetsDir);
    auto bar = platform::Library::current().createAs<game::ColorBar>("ColorBar");
    ASSERT_TRUE(bar);
    stage->addChild(bar);
    auto b = bar->getBounds(stage.get());
    ASSERT_GT(b.width, 20);
    ASSERT_GT(b.height, 100);
    std::set<std::uint32_t> colours;
    int transparent = 0;
    // Samples every second unit, starting half a unit inside the bounds so that no sample falls on
    // an edge. The bounds were taken in stage coordinates, which is what colorAt expects.
    for (double y = b.y + 0.5; y < b.bottom(); y += 2)
        for (double x = b.x + 0.5; x < b.right(); x += 2) {
            auto c = bar->colorAt(x, y);
            if (c) colours.insert(c);
            else ++transparent;
        }
    EXPECT_GE(colours.size(), 8u);
    EXPECT_GT(transparent, 0);
}

}  // namespace
