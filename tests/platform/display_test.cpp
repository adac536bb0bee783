#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/WorkTally.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/MovieClip.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/VectorShape.h"
#include "platform/media/BitmapData.h"
#include "platform/media/CoverageMask.h"
#include "platform/render/StageCompositor.h"

using namespace platform;

namespace {
// The offset goes into the drawing and not into the object's position, so the object's own x and y
// stay 0 whatever corner is asked for.
std::shared_ptr<Shape> box(double x, double y, double w, double h) {
    auto s = std::make_shared<Shape>();
    s->graphics().beginFill(0xFF0000);
    s->graphics().drawRect(x, y, w, h);
    s->graphics().endFill();
    return s;
}

// Frame spans include both ends, and a single number means one frame. Strip therefore shows a on
// frame 1, a and b on frames 2 and 3, and b with a second, separate a on frame 4. The two entries
// named a never share a frame, so a lookup by name is unambiguous.
Json clipManifest() {
    return Json::parse(R"({
      "symbols": {
        "Dot": {"children": [{"rect": [0, 0, 10, 10], "fill": "#00ff00"}]},
        "Strip": {
          "frames": 4, "labels": {"two": 2, "end": 4},
          "scenes": [{"name": "first", "frame": 1}, {"name": "second", "frame": 3}],
          "children": [
            {"symbol": "Dot", "name": "a", "frames": [1, 3], "x": 5},
            {"symbol": "Dot", "name": "b", "frames": [2, 4], "x": 20},
            {"symbol": "Dot", "name": "a", "frames": 4, "x": 40}
          ]
        }
      }
    })");
}
}  // namespace

TEST(Timeline, ChildSpanningFramesStaysTheSameObject) {
    Context ctx;
    Library& lib = Library::current();
    lib.addManifest(clipManifest(), "test.json");
    auto clip = lib.createAs<MovieClip>("Strip");
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->totalFrames(), 4);
    auto a1 = clip->getChildByName("a");
    ASSERT_TRUE(a1);
    EXPECT_FALSE(clip->getChildByName("b"));
    auto byCode = std::make_shared<Sprite>();
    byCode->name = "code";
    clip->addChild(byCode);

    // The label stands for frame 2, where b's span begins. The new child has to be slipped in
    // between a and the object added by code, giving the order a, b, code.
    clip->gotoAndStop("two");
    EXPECT_EQ(clip->getChildByName("a"), a1);
    auto b = clip->getChildByName("b");
    ASSERT_TRUE(b);
    // Timeline order is kept below objects added by code.
    EXPECT_LT(clip->getChildIndex(a1.get()), clip->getChildIndex(b.get()));
    EXPECT_LT(clip->getChildIndex(b.get()), clip->getChildIndex(byCode.get()));

    clip->gotoAndStop(3);
    EXPECT_EQ(clip->getChildByName("a"), a1);
    EXPECT_EQ(clip->getChildByName("b"), b);
    // The first a ends at frame 3 and the other a begins at 4, while b runs through to 4 and must
    // be kept.
    clip->gotoAndStop("end");
    auto a4 = clip->getChildByName("a");
    ASSERT_TRUE(a4);
    EXPECT_NE(a4, a1);  // another timeline entry: another object
    EXPECT_DOUBLE_EQ(a4->x(), 40);
    EXPECT_EQ(clip->getChildByName("b"), b);
    EXPECT_EQ(clip->getChildByName("code"), byCode);
    // With a scene name the frame number counts from the start of that scene: the second scene
    // starts at frame 3, so its frame 1 is frame 3 of the clip.
    clip->gotoAndStop(1, "second");
    EXPECT_EQ(clip->currentFrame(), 3);
}

TEST(Timeline, FrameScriptsPlayAndStop) {
    Context ctx;
    Library::current().addManifest(clipManifest(), "test.json");
    std::string seen;
    // This script belongs to the symbol and is registered before the clip is created; the one for
    // frame 2 is added to the single clip. Both have to run as the playhead arrives.
    Library::registerFrameScript("Strip", 3, [&](MovieClip& mc) {
        seen += "3";
        mc.stop();
    });
    auto clip = Library::current().createAs<MovieClip>("Strip");
    clip->addFrameScript(2, [&](MovieClip&) { seen += "2"; });
    EXPECT_FALSE(clip->isPlaying());  // clips rest unless their symbol asks to play
    clip->play();
    // The playhead goes from 1 to 2 and then to 3, where the script stops it. The next advance
    // therefore leaves it on 3, until gotoAndPlay sets it going again.
    clip->advancePlayhead();
    clip->advancePlayhead();
    EXPECT_EQ(seen, "23");
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->advancePlayhead();
    EXPECT_EQ(clip->currentFrame(), 3);
    clip->gotoAndPlay(4);
    clip->advancePlayhead();
    EXPECT_EQ(clip->currentFrame(), 1);  // wraps around
}

TEST(Library, BrokenManifestsNameTheFileAndSymbol) {
    // `expect` is a fragment of the message that tells this fault from the others; the file and
    // symbol names are looked for separately.
    struct Case {
        const char* json;
        const char* expect;
    } cases[] = {
        {R"({"symbols": {"A": {"children": [{"symbol": "Missing", "name": "kid"}]}}})", "Missing"},
        {R"({"symbols": {"A": {"children": [{"svg": "nope/none.svg", "name": "art"}]}}})", "none.svg"},
        {R"({"symbols": {"A": {"children": [{"bitmap": "Nope"}]}}})", "unknown bitmap"},
        {R"({"symbols": {"A": {"children": [{"name": "empty"}]}}})", "exactly one"},
        {R"({"symbols": {"A": {"children": [{"symbol": "A"}]}}})", "contains itself"},
    };
    for (auto& c : cases) {
        // Each case defines a symbol called A, so each gets a new context before the library is
        // fetched.
        Context ctx;
        Library& lib = Library::current();
        try {
            // The error may come from adding the manifest or from validating it, so both calls sit
            // in the same try block.
            lib.addManifest(Json::parse(c.json), "broken.json");
            lib.validate();
            ADD_FAILURE() << "accepted: " << c.json;
        } catch (const LibraryError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("broken.json"), std::string::npos) << what;
            EXPECT_NE(what.find("A"), std::string::npos) << what;
            EXPECT_NE(what.find(c.expect), std::string::npos) << what;
        }
    }
}

TEST(Library, ArtFilesOfASymbolIncludeTheSymbolsInsideItOnce) {
    Context ctx;
    Library& lib = Library::current();
    lib.addManifest(Json::parse(R"({"symbols": {
      "Thumb": {"children": [{"svg": "art/a.svg#one"}, {"svg": "art/a.svg#two"}, {"rect": [0, 0, 1, 1]}]},
      "Bar": {"children": [{"symbol": "Thumb"}, {"svg": "art/b.svg"}, {"symbol": "Thumb"}]},
      "Set": {"children": [{"svg": "art/c.svg#back"}, {"symbol": "Bar"}, {"symbol": "Bar"}]},
      "Screens": {"frames": 3, "children": [{"svg": "art/d.svg", "frames": [2, 3]}, {"symbol": "Set", "frames": [1, 2]},
                                            {"svg": "art/e.svg", "frames": 1}, {"svg": "art/f.svg", "frames": 3}]}
    }})"), "sets.json");
    EXPECT_EQ(lib.artFiles("Set"), (std::vector<std::string>{"art/c.svg", "art/a.svg", "art/b.svg"}));
    EXPECT_EQ(lib.artFiles("Screens", true), (std::vector<std::string>{"art/c.svg", "art/a.svg", "art/b.svg", "art/e.svg"}));
    EXPECT_EQ(lib.artFiles("Screens").size(), 6u);
    EXPECT_EQ(lib.artFiles("Thumb"), std::vector<std::string>{"art/a.svg"});
    EXPECT_TRUE(lib.artFiles("Nothing").empty());
}

// Art read ahead on a helper thread is the library's own, as svg() reads it, and nothing of it is
// parsed on this thread; a file that cannot be read comes as nothing, one in use at once.
TEST(Library, ArtReadAheadIsKeptAsReadHereWithoutParsingHere) {
    Context ctx;
    Library& lib = Library::current();
    lib.load(settings::kAssetsDir);
    auto parsed = [] { return WorkTally::totals().count[WorkTally::SvgParse]; };
    std::shared_ptr<SvgDocument> ahead, missing = SvgDocument::fromData("<svg/>", "placeholder");
    lib.svgAhead("art/ui/logo.svg", [&](std::shared_ptr<SvgDocument> d) { ahead = d; });
    lib.svgAhead("art/ui/no-such-art.svg", [&](std::shared_ptr<SvgDocument> d) { missing = d; });
    EXPECT_FALSE(ahead);  // handed over later, on this thread
    auto before = parsed();
    VectorShape::awaitArtAhead();
    ASSERT_TRUE(ahead);
    EXPECT_FALSE(missing);
    EXPECT_EQ(lib.svg("art/ui/logo.svg"), ahead);
    EXPECT_EQ(parsed(), before);
    auto here = SvgDocument::load(std::string(settings::kAssetsDir) + "/art/ui/logo.svg");
    EXPECT_EQ(ahead->bounds(""), here->bounds(""));
    EXPECT_EQ(ahead->sourceBytes(), here->sourceBytes());
    bool atOnce = false;
    lib.svgAhead("art/ui/logo.svg", [&](std::shared_ptr<SvgDocument> d) { atOnce = d == ahead; });
    EXPECT_TRUE(atOnce);
}

// The drawings of a playing animation (groups of one document on frames of their own) are rastered
// ahead of the one shown: the animation waits for its first drawing alone, then plays a drawing a
// frame (the host giving the helpers a frame's time) with nothing rastered on this thread.
TEST(StageCompositor, AnAnimationsDrawingsAreRasteredAheadOfTheOneShown) {
    Context ctx;
    VectorShape::setRasterCache(true);
    Library::current().load(settings::kAssetsDir);
    auto clip = Library::current().createAs<MovieClip>("LoadingBalloon");
    ASSERT_TRUE(clip);
    clip->setPosition(640, 384);
    auto root = std::make_shared<Sprite>();
    root->addChild(clip);
    BitmapData shown(1280, 768, false);
    StageCompositor compositor;
    compositor.setArtAhead(true);
    compositor.render(shown, *std::make_shared<Sprite>(), Matrix{}, 0xFFFFFF);
    EXPECT_FALSE(compositor.render(shown, *root, Matrix{}, 0xFFFFFF));
    VectorShape::awaitArtAhead();
    EXPECT_TRUE(compositor.render(shown, *root, Matrix{}, 0xFFFFFF));
    auto work = WorkTally::totals();
    for (int frame = 2; frame <= 12; ++frame) {
        clip->advancePlayhead();
        VectorShape::waitForArtAhead(1000);
        EXPECT_TRUE(compositor.render(shown, *root, Matrix{}, 0xFFFFFF)) << "frame " << frame;
        EXPECT_GT(compositor.lastRedrawnShare(), 0) << "frame " << frame;
    }
    EXPECT_EQ(WorkTally::totals().count[WorkTally::ArtRaster], work.count[WorkTally::ArtRaster]);
    VectorShape::setRasterCache(false);
}

// A symbol's art prepared ahead is read, parsed and measured on the helpers: its creation and first
// measures then parse and measure nothing here. A document read here before the hand-over stays the
// library's; one whose tree was let go is parsed again there; one gone before the hand-over, or a
// library gone with its context, takes nothing.
TEST(Library, ArtPreparedAheadLeavesItsCreationNothingToParseOrMeasure) {
    auto tally = [](WorkTally::Kind k) { return WorkTally::totals().count[k]; };
    auto createAndMeasure = [](Library& lib) {
        auto made = lib.create("Loading");
        forEachInTree(*made, [](DisplayObject& o) { o.getBounds(nullptr); });
        return made;
    };
    {
        Context ctx;
        Library& lib = Library::current();
        lib.load(settings::kAssetsDir);
        lib.prepareArt("Loading");
        auto early = lib.svg("art/ads/loading_track.svg");  // asked for before the hand-over: read here
        VectorShape::awaitArtAhead();
        auto parsed = tally(WorkTally::SvgParse), measured = tally(WorkTally::ArtMeasure);
        auto made = createAndMeasure(lib);
        EXPECT_EQ(tally(WorkTally::SvgParse), parsed);
        EXPECT_EQ(tally(WorkTally::ArtMeasure), measured);
        EXPECT_EQ(lib.svg("art/ads/loading_track.svg"), early);
    }
    {
        Context ctx;
        Library& lib = Library::current();
        lib.load(settings::kAssetsDir);
        auto made = createAndMeasure(lib);
        // Every tree let go but the last one parsed; then prepared again, parsed on the helpers.
        SvgDocument::setParsedBudget(1);
        SvgDocument::setParsedBudget(SvgDocument::kParsedBudget);
        lib.prepareArt("Loading");
        VectorShape::awaitArtAhead();
        auto parsed = tally(WorkTally::SvgParse);
        BitmapData picture(320, 192);
        picture.draw(*made);  // its rasters, made from the trees
        EXPECT_EQ(tally(WorkTally::SvgParse), parsed);

        lib.prepareArt("Loading");  // still on its way when the context goes
    }
    VectorShape::awaitArtAhead();  // its library is gone: what comes of it is let go
    // A document let go before its hand-over takes nothing.
    std::string text = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect id="r" width="4" height="4"/></svg>)";
    auto doc = SvgDocument::fromData(text, "gone.svg");
    SvgDocument::setParsedBudget(1);
    auto other = SvgDocument::fromData(text, "other.svg");  // lets go of the first one's tree
    SvgDocument::setParsedBudget(SvgDocument::kParsedBudget);
    auto before = SvgDocument::parsedBytes();
    doc->prepareAhead({"r"});
    doc.reset();
    VectorShape::awaitArtAhead();
    EXPECT_EQ(SvgDocument::parsedBytes(), before);
}

// Library pictures decoded ahead on the helpers are the library's own: bitmap() then decodes
// nothing here. One in use comes at once, one decoded here meanwhile stays, one unknown comes not.
TEST(Library, PicturesDecodedAheadAreGivenWithoutADecodeHere) {
    Context ctx;
    Library& lib = Library::current();
    lib.load(settings::kAssetsDir);
    auto decodes = [] { return WorkTally::totals().count[WorkTally::PictureDecode]; };
    std::map<std::string, BitmapDataPtr> ready;
    auto keep = [&](const std::string& name, BitmapDataPtr bd) { ready[name] = std::move(bd); };
    lib.prepareBitmaps({"BmpBgHoney", "BmpFlagUp", "NoSuchPicture"}, keep);
    EXPECT_TRUE(ready.empty());  // handed over later, on this thread
    auto flag = lib.bitmap("BmpFlagUp");  // asked for first: decoded here
    VectorShape::awaitArtAhead();
    auto before = decodes();
    ASSERT_EQ(ready.size(), 2u);
    EXPECT_EQ(lib.bitmap("BmpBgHoney"), ready["BmpBgHoney"]);
    EXPECT_EQ(ready["BmpFlagUp"], flag);
    EXPECT_EQ(decodes(), before);
    EXPECT_EQ(ready["BmpBgHoney"]->width(), 940);
    ready.clear();
    lib.prepareBitmaps({"BmpFlagUp"}, keep);  // in use: at once
    EXPECT_EQ(ready["BmpFlagUp"], flag);
}

// A mask agrees pixel for pixel with its art drawn: rows wholly opaque or clear, anti-aliased edges,
// a half-transparent part and one covering pixels in part, across tiles and the mask's ragged edge.
TEST(CoverageMask, EveryPixelIsAsTheArtDrawsIt) {
    Context ctx;
    auto doc = SvgDocument::fromData(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 120 70"><g id="art">
      <rect x="0" y="0" width="43" height="21" fill="#c03"/><circle cx="62" cy="31" r="13" fill="#36c"/>
      <rect x="9" y="30" width="21" height="22" fill="#0a0" opacity="0.5"/>
      <rect x="80.5" y="3.25" width="17.5" height="40.6" fill="#fc0"/></g></svg>)", "mask.svg");
    auto mask = doc->mask("art", 1);
    ASSERT_TRUE(mask);
    BitmapData drawn(mask->width(), mask->height(), true, 0);
    auto shape = std::make_shared<VectorShape>(doc, "art");
    Matrix at{1, 0, 0, 1, -mask->originX(), -mask->originY()};
    drawn.draw(*shape, &at);
    int mixed = 0;
    for (int y = 0; y < mask->height(); ++y)
        for (int x = 0; x < mask->width(); ++x) {
            std::uint32_t alpha = drawn.getPixel32(x, y) >> 24;
            mixed += alpha > 0 && alpha < 255;
            ASSERT_EQ(mask->drawn(x, y), alpha > 0) << x << "," << y;
            ASSERT_EQ(mask->full(x, y), alpha == 255) << x << "," << y;
        }
    EXPECT_GT(mixed, 0);
}

TEST(Geometry, TransformsBoundsAndHits) {
    struct Case {
        // Scale is applied before rotation and position. At 90 degrees a point (x, y) goes to (-y,
        // x), so the box covers -50..0 by 0..100, and the inside point (-10, 90) is (90, 10) in
        // the box's own coordinates. In the mirrored case x becomes 100 - x, so the outside point
        // (110, 10) comes from x = -10.
        double x, y, sx, sy, rot;
        Rectangle bounds;             // in the parent, of a 0..100 x 0..50 box
        Point inside, outside;        // parent coordinates
    } cases[] = {
        {10, 20, 1, 1, 0, {10, 20, 100, 50}, {15, 25}, {5, 25}},
        {0, 0, 2, 0.5, 0, {0, 0, 200, 25}, {150, 20}, {150, 30}},
        {100, 0, -1, 1, 0, {0, 0, 100, 50}, {90, 10}, {110, 10}},   // mirrored
        {0, 0, 1, 1, 90, {-50, 0, 50, 100}, {-10, 90}, {10, 10}},
        {0, 0, 1, 1, 180, {-100, -50, 100, 50}, {-1, -1}, {1, 1}},
    };
    for (auto& c : cases) {
        auto parent = std::make_shared<Sprite>();
        // The large offset tells parent coordinates from global ones: it must not appear in bounds
        // taken relative to the parent, but it has to be in the points given to hitTestPoint,
        // hence localToGlobal below.
        parent->setPosition(1000, 1000);
        auto b = box(0, 0, 100, 50);
        parent->addChild(b);
        b->setPosition(c.x, c.y);
        b->setScaleX(c.sx);
        b->setScaleY(c.sy);
        b->setRotation(c.rot);
        Rectangle r = b->getBounds(parent.get());
        EXPECT_NEAR(r.x, c.bounds.x, 1e-9);
        EXPECT_NEAR(r.y, c.bounds.y, 1e-9);
        EXPECT_NEAR(r.width, c.bounds.width, 1e-9);
        EXPECT_NEAR(r.height, c.bounds.height, 1e-9);
        // The width is measured after the transform: the box turned by 90 degrees reports 50, not
        // 100.
        EXPECT_NEAR(b->width(), c.bounds.width, 1e-9);
        Point in = parent->localToGlobal(c.inside), out = parent->localToGlobal(c.outside);
        EXPECT_TRUE(b->hitTestPoint(in.x, in.y, true)) << c.rot << " " << c.sx;
        EXPECT_FALSE(b->hitTestPoint(out.x, out.y, true)) << c.rot << " " << c.sx;
        Point back = b->globalToLocal(b->localToGlobal({12, 34}));
        EXPECT_NEAR(back.x, 12, 1e-9);
        EXPECT_NEAR(back.y, 34, 1e-9);
        // The matrix round-trips through its decomposition, mirror included.
        auto copy = box(0, 0, 1, 1);
        // Matrices are compared, not scales and angles, because different pairs can give the same
        // matrix: a scale of -1 on both axes equals a turn of 180 degrees.
        copy->setMatrix(b->matrix());
        Matrix m1 = b->matrix(), m2 = copy->matrix();
        EXPECT_NEAR(m1.a, m2.a, 1e-9);
        EXPECT_NEAR(m1.b, m2.b, 1e-9);
        EXPECT_NEAR(m1.c, m2.c, 1e-9);
        EXPECT_NEAR(m1.d, m2.d, 1e-9);
    }
}

TEST(Geometry, ShapeHitIgnoresTheBoxCorners) {
    auto circle = std::make_shared<Shape>();
    circle->graphics().beginFill(0x0000FF);
    circle->graphics().drawCircle(50, 50, 50);
    EXPECT_TRUE(circle->hitTestPoint(50, 50, true));
    EXPECT_TRUE(circle->hitTestPoint(5, 5, false));   // inside the bounding box
    EXPECT_FALSE(circle->hitTestPoint(5, 5, true));   // but outside the circle
}

TEST(Geometry, WidthSetterScalesAndKeepsTheMirror) {
    auto b = box(0, 0, 100, 50);
    b->setScaleX(-1);
    // The new scale is the wanted size over the unscaled size, 50 / 100, with the old sign kept:
    // -0.5. The height gives 100 / 50 = 2.
    b->setWidth(50);
    EXPECT_NEAR(b->scaleX(), -0.5, 1e-9);
    b->setHeight(100);
    EXPECT_NEAR(b->scaleY(), 2, 1e-9);
}

TEST(Pointer, ClickRollAndDrag) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    auto button = std::make_shared<Sprite>();
    button->name = "button";
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 100, 100);
    button->buttonMode = true;
    stage->addChild(button);
    std::string log;
    // The listener copies `type`, which changes with each round of the loop, but refers to the one
    // shared log, so the log records the order across event types.
    for (auto* type : {MouseEvent::ROLL_OVER, MouseEvent::ROLL_OUT, MouseEvent::MOUSE_DOWN, MouseEvent::MOUSE_UP, MouseEvent::CLICK})
        button->addEventListener(type, [&log, type](Event&) { log += std::string(type) + ";"; });
    stage->pointerMove(50, 50);
    EXPECT_TRUE(stage->wantsHandCursor());
    stage->pointerDown(50, 50);
    stage->pointerUp(50, 50);
    stage->pointerMove(500, 500);
    EXPECT_FALSE(stage->wantsHandCursor());
    EXPECT_EQ(log, "rollOver;mouseDown;mouseUp;click;rollOut;");

    // Released elsewhere: no click.
    log.clear();
    // Only the absence of a click is checked, since the press and release may also log other
    // events.
    stage->pointerDown(10, 10);
    stage->pointerUp(300, 300);
    EXPECT_EQ(log.find("click"), std::string::npos);

    // Dragging keeps the grab offset.
    stage->pointerDown(30, 40);
    // The button is at (0, 0) and grabbed at (30, 40). With the pointer at (130, 60) it must stand
    // at (100, 20), the pointer less the grab offset.
    button->startDrag();
    stage->pointerMove(130, 60);
    EXPECT_DOUBLE_EQ(button->x(), 100);
    EXPECT_DOUBLE_EQ(button->y(), 20);
    button->stopDrag();
    stage->pointerMove(0, 0);
    EXPECT_DOUBLE_EQ(button->x(), 100);
}

// A drag ends when the dragged object, or a container of it, leaves the stage: back on the stage it
// stays where it was instead of following a later pointer.
TEST(Pointer, ADragEndsWhenTheDraggedObjectLeavesTheStage) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    for (bool wholeLayer : {false, true}) {
        auto layer = std::make_shared<Sprite>();
        auto item = box(0, 0, 100, 100);
        layer->addChild(item);
        stage->addChild(layer);
        stage->pointerDown(50, 50);
        item->startDrag();
        stage->pointerMove(80.4, 60.3);
        ASSERT_EQ(stage->dragging(), item.get());
        if (wholeLayer) stage->removeChild(layer.get());
        else layer->removeChild(item.get());
        EXPECT_EQ(stage->dragging(), nullptr) << "layer removed: " << wholeLayer;
        if (wholeLayer) stage->addChild(layer);
        else layer->addChild(item);
        stage->pointerMove(400, 300);
        stage->pointerUp(400, 300);
        EXPECT_DOUBLE_EQ(item->x(), 30.4) << "layer removed: " << wholeLayer;
        EXPECT_DOUBLE_EQ(item->y(), 10.3) << "layer removed: " << wholeLayer;
        Matrix drawn = item->drawnMatrix(Matrix{}), exact = item->matrix();
        EXPECT_TRUE(drawn == exact) << "drawn " << drawn.tx << "," << drawn.ty << ", layer removed: " << wholeLayer;
        stage->removeChild(layer.get());
    }
}

// Leaving a button whose roll-out takes its whole panel off the stage (the panel's last owner): the
// panel still gets its own roll-out, and goes once the pointer has moved on.
TEST(Pointer, RollOutThatTakesThePanelAwayStillReachesThePanel) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    auto panel = std::make_shared<Sprite>();
    auto button = std::make_shared<Sprite>();
    button->graphics().beginFill(0xFF0000);
    button->graphics().drawRect(0, 0, 100, 100);
    panel->addChild(button);
    stage->addChild(panel);
    std::weak_ptr<Sprite> weakPanel = panel;
    // From here the stage holds the only lasting reference to the panel. The listeners reach it
    // through the weak pointer, because a captured shared pointer would keep it alive and defeat
    // the last check.
    panel.reset();
    std::string log;
    button->addEventListener(MouseEvent::ROLL_OUT, [&](Event&) {
        log += "button;";
        stage->removeChild(weakPanel.lock());
    });
    weakPanel.lock()->addEventListener(MouseEvent::ROLL_OUT, [&](Event&) { log += "panel;"; });
    stage->pointerMove(50, 50);
    // The button's listener removes the panel in the middle of this call. The panel must outlive
    // its own roll-out, which comes second, and be gone once the call has returned.
    stage->pointerMove(500, 500);
    EXPECT_EQ(log, "button;panel;");
    EXPECT_TRUE(weakPanel.expired());
}

TEST(Pointer, BlindObjectsLetThePointerThrough) {
    Context ctx;
    auto stage = std::make_shared<Stage>();
    auto below = std::make_shared<Sprite>();
    below->graphics().beginFill(0);
    below->graphics().drawRect(0, 0, 100, 100);
    auto cover = std::make_shared<Sprite>();
    cover->graphics().beginFill(0);
    cover->graphics().drawRect(0, 0, 100, 100);
    stage->addChild(below);
    stage->addChild(cover);
    // The cover was added last, so it lies on top and takes the hit first.
    EXPECT_EQ(stage->objectUnderPoint(50, 50), cover.get());
    cover->mouseEnabled = false;
    cover->mouseChildren = false;
    EXPECT_EQ(stage->objectUnderPoint(50, 50), below.get());
    // The two mouse flags are switched back on below, so invisibility alone has to let the pointer
    // through.
    cover->setVisible(false);
    cover->mouseEnabled = true;
    cover->mouseChildren = true;
    EXPECT_EQ(stage->objectUnderPoint(50, 50), below.get());
    // A container that does not let its children be targets takes their hits itself.
    auto group = std::make_shared<Sprite>();
    auto inner = std::make_shared<Sprite>();
    inner->graphics().beginFill(0);
    inner->graphics().drawRect(200, 200, 10, 10);
    group->addChild(inner);
    group->mouseChildren = false;
    stage->addChild(group);
    EXPECT_EQ(stage->objectUnderPoint(205, 205), group.get());
    // Where no child is hit, the stage itself is the answer, not null.
    EXPECT_EQ(stage->objectUnderPoint(300, 300), stage.get());
}
