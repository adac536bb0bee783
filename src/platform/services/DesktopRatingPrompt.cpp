#include "platform/services/DesktopRatingPrompt.h"

#include <chrono>
#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Shape.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/services/GrownUpGate.h"
#include "platform/services/NativeText.h"
#include "platform/storage/KeyValueStore.h"

namespace platform {

namespace {

constexpr const char* kStore = "ratingPrompt";

KeyValueStore& store() { return KeyValueStore::open(kStore); }

// A whole number the store holds under key; none when missing or of another kind.
std::optional<long> whole(const char* key) {
    // A negative number counts as missing too, so a damaged counter reads as 0 and a damaged day
    // as never written.
    auto v = store().get(key);
    if (!v || !v->is_number_integer()) return std::nullopt;
    long n = v->get<long>();
    return n >= 0 ? std::optional<long>(n) : std::nullopt;
}

bool truth(const char* key) {
    auto v = store().get(key);
    return v && v->is_boolean() && v->get<bool>();
}

// A rounded button of the dialog, its label centred.
std::shared_ptr<Sprite> button(const std::string& name, const std::string& label, double x, double y, double w,
                               std::uint32_t fill, std::uint32_t line, std::uint32_t ink) {
    auto b = std::make_shared<Sprite>();
    b->name = name;
    b->graphics().lineStyle(3, line);
    b->graphics().beginFill(fill);
    b->graphics().drawRoundRect(0, 0, w, 72, 36);
    b->graphics().endFill();
    auto t = nativeText(label, 26, ink, w, 40, true);
    t->setY(18);
    b->addChild(t);
    b->setPosition(x, y);
    b->buttonMode = true;
    // Clicks on the label then target the button itself, which holds the listener.
    b->mouseChildren = false;
    return b;
}

// Each star alternates outer radius 26 and inner radius 11.5 in steps of 36 degrees, starting at
// the top. Point 10 falls on point 0 again and closes the outline. Centres are 64 apart, from cx -
// 128 to cx + 128.
std::shared_ptr<Shape> stars(double cx, double y) {
    auto s = std::make_shared<Shape>();
    auto& g = s->graphics();
    for (int k = 0; k < 5; ++k) {
        double x = cx + (k - 2) * 64;
        g.lineStyle(3, 0xC9932A);
        g.beginFill(0xFFD45C);
        for (int i = 0; i <= 10; ++i) {
            double r = i % 2 == 0 ? 26 : 11.5, a = i * M_PI / 5;
            double px = x + r * std::sin(a), py = y - r * std::cos(a);
            if (i == 0) g.moveTo(px, py);
            else g.lineTo(px, py);
        }
        g.endFill();
    }
    return s;
}

}  // namespace

DesktopRatingPrompt::DesktopRatingPrompt(std::string storeUrl) : storeUrl_(std::move(storeUrl)) {
    today = [] {
        using namespace std::chrono;
        // Whole days in UTC, fractions dropped: 90,000 seconds are 25 hours, so day 1. The day
        // changes at midnight UTC, not local midnight.
        return long(duration_cast<hours>(system_clock::now().time_since_epoch()).count() / 24);
    };
}

long DesktopRatingPrompt::count(const char* key) const { return whole(key).value_or(0); }

void DesktopRatingPrompt::bump(const char* key) { store().set(key, count(key) + 1); }

void DesktopRatingPrompt::applicationLaunched() {
    bump("launches");
    // Written only while no readable day is stored, so later launches keep the first one. It
    // precedes the check, which measures from it.
    if (!whole("firstLaunchDay")) store().set("firstLaunchDay", today());
    autoPromptCheck();
}

void DesktopRatingPrompt::userDidSignificantEvent() {
    bump("events");
    autoPromptCheck();
}

void DesktopRatingPrompt::autoPromptCheck() {
    if (autoPrompt && !dialog_ && hasMetConditions()) showRateDialog();
}

// A missing first day is taken as today, so zero days have passed. With daysUntilPrompt 3 and a
// first launch on day 100, the answer is false through day 102 and can be true from day 103. A
// clock set back makes the difference negative, which also fails a condition of 0 or more days.
bool DesktopRatingPrompt::hasMetConditions() const {
    if (truth("rated") || truth("declined")) return false;
    if (count("launches") < conditions.launchesUntilPrompt) return false;
    if (count("events") < conditions.significantEventsUntilPrompt) return false;
    long now = today();
    if (conditions.daysUntilPrompt >= 0 && now - whole("firstLaunchDay").value_or(now) < conditions.daysUntilPrompt)
        return false;
    if (auto later = whole("laterDay"); later && now - *later < conditions.daysBeforeReminding) return false;
    return true;
}

void DesktopRatingPrompt::showRateDialog() {
    Stage* stage = currentStage();
    if (!stage) return;
    closeDialog();
    double w = stage->stageWidth(), h = stage->stageHeight();
    dialog_ = std::make_shared<Sprite>();
    dialog_->name = "ratingDialog";
    auto& dim = dialog_->graphics();
    dim.beginFill(0x2E2A4A, 0.55);
    dim.drawRect(0, 0, w, h);
    dim.endFill();

    double cw = 700, ch = 440, cx = (w - cw) / 2, cy = (h - ch) / 2;
    auto card = std::make_shared<Shape>();
    card->graphics().beginFill(0xD9C8F0);
    card->graphics().drawRoundRect(cx, cy + 8, cw, ch, 48);
    card->graphics().endFill();
    card->graphics().lineStyle(4, 0xB7A3D9);
    card->graphics().beginFill(0xFFFFFF);
    card->graphics().drawRoundRect(cx, cy, cw, ch, 48);
    card->graphics().endFill();
    dialog_->addChild(card);
    dialog_->addChild(stars(w / 2, cy + 62));
    auto title = nativeText(texts.title, 38, 0x4B3F70, cw - 60, 54, true);
    title->setPosition(cx + 30, cy + 104);
    dialog_->addChild(title);
    auto message = nativeText(texts.message, 26, 0x6B5B95, cw - 80, 80, false, true);
    message->setPosition(cx + 40, cy + 164);
    dialog_->addChild(message);
    dialog_->addChild(button("rate", texts.rate, cx + 60, cy + 252, cw - 120, 0x8EDB8B, 0x5FA85C, 0x24531F));
    double half = (cw - 140) / 2;
    dialog_->addChild(button("later", texts.later, cx + 60, cy + 340, half, 0xF3E8FF, 0xB7A3D9, 0x4B3F70));
    dialog_->addChild(button("never", texts.never, cx + 80 + half, cy + 340, half, 0xF3E8FF, 0xB7A3D9, 0x4B3F70));
    auto on = [this](const char* name, std::function<void()> fn) {
        dialog_->getChildByName(name)->addEventListener(MouseEvent::CLICK, [fn](Event&) { fn(); });
    };
    // Rating leaves the game for the store: only a grown-up past the gate rates, and only then
    // does the dialog close; a gate closed or failed leaves the dialog as it was.
    on("rate", [this] {
        openStore([alive = std::weak_ptr<int>(alive_), this] {
            if (alive.expired()) return;
            store().set("rated", true);
            chosen(RATE_SELECTED);
        });
    });
    auto later = [this] {
        store().set("laterDay", today());
        chosen(LATER_SELECTED);
    };
    on("later", later);
    on("never", [this] {
        store().set("declined", true);
        chosen(DECLINE_SELECTED);
    });
    keys_ = std::make_unique<ModalKeys>(later);
    stage->nativeLayer().addChild(dialog_);
    dispatchEvent(DIALOG_DISPLAYED);
}

// Closing comes first, so a listener finds no dialog open and may show a new one.
void DesktopRatingPrompt::chosen(const char* event) {
    closeDialog();
    dispatchEvent(event);
}

void DesktopRatingPrompt::closeDialog() {
    if (dialog_ && dialog_->parent()) dialog_->parent()->removeChild(dialog_.get());
    dialog_.reset();
    keys_.reset();
}

void DesktopRatingPrompt::rate() { openStore({}); }

void DesktopRatingPrompt::openStore(std::function<void()> passed) {
    auto cannot = [url = storeUrl_] { log("[Rating] cannot open the store page \"" + url + "\""); };
    if (storeUrl_.empty()) {
        cannot();
        if (passed) passed();  // nothing leaves the game
        return;
    }
    GrownUpGate::openAddress(storeUrl_, {std::move(passed), [cannot](bool opened) {
                                             if (!opened) cannot();
                                         }});
}

void DesktopRatingPrompt::reset() {
    // Must name every key this class writes; one left out would survive a reset.
    for (const char* key : {"launches", "events", "firstLaunchDay", "laterDay", "rated", "declined"}) store().remove(key);
}

}  // namespace platform
