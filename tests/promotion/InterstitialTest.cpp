// The house interstitial: ratio choice, template layout, its appearance over a snapshot and its close.
#include <filesystem>

#include "PromoFixture.h"
#include "SurfaceRun.h"
#include "platform/display/TextField.h"
#include "platform/render/Filters.h"
#include "platform/render/StageCompositor.h"
#include "platform/storage/Files.h"
#include "promotion/InterstitialAds.h"

namespace promo_test {
namespace {

using platform::Json;
using promotion::InterstitialAds;
using promotion::QuillFen;

struct AdRun : SurfaceRun {
    explicit AdRun(const platform::TempStorage& storage, int fullW = 1280, int fullH = 720)
        : SurfaceRun(storage, fullW, fullH) {
        hidden->setVisible(false);
        stage->addChild(hidden);
        QuillFen::state().STAGE = host;
        QuillFen::DISPACHER().addEventListener(QuillFen::INTERSTITIAL_DISMISSED,
                                               [this](platform::Event& e) { events.push_back(e.type()); });
    }
    std::unique_ptr<InterstitialAds> module() {
        return std::make_unique<InterstitialAds>(kKey, [this](const Json* game, std::function<void()> done) {
            events.push_back(game ? "click " + game->value("market_url", std::string()) : "click none");
            done();
        });
    }
    void frames(int n) {
        SurfaceRun::frames([] { return false; }, n);
    }
    std::shared_ptr<platform::Sprite> hidden = std::make_shared<platform::Sprite>();
    std::vector<std::string> events;
};

// The ratio is passed as JSON because the service may send it as a number or as text, and both
// have to work.
Json creative(Json ratio, const std::string& url) { return {{"ratio", ratio}, {"creative_url", url}}; }

Json set(Json tmpl = Json::object()) {
    Json t = {{"fill_width", 80}, {"fill_height", 80}, {"x_offset", 0},     {"y_offset", 0},
              {"x_align", "center"}, {"y_align", "center"}, {"bg_color", 0x303030}, {"bg_alpha", 70},
              {"pic_frame", "default"}, {"pic_btn_close", "default"}, {"btn_close_x", 96}, {"btn_close_y", 4}};
    // Keys given by the test replace the defaults and the others stay: set({{"fill_width", 50}})
    // changes the width alone.
    t.update(tmpl);
    return {{"games",
             {{{"campaign_id", 301},
               {"game_id", 13},
               {"interstitial_creative_id", 31},
               {"market_url", "https://store.example/13"},
               {"creative_set", {creative(100, "ads_default"), creative("133", "ads_default")}}}}},
            {"frame_template", t}};
}

// Supplies the temporary storage for the tests that build a module; the ratio test below is pure
// arithmetic and goes without it.
class InterstitialTest : public PromoFixture {};

TEST(InterstitialRatio, ScreenRatioAndTheCreativeChoice) {
    // A screen of 4:3 counts as 100 and others in proportion, cut to a whole number: 1280 by 800
    // is 1.6 / 1.3333 * 100 = 120, and 1920 by 1080 gives 133.
    struct Screen {
        int w, h, ratio;
    } screens[] = {{1024, 768, 100}, {1280, 800, 120}, {1280, 768, 125}, {1920, 1080, 133}};
    for (auto s : screens) EXPECT_EQ(InterstitialAds::computeScreenRatio(1280, 768, s.w, s.h), s.ratio) << s.w;
    EXPECT_EQ(InterstitialAds::computeScreenRatio(1280, 768, 1280, 0), 100);  // no screen size: 4:3

    // The chosen value is an index into the list of ratios. An empty list also gives 0, so a
    // caller must check for emptiness before using it.
    struct Choice {
        Json ratios;
        int screen;
        std::size_t chosen;
    } choices[] = {
        {{100, 133, 177}, 133, 1},
        {{133, 133}, 133, 1},          // a tie goes to the later one
        {{"177", "100"}, 133, 1},      // texts of numbers count: 100 is 33 away, 177 is 44
        {{"abc", 177}, 133, 1},        // a ratio that is no number is skipped
        {{5000, 9000}, 133, 0},        // none nearer than 1000: the first
        {Json::array(), 133, 0},
    };
    for (auto& c : choices) {
        Json creatives = Json::array();
        for (auto& r : c.ratios) creatives.push_back(creative(r, "x"));
        EXPECT_EQ(InterstitialAds::nearestCreative(creatives, c.screen), c.chosen) << c.ratios.dump();
    }
    // Frame pictures carry their ratio in the file name. 160 is 17 from 177 and 60 from 100, so
    // the second is taken; 120 is only 20 from 100.
    Json frames = {"http://a/frame_100.png", "http://a/frame_177.png", "http://a/frame_abc.png"};
    EXPECT_EQ(InterstitialAds::findNearestRatioJpg(frames, 160), 1u);
    EXPECT_EQ(InterstitialAds::findNearestRatioJpg(frames, 120), 0u);
    EXPECT_EQ(InterstitialAds::findNearestRatioJpg(Json::parse(R"(["no", "x"])"), 120), 1u);  // both 0: the last
}

TEST_F(InterstitialTest, LayoutNumbersAndTheDefaultPicturesOfTheRatioClass) {
    // The positions work out on an area of 1280 by 960: filling 80 percent gives 1024 by 768,
    // centred at 128, 96. The creative sits 2 inside the frame, at 130, 98. Aligned right with
    // half the width and an offset of -10, the frame starts at 1280 - 640 - 10 = 630 and the
    // creative at 632.
    struct Case {
        int fullW, fullH, cls;
        Json tmpl;
        double creativeX, creativeY, frameW, frameH, closeCentreX;
    } cases[] = {
        {1920, 1080, 177, Json::object(), 130, 98, 1024, 768, 128 + 1024 * 0.96},
        {1280, 800, 150, Json::object(), 130, 98, 1024, 768, 128 + 1024 * 0.96},
        {1920, 1080, 177, {{"x_align", "right"}, {"y_align", "top"}, {"x_offset", -10}, {"fill_width", 50}},
         -10 + 2 + 640, 2, 640, 768, -10 + 640 + 640 * 0.96},
        {1920, 1080, 177, {{"x_align", "left"}, {"y_align", "bottom"}, {"fill_height", "50"}}, 2, 2 + 480, 1024, 480,
         1024 * 0.96},
    };
    for (auto& c : cases) {
        // The screen's size only selects the class of the default pictures; the first two rows
        // differ in class but share all positions.
        AdRun r(storage, c.fullW, c.fullH);
        auto ad = r.module();
        ad->newGamesListFromServer(set(c.tmpl));
        EXPECT_EQ(ad->ratioClass(), c.cls);
        // The layout is done as soon as the set arrives, before any show.
        EXPECT_TRUE(ad->redrawed());
        EXPECT_DOUBLE_EQ(ad->creativeHolder()->x(), c.creativeX) << c.tmpl.dump();
        EXPECT_DOUBLE_EQ(ad->creativeHolder()->y(), c.creativeY) << c.tmpl.dump();
        EXPECT_DOUBLE_EQ(ad->framePicture()->x(), c.creativeX - 2);
        EXPECT_DOUBLE_EQ(ad->framePicture()->width(), c.frameW);
        EXPECT_DOUBLE_EQ(ad->framePicture()->height(), c.frameH);
        // The creative leaves a border of 2 on each side of the frame.
        EXPECT_DOUBLE_EQ(ad->creative()->width(), c.frameW - 4);
        auto lib = platform::Library::current();
        // The name "default" in the template is resolved to the library picture of the screen's
        // class.
        EXPECT_EQ(ad->framePicture()->bitmapData(), lib.bitmap("frame_default_" + std::to_string(c.cls)));
        auto close = ad->closeHolder();
        // The template places the button's middle, not its corner, at 96 percent of the frame's
        // width, so the size of its picture does not matter.
        EXPECT_NEAR(close->x() + close->width() / 2, c.closeCentreX, 1e-9) << c.tmpl.dump();
    }
}

TEST_F(InterstitialTest, AppearsOverASnapshotAndTheCloseButtonSlidesItAway) {
    AdRun r(storage);
    auto ad = r.module();
    ad->newGamesListFromServer(set());
    ad->show(*r.host, 100);
    // Two frames are about 67 ms and four about 133 ms, on either side of the 100 ms delay.
    r.frames(2);
    EXPECT_FALSE(ad->onScreen());  // the delay
    r.frames(2);
    ASSERT_TRUE(ad->onScreen());
    EXPECT_FALSE(r.host->visible());  // the game is hidden behind its snapshot
    EXPECT_EQ(r.stage->getChildAt(r.stage->numChildren() - 1), ad->advertisement());
    // The ad starts far below the visible area and slides up to 0.
    EXPECT_EQ(ad->advertisement()->y(), 5000);
    r.frames(60);
    // The template's bg_alpha of 70 is a percentage, hence 0.7 once the fade has ended.
    EXPECT_NEAR(ad->backdropAlpha(), 0.7, 0.1);
    EXPECT_LT(std::abs(ad->advertisement()->y()), 3);

    auto b = ad->closeHolder()->getBounds(r.stage.get());
    r.stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
    r.stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    // Eight frames into the close the ad is still leaving through the top, and the host must not
    // be told before it has gone.
    r.frames(8);
    EXPECT_LT(ad->advertisement()->y(), -500);
    EXPECT_TRUE(r.events.empty());
    r.frames(60);
    EXPECT_FALSE(ad->onScreen());
    EXPECT_EQ(r.events, (std::vector<std::string>{"interstitialDismissed"}));
    EXPECT_TRUE(r.host->visible());
    EXPECT_FALSE(r.hidden->visible());  // hidden before, hidden after
    // Only the host and the hidden sprite remain, so everything the ad put on the stage has been
    // taken off.
    EXPECT_EQ(r.stage->numChildren(), 2);
}

// The slide keeps the advertisement's place to whole pixels of the window from where it comes to
// rest, so its glowing decoration's picture is made once, not in every frame of the slide; it rests
// where the plain ease (a third of the way left each frame, until closer than 3) ends.
TEST_F(InterstitialTest, TheSlidesMoveTheAdvertisementByWholePixelsOfTheWindow) {
    double rest = 5000;
    while (std::abs(rest) >= 3) rest -= rest / 1.5;
    Json glowing = {{{"type", "txt"}, {"text", "NEW GAME!"}, {"size", 44}, {"xi", 50}, {"yi", 10},
                     {"filtersArr", {{{"type", "glow"}, {"blurX", 8}, {"blurY", 8}}}}}};
    for (auto [w, h] : {std::pair{1280, 768}, {1920, 1080}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        AdRun r(storage, w, h);
        auto ad = r.module();
        ad->newGamesListFromServer(set({{"additional_elements", glowing}}));
        ad->show(*r.host, 0);
        r.frames(2);
        ASSERT_TRUE(ad->onScreen());
        platform::StageCompositor compositor;
        platform::BitmapData target(w, h, false);
        platform::Matrix view;
        view.a = w / 1280.0;
        view.d = h / 768.0;
        auto& y = *ad->advertisement();
        auto wholePixelsFrom = [&](double from) {
            double pixels = (y.y() - from) * h / 768;
            EXPECT_NEAR(pixels, std::round(pixels), 1e-6) << y.y();
        };
        std::uint64_t made = 0;
        int sliding = 0;
        for (int i = 0; i < 60 && !(std::abs(y.y()) < 3); ++i) {
            r.frames(1);
            compositor.render(target, *r.stage, view, 0);
            if (y.y() > 768) continue;  // still below the stage
            wholePixelsFrom(rest);
            if (sliding++ == 0) made = compositor.offscreenPicturesMade();
        }
        EXPECT_GE(sliding, 4);
        EXPECT_EQ(y.y(), rest);
        EXPECT_EQ(compositor.offscreenPicturesMade(), made);
        EXPECT_GE(made, 1u);

        auto b = ad->closeHolder()->getBounds(r.stage.get());
        r.stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        r.stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
        for (int i = 0; i < 6; ++i) {
            r.frames(1);
            compositor.render(target, *r.stage, view, 0);
            wholePixelsFrom(rest);
        }
        EXPECT_LT(y.y(), -500);
        EXPECT_EQ(compositor.offscreenPicturesMade(), made);
    }
}

TEST_F(InterstitialTest, TheNativeLayerStaysShownAndOutOfTheSnapshot) {
    // A scene change's ad may open while the house interstitial shows: the device's own window.
    AdRun r(storage);
    // A plain red sheet over the whole game stands for the device's window, so one pixel tells
    // whether it was caught in the snapshot.
    auto deviceAd = std::make_shared<platform::Sprite>();
    deviceAd->graphics().beginFill(0xFF0000, 1);
    deviceAd->graphics().drawRect(0, 0, 1280, 768);
    deviceAd->graphics().endFill();
    r.stage->nativeLayer().addChild(deviceAd);
    auto ad = r.module();
    ad->newGamesListFromServer(set());
    ad->show(*r.host, 100);
    r.frames(4);
    ASSERT_TRUE(ad->onScreen());
    EXPECT_TRUE(r.stage->nativeLayer().visible());
    // The native layer stays last in the stage's order and so in front of the ad as well.
    EXPECT_EQ(r.stage->getChildAt(r.stage->numChildren() - 1).get(), &r.stage->nativeLayer());
    std::shared_ptr<platform::Bitmap> snapshot;
    // The snapshot has no accessor; it is found as the first bitmap directly on the stage.
    for (const auto& c : r.stage->children())
        if (!snapshot) snapshot = std::dynamic_pointer_cast<platform::Bitmap>(c);
    ASSERT_TRUE(snapshot && snapshot->bitmapData());
    EXPECT_NE(snapshot->bitmapData()->getPixel(640, 384), 0xFF0000u) << "the device's window is not frozen into the game";
    // hide() ends the ad at once without the slide, so the host is visible again with no frame
    // run.
    ad->hide();
    EXPECT_TRUE(r.stage->nativeLayer().visible());
    EXPECT_TRUE(r.host->visible());
}

// The creative takes a press released on it, half a second after the advertisement came to rest:
// a tap meant for the game as it slid in, or a drag ending on it, is no choice.
TEST_F(InterstitialTest, ACreativePressCountsOnlyOnceTheAdvertisementHasSettled) {
    enum Release { OnCreative, Elsewhere };
    struct Row {
        const char* name;
        int pressFrame;    // frames after the advertisement came to rest (negative: while sliding in)
        int releaseFrame;  // frames after the press
        Release release;
        bool clicks;
    } rows[] = {
        {"during the slide", -3, 1, OnCreative, false},
        {"at rest, too soon", 3, 1, OnCreative, false},
        {"pressed while sliding, released long after", -3, 30, OnCreative, false},
        {"settled, dragged off", 17, 1, Elsewhere, false},
        {"settled", 17, 1, OnCreative, true},
    };
    for (const Row& row : rows) {
        AdRun r(storage);
        auto ad = r.module();
        ad->newGamesListFromServer(set());
        ad->show(*r.host, 0);
        r.frames(1);  // it appears below the screen
        int frames = 1;
        while (std::abs(ad->advertisement()->y()) >= 3 && frames < 300) r.frames(1), ++frames;
        int slid = frames;  // the frame it comes to rest
        ASSERT_GT(slid, 3) << row.name;
        auto b = ad->creativeHolder()->getBounds(r.stage.get());
        if (row.pressFrame < 0) {
            // Back to the slide: a fresh showing, pressed that many frames before it rests.
            ad->hide();
            r.events.clear();
            ad->show(*r.host, 0);
            r.frames(slid + row.pressFrame);
            ASSERT_GE(std::abs(ad->advertisement()->y()), 3) << row.name;
        } else {
            r.frames(row.pressFrame);
        }
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        r.stage->pointerDown(x, y);
        r.frames(row.releaseFrame);
        if (row.release == Elsewhere) r.stage->pointerUp(4, 4);
        else r.stage->pointerUp(x, y);
        if (row.clicks) {
            EXPECT_EQ(r.events, (std::vector<std::string>{"click https://store.example/13", "interstitialDismissed"}))
                << row.name;
            EXPECT_FALSE(ad->onScreen()) << row.name;
            EXPECT_TRUE(r.host->visible()) << row.name;
        } else {
            EXPECT_TRUE(r.events.empty()) << row.name;
            EXPECT_TRUE(ad->onScreen()) << row.name;
        }
    }
}

TEST_F(InterstitialTest, ASetWithoutRedrawIsLaidOutAfterTheClose) {
    AdRun r(storage);
    auto ad = r.module();
    ad->newGamesListFromServer(set());
    // The impression's answer comes while the appearance waits for its delay: the current layout shows.
    ad->show(*r.host, 100);
    // The false puts off the new layout, so the ad about to appear does not change under the
    // player. The new set is waiting, but the frame keeps its 1024.
    ad->newGamesListFromServer(set({{"fill_width", 50}}), false);
    r.frames(5);
    EXPECT_TRUE(ad->onScreen());
    EXPECT_FALSE(ad->redrawed());
    EXPECT_DOUBLE_EQ(ad->framePicture()->width(), 1024);
    // hide() returns true because an ad was on screen, and it then carries out the waiting layout:
    // 50 percent of 1280 is 640.
    EXPECT_TRUE(ad->hide());
    EXPECT_TRUE(ad->redrawed());
    EXPECT_DOUBLE_EQ(ad->framePicture()->width(), 640);
}

TEST_F(InterstitialTest, DecorationsEffectsAndBadTemplates) {
    AdRun r(storage);
    auto ad = r.module();
    // Four entries, of which two can be used. The extra key and the extreme filter values check
    // that a flawed entry is taken with its values held in range, not dropped.
    Json els = {
        {{"type", "txt"}, {"text", "NEW GAME!"}, {"size", 44}, {"color", 0xFF9915}, {"bold", true},
         {"width", 420}, {"height", 64}, {"x", -210}, {"xi", 50}, {"yi", 100}, {"nonsense", 5},
         {"filtersArr", {{{"type", "glow"}, {"strength", 1e9}, {"blurX", -4}}, {{"type", "blur"}}, {{"type", "shadow"}}}}},
        {{"type", "bmp"}, {"bmd", "close_default_150"}, {"width", 50}, {"height", -1}, {"xi", 0}, {"yi", 0}},
        {{"type", "video"}, {"bmd", "ads_default"}},
        "not an element",
    };
    ad->newGamesListFromServer(set({{"additional_elements", els}}));
    // The unknown type and the entry that is no object are left out without harming their
    // neighbours.
    ASSERT_EQ(ad->decorations().size(), 2u);
    auto text = std::dynamic_pointer_cast<platform::TextField>(ad->decorations()[0]);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), "NEW GAME!");
    // The text must not take the presses meant for the creative beneath it.
    EXPECT_FALSE(text->mouseEnabled);
    // An element's place is its own offset plus a percentage of the frame, from the frame's
    // corner: 128 + 50 percent of 1024 - 210 = 430 across, and 96 + 768 = 864 down.
    EXPECT_DOUBLE_EQ(text->x(), -210 + 128 + 512);
    EXPECT_DOUBLE_EQ(text->y(), 96 + 768);
    ASSERT_EQ(text->filterList().size(), 2u);  // the blur is skipped
    auto glow = std::dynamic_pointer_cast<platform::GlowFilter>(text->filterList()[0]);
    ASSERT_TRUE(glow);
    // A strength of 1e9 and a blur of -4 are brought into range, as the renderer has to work with
    // them.
    EXPECT_LE(glow->strength, 16);
    EXPECT_GE(glow->blurX, 0);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::DropShadowFilter>(text->filterList()[1]));
    // The height of -1 does not spoil the width given beside it.
    EXPECT_DOUBLE_EQ(ad->decorations()[1]->width(), 50);

    // Templates that cannot be shown: the set is kept, nothing appears, the host hears it is over.
    for (Json bad : {set({{"fill_width", 0}}), set({{"fill_height", -20}}), set({{"fill_width", 1e12}}),
                     set({{"fill_width", "wide"}})}) {
        AdRun rb(storage);
        auto b = rb.module();
        b->newGamesListFromServer(bad);
        EXPECT_FALSE(b->redrawed()) << bad["frame_template"].dump();
        // Showing still ends in a dismissal, because a host that waits for the ad to be over would
        // otherwise wait forever.
        b->show(*rb.host, 0);
        rb.frames(3);
        EXPECT_FALSE(b->onScreen());
        EXPECT_EQ(rb.events, (std::vector<std::string>{"interstitialDismissed"}));
    }
}

// Decorations laid over one another, or over the close button, move the least way off them within
// the frame (1024 x 768 at 128, 96 here); one with no room to move stays where the template puts it.
TEST_F(InterstitialTest, DecorationsAreKeptOffEachOtherAndTheCloseButtonWhereTheFrameAllows) {
    AdRun r(storage);
    auto ad = r.module();
    auto txt = [](double x, double y, double w, double h) {
        return Json{{"type", "txt"}, {"text", "NEW!"}, {"width", w}, {"height", h}, {"x", x}, {"y", y}};
    };
    Json els = {
        txt(100, 600, 300, 60),
        txt(120, 620, 300, 60),  // over the first: 40 down clears it
        {{"type", "bmp"}, {"bmd", "close_default_150"}, {"width", 80}, {"height", 80}, {"x", -40}, {"y", -60},
         {"xi", 96}, {"yi", 4}},  // on the close button
        txt(0, 0, 1024, 768),     // the whole frame: nowhere to go
    };
    ad->newGamesListFromServer(set({{"additional_elements", els}}));
    const auto& d = ad->decorations();
    ASSERT_EQ(d.size(), 4u);
    EXPECT_DOUBLE_EQ(d[0]->y(), 96 + 600);
    EXPECT_DOUBLE_EQ(d[1]->x(), 128 + 120);
    EXPECT_DOUBLE_EQ(d[1]->y(), 96 + 620 + 40);
    auto* clip = ad->advertisement().get();
    platform::Rectangle close = ad->closeHolder()->getBounds(clip);
    platform::Rectangle star{d[2]->x(), d[2]->y(), 80, 80};
    EXPECT_DOUBLE_EQ(star.right(), close.x) << "moved left, the least way off the close button";
    EXPECT_DOUBLE_EQ(star.y, 96 + 768 * 0.04 - 60);
    for (int i = 0; i < 2; ++i) EXPECT_FALSE(d[i]->getBounds(clip).intersects(star)) << i;
    EXPECT_DOUBLE_EQ(d[3]->x(), 128);
    EXPECT_DOUBLE_EQ(d[3]->y(), 96);
}

TEST_F(InterstitialTest, TheSetIsCachedAndABrokenCacheIsNoSet) {
    {
        AdRun r(storage);
        auto ad = r.module();
        EXPECT_TRUE(ad->DATA.is_null());
        // Neither a null set nor one with no games replaces what is there, which on a first run is
        // nothing.
        ad->newGamesListFromServer(Json());
        ad->newGamesListFromServer(Json{{"games", Json::array()}});
        EXPECT_TRUE(ad->DATA.is_null());
        ad->newGamesListFromServer(set());
    }
    auto file = *platform::storagePath(platform::StorageDir::Documents, "quillfen/interstitialAds/data.jst");
    {
        // A second run on the same storage takes the set from the file while the module is built
        // and lays it out without hearing from the server.
        AdRun r(storage);
        auto ad = r.module();
        EXPECT_EQ(ad->DATA, set());
        EXPECT_TRUE(ad->redrawed());
    }
    // The first two give their length because they begin with a zero byte, at which a plain C
    // string would end. One holds JSON that breaks off, the other an array where an object is
    // needed.
    for (std::string broken : {std::string("\x00\x09{\"games\":", 11), std::string("\x00\x02[]", 4), std::string("\x00")}) {
        platform::writeFile(file, broken);
        AdRun r(storage);
        auto ad = r.module();
        EXPECT_TRUE(ad->DATA.is_null());
        ad->show(*r.host, 0);
        r.frames(3);
        EXPECT_FALSE(ad->onScreen());
        // Without any set a show stays silent, unlike a set with a bad template, which is answered
        // with a dismissal.
        EXPECT_TRUE(r.events.empty());
    }
}

}  // namespace
}  // namespace promo_test
