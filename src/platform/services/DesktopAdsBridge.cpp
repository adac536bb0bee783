#include "platform/services/DesktopAdsBridge.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/display/Bitmap.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/media/ImageCodec.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Query.h"
#include "platform/services/GrownUpGate.h"
#include "platform/services/ModalKeys.h"
#include "platform/services/NativeText.h"

namespace platform {

namespace {

void say(const std::string& message) { log("[Ads] " + message); }

// The names serve both as the last part of the request address and as the end of the test unit
// ids. Rewarded leaves the switch so that every path returns a value.
const char* routeOf(AdFormat format) {
    switch (format) {
    case AdFormat::Banner: return "banner";
    case AdFormat::Interstitial: return "interstitial";
    case AdFormat::Rewarded: break;
    }
    return "rewarded";
}

std::string requestAddress(const std::string& base, AdFormat format, const std::string& unit, const AdRequest& r) {
    std::string devices;
    for (const auto& d : r.testDevices) devices += (devices.empty() ? "" : ",") + d;
    Query q;
    q.add("unit", unit)
        .add("max_ad_content_rating", r.maxAdContentRating)
        .add("tag_for_under_age_of_consent", r.tagForUnderAgeOfConsent)
        .add("tag_for_child_directed_treatment", r.tagForChildDirectedTreatment)
        .add("non_personalized_ads", r.nonPersonalizedAds)
        .add("test_devices", devices);
    return base + routeOf(format) + "?" + q.form();
}

// ---- one creative on its way: its description, its picture, the decode ----

struct Creative : AdAnswer {
    BitmapDataPtr bitmap;
};

// The order of the tests matters: 400 is picked out first, 503 counts as internal, and any other
// status, such as 404, means no ad. Status 0 means no HTTP answer to judge by, so the cause
// decides.
int codeFor(const HttpErrorEvent& e) {
    if (e.status == 400) return AdError::INVALID_REQUEST;
    if (e.status >= 500) return AdError::INTERNAL;
    if (e.status != 0) return AdError::NO_FILL;
    return e.cause == "answer too large" ? AdError::INTERNAL : AdError::NETWORK;
}

// Outcomes arrive on the main thread in a later frame; none once cancelled or gone.
class CreativeFetch : public std::enable_shared_from_this<CreativeFetch> {
public:
    using Done = std::function<void(const Creative&)>;
    using Fail = std::function<void(int code)>;

    // The caller must keep the returned pointer, because dropping the last one cancels the fetch.
    // The handlers hold it weakly: the fetch owns the request, and a strong pointer back would
    // keep both alive.
    static std::shared_ptr<CreativeFetch> start(const std::string& url, double defaultCountdown, Done done, Fail fail) {
        auto f = std::shared_ptr<CreativeFetch>(new CreativeFetch(std::move(done), std::move(fail)));
        // Set before the request starts, since described uses it when the answer gives no
        // count-down.
        f->creative_.countdown = defaultCountdown;
        std::weak_ptr<CreativeFetch> weak = f;
        f->request_ = HttpClient::get(url);
        f->request_->then([weak](HttpEvent& e) { if (auto s = weak.lock()) s->described(e.text()); },
                          [weak](HttpErrorEvent& e) { if (auto s = weak.lock()) s->failed(e.text, codeFor(e)); });
        return f;
    }
    ~CreativeFetch() { cancel(); }
    void cancel() {
        // The flag goes up before the abort, so a failure reported from then on is ignored. It
        // also stops a running decode from delivering, as there is no request left to abort by
        // then.
        cancelled_ = true;
        if (request_) request_->abort();
        request_.reset();
    }

private:
    CreativeFetch(Done done, Fail fail) : done_(std::move(done)), fail_(std::move(fail)) {}

    void failed(const std::string& why, int code) {
        request_.reset();
        if (cancelled_) return;
        say("ad load failed (" + std::to_string(code) + "): " + why);
        // Marked as finished before the callback runs, so no second outcome can follow.
        cancelled_ = true;
        fail_(code);
    }

    void described(const std::string& text) {
        auto answer = readAdAnswer(text, creative_.countdown);
        if (!answer) return failed("the answer describes no picture", AdError::INTERNAL);
        static_cast<AdAnswer&>(creative_) = std::move(*answer);
        std::weak_ptr<CreativeFetch> weak = weak_from_this();
        request_ = HttpClient::get(creative_.picture, HttpKind::Picture);
        request_->then([weak](HttpEvent& e) { if (auto s = weak.lock()) s->pictureArrived(e.bytes()); },
                       [weak](HttpErrorEvent& e) { if (auto s = weak.lock()) s->failed(e.text, codeFor(e)); });
    }

    void pictureArrived(const std::vector<std::uint8_t>& bytes) {
        request_.reset();
        std::weak_ptr<CreativeFetch> weak = weak_from_this();
        decodeAsync(bytes, [weak](DecodeResult r) {
            auto s = weak.lock();
            if (!s || s->cancelled_) return;
            if (!r) return s->failed("the picture does not decode: " + r.error, AdError::INTERNAL);
            s->creative_.bitmap = r.bitmap;
            s->cancelled_ = true;  // delivered: nothing more follows
            s->done_(s->creative_);
        });
    }

    Done done_;
    Fail fail_;
    Creative creative_;
    std::shared_ptr<HttpRequest> request_;
    bool cancelled_ = false;
};

// ---- the views ----

Stage& stageNow() {
    Stage* s = currentStage();
    if (!s) throw std::logic_error("no stage to show an ad on");
    return *s;
}

// The picture, as large as fits into the box, centred in it.
std::shared_ptr<Bitmap> fitted(const BitmapDataPtr& picture, double x, double y, double w, double h) {
    // The smaller of the two ratios keeps the whole picture inside the box. A 400 by 200 picture
    // in an 800 by 600 box is scaled by 2 to 800 by 400 and moved down by 100.
    auto b = std::make_shared<Bitmap>(picture, true);
    double s = std::min(w / picture->width(), h / picture->height());
    b->setScaleX(s);
    b->setScaleY(s);
    b->setPosition(x + (w - picture->width() * s) / 2, y + (h - picture->height() * s) / 2);
    return b;
}

// The "Test ad" mark every desktop ad carries, whatever its picture shows.
std::shared_ptr<Sprite> testMark(double x, double y, double scale) {
    auto s = std::make_shared<Sprite>();
    s->name = "testMark";
    s->graphics().lineStyle(2, 0xC9A227);
    s->graphics().beginFill(0xFFE680);
    s->graphics().drawRoundRect(0, 0, 120, 36, 18);
    s->graphics().endFill();
    auto t = nativeText("Test ad", 20, 0x5A4300, 120, 30, true);
    t->setY(4);
    s->addChild(t);
    s->setPosition(x, y);
    s->setScaleX(scale);
    s->setScaleY(scale);
    // The mark takes no mouse input, neither itself nor through its label, so it does not act as a
    // target over the creative.
    s->mouseEnabled = s->mouseChildren = false;
    return s;
}

// A round white button with a cross, centred on (x, y).
std::shared_ptr<Sprite> closeButton(double x, double y) {
    // Drawn around its own origin so that the position is its centre. It starts hidden; the ad
    // shows it once the count-down is over.
    auto b = std::make_shared<Sprite>();
    b->name = "close";
    auto& g = b->graphics();
    g.lineStyle(4, 0x6B5B95);
    g.beginFill(0xFFFFFF);
    g.drawCircle(0, 0, 36);
    g.endFill();
    g.lineStyle(7, 0x6B5B95);
    g.moveTo(-13, -13);
    g.lineTo(13, 13);
    g.moveTo(13, -13);
    g.lineTo(-13, 13);
    b->setPosition(x, y);
    b->buttonMode = true;
    b->mouseChildren = false;
    b->setVisible(false);
    return b;
}

// A round badge counting the seconds down, where the close button will appear.
std::shared_ptr<Sprite> countdownBadge(double x, double y) {
    auto b = std::make_shared<Sprite>();
    b->name = "countdown";
    b->graphics().lineStyle(4, 0xFFFFFF);
    b->graphics().beginFill(0x6B5B95, 0.85);
    b->graphics().drawCircle(0, 0, 34);
    b->graphics().endFill();
    auto t = nativeText("", 30, 0xFFFFFF, 68, 44, true);
    t->name = "seconds";
    // Half the field's width to the left, which centres the number on the badge.
    t->setPosition(-34, -20);
    b->addChild(t);
    b->setPosition(x, y);
    b->mouseEnabled = b->mouseChildren = false;
    return b;
}

// The full-window view of an interstitial or a rewarded video: a soft backdrop, the creative (a
// click opens its address), the test mark, the count-down badge and the close button.
struct FullView {
    std::shared_ptr<Sprite> root, creative, close, badge;
    std::shared_ptr<TextField> seconds;
    std::shared_ptr<ModalKeys> keys;
};

FullView makeFullView(const std::string& name, const Creative& c) {
    Stage& stage = stageNow();
    double w = stage.stageWidth(), h = stage.stageHeight();
    FullView v;
    v.root = std::make_shared<Sprite>();
    v.root->name = name;
    v.root->graphics().beginFill(0x3B3355);
    v.root->graphics().drawRect(0, 0, w, h);
    v.root->graphics().endFill();
    v.creative = std::make_shared<Sprite>();
    v.creative->name = "creative";
    v.creative->addChild(fitted(c.bitmap, -w / 2, -h / 2, w, h));
    v.creative->setPosition(w / 2, h / 2);
    v.creative->buttonMode = !c.click.empty();
    v.root->addChild(v.creative);
    v.root->addChild(testMark(24, 20, 1));
    v.badge = countdownBadge(w - 64, 64);
    v.seconds = v.badge->child<TextField>("seconds");
    v.root->addChild(v.badge);
    v.close = closeButton(w - 64, 64);
    v.root->addChild(v.close);
    return v;
}

// The whole seconds left, laid out again only when the number changes.
void showSeconds(TextField& field, double left) {
    // Rounding up means 2.1 seconds left reads as 3 and 0.4 as 1, so 0 is not shown while time
    // remains.
    std::string text = std::to_string(static_cast<int>(std::ceil(left)));
    if (field.text() != text) field.setText(text);
}

// The close button's click, and the back key once the button shows, end the view; until it ends, the
// view takes every key.
void onClose(FullView& v, std::function<void()> closed) {
    v.close->addEventListener(MouseEvent::CLICK, [closed](Event&) { closed(); });
    // The key handler looks the button up weakly and tests that it is visible, so the back key
    // cannot cut the count-down short.
    std::weak_ptr<Sprite> button = v.close;
    v.keys = std::make_shared<ModalKeys>([button, closed] {
        if (auto b = button.lock(); b && b->visible()) closed();
    });
}

// Whether the view's count-down is over (its close button shows).
std::function<bool()> countedDown(const FullView& v) {
    std::weak_ptr<Sprite> close = v.close;
    return [close] {
        auto c = close.lock();
        return c && c->visible();
    };
}

void removeView(const std::shared_ptr<Sprite>& view) {
    // Accepts a null view or one that is already off the stage, so callers need not check first.
    if (view && view->parent()) view->parent()->removeChild(view.get());
}

// Runs fn on the next frame while the object lives (events never come inside the call causing them).
template <class T>
void later(const std::shared_ptr<T>& self, std::function<void(T&)> fn) {
    // An ad destroyed before the next frame simply gets no event.
    std::weak_ptr<T> weak = self;
    Runtime::current().post([weak, fn = std::move(fn)] {
        if (auto s = weak.lock()) fn(*s);
    });
}

// What the three desktop ads share: fetching their creative and opening its address on a click.
template <class Base>
class DesktopAd : public Base, public std::enable_shared_from_this<DesktopAd<Base>> {
protected:
    DesktopAd(std::string base, AdFormat format, double defaultCountdown)
        : base_(std::move(base)), format_(format), defaultCountdown_(defaultCountdown) {}

    // Starting a load gives up both the fetch under way and any ad already loaded. loaded_ stays
    // false until the new creative is complete, so a failed load leaves nothing to show.
    void fetch(const std::string& unit, const AdRequest& request) {
        if (fetch_) fetch_->cancel();
        loaded_ = false;
        std::weak_ptr<DesktopAd> weak = this->shared_from_this();
        fetch_ = CreativeFetch::start(
            requestAddress(base_, format_, unit, request), defaultCountdown_,
            [weak](const Creative& c) {
                if (auto s = weak.lock()) {
                    s->creative_ = c;
                    // This order matters. The banner's arrived asks for its pixel height, which is
                    // 0 unless loaded_ is set, and listeners of the loaded event should find the
                    // view already built.
                    s->loaded_ = true;
                    s->arrived();
                    s->dispatchEvent(AdEvent::LOADED);
                }
            },
            [weak](int code) {
                if (auto s = weak.lock()) {
                    AdErrorEvent e(code);
                    s->dispatchEvent(e);
                }
            });
    }
    // Called once the creative is stored, before the loaded event. The banner builds its view
    // here; the full-window ads keep this empty version and wait for show.
    virtual void arrived() {}

    // A click on the creative takes the player to the advertiser, through the grown-up gate. While
    // `open` says no (the count-down of a full-window ad) a press goes nowhere: its release does
    // nothing even once the count-down is over.
    void wireClick(const std::shared_ptr<Sprite>& creative, std::function<bool()> open = {}) {
        std::weak_ptr<DesktopAd> weak = this->shared_from_this();
        auto pressOk = std::make_shared<bool>(false);
        creative->addEventListener(MouseEvent::MOUSE_DOWN, [pressOk, open](Event&) { *pressOk = !open || open(); });
        creative->addEventListener(MouseEvent::CLICK, [weak, pressOk](Event&) {
            auto s = weak.lock();
            bool ok = std::exchange(*pressOk, false);
            if (!s || !ok || s->creative_.click.empty()) return;
            GrownUpGate::openAddress(s->creative_.click, {{}, [weak](bool opened) {
                                         auto s = weak.lock();
                                         if (s && opened) s->dispatchEvent(AdEvent::LEFT_APPLICATION);
                                     }});
        });
    }

    std::string base_;
    AdFormat format_;
    double defaultCountdown_;
    std::shared_ptr<CreativeFetch> fetch_;
    Creative creative_;
    bool loaded_ = false;
};

class DesktopInterstitial : public DesktopAd<InterstitialAd> {
public:
    // The last argument is the count-down in seconds used when the server gives none.
    explicit DesktopInterstitial(std::string base) : DesktopAd(std::move(base), AdFormat::Interstitial, 3) {}
    // The native layer holds the view too, so it would stay on the screen if it were not taken off
    // here.
    ~DesktopInterstitial() override { removeView(view_.root); }
    void setAdUnitId(const std::string& id) override { unit_ = id; }
    void load(const AdRequest& request) override { fetch(unit_, request); }
    bool isLoaded() const override { return loaded_; }

    void show() override {
        if (!loaded_) return;
        loaded_ = false;
        removeView(view_.root);
        view_ = makeFullView("interstitial", creative_);
        wireClick(view_.creative, countedDown(view_));
        std::weak_ptr<DesktopAd> weak = shared_from_this();
        onClose(view_, [weak] {
            if (auto s = weak.lock()) static_cast<DesktopInterstitial&>(*s).closed();
        });
        double shownAt = getTimer(), countdown = creative_.countdown;
        view_.root->addEventListener(Event::ENTER_FRAME, [weak, shownAt, countdown](Event&) {
            if (auto s = weak.lock()) static_cast<DesktopInterstitial&>(*s).tick(countdown - (getTimer() - shownAt) / 1000);
        });
        tick(countdown);
        stageNow().nativeLayer().addChild(view_.root);
        later<DesktopAd>(shared_from_this(), [](DesktopAd& s) { s.dispatchEvent(AdEvent::OPENED); });
    }

private:
    // With a count-down of 3, after 1.2 seconds 1.8 are left and the badge reads 2; from 3 seconds
    // on the button takes its place.
    void tick(double left) {
        bool done = left <= 0;
        view_.close->setVisible(done);
        view_.badge->setVisible(!done);
        if (!done) showSeconds(*view_.seconds, left);
    }
    void closed() {
        removeView(view_.root);
        // The view and its key handling are let go before the event, so a listener may show
        // another ad without this one being in the way.
        view_ = {};
        dispatchEvent(AdEvent::CLOSED);
    }

    std::string unit_;
    FullView view_;
};

class DesktopRewarded : public DesktopAd<RewardedVideoAd> {
public:
    explicit DesktopRewarded(std::string base) : DesktopAd(std::move(base), AdFormat::Rewarded, 5) {}
    ~DesktopRewarded() override { removeView(view_.root); }
    void load(const std::string& unit, const AdRequest& request) override { fetch(unit, request); }
    bool isLoaded() const override { return loaded_; }

    void show() override {
        if (!loaded_) return;
        loaded_ = false;
        rewarded_ = false;
        removeView(view_.root);
        view_ = makeFullView("rewarded", creative_);
        wireClick(view_.creative, countedDown(view_));
        std::weak_ptr<DesktopAd> weak = shared_from_this();
        onClose(view_, [weak] {
            if (auto s = weak.lock()) static_cast<DesktopRewarded&>(*s).closed();
        });
        double shownAt = getTimer();
        view_.root->addEventListener(Event::ENTER_FRAME, [weak, shownAt](Event&) {
            if (auto s = weak.lock()) static_cast<DesktopRewarded&>(*s).play((getTimer() - shownAt) / 1000);
        });
        play(0);
        stageNow().nativeLayer().addChild(view_.root);
        later<DesktopAd>(shared_from_this(), [](DesktopAd& s) {
            s.dispatchEvent(AdEvent::OPENED);
            s.dispatchEvent(AdEvent::VIDEO_STARTED);
        });
    }

private:
    // The "video": the picture drifts and breathes until the count-down ends, then the reward.
    void play(double seconds) {
        // While time remains the zoom swings between 1.01 and 1.11 and the rotation by 1.5 either
        // way. At 0 seconds both sines are 0, so the picture starts upright at 1.06.
        double left = creative_.countdown - seconds;
        if (left > 0) {
            double zoom = 1.06 + 0.05 * std::sin(seconds * 1.7);
            view_.creative->setScaleX(zoom);
            view_.creative->setScaleY(zoom);
            view_.creative->setRotation(1.5 * std::sin(seconds * 1.1));
            showSeconds(*view_.seconds, left);
            return;
        }
        view_.badge->setVisible(false);
        view_.close->setVisible(true);
        // The frame listener keeps calling after the end, so this flag is what limits the reward
        // to one per showing.
        if (rewarded_) return;
        rewarded_ = true;
        AdRewardEvent e(creative_.rewardAmount, creative_.rewardType);
        dispatchEvent(e);
    }
    void closed() {
        removeView(view_.root);
        view_ = {};
        dispatchEvent(AdEvent::CLOSED);
    }

    FullView view_;
    bool rewarded_ = false;
};

// A smart banner: the screen's full width; 32, 50 or 90 pixels high by the screen's height.
class DesktopBanner : public DesktopAd<BannerView> {
public:
    explicit DesktopBanner(std::string base) : DesktopAd(std::move(base), AdFormat::Banner, 0) {}
    ~DesktopBanner() override { removeView(view_); }
    void setAdUnitId(const std::string& id) override {
        alive();
        unit_ = id;
    }
    void load(const AdRequest& request) override {
        alive();
        fetch(unit_, request);
    }
    void show() override {
        alive();
        // Remembered even when no view exists yet, so a show made before the load finishes takes
        // effect once the banner arrives.
        wanted_ = true;
        if (view_) view_->setVisible(true);
    }
    void hide() override {
        alive();
        wanted_ = false;
        if (view_) view_->setVisible(false);
    }
    void destroy() override {
        alive();
        // Set before the clean-up; from here on every call that checks alive throws, including a
        // second destroy.
        destroyed_ = true;
        if (fetch_) fetch_->cancel();
        removeView(view_);
        view_.reset();
    }
    void setPosition(BannerPosition p) override {
        alive();
        position_ = p;
        place();
    }
    int pixelWidth() const override { return loaded_ ? screen().screenWidth : 0; }
    int pixelHeight() const override {
        if (!loaded_) return 0;
        int h = screen().screenHeight;
        // Both limits belong to the lower step: a screen 720 high gives 50, and one 1080 high
        // gives 90.
        return h <= 400 ? 32 : h <= 720 ? 50 : 90;
    }

private:
    static const DeviceInfo& screen() { return Context::current().app().device; }
    void alive() const {
        if (destroyed_) throw std::logic_error("the banner view was destroyed");
    }
    void arrived() override {
        removeView(view_);
        Stage& stage = stageNow();
        double w = stage.stageWidth();
        height_ = pixelHeight() * double(stage.stageHeight()) / std::max(1, screen().screenHeight);
        view_ = std::make_shared<Sprite>();
        view_->name = "banner";
        view_->graphics().beginFill(0xFFF7EE);
        view_->graphics().drawRect(0, 0, w, height_);
        view_->graphics().endFill();
        auto creative = std::make_shared<Sprite>();
        creative->name = "creative";
        creative->addChild(fitted(creative_.bitmap, 0, 0, w, height_));
        creative->buttonMode = !creative_.click.empty();
        view_->addChild(creative);
        view_->addChild(testMark(8, height_ * 0.15, height_ * 0.7 / 36));
        wireClick(creative);
        view_->setVisible(wanted_);
        place();
        stage.nativeLayer().addChild(view_);
    }
    void place() {
        if (!view_) return;
        double stageHeight = stageNow().stageHeight();
        view_->setY(position_ == BannerPosition::Top ? 0 : stageHeight - height_);
    }

    std::string unit_;
    std::shared_ptr<Sprite> view_;
    BannerPosition position_ = BannerPosition::Bottom;
    double height_ = 0;
    bool wanted_ = false;
    bool destroyed_ = false;
};

}  // namespace

std::optional<AdAnswer> readAdAnswer(std::string_view text, double defaultCountdown) {
    Json j = parseOutsideJson(text);
    if (!j.is_object()) return std::nullopt;
    auto picture = j.find("picture");
    if (picture == j.end() || !picture->is_string()) return std::nullopt;
    auto number = [&](const char* key, double fallback) {
        auto it = j.find(key);
        return it != j.end() && it->is_number() && std::isfinite(it->get<double>()) ? it->get<double>() : fallback;
    };
    auto textOf = [&](const char* key) {
        auto it = j.find(key);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    AdAnswer a;
    a.picture = picture->get<std::string>();
    a.click = textOf("click");
    a.countdown = std::clamp(number("countdown", defaultCountdown), 0.0, AdAnswer::kMaxCountdown);
    a.rewardAmount = number("reward_amount", 1);
    a.rewardType = textOf("reward_type");
    return a;
}

DesktopAdsBridge::DesktopAdsBridge(std::string base) : base_(std::move(base)) {}

// No set-up is needed on the desktop; the application id is ignored and the server's address is
// logged.
void DesktopAdsBridge::initialize(const std::string&) { say("ads from " + base_); }

std::string DesktopAdsBridge::testAdUnitId(AdFormat format, bool ios) const {
    // Gives ids such as "test-android-banner".
    return std::string("test-") + (ios ? "ios-" : "android-") + routeOf(format);
}

std::shared_ptr<BannerView> DesktopAdsBridge::createBannerView() { return std::make_shared<DesktopBanner>(base_); }

std::shared_ptr<InterstitialAd> DesktopAdsBridge::createInterstitial() { return std::make_shared<DesktopInterstitial>(base_); }

std::shared_ptr<RewardedVideoAd> DesktopAdsBridge::createRewardedVideo() { return std::make_shared<DesktopRewarded>(base_); }

}  // namespace platform
