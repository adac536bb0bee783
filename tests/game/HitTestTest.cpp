#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorFixture.h"
#include "game/BitmapHitTest.h"
#include "platform/display/Shape.h"
#include "platform/display/VectorShape.h"

using game::BitmapHitTest;

namespace {

class HitTestTest : public EditorFixture {
protected:
    std::shared_ptr<platform::Sprite> add(std::function<void(platform::Graphics&)> draw, double x, double y) {
        auto s = std::make_shared<platform::Sprite>();
        draw(s->graphics());
        s->setPosition(x, y);
        root->addChild(s);
        return s;
    }
    static std::function<void(platform::Graphics&)> rect(double w, double h) {
        return [=](platform::Graphics& g) {
            g.beginFill(0x336699);
            g.drawRect(0, 0, w, h);
            g.endFill();
        };
    }
    // A right triangle filling the lower-left half of its w x h box.
    static std::function<void(platform::Graphics&)> lowerLeft(double w, double h) {
        return [=](platform::Graphics& g) {
            g.beginFill(0x993366);
            g.moveTo(0, 0);
            g.lineTo(0, h);
            g.lineTo(w, h);
            g.lineTo(0, 0);
            g.endFill();
        };
    }
};

TEST_F(HitTestTest, ShapesDecideNotBoxes) {
    struct Case {
        const char* what;
        double zoneX, zoneY;  // a 600 x 400 zone; the item is a 200 x 200 lower-left triangle at (0, 0)
        bool overlap;
    };
    const Case cases[] = {
        {"triangle deep inside the zone", -100, -100, true},
        // The zone's corner lies inside the triangle's box but on its empty upper-right side.
        {"boxes overlap, shapes do not", 150, -350, false},
        {"the zone reaches into the triangle", 50, -250, true},
        {"boxes apart", 300, 300, false},
    };
    for (const auto& c : cases) {
        auto item = add(lowerLeft(200, 200), 100, 100);
        auto zone = add(rect(600, 400), 100 + c.zoneX, 100 + c.zoneY);
        EXPECT_EQ(BitmapHitTest::complexHitTestObject(*item, *zone), c.overlap) << c.what;
        root->removeChildren();
    }
}

TEST_F(HitTestTest, NothingIsRasterisedWhenTheBoxesDoNotMeetOrATargetIsOffTheTree) {
    auto item = add(rect(50, 50), 0, 0);
    auto zone = add(rect(100, 100), 60, 0);
    EXPECT_FALSE(BitmapHitTest::complexHitTestObject(*item, *zone));
    EXPECT_TRUE(BitmapHitTest::lastGrids().empty());
    zone->setX(40);
    root->removeChild(item.get());
    EXPECT_FALSE(BitmapHitTest::complexHitTestObject(*item, *zone));
    EXPECT_TRUE(BitmapHitTest::lastGrids().empty());
}

TEST_F(HitTestTest, AnInvisibleZoneCountsByItsShapes) {
    auto zone = add(rect(400, 300), 200, 200);
    zone->setAlpha(0);
    auto item = add(rect(80, 80), 150, 150);
    EXPECT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
}

TEST_F(HitTestTest, EdgeContactIsResolvedToTheUnit) {
    // A large item beside a large zone: the coarse cells are 25 units wide, the answer is exact.
    struct Case {
        double gap;  // negative: overlap
        bool overlap;
    };
    for (Case c : {Case{-2, true}, Case{-1, true}, Case{1, false}, Case{3, false}}) {
        // A small second part to the left makes the zone's box reach over the item.
        auto zone = add(
            [](platform::Graphics& g) {
                g.beginFill(0x336699);
                g.drawRect(100, 0, 500, 500);
                g.drawRect(0, 550, 10, 10);
                g.endFill();
            },
            500, 100);
        auto item = add(rect(500, 400), 100 - c.gap, 150);
        EXPECT_EQ(BitmapHitTest::complexHitTestObject(*item, *zone), c.overlap) << "gap " << c.gap;
        root->removeChildren();
    }
}

TEST_F(HitTestTest, ARotatedItemIsDrawnWhereItIs) {
    // Rotated by 30 degrees, the item's drawn shape reaches into the zone only near its tip.
    auto item = add(rect(300, 40), 100, 100);
    item->setRotation(30);
    auto zone = add(rect(400, 200), 300, 190);
    EXPECT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    // The boxes meet below the item's lower edge, where it draws nothing.
    auto below = add(rect(100, 100), 100, 260);
    EXPECT_FALSE(BitmapHitTest::complexHitTestObject(*item, *below));
    EXPECT_TRUE(item->hitTestObject(*below));
}

TEST_F(HitTestTest, GridsStartAtTheTileSizeAndStayBounded) {
    auto zone = add(rect(1000, 700), 200, 50);
    auto item = add(lowerLeft(600, 600), -395, 100);  // touches the zone at one corner
    ASSERT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    const auto& grids = BitmapHitTest::lastGrids();
    ASSERT_FALSE(grids.empty());
    EXPECT_EQ(grids[0].width, 20);
    EXPECT_EQ(grids[0].height, 20);
    long cells = 0;
    for (std::size_t i = 1; i < grids.size(); ++i) {
        // An axis doubles or starts again at the tile size (one unit per cell may need up to twice it).
        EXPECT_TRUE(grids[i].width == 2 * grids[i - 1].width || grids[i].width <= 40) << i;
        EXPECT_TRUE(grids[i].height == 2 * grids[i - 1].height || grids[i].height <= 40) << i;
        cells += long(grids[i].width) * grids[i].height;
    }
    // Far less than the common rectangle (5 x 600 units) at one unit per cell.
    EXPECT_LT(cells, 3000);

    BitmapHitTest::tileSize() = 10;
    BitmapHitTest::complexHitTestObject(*item, *zone);
    EXPECT_EQ(BitmapHitTest::lastGrids()[0].width, 10);
}

TEST_F(HitTestTest, AGridDoublesAlongAnAxisTheOverlapFillsAndManyCellsSettleTheAnswer) {
    // Two 400-unit squares overlapping in a strip 3 units wide: the first grid (cells of 20 units)
    // finds the strip in one full column, so the next grid keeps 20 cells across one cell's width
    // and doubles to 40 rows; there the strip fills enough cells to settle the answer.
    auto zone = add(rect(400, 400), 397, 100);
    auto item = add(rect(400, 400), 0, 100);
    ASSERT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    const auto& grids = BitmapHitTest::lastGrids();
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[0].width, 20);
    EXPECT_EQ(grids[0].height, 20);
    EXPECT_EQ(grids[1].width, 20);
    EXPECT_EQ(grids[1].height, 40);
}

TEST_F(HitTestTest, AtOneUnitPerCellTheGridSpansTheWholeCellItRefines) {
    // Cells of 30 units; the only overlap lies in the right third of the first cell. A finer grid of
    // 20 one-unit cells would look at its left 20 units only.
    auto zone = add(rect(600, 600), 100, 100);
    auto item = add(
        [](platform::Graphics& g) {
            g.beginFill(0x336699);
            g.drawRect(-500, -500, 1, 1);  // far outside the zone: makes the box 629 units wide
            g.drawRect(125, 125, 4, 4);
            g.endFill();
        },
        0, 0);
    ASSERT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    const auto& grids = BitmapHitTest::lastGrids();
    ASSERT_EQ(grids.size(), 2u);
    EXPECT_EQ(grids[1].width, 30);
    EXPECT_EQ(grids[1].height, 30);
}

// A thick "C" of artwork, 92 units across, open to the right between -30 and 30 degrees: anti-aliased
// curves, and a side that reaches the zone or not depending on how the item is turned.
std::shared_ptr<platform::Sprite> artItem() {
    static const char* svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100" viewBox="-50 -50 100 100">
        <path d="M 34.64 -20 A 40 40 0 1 0 34.64 20" fill="none" stroke="#884422" stroke-width="12"/></svg>)svg";
    auto item = std::make_shared<platform::Sprite>();
    item->addChild(std::make_shared<platform::VectorShape>(platform::SvgDocument::fromData(svg, "c-shape")));
    return item;
}

// The art's masks give the answers of drawing the targets into every grid (what a target with a
// clip is still tested by), for items scaled, mirrored and turned at the zone's edge.
TEST_F(HitTestTest, MasksAnswerAsDrawingTheTargetsDoes) {
    struct Case {
        const char* what;
        double x, scaleX, scaleY, rotation;  // the item's centre at (x, 300); the zone's edge at x 300
        bool overlap;
    };
    const Case cases[] = {
        {"the opening faces the edge, the box reaches 1 unit over it", 255, 1, 1, 0, false},
        {"mirrored: the closed side 3 units over the edge", 257, -1, 1, 0, true},
        {"turned a quarter: the closed side 3 units over", 257, 1, 1, 90, true},
        {"turned a quarter, 5 units short", 249, 1, 1, 90, false},
        {"half size, turned round, 3 units over", 280, 0.5, 0.5, 180, true},
        {"half size, turned round, 3 units short", 274, 0.5, 0.5, 180, false},
        {"larger and mirrored, 4 units over", 239.6, -1.4, 1.4, 0, true},
        // Squeezed and turned, the end of the lower arm reaches farthest, 41.4 units to the right.
        {"squeezed and turned by 30 degrees, 3 units over", 262, 1, 0.6, 30, true},
        {"squeezed and turned by 30 degrees, 2 units short", 256.6, 1, 0.6, 30, false},
        {"deep inside the zone, turned", 420, 1.2, 0.8, -84, true},
    };
    for (const auto& c : cases) {
        auto zone = add(
            [](platform::Graphics& g) {
                g.beginFill(0x00FF00);
                g.drawRect(200, 0, 400, 400);
                g.drawRect(0, 460, 20, 20);  // the zone's box reaches over every item
                g.endFill();
            },
            100, 100);
        for (bool clipped : {false, true}) {
            auto item = artItem();
            item->setScaleX(c.scaleX);
            item->setScaleY(c.scaleY);
            item->setRotation(c.rotation);
            item->setPosition(c.x, 300);
            if (clipped) item->setClipRect(platform::Rectangle{-60, -60, 120, 120});  // clips nothing away
            root->addChild(item);
            ASSERT_TRUE(item->hitTestObject(*zone)) << c.what;
            EXPECT_EQ(BitmapHitTest::complexHitTestObject(*item, *zone), c.overlap)
                << c.what << (clipped ? ", drawn" : ", from masks");
            root->removeChild(item);
        }
        root->removeChildren();
    }
}

// Near the contact a mask pixel may be shared in part with a cell whose share of it holds no paint:
// across a sweep of places, turns and sizes at the zone's edge, masks answer as drawing does.
TEST_F(HitTestTest, MasksAnswerAsDrawingAlongTheEdge) {
    auto zone = add(
        [](platform::Graphics& g) {
            g.beginFill(0x00FF00);
            g.drawCircle(700, 200, 400.3);  // a curved, anti-aliased edge near x 300
            g.endFill();
        },
        0, 100);
    auto item = artItem();
    root->addChild(item);
    int yes = 0, no = 0;
    std::vector<std::string> otherwise;
    for (double rotation : {0.0, 37.0, 90.0, 143.0, 200.0, 271.0})
        for (double scale : {0.7, 1.0, 1.3}) {
            item->setRotation(rotation);
            item->setScaleX(scale);
            item->setScaleY(scale);
            item->setPosition(0, 300);
            double right = item->getBounds(root.get()).right();
            for (double d = -3; d <= 3; d += 0.29) {  // the item's box reaches d units over the edge
                item->setX(300 + d - right);
                bool masked = BitmapHitTest::complexHitTestObject(*item, *zone);
                BitmapHitTest::useMasks() = false;
                bool drawn = BitmapHitTest::complexHitTestObject(*item, *zone);
                BitmapHitTest::useMasks() = true;
                ++(drawn ? yes : no);
                if (masked != drawn)
                    otherwise.push_back(std::string(masked ? "yes " : "no ") + std::to_string(rotation) + "° x" + std::to_string(scale) + " at " + std::to_string(d));
            }
        }
    EXPECT_TRUE(yes > 0 && no > 0);  // the sweep crosses the contact
    EXPECT_TRUE(otherwise.empty()) << otherwise.size() << " answer otherwise than drawn, first " << otherwise[0] << ", last " << otherwise.back();
}

// A mask the budget cannot keep, or one dropped for others, is made again and answers the same.
TEST_F(HitTestTest, AMaskMadeAgainGivesTheSameAnswer) {
    const std::size_t saved = platform::VectorShape::rasterBudget();
    auto zone = add(rect(400, 400), 300, 100);
    auto item = artItem();
    item->setPosition(257, 300);
    item->setScaleX(-1);
    root->addChild(item);
    ASSERT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    item->setX(253);  // 1 unit short
    ASSERT_FALSE(BitmapHitTest::complexHitTestObject(*item, *zone));
    platform::VectorShape::setRasterBudget(1);  // no mask of art is kept
    EXPECT_EQ(platform::VectorShape::rasterBytes(), 0u);
    EXPECT_FALSE(BitmapHitTest::complexHitTestObject(*item, *zone));
    item->setX(257);
    EXPECT_TRUE(BitmapHitTest::complexHitTestObject(*item, *zone));
    EXPECT_LE(platform::VectorShape::rasterBytes(), 1u);
    platform::VectorShape::setRasterBudget(saved);
}

TEST(HitTestContext, TheTileSizeBelongsToOneRun) {
    {
        platform::Context first;
        BitmapHitTest::tileSize() = 7;
    }
    platform::Context fresh;
    EXPECT_EQ(BitmapHitTest::tileSize(), 20);
}

}  // namespace
