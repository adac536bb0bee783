#include "promotion/construct/Banner.h"

#include <cmath>

#include "localization/LocQUILLFEN.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "platform/text/Unicode.h"
#include "promotion/QuillFen.h"
#include "promotion/construct/Background.h"
#include "promotion/construct/Frame1.h"
#include "promotion/utils/JsonFields.h"
#include "promotion/utils/Path.h"

namespace promotion {

using platform::Json;
using localization::LocQUILLFEN;

namespace {
// Ids may come as text or as numbers, so they become text before being compared: 12, 12.7 and "12"
// all give "12". Other kinds of value give an empty string.
std::string idText(const Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    if (v.is_number()) return std::to_string(static_cast<long long>(v.get<double>()));
    return {};
}
// Reads the number at the start of the text, so "42abc" gives 42, and text without one gives 0.
// The clamp keeps a large value within int before the cast.
int idInt(const Json& v) {
    std::string t = idText(v);
    char* end = nullptr;
    long r = std::strtol(t.c_str(), &end, 10);
    return end == t.c_str() ? 0 : int(std::clamp(r, -2147483647L, 2147483647L));
}
const Json* games(const Json& list) {
    if (!list.is_object()) return nullptr;
    auto g = list.find("games");
    return g != list.end() && g->is_array() ? &*g : nullptr;
}
// A null or an object that is not a movie clip fails the cast and is ignored, so callers can pass
// the result of getChildByName unchecked.
void playFromStart(const platform::DisplayObjectPtr& o) {
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(o)) clip->gotoAndPlay(1);
}
void stopClip(const platform::DisplayObjectPtr& o) {
    if (auto clip = std::dynamic_pointer_cast<platform::MovieClip>(o)) clip->stop();
}
void detach(const platform::DisplayObjectPtr& o) {
    if (o && o->parent()) o->parent()->removeChild(o.get());
}

void carouselTick() {
    auto& b = BannerDisplay::current();
    auto& s = QuillFen::state();
    // Neither the pause nor the turn timer advances while the app is deactivated or the carousel
    // is hidden or off the stage.
    if (s.appDeactivatedNow || !b.carousel->visible() || !b.carousel->parent() || !b.carousel->stage()) return;
    // Seconds per frame, about 0.0167 at 60 frames a second; the small addend avoids a division by
    // zero.
    double dt = 1 / (platform::Runtime::current().frameRate() + 0.001);
    // The pause leaves turnTimer as it was. An arrow pressed 3 seconds into a turn gives 5 seconds
    // of pause and then the remaining 2, so the next automatic turn comes after about 7.
    if (b.pause > 0) {
        b.pause -= dt;
        return;
    }
    b.turnTimer += dt;
    if (b.turnTimer < BannerDisplay::TURN_SECONDS) return;
    b.turnTimer = 0;
    showNextBannerIcon(1);
}

void makeCarousel() {
    auto& b = BannerDisplay::current();
    b.carousel = platform::Library::current().createAs<platform::MovieClip>(BannerDisplay::kCarouselClass);
    // An empty clip stands in when the library yields none, so later code can use the carousel;
    // its named children are then not found and are skipped.
    if (!b.carousel) b.carousel = std::make_shared<platform::MovieClip>();
    auto arrow = [](const char* name, int step) {
        if (auto btn = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(
                BannerDisplay::current().carousel->getChildByName(name))) {
            btn->buttonMode = true;
            btn->addEventListener(platform::MouseEvent::MOUSE_DOWN, [step](platform::Event&) {
                showNextBannerIcon(step);
                BannerDisplay::current().pause = BannerDisplay::TURN_SECONDS;
            });
        }
    };
    arrow("btnRight", 1);
    arrow("btnLeft", -1);
    b.carousel->addEventListener(platform::Event::ENTER_FRAME, [](platform::Event&) { carouselTick(); });
    if (auto mg = b.carousel->child<platform::TextField>("txtMG"))
        LocQUILLFEN::INS().locText(mg, LocQUILLFEN::IDS_TR_MORE_GAMES, 1, true, LocQUILLFEN::CASE_UP);
}

// The root at the banner's place with an empty thumb container, as both versions start.
void makeRoot(const BannerParams& p) {
    auto& b = BannerDisplay::current();
    b.root = std::make_shared<platform::Sprite>();
    b.root->name = "quillfenBanner";
    b.root->setPosition(p.x, p.y);
    b.thumbs = std::make_shared<platform::Sprite>();
    b.thumbs->setPosition(p.cont_x, p.cont_y);
    // The transparent rectangle gives the container its size before it holds icons; negative sizes
    // become 0.
    b.thumbs->graphics().beginFill(0, 0);
    b.thumbs->graphics().drawRect(0, 0, std::max(0.0, p.cont_width), std::max(0.0, p.cont_height));
    b.thumbs->graphics().endFill();
}
}  // namespace

BannerDisplay& BannerDisplay::current() { return platform::Context::current().single<BannerDisplay>(); }

void buildBackgrounds(const Json& answer) {
    auto& b = BannerDisplay::current();
    b.backgroundH = Background::create("horizontal", answer);
    b.backgroundV = Background::create("vertical", answer);
}

void loadBannerImages() {
    auto& s = QuillFen::state();
    const Json* list = games(s.dataNextLoaded);
    if (!list || !isGameList(s.dataNextLoaded, "game_id", "campaign_id")) return;
    std::size_t n = usedGames(s.dataNextLoaded);  // `total` read as every answer's numbers are
    int size = s.bannerVersion == 1 && s.params ? int(s.params->thumb_size) : BannerDisplay::CAROUSEL_ICON;
    for (std::size_t i = 0; i < n; ++i) {
        const Json& g = (*list)[i];
        if (!g.is_object()) continue;
        BannerIconInfo info;
        info.game_id = idText(g.value("game_id", Json()));
        info.campaign_id = idInt(g.value("campaign_id", Json()));
        info.market_url = g.value("market_url", Json()).is_string() ? g["market_url"].get<std::string>() : "";
        info.udid = s.udid;
        info.master_id = s.master_id;
        auto icon = Frame1::create(info, size);
        s.iconsNext.push_back(icon);
        if (auto id = g.find("icon"); id != g.end() && id->is_string() && !id->get<std::string>().empty())
            icon->load(Path::icon(id->get<std::string>()));
    }
}

void setThumbDimentions() {
    auto& s = QuillFen::state();
    if (!s.params) return;
    BannerParams& p = *s.params;
    auto& b = BannerDisplay::current();
    bool h = p.type == "horizontal";
    if (!h && p.type != "vertical") return;
    // The same arithmetic serves both directions: `along` is the side on which the three
    // thumbnails follow each other, `across` the other one.
    double along = h ? p.cont_width : p.cont_height, across = h ? p.cont_height : p.cont_width;
    // A size of 0 means "choose one", and a size too big for three is replaced the same way,
    // leaving 5 units for the gaps. With 742 along, 242 is kept because 726 fits, while 0 becomes
    // about 245.67.
    if (p.thumb_size == 0 || 3 * p.thumb_size > along) p.thumb_size = (along - 5) / 3;
    if (p.thumb_size > across) p.thumb_size = across;
    p.thumb_size = std::max(0.0, p.thumb_size);
    // Four gaps: one before, two between and one after the thumbnails. For 742 and 242 that is
    // (742 - 726) / 4 = 4. It must follow the limits above, since they can shrink the size.
    b.gap = (along - 3 * p.thumb_size) / 4;
    for (auto& icon : s.icons)
        if (auto pic = icon->picture()) {
            pic->setWidth(p.thumb_size);
            pic->setHeight(p.thumb_size);
        }
}

void constructV1() {
    auto& s = QuillFen::state();
    auto host = s.bannerHost.lock();
    if (!s.params || !host) return;
    auto& b = BannerDisplay::current();
    if (b.root) clean();
    QuillFen::impressionBannerV1();
    setThumbDimentions();
    const BannerParams& p = *s.params;
    bool h = p.type == "horizontal";
    if (!h && p.type != "vertical") {
        platform::log("QuillFen.construct: You need enter a valid type, it can be 'horizontal' or 'vertical'.");
        return;
    }
    makeRoot(p);
    if (auto bg = h ? b.backgroundH : b.backgroundV) b.root->addChild(bg);
    b.root->addChild(b.thumbs);
    // With fewer than three games the icons there are stand centred, at the size three would have.
    std::size_t count = std::min<std::size_t>(3, s.icons.size());
    double step = p.thumb_size + b.gap;
    double along = h ? p.cont_width : p.cont_height, across = h ? p.cont_height : p.cont_width;
    double offset = (along - double(count) * step + b.gap) / 2;
    for (std::size_t i = count; i-- > 0;) {
        auto& icon = s.icons[i];
        double a = step * double(i) + offset, c = (across - p.thumb_size) / 2;
        icon->setPosition(h ? a : c, h ? c : a);
        icon->setScaleX(1), icon->setScaleY(1);
        icon->showOnTile(p.thumb_size);
        b.thumbs->addChild(icon);
    }
    host->addChild(b.root);
    for (auto& bg : {b.backgroundH, b.backgroundV})
        if (bg) {
            bg->setWidth(p.width);
            bg->setHeight(p.height);
        }
}

void constructV2() {
    auto& s = QuillFen::state();
    auto host = s.bannerHost.lock();
    if (!s.params || !host) return;
    auto& b = BannerDisplay::current();
    if (b.root) clean();
    const BannerParams& p = *s.params;
    makeRoot(p);
    b.root->addChild(b.thumbs);
    host->addChild(b.root);
    // The clip and its listeners are made once. BannerDisplay keeps it alive when clean() drops
    // the root, so later builds just place it again and reset its counters.
    if (!b.carousel) makeCarousel();
    auto& c = *b.carousel;
    const double W = BannerDisplay::CAROUSEL_W, H = BannerDisplay::CAROUSEL_H;
    if (p.type == "vertical") {
        double scale = p.cont_width / W;
        c.setScaleX(scale), c.setScaleY(scale);
        c.setX(0.5 * p.width);
        if (s.bannerAlign == -1) c.setY(0);
        else if (s.bannerAlign == 0) c.setY(0.5 * p.height - 0.5 * H * scale);
        else if (s.bannerAlign == 1) c.setY(p.height - H * scale);
    } else {
        // Any type but "vertical" lands here. A container 264 high gives a scale of 1.15 * 264 /
        // 240 = 1.265. The clip's x is its horizontal centre and its y its top, so left alignment
        // puts x at half the scaled width, about 183.
        double scale = 1.15 * p.cont_height / H;
        c.setScaleX(scale), c.setScaleY(scale);
        c.setY(0);
        if (s.bannerAlign == -1) c.setX(0.5 * W * scale);
        else if (s.bannerAlign == 0) c.setX(0.5 * p.width);
        else if (s.bannerAlign == 1) c.setX(p.width - 0.5 * W * scale);
    }
    b.root->addChild(b.carousel);
    // Cleared before the first game is shown, because showNextBannerIcon reports an impression at
    // once.
    s.bannerAlreadySendedImpressions.clear();
    b.pause = 0;
    b.turnTimer = 0;
    b.position = 0;
    showNextBannerIcon(0);
}

// A step of 0 shows the current game again and restarts the decorations, also when `effect` is
// false; that flag governs just the `osv` transition.
void showNextBannerIcon(int step, bool effect) {
    auto& s = QuillFen::state();
    auto& b = BannerDisplay::current();
    const Json* list = games(s.dataLoaded);
    if (!list || list->empty() || !b.carousel) return;
    auto& c = *b.carousel;
    auto bee = c.getChildByName("bee");
    if (step == 0 && bee) {
        playFromStart(bee);
        playFromStart(c.getChildByName("fx"));
    }
    int n = int(list->size());
    b.position += step;
    // Running past either end goes to the opposite end: with 3 games, 2 + 1 becomes 0 and 0 - 1
    // becomes 2. This also brings back a position left beyond the end of a shorter list.
    if (b.position >= n) b.position = 0;
    if (b.position < 0) b.position = n - 1;
    const Json& game = (*list)[std::size_t(b.position)];
    std::shared_ptr<Frame1> shown;
    // Every icon is detached, so the previous one leaves the holder. The new one is found by
    // campaign and game id, not by position, since an entry that is no object gets no icon and the
    // indexes can differ. Without a match the name still changes.
    for (auto& icon : s.icons) {
        detach(icon);
        if (!shown && game.is_object() && icon->campaign_id() == idText(game.value("campaign_id", Json())) &&
            icon->game_id() == idText(game.value("game_id", Json())))
            shown = icon;
    }
    if (auto txt = c.child<platform::TextField>("txt")) {
        std::string name = game.is_object() && game.value("name", Json()).is_string() ? game["name"].get<std::string>() : "";
        // Cut before the text is fitted, so that a very long name cannot make the fitting slow.
        name = name.substr(0, platform::utf8PrefixLength(name, 240));
        LocQUILLFEN::INS().writeInArea(txt, platform::text::toUpper(name), 1, 15);
    }
    QuillFen::impressionBannerV2(std::size_t(b.position));
    auto holder = c.child<platform::DisplayObjectContainer>("icoCont");
    if (shown && holder) {
        // Index 0 keeps the icon behind the holder's other children.
        holder->addChildAt(shown, 0);
        shown->setScaleX(1), shown->setScaleY(1);
        // Before the picture arrives there is nothing to size; iconLoaded brings the icon back
        // through here afterwards.
        if (shown->picture()) {
            shown->setWidth(BannerDisplay::CAROUSEL_ICON);
            shown->setHeight(BannerDisplay::CAROUSEL_ICON);
        }
        // The offset of -70 on both axes centres the 140-unit icon on the holder's origin.
        shown->setPosition(-BannerDisplay::CAROUSEL_ICON / 2.0, -BannerDisplay::CAROUSEL_ICON / 2.0);
    }
    if (holder && effect)
        if (auto osv = holder->getChildByName("osv")) {
            holder->setChildIndex(osv.get(), holder->numChildren() - 1);
            playFromStart(osv);
        }
}

// Icons are detached before the list is cleared, because a parent clip would otherwise keep them
// alive and on display.
void cleanIcons() {
    auto& s = QuillFen::state();
    for (auto& icon : s.icons) detach(icon);
    s.icons.clear();
    if (auto& c = BannerDisplay::current().carousel) {
        stopClip(c->getChildByName("bee"));
        stopClip(c->getChildByName("fx"));
    }
}

// Returns at once without a root, so repeated calls do no harm. The carousel and backgrounds stay
// in BannerDisplay for the next build.
void clean() {
    auto& b = BannerDisplay::current();
    if (!b.root) return;
    b.root->removeChild(b.thumbs.get());
    detach(b.root);
    b.root.reset();
    b.thumbs.reset();
}

void cleanBanner() {
    cleanIcons();
    clean();
}

// Any icon's arrival refreshes the current game, as the argument is not compared with it. The step
// of 0 keeps the position, and nothing happens while the carousel is off the stage.
void iconLoaded(Frame1&) {
    auto& c = BannerDisplay::current().carousel;
    if (c && c->visible() && c->parent() && c->stage()) showNextBannerIcon(0, false);
}

}  // namespace promotion
