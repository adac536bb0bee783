// The promotion banner: thumbnail geometry, the carousel's placement and timing, the placeholder clip.
#include <set>

#include "PromoFixture.h"
#include "SurfaceRun.h"
#include "localization/Languages.h"
#include "localization/LocQUILLFEN.h"
#include "platform/display/Bitmap.h"
#include "platform/display/TextField.h"
#include "platform/net/AddressOpener.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/services/GrownUpGate.h"
#include "promotion/construct/Banner.h"
#include "promotion/construct/Frame1.h"
#include "promotion/construct/Quillfen.h"

namespace promo_test {
namespace {

using platform::Json;
using promotion::BannerDisplay;
using promotion::BannerParams;
using promotion::Frame1;
using promotion::QuillFen;

struct BannerRun : SurfaceRun {
    BannerRun(const platform::TempStorage& storage, const std::string& base) : SurfaceRun(storage) {
        promotion::Path::setBase(base);
        auto st = stage;
        ctx.runtime().setTimelineAdvance([st] { platform::advanceTimelines(*st); });
        QuillFen::state().bannerHost = host;
    }
    // A banner list of n games with icons whose pictures are already in (blank squares of 192).
    void games(int n) {
        Json list = {{"total", n}, {"games", Json::array()}};
        auto& s = QuillFen::state();
        s.icons.clear();
        for (int i = 0; i < n; ++i) {
            list["games"].push_back({{"game_id", 10 + i}, {"campaign_id", 200 + i}, {"icon", "icon.png"},
                                     {"market_url", "https://store.example/" + std::to_string(i)},
                                     {"name", "Game " + std::to_string(i)}});
            promotion::BannerIconInfo info;
            info.game_id = std::to_string(10 + i);
            info.campaign_id = 200 + i;
            info.market_url = "https://store.example/" + std::to_string(i);
            auto icon = Frame1::create(info, 140);
            icon->thumb()->addChild(std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(192, 192)));
            s.icons.push_back(icon);
        }
        s.dataLoaded = list;
    }
    void params(const std::string& type, double w, double h, double cx, double cy, double cw, double ch, double ts) {
        BannerParams p;
        p.type = type, p.width = w, p.height = h, p.cont_x = cx, p.cont_y = cy, p.cont_width = cw, p.cont_height = ch,
        p.thumb_size = ts;
        QuillFen::state().params = p;
    }
    // The title the carousel shows.
    std::string title() { return BannerDisplay::current().carousel->child<platform::TextField>("txt")->text(); }
    void seconds(double s) { ctx.runFrames(int(s * 30 + 0.5)); }
    std::shared_ptr<platform::RecordingAddressOpener> stores = std::make_shared<platform::RecordingAddressOpener>();
};

class BannerTest : public PromoFixture {
protected:
    std::unique_ptr<BannerRun> banner() { return std::make_unique<BannerRun>(storage, standIn().promoBase()); }
    // The horizontal carousel of the leave panel, built over `games` games, its store pages recorded.
    std::unique_ptr<BannerRun> carousel(int games) {
        auto r = banner();
        platform::AddressOpener::install(r->stores);
        r->games(games);
        r->params("horizontal", 780, 300, 20, 20, 742, 264, 0);
        promotion::constructV2();
        return r;
    }
    std::size_t impressions() { return standIn().log("promo/sendData/impression").size(); }
    void settle() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (platform::HttpClient::current().pendingCount() && std::chrono::steady_clock::now() < deadline) {
            platform::HttpClient::current().poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
};

TEST_F(BannerTest, ThreeThumbnailsStandWithEqualGaps) {
    // A gap is the length left over by three thumbnails, divided by four: (742 - 3 * 242) / 4 = 4,
    // which puts them at 4, 250 and 496. With 0 as the wanted size, the side becomes 737 / 3 and
    // the gap 1.25. A height of 100 limits the side to 100 and widens the gap to 110.5. Two games
    // keep the gap of 4: (742 - 488) / 2 = 127.
    struct Case {
        int games;
        const char* type;
        double cw, ch, ts;
        double size, gap;
        std::vector<double> along;
    } cases[] = {
        {3, "horizontal", 742, 264, 242, 242, 4, {4, 250, 496}},
        {3, "vertical", 264, 742, 0, 737 / 3.0, 1.25, {1.25, 1.25 + 740.75 / 3, 1.25 + 2 * 740.75 / 3}},
        {3, "horizontal", 742, 100, 242, 100, 110.5, {110.5, 321, 531.5}},
        {2, "horizontal", 742, 264, 242, 242, 4, {127, 373}},  // fewer than three: centred as a group
        {1, "horizontal", 742, 264, 242, 242, 4, {250}},
    };
    for (auto& c : cases) {
        auto r = banner();
        r->games(c.games);
        r->params(c.type, 780, 300, 20, 20, c.cw, c.ch, c.ts);
        promotion::buildBackgrounds(Json::object());
        promotion::constructV1();
        auto& s = QuillFen::state();
        // Building writes the fitted side back into the shared params, so a wanted 242 reads 100
        // in the third case.
        EXPECT_NEAR(s.params->thumb_size, c.size, 1e-9) << c.type << c.games;
        EXPECT_NEAR(BannerDisplay::current().gap, c.gap, 1e-9);
        // The type picks the axis the icons are lined up on; the other axis is checked separately
        // below.
        bool h = std::string(c.type) == "horizontal";
        for (std::size_t i = 0; i < c.along.size(); ++i) {
            EXPECT_NEAR(h ? s.icons[i]->x() : s.icons[i]->y(), c.along[i], 1e-9) << c.type << c.games << " icon " << i;
            EXPECT_NEAR(s.icons[i]->width(), c.size, 1e-9);
        }
        // Across the line the icons are centred: (264 - 242) / 2 = 11 in the first case, and 0
        // where the side fills the height of 100.
        EXPECT_NEAR(h ? s.icons[0]->y() : s.icons[0]->x(), ((h ? c.ch : c.cw) - c.size) / 2, 1e-9);
        EXPECT_EQ(BannerDisplay::current().root->parent(), r->host.get());
        EXPECT_DOUBLE_EQ(BannerDisplay::current().root->getChildAt(0)->width(), 780);  // the background
        // Cleaning has to take the root off the host and also empty the icon list, or the next
        // banner would start with stale icons.
        promotion::cleanBanner();
        EXPECT_EQ(r->host->numChildren(), 0);
        EXPECT_TRUE(s.icons.empty());
    }
    // A type that is neither horizontal nor vertical builds nothing, even with games and params in
    // place.
    auto r = banner();
    r->games(3);
    r->params("diagonal", 780, 300, 20, 20, 742, 264, 242);
    promotion::constructV1();
    EXPECT_EQ(r->host->numChildren(), 0);
}

// Opaque icons (white squares here, as pictures with a plain surround are) stand on rounded cards:
// nothing shows at a card's square corner, its outline shows at its edge where the icon's surround
// met its neighbour's, and the icon itself shows within.
TEST_F(BannerTest, OpaqueIconsStandOnRoundedCards) {
    auto r = banner();
    r->games(3);
    r->params("horizontal", 780, 300, 20, 20, 742, 264, 242);
    promotion::buildBackgrounds(Json::object());
    promotion::constructV1();
    platform::BitmapData out(780, 300, true, 0);
    out.draw(*BannerDisplay::current().root);
    auto& icons = QuillFen::state().icons;
    for (int i = 0; i < 3; ++i) {
        int x = int(20 + icons[i]->x()), y = int(20 + icons[i]->y());
        EXPECT_EQ(out.getPixel32(x + 1, y + 1) >> 24, 0u) << "corner of icon " << i;
        EXPECT_EQ(out.getPixel32(x + 240, y + 240) >> 24, 0u) << "corner of icon " << i;
        EXPECT_NE(out.getPixel32(x + 1, y + 121), 0xFFFFFFFFu) << "edge of icon " << i;
        EXPECT_EQ(out.getPixel32(x + 121, y + 121), 0xFFFFFFFFu) << "icon " << i;
    }
}

TEST_F(BannerTest, CarouselPlacementByTypeAndAlignment) {
    // The expected x is the carousel's middle and y its top, for a carousel of 290 by 240 before
    // scaling. Vertical banners scale by the inner width, 264 / 290; horizontal ones by the inner
    // height, 1.15 * 264 / 240 = 1.265. Alignment -1, 0 and 1 then mean top, middle and bottom, or
    // left, middle and right: aligned left, x is 145 * 1.265 = 183.425.
    struct Case {
        const char* type;
        int align;
        double w, h, cw, ch;
        double scale, x, y;
    } cases[] = {
        {"vertical", 1, 300, 780, 264, 742, 264 / 290.0, 150, 780 - 240 * 264 / 290.0},
        {"vertical", -1, 300, 780, 264, 742, 264 / 290.0, 150, 0},
        {"vertical", 0, 300, 780, 264, 742, 264 / 290.0, 150, 390 - 120 * 264 / 290.0},
        {"horizontal", -1, 780, 300, 742, 264, 1.15 * 264 / 240, 145 * 1.15 * 264 / 240, 0},
        {"horizontal", 0, 780, 300, 742, 264, 1.15 * 264 / 240, 390, 0},
        {"horizontal", 1, 780, 300, 742, 264, 1.15 * 264 / 240, 780 - 145 * 1.15 * 264 / 240, 0},
    };
    for (auto& c : cases) {
        auto r = banner();
        r->games(2);
        // The alignment must be set before the build, which places the carousel at once; no frame
        // runs before the checks.
        QuillFen::state().bannerAlign = c.align;
        r->params(c.type, c.w, c.h, 0, 0, c.cw, c.ch, 0);
        promotion::constructV2();
        auto& car = *BannerDisplay::current().carousel;
        EXPECT_NEAR(car.scaleX(), c.scale, 1e-9) << c.type << c.align;
        EXPECT_NEAR(car.x(), c.x, 1e-9) << c.type << c.align;
        EXPECT_NEAR(car.y(), c.y, 1e-9) << c.type << c.align;
    }
    // The bottom-aligned position as a plain number: 240 * 264 / 290 is about 218.5, which leaves
    // 561.5.
    EXPECT_NEAR(780 - 240 * 264 / 290.0, 561.5, 0.05);
}

// The carousel's bee flies every frame of its loop clear of the "more games" label, in every
// language (the long ones fill the label's band).
TEST_F(BannerTest, TheBeeLeavesTheMoreGamesLabelWhole) {
    std::set<std::string> codes;
    for (const auto& lang : localization::supportedLanguages()) codes.insert(lang.code);
    for (const std::string& code : codes) {
        SCOPED_TRACE(code);
        auto r = banner();
        platform::KeyValueStore::open(localization::LocQUILLFEN::kStoreName).set(localization::LocQUILLFEN::kStoreKey, code);
        r->games(2);
        r->params("horizontal", 780, 300, 20, 20, 742, 264, 0);
        promotion::constructV2();
        auto& car = *BannerDisplay::current().carousel;
        auto label = car.child<platform::TextField>("txtMG");
        auto bee = car.child<platform::MovieClip>("bee");
        ASSERT_TRUE(label && bee);
        ASSERT_FALSE(label->text().empty());
        std::vector<platform::Rectangle> letters;  // in the carousel's coordinates
        for (auto& box : label->getRangeBoxes(0, label->length())) letters.push_back(label->matrix().transformRect(box));
        ASSERT_FALSE(letters.empty());
        ASSERT_GT(bee->totalFrames(), 1);
        for (int frame = 1; frame <= bee->totalFrames(); ++frame) {
            bee->gotoAndStop(frame);
            platform::Rectangle b = bee->getBounds(&car);
            for (auto& l : letters)
                EXPECT_FALSE(b.intersects(l)) << "frame " << frame << ": the bee at " << b.x << "," << b.y << " "
                                              << b.width << "x" << b.height << ", a letter at " << l.x << "," << l.y;
        }
    }
}

TEST_F(BannerTest, CarouselTurnsEveryFiveSecondsAndReportsEachGameOncePerBuild) {
    auto r = carousel(5);
    EXPECT_EQ(r->title(), "GAME 0");
    std::vector<std::string> seen = {r->title()};
    // 5 s at 30 frames a second, counted in steps of 1 / 30.001 s: the turn comes on the 151st frame.
    for (int i = 0; i < 5; ++i) {
        r->ctx.runFrames(150);
        EXPECT_EQ(r->title(), seen.back());
        r->ctx.runFrames(1);
        seen.push_back(r->title());
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"GAME 0", "GAME 1", "GAME 2", "GAME 3", "GAME 4", "GAME 0"}));
    settle();
    EXPECT_EQ(impressions(), 5u);
    auto& b = BannerDisplay::current();
    auto icon = b.carousel->child<platform::DisplayObjectContainer>("icoCont");
    EXPECT_EQ(icon->getChildAt(0), QuillFen::state().icons[0]);
    EXPECT_DOUBLE_EQ(QuillFen::state().icons[0]->width(), 140);

    // The left arrow on the first game goes to the last, and pauses the turning for 5 s.
    auto left = b.carousel->getChildByName("btnLeft")->getBounds(r->stage.get());
    r->stage->pointerDown(left.x + left.width / 2, left.y + left.height / 2);
    r->stage->pointerUp(left.x + left.width / 2, left.y + left.height / 2);
    EXPECT_EQ(r->title(), "GAME 4");
    r->ctx.runFrames(151 + 150);
    EXPECT_EQ(r->title(), "GAME 4");

    // In the background it neither turns nor counts down its pause.
    QuillFen::state().appDeactivatedNow = true;
    r->seconds(30);
    EXPECT_EQ(r->title(), "GAME 4");
    QuillFen::state().appDeactivatedNow = false;
    r->ctx.runFrames(1);
    EXPECT_EQ(r->title(), "GAME 0");
    settle();
    EXPECT_EQ(impressions(), 5u);

    // A new build reports the games again.
    promotion::constructV2();
    r->ctx.runFrames(151);
    settle();
    EXPECT_EQ(impressions(), 7u);
}

// The second tap of a double tap on the carousel's icon neither opens the store again nor reports
// a second click; a tap after the double-tap window does both.
TEST_F(BannerTest, ADoubleTapOnTheIconOpensTheStoreOnce) {
    auto r = carousel(2);
    auto& opener = r->stores;
    int clicks = 0;
    QuillFen::DISPACHER().addEventListener(QuillFen::BANNER_CLICKED, [&](platform::Event&) { ++clicks; });
    auto tap = [&] {
        auto b = QuillFen::state().icons[0]->getBounds(r->stage.get());
        r->stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        r->ctx.runFrames(1);
        r->stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    };
    // The first tap shows the grown-up gate, whose screen takes the second.
    tap();
    r->ctx.runFrames(3);
    tap();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(opener->opened.empty());
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(opener->opened.size(), 1u);
    r->ctx.runFrames(30);
    tap();
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(opener->opened.size(), 2u);
    settle();
}

// Only a release on the icon that was pressed opens its store: not a press held on one game while
// the carousel turns to the next, nor a drag from the banner's background that ends on the icon.
TEST_F(BannerTest, OnlyAReleaseOnThePressedIconOpensItsStore) {
    auto r = carousel(2);
    auto& opener = r->stores;
    auto icon = [&] {
        auto b = BannerDisplay::current().carousel->child<platform::DisplayObjectContainer>("icoCont")->getBounds(r->stage.get());
        return platform::Point{b.x + b.width / 2, b.y + b.height / 2};
    };
    auto at = icon();
    r->stage->pointerDown(at.x, at.y);
    r->seconds(5.1);
    ASSERT_EQ(r->title(), "GAME 1");
    r->stage->pointerUp(at.x, at.y);
    auto b = BannerDisplay::current().carousel->getBounds(r->stage.get());
    r->stage->pointerDown(b.x + 4, b.y + b.height / 2);
    r->ctx.runFrames(1);
    r->stage->pointerMove(at.x, at.y);
    r->ctx.runFrames(1);
    r->stage->pointerUp(at.x, at.y);
    EXPECT_TRUE(opener->opened.empty());
    EXPECT_FALSE(platform::GrownUpGate::showing());
    r->stage->pointerDown(at.x, at.y);
    r->ctx.runFrames(1);
    r->stage->pointerUp(at.x, at.y);
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(opener->opened, std::vector<std::string>({"https://store.example/1"}));
    settle();
}

TEST_F(BannerTest, AnArrivingIconRefreshesWithoutTheEffectOrASecondImpression) {
    auto r = carousel(2);
    auto& car = *BannerDisplay::current().carousel;
    auto bee = car.child<platform::MovieClip>("bee"), fx = car.child<platform::MovieClip>("fx");
    auto osv = car.child<platform::DisplayObjectContainer>("icoCont")->child<platform::MovieClip>("osv");
    r->seconds(1);
    int beeFrame = bee->currentFrame(), osvFrame = osv->currentFrame();
    ASSERT_GT(beeFrame, 1);
    promotion::iconLoaded(*QuillFen::state().icons[0]);
    EXPECT_EQ(bee->currentFrame(), 1);
    EXPECT_EQ(fx->currentFrame(), 1);
    EXPECT_EQ(osv->currentFrame(), osvFrame);
    settle();
    EXPECT_EQ(impressions(), 1u);
    promotion::cleanBanner();
    EXPECT_FALSE(bee->isPlaying());
}

TEST_F(BannerTest, APlaceholderRequestsABannerOfItsSize) {
    // Each expected length is the full-size one times the clip's scale: at 0.5, 742 by 264 becomes
    // 371 by 132 and the thumbnail 242 becomes 121.
    struct Case {
        double scale;
        std::string type;
        double x, y, w, h, ts;
    } cases[] = {{1, "horizontal", 20, 20, 742, 264, 242}, {0.5, "horizontal", 10, 10, 371, 132, 121}};
    for (auto& c : cases) {
        auto r = banner();
        promotion::Quillfen::bind();
        auto clip = platform::Library::current().createAs<promotion::Quillfen>("Quillfen");
        ASSERT_TRUE(clip);
        // The scale is set before the clip joins the display tree, because the request is there
        // right after that with no further call.
        clip->setScaleX(c.scale), clip->setScaleY(c.scale);
        auto parent = std::make_shared<platform::Sprite>();
        parent->name = "leavePanel";
        parent->addChild(clip);
        r->host->addChild(parent);
        auto& p = QuillFen::state().params;
        ASSERT_TRUE(p);
        EXPECT_EQ(p->type, c.type);
        EXPECT_DOUBLE_EQ(p->width, 780 * c.scale);
        EXPECT_DOUBLE_EQ(p->cont_x, c.x);
        EXPECT_DOUBLE_EQ(p->cont_y, c.y);
        EXPECT_DOUBLE_EQ(p->cont_width, c.w);
        EXPECT_DOUBLE_EQ(p->cont_height, c.h);
        EXPECT_DOUBLE_EQ(p->thumb_size, c.ts);
        // The clip is also found from its parent, as code that knows only the panel would look for
        // it.
        EXPECT_EQ(promotion::Quillfen::getInstance(*parent), clip);
        EXPECT_FALSE(clip->getChildByName("quillfen_btn")->visible());
    }
}

}  // namespace
}  // namespace promo_test
