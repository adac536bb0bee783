#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "EditorFixture.h"
#include "Settings.h"
#include "game/BasicBar.h"
#include "game/BasicDoneBar.h"
#include "game/BasicMC.h"
#include "game/ControlBar.h"
#include "game/Main.h"
#include "game/Room.h"
#include "game/SelectBar.h"
#include "platform/core/WorkTally.h"
#include "platform/display/MouseEvent.h"
#include "platform/media/BitmapData.h"
#include "platform/display/VectorShape.h"
#include "platform/render/Filters.h"

using game::BasicBar;
using game::BasicMC;

namespace {

// Item class with 58 frames, the last without artwork; bars of thumbnails; a bar set of each room.
const char* kLibrary = R"({"symbols": {
    "Mc1": {"frames": 58, "children": [{"rect": [-50, -40, 100, 80], "fill": "#FF8800", "frames": [1, 57]}]},
    "Thumb": {"children": [{"rect": [-40, -40, 80, 80], "fill": "#88CCFF"}]},
    "Btn": {"children": [{"rect": [-20, -20, 40, 40]}]},
    "HouseBar": {"clip": [-45, -15, 90, 432], "children": [
        {"name": "d9", "symbol": "Thumb"}, {"name": "d1", "symbol": "Thumb"}, {"name": "d58", "symbol": "Thumb"},
        {"name": "d20", "symbol": "Thumb"}, {"name": "d3", "symbol": "Thumb"}, {"name": "d7", "symbol": "Thumb"}]},
    "ChairBar": {"children": [
        {"name": "d21", "symbol": "Thumb"}, {"name": "d22", "symbol": "Thumb"}, {"name": "d23", "symbol": "Thumb"}]},
    "HouseBar2": {"children": [{"name": "d1", "symbol": "Thumb"}]},
    "RoomThumb": {"frames": 2, "children": [{"rect": [-60, -40, 120, 80], "fill": "#CCCCCC"}]},
    "SelectBar": {"children": [{"name": "d1", "symbol": "RoomThumb", "x": 200, "y": 300},
                               {"name": "d2", "symbol": "RoomThumb", "x": 500, "y": 300}]},
    "ChairBar2": {"children": [{"name": "d2", "symbol": "Thumb"}]}
}})";

// Writes the JSON of one bar set around the two named bars. The other categories get a button but
// no bar, which is enough for tests that open categories 0 and 2.
std::string barSet(const char* house, const char* chair) {
    std::string s = R"({"children": [{"name": "barBack", "rect": [0, 0, 10, 10]},)";
    s += std::string(R"({"name": "houseBar", "x": 300, "symbol": ")") + house + R"("},)";
    s += std::string(R"({"name": "chairBar", "x": 300, "symbol": ")") + chair + R"("},)";
    int x = 100;
    // The buttons stand at x 100, 150 and so on up to 500. Each is 40 wide, so neighbours keep a
    // gap of 10 and a click on a centre hits one button.
    for (const char* b : {"closeBtn", "upBtn", "downBtn", "houseBtn", "furnitureBtn", "chairBtn", "windowBtn", "lightBtn", "deronBtn"}) {
        s += std::string(R"({"name": ")") + b + R"(", "symbol": "Btn", "y": 600, "x": )" + std::to_string(x) + "},";
        x += 50;
    }
    // Drops the comma after the last button, which JSON does not allow.
    s.pop_back();
    return s + "]}";
}

class CatalogueTest : public EditorFixture {
protected:
    CatalogueTest() {
        addManifest(kLibrary);
        std::string sets = R"({"symbols": {"BasicDoneBar1": )" + barSet("HouseBar", "ChairBar") +
                           R"(, "BasicDoneBar2": )" + barSet("HouseBar2", "ChairBar2") + "}}";
        addManifest(sets.c_str());
        root->addChild(layer);
        game::Main::dMc() = layer;
        game::Room::attach(1, "Mc1", layer);
        game::Main::McClass() = "Mc1";
    }
    std::shared_ptr<BasicBar> bar(const char* cls) {
        auto b = platform::Library::current().createAs<BasicBar>(cls);
        root->addChild(b);
        return b;
    }
    static std::vector<std::string> order(const BasicBar& b) {
        std::vector<std::string> v;
        for (auto& e : b.elemts) v.push_back(e->name);
        return v;
    }
    static std::vector<double> ys(const BasicBar& b) {
        std::vector<double> v;
        for (auto& e : b.elemts) v.push_back(e->y());
        return v;
    }
    std::shared_ptr<platform::Sprite> layer = std::make_shared<platform::Sprite>();
};

TEST_F(CatalogueTest, ThumbnailsTakeSlotsInNumericOrderAndScrollAsARing) {
    auto b = bar("HouseBar");
    using V = std::vector<std::string>;
    // The manifest lists them as d9, d1, d58, d20, d3, d7. Sorting the names as text would put d20
    // before d3, so this shows that the numbers are compared.
    EXPECT_EQ(order(*b), (V{"d1", "d3", "d7", "d9", "d20", "d58"}));
    // Slots start at 28.5 and lie 86.5 apart. The clip ends at 417: slot 4 reaches down to 414.5
    // and is seen whole, while slot 5 starts at 421 and is hidden.
    EXPECT_EQ(ys(*b), (std::vector<double>{28.5, 115, 201.5, 288, 374.5, 461}));

    // The list turns at once but the positions follow over the next frames, so order and places
    // are checked separately.
    b->turnUp();
    EXPECT_EQ(order(*b), (V{"d3", "d7", "d9", "d20", "d58", "d1"}));
    EXPECT_EQ(b->elemts.back()->y(), 28.5);  // the top one leaves upward from slot 0
    EXPECT_EQ(b->elemts.front()->y(), 115);
    frames(20);
    // d1 rests one step above slot 0, at 28.5 - 86.5 = -58. Its lower edge is then at -18, above
    // the clip's top at -15, so it is out of sight.
    EXPECT_EQ(ys(*b), (std::vector<double>{28.5, 115, 201.5, 288, 374.5, -58}));

    b->turnDown();
    EXPECT_EQ(b->elemts.front()->name, "d1");
    EXPECT_EQ(b->elemts.front()->y(), -58);  // comes back in from above
    frames(20);
    EXPECT_EQ(order(*b), (V{"d1", "d3", "d7", "d9", "d20", "d58"}));
    EXPECT_EQ(ys(*b), (std::vector<double>{28.5, 115, 201.5, 288, 374.5, 461}));

    // Six turns either way bring every thumbnail round to where it started.
    for (int i = 0; i < 6; ++i) b->turnDown();
    // The turns above follow each other with no frame in between, so each starts before the last
    // has moved anything; the order must come out right all the same.
    frames(20);
    EXPECT_EQ(order(*b), (V{"d1", "d3", "d7", "d9", "d20", "d58"}));
}

TEST_F(CatalogueTest, AShortBarStillRotatesAndTheMovedThumbnailComesInFromBelow) {
    auto b = bar("ChairBar");
    b->turnUp();
    EXPECT_EQ(order(*b), (std::vector<std::string>{"d22", "d23", "d21"}));
    // With three thumbnails the moved one belongs in slot 2, so it starts one slot lower and rises
    // into place.
    EXPECT_EQ(b->elemts.back()->y(), BasicBar::slotY(3));
    frames(20);
    EXPECT_EQ(ys(*b), (std::vector<double>{28.5, 115, 201.5}));
}

TEST_F(CatalogueTest, AThumbnailCreatesItsOwnEntryWhateverItsSlotAndEveryClickANewItem) {
    auto b = bar("HouseBar");
    b->turnUp();
    b->turnUp();
    frames(20);
    auto d7 = b->getChildByName("d7");
    ASSERT_EQ(b->elemts[0], d7);
    clickCentre(*d7);
    frames(16);  // past the double-tap time
    clickCentre(*d7);
    ASSERT_EQ(layer->numChildren(), 2);
    auto first = std::dynamic_pointer_cast<BasicMC>(layer->getChildAt(0));
    auto second = std::dynamic_pointer_cast<BasicMC>(layer->getChildAt(1));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->currentFrame(), 7);
    EXPECT_EQ(second->currentFrame(), 7);
    EXPECT_EQ(BasicMC::mc(), second);
    // Born at scale 0 at the layer's origin, grown to 1 in half a second.
    EXPECT_EQ(second->x(), 0);
    EXPECT_EQ(second->scaleX(), 0);
    frames(16);
    EXPECT_DOUBLE_EQ(second->scaleX(), 1);
    EXPECT_DOUBLE_EQ(second->scaleY(), 1);
}

// A double tap adds one item, not two exactly on top of each other; another thumbnail within the
// double-tap time still adds its own, and the same thumbnail adds again once that time is over.
TEST_F(CatalogueTest, ADoubleTapOnAThumbnailAddsOneItem) {
    auto b = bar("HouseBar");
    frames(1);
    auto d7 = b->getChildByName("d7"), d9 = b->getChildByName("d9");
    clickCentre(*d7);
    frames(int(BasicBar::kDoubleTapMs / 1000 * 30) - 2);
    clickCentre(*d7);
    EXPECT_EQ(layer->numChildren(), 1);
    frames(3);
    clickCentre(*d7);
    EXPECT_EQ(layer->numChildren(), 2);
    clickCentre(*d9);
    ASSERT_EQ(layer->numChildren(), 3);
    std::vector<int> entries;
    for (int i = 0; i < 3; ++i) entries.push_back(std::dynamic_pointer_cast<BasicMC>(layer->getChildAt(i))->currentFrame());
    EXPECT_EQ(entries, (std::vector<int>{7, 7, 9}));
}

TEST_F(CatalogueTest, DuringTheBirthTweenOnlyARotationLasts) {
    auto b = bar("ChairBar");
    clickCentre(*b->getChildByName("d22"));
    auto item = BasicMC::mc();
    ASSERT_TRUE(item);
    // Stops part of the way through the growth, while the tween is still writing the scale.
    frames(4);
    // The tween sets both scales again on its next steps and so wipes out what the scaling buttons
    // did. It does not touch the rotation, so that button's 6 degrees stay.
    for (const char* button : {"turnBtn", "xLargeBtn", "ySmallBtn", "rotationBtn"}) game::ControlBar::apply(button);
    frames(20);
    EXPECT_DOUBLE_EQ(item->scaleX(), 1);
    EXPECT_DOUBLE_EQ(item->scaleY(), 1);
    EXPECT_NEAR(item->rotation(), 6, 1e-9);
}

TEST_F(CatalogueTest, TheRoomChooserMarksTheChosenRoomAndCallsItsCallback) {
    auto chooser = platform::Library::current().createAs<game::SelectBar>("SelectBar");
    ASSERT_TRUE(chooser);
    root->addChild(chooser);
    auto d1 = chooser->child<platform::MovieClip>("d1");
    auto d2 = chooser->child<platform::MovieClip>("d2");
    // Frame 1 is the plain look and frame 2 the marked one; choosing a room puts the other back to
    // frame 1.
    EXPECT_EQ(d1->currentFrame(), 1);
    EXPECT_EQ(d2->currentFrame(), 1);
    EXPECT_TRUE(d1->buttonMode && d2->buttonMode);
    std::vector<int> calls;
    chooser->d1Call = [&] { calls.push_back(1); };
    // A callback that replaces itself, as the main timeline's room entry does.
    chooser->d2Call = [&] {
        // Noted before the assignment, because that replaces the very function being run and may
        // end the life of its captures.
        calls.push_back(2);
        chooser->d2Call = [&] { calls.push_back(20); };
    };
    clickCentre(*d2);
    EXPECT_EQ(d2->currentFrame(), 2);
    EXPECT_EQ(d1->currentFrame(), 1);
    clickCentre(*d1);
    EXPECT_EQ(d1->currentFrame(), 2);
    EXPECT_EQ(d2->currentFrame(), 1);
    clickCentre(*d2);
    // The callback is looked up at each click: the second click on d2 runs the replacement and
    // gives 20, not 2 again.
    EXPECT_EQ(calls, (std::vector<int>{2, 1, 20}));
}

TEST_F(CatalogueTest, HoverGlowsAThumbnailAndLeavingTakesItOff) {
    auto b = bar("ChairBar");
    b->setPosition(200, 100);
    auto d21 = b->getChildByName("d21");
    auto c = d21->getBounds(stage.get());
    // Found from the bounds on the stage, so the hover point follows the bar to its new place.
    stage->pointerMove(c.x + c.width / 2, c.y + c.height / 2);
    ASSERT_EQ(d21->filterList().size(), 1u);
    auto glow = std::dynamic_pointer_cast<platform::GlowFilter>(d21->filterList()[0]);
    ASSERT_TRUE(glow);
    EXPECT_EQ(glow->color, 0xFF00FFu);
    EXPECT_DOUBLE_EQ(glow->alpha, 0.8);
    EXPECT_DOUBLE_EQ(glow->blurX, 20);
    stage->pointerMove(1000, 700);
    EXPECT_TRUE(d21->filterList().empty());
}

TEST_F(CatalogueTest, AFrameWithoutArtworkOrNoRoomCreatesNothingThatBreaks) {
    auto b = std::make_shared<BasicBar>();
    auto thumb = platform::Library::current().create("Thumb");
    thumb->name = "d58";
    b->addChild(thumb);
    // This bar does not come from the library, so the call that collects its thumbnails is made by
    // hand, after the child has been added and named.
    b->constructed();
    root->addChild(b);
    // Frame 58 lies outside the artwork's frames 1 to 57: the item is still made, but its bounds
    // are empty.
    clickCentre(*thumb);
    ASSERT_EQ(layer->numChildren(), 1);
    auto empty = std::dynamic_pointer_cast<BasicMC>(layer->getChildAt(0));
    EXPECT_EQ(empty->currentFrame(), 58);
    EXPECT_TRUE(empty->getBounds(stage.get()).isEmpty());

    // Clears just the game's pointer. The fixture still holds the layer, so its children can be
    // counted after the click, which must neither crash nor add one.
    game::Main::dMc().reset();
    clickCentre(*thumb);
    EXPECT_EQ(layer->numChildren(), 1);
}

// category is the index shared by a set's buttons and bars: 0 is the house bar and 2 the chair
// bar.
struct OpenCase {
    const char* set;
    std::size_t category;
    bool scrollButtons;
};

TEST_F(CatalogueTest, OpeningABarShowsItsControlsAndTheScrollButtonsPerRoom) {
    // The scroll buttons depend on the set and category, not on how full the bar is: HouseBar has
    // six thumbnails and opens without them, HouseBar2 has one and opens with them.
    const OpenCase cases[] = {{"BasicDoneBar1", 0, false}, {"BasicDoneBar1", 2, true},
                              {"BasicDoneBar2", 0, true}, {"BasicDoneBar2", 2, true}};
    for (const auto& c : cases) {
        auto set = platform::Library::current().createAs<game::BasicDoneBar>(c.set);
        ASSERT_TRUE(set) << c.set;
        root->addChild(set);
        for (const char* n : {"closeBtn", "barBack", "upBtn", "downBtn", "houseBar", "chairBar"})
            EXPECT_FALSE(set->getChildByName(n)->visible()) << c.set << " starts closed: " << n;
        clickCentre(*set->btns[c.category]);
        EXPECT_EQ(set->currBar, set->bars[c.category]);
        EXPECT_TRUE(set->currBar->visible());
        EXPECT_TRUE(set->getChildByName("closeBtn")->visible());
        EXPECT_TRUE(set->getChildByName("barBack")->visible());
        EXPECT_EQ(set->getChildByName("upBtn")->visible(), c.scrollButtons) << c.set << " " << c.category;
        EXPECT_EQ(set->getChildByName("downBtn")->visible(), c.scrollButtons) << c.set << " " << c.category;
        // Takes the set away so that it cannot lie under or over the next one and catch its
        // clicks.
        root->removeChild(set);
    }
}

TEST_F(CatalogueTest, ABarKeepsItsScrollPositionWhenClosedAndReopened) {
    auto set = platform::Library::current().createAs<game::BasicDoneBar>("BasicDoneBar1");
    root->addChild(set);
    set->selectBarEvt(2);
    // One turn down brings the last thumbnail to the front: d21, d22, d23 becomes d23, d21, d22.
    clickCentre(*set->getChildByName("downBtn"));
    frames(20);
    auto before = order(*set->currBar);
    EXPECT_EQ(before.front(), "d23");
    clickCentre(*set->getChildByName("closeBtn"));
    EXPECT_FALSE(set->bars[2]->visible());
    EXPECT_FALSE(set->getChildByName("upBtn")->visible());
    // Another bar is opened in between, so the order has to be kept by the bar itself and not by
    // the set's current choice.
    set->selectBarEvt(0);
    set->selectBarEvt(2);
    EXPECT_EQ(order(*set->currBar), before);
    // Game start closes the set again; the controls still work once, not twice.
    set->initStatus();
    EXPECT_FALSE(set->bars[2]->visible());
    set->selectBarEvt(2);
    clickCentre(*set->getChildByName("upBtn"));
    // From d23, d21, d22 one turn up puts d21 in front. Had initStatus() attached the button's
    // listener a second time, the bar would turn twice and d22 would lead.
    EXPECT_EQ(order(*set->currBar).front(), "d21");
}

// The game's own library: both rooms' catalogues and bar sets as the player gets them.
class RoomCatalogueTest : public EditorFixture {
protected:
    RoomCatalogueTest() { platform::Library::current().load(settings::kAssetsDir); }

    // The SVG files an object draws at present (its subtree on the frames it shows).
    static std::set<std::string> artwork(const platform::DisplayObject& o) {
        std::set<std::string> files;
        std::function<void(const platform::DisplayObject&)> walk = [&](const platform::DisplayObject& d) {
            if (auto* v = dynamic_cast<const platform::VectorShape*>(&d)) files.insert(v->document().path());
            if (auto* c = dynamic_cast<const platform::DisplayObjectContainer*>(&d))
                for (auto& ch : c->children()) walk(*ch);
        };
        walk(o);
        return files;
    }
    // "art/room1/04_floor_wood.svg" -> "art/room1/thumb_04.svg"
    static std::string swatchOf(const std::string& file) {
        auto slash = file.rfind('/') + 1;
        return file.substr(0, slash) + "thumb_" + file.substr(slash, 2) + ".svg";
    }
    // The share of a thumbnail's inner square drawn in colours well away from its tile's near-white:
    // how clearly it reads on the bar.
    static double ink(const platform::DisplayObject& thumb) {
        platform::BitmapData out(70, 70, true, 0xFFFFFFFF);
        platform::Matrix at{1, 0, 0, 1, 35, 35};
        out.draw(thumb, &at);
        int inked = 0;
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                std::uint32_t p = out.getPixel(x, y);
                int r = (p >> 16) & 255, g = (p >> 8) & 255, b = p & 255;
                inked += std::min({r, g, b}) < 200 ? 1 : 0;
            }
        return inked / (70.0 * 70.0);
    }
};

// A child tells the walls and floors apart on the bar as well as the furniture: each of their
// thumbnails is drawn at least half as strongly as the middle one of the room's other thumbnails.
TEST_F(RoomCatalogueTest, WallAndFloorThumbnailsReadAsClearlyAsTheOthers) {
    for (const char* room : {"Room1Thumb", "Room2Thumb"}) {
        std::vector<double> others;
        std::map<int, double> surfaces;
        for (int n = 1; n <= 58; ++n) {
            auto thumb = platform::Library::current().create(room + std::to_string(n));
            ASSERT_TRUE(thumb) << room << n;
            (n <= 5 ? surfaces[n] : others.emplace_back()) = ink(*thumb);
        }
        std::nth_element(others.begin(), others.begin() + others.size() / 2, others.end());
        double middle = others[others.size() / 2];
        for (auto [n, share] : surfaces) EXPECT_GE(share, middle / 2) << room << n << " against " << middle;
    }
}

TEST_F(RoomCatalogueTest, EachRoomHas58DistinctItemsAndEveryEntryInExactlyOneReachableBar) {
    for (auto [itemClass, barSet] : {std::pair{"Mc1", "BasicDoneBar1"}, std::pair{"Mc2", "BasicDoneBar2"}}) {
        auto item = platform::Library::current().createAs<BasicMC>(itemClass);
        ASSERT_TRUE(item) << itemClass;
        EXPECT_EQ(item->totalFrames(), 58) << itemClass;
        std::map<int, std::set<std::string>> frameArt;
        std::set<std::set<std::string>> distinct;
        for (int n = 1; n <= 58; ++n) {
            item->gotoAndStop(n);
            frameArt[n] = artwork(*item);
            EXPECT_FALSE(frameArt[n].empty()) << itemClass << " frame " << n;
            EXPECT_FALSE(item->getBounds(item.get()).isEmpty()) << itemClass << " frame " << n;
            distinct.insert(frameArt[n]);
        }
        EXPECT_EQ(distinct.size(), 58u) << itemClass << ": frames share their artwork";

        auto set = platform::Library::current().createAs<game::BasicDoneBar>(barSet);
        ASSERT_TRUE(set) << barSet;
        ASSERT_EQ(set->bars.size(), 6u);
        std::map<int, int> holders;
        for (std::size_t i = 0; i < set->bars.size(); ++i) {
            auto& bar = set->bars[i];
            ASSERT_TRUE(bar) << barSet;
            // A bar that opens with its scroll buttons scrolls; one that opens without them holds
            // no more than its five slots show.
            set->selectBarEvt(i);
            auto up = set->getChildByName("upBtn");
            ASSERT_TRUE(up);
            if (up->visible()) EXPECT_GE(bar->elemts.size(), 6u) << barSet << "." << bar->name;
            else EXPECT_LE(bar->elemts.size(), 5u) << barSet << "." << bar->name;
            for (auto& thumb : bar->elemts) {
                int n = std::stoi(thumb->name.substr(1));
                ++holders[n];
                // A thumbnail shows the item it creates, or a swatch cut of it (walls and floors).
                auto shown = artwork(*thumb);
                for (auto& file : frameArt[n])
                    EXPECT_TRUE(shown.count(file) || shown.count(swatchOf(file)))
                        << barSet << "." << bar->name << "." << thumb->name << " lacks " << file;
            }
        }
        for (int n = 1; n <= 58; ++n) EXPECT_EQ(holders[n], 1) << barSet << ": d" << n;
        EXPECT_EQ(holders.size(), 58u) << barSet << ": a thumbnail outside d1..d58";
    }
}

// An open bar's items are read and parsed on the art helpers: the tap that adds one, and its first
// measures, then read and parse nothing on the game thread. A bar closed lets go of them.
TEST_F(RoomCatalogueTest, AnOpenBarsItemsAreMadeReadyBeforeATapAddsOne) {
    auto layer = std::make_shared<platform::Sprite>();
    root->addChild(layer);
    game::Main::dMc() = layer;
    game::Room::attach(1, "Mc1", layer);
    auto set = platform::Library::current().createAs<game::BasicDoneBar>("BasicDoneBar1");
    ASSERT_TRUE(set);
    auto tally = [](platform::WorkTally::Kind k) { return platform::WorkTally::totals().count[k]; };
    for (std::size_t i : {0, 1}) {
        set->selectBarEvt(i);
        platform::VectorShape::awaitArtAhead();
        auto& bar = set->bars[i];
        ASSERT_FALSE(bar->elemts.empty());
        auto parsed = tally(platform::WorkTally::SvgParse), measured = tally(platform::WorkTally::ArtMeasure);
        auto item = game::Room::current()->add(std::stoi(bar->elemts.back()->name.substr(1)));
        ASSERT_TRUE(item);
        item->getBounds(nullptr);
        EXPECT_EQ(tally(platform::WorkTally::SvgParse), parsed) << bar->name;
        EXPECT_EQ(tally(platform::WorkTally::ArtMeasure), measured) << bar->name;
    }
    set->close();
    game::Main::dMc().reset();
}

}  // namespace
