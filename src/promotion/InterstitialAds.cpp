#include "promotion/InterstitialAds.h"

#include <algorithm>
#include <cmath>

#include "localization/LocQUILLFEN.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Filters.h"
#include "platform/storage/Files.h"
#include "promotion/QuillFen.h"

namespace promotion {

using platform::Json;

namespace {
// A number of the template: integers, decimals or texts of them; anything else (or not finite)
// gives the fallback.
double num(const Json& j, const char* name, double fallback) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return fallback;
    double v = fallback;
    if (it->is_number()) v = it->get<double>();
    else if (it->is_boolean()) v = it->get<bool>();
    else if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        char* end = nullptr;
        double d = std::strtod(s.c_str(), &end);
        if (!s.empty() && end != s.c_str()) v = d;
    }
    // Infinity and NaN can come out of strtod, and a NaN would pass through std::clamp unchanged,
    // so both are replaced here before a caller clamps.
    return std::isfinite(v) ? v : fallback;
}
double clampNum(const Json& j, const char* name, double fallback, double lo, double hi) {
    // The fallback is clamped as well, so a caller gets a value from lo to hi even when the field
    // is absent. lo must not exceed hi.
    return std::clamp(num(j, name, fallback), lo, hi);
}
std::string text(const Json& j, const char* name) {
    auto it = j.find(name);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}
bool flag(const Json& j, const char* name, bool fallback) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return fallback;
    if (it->is_boolean()) return it->get<bool>();
    // Numbers and texts of numbers count as true unless they are zero, so "0" is false; text
    // without a number gives the fallback.
    return num(j, name, fallback) != 0;
}
// The value of a ratio: an integer or the text of one; -1 when it is neither.
int ratioOf(const Json& v) {
    // The clamp keeps the cast to int defined for huge numbers; -1 is the mark that
    // nearestCreative() skips.
    if (v.is_number()) return std::isfinite(v.get<double>()) ? int(std::clamp(v.get<double>(), -1e6, 1e6)) : -1;
    if (v.is_string()) {
        const auto& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        long r = std::strtol(s.c_str(), &end, 10);
        return end == s.c_str() ? -1 : int(std::clamp(r, -1000000L, 1000000L));
    }
    return -1;
}
// The gate for cached and delivered sets alike. It guarantees that games[0] exists, which redraw()
// relies on, but not that this entry is an object or that a template is present.
bool validSet(const Json& set) {
    if (!set.is_object()) return false;
    auto g = set.find("games");
    return g != set.end() && g->is_array() && !g->empty();
}
// Limits on what a template may ask for: sizes a screen can show and effects that cost a few
// milliseconds, whatever numbers the service sends.
constexpr double kMaxPictureSide = 4 * 1280;
constexpr double kMaxBlur = 64, kMaxStrength = 16, kMaxDistance = 200;
constexpr std::size_t kMaxTextBytes = 2000;
constexpr std::size_t kMaxDecorations = 64;

// Builds one filter from its description, with each number clamped to the limits above. An unknown
// type or a non-object gives nullptr, which addDecoration() leaves out of the filter list.
std::shared_ptr<platform::BitmapFilter> makeEffect(const Json& e) {
    if (!e.is_object()) return nullptr;
    std::string type = text(e, "type");
    auto colour = [&](double fallback) { return std::uint32_t(clampNum(e, "color", fallback, 0, 0xFFFFFF)); };
    if (type == "glow") {
        auto f = std::make_shared<platform::GlowFilter>();
        f->color = colour(16711680);
        f->alpha = clampNum(e, "alpha", 1, 0, 1);
        f->blurX = clampNum(e, "blurX", 6, 0, kMaxBlur);
        f->blurY = clampNum(e, "blurY", 6, 0, kMaxBlur);
        f->strength = clampNum(e, "strength", 2, 0, kMaxStrength);
        f->quality = int(clampNum(e, "quality", 1, 1, 3));
        f->inner = flag(e, "inner", false);
        f->knockout = flag(e, "knockout", false);
        return f;
    }
    if (type == "shadow") {
        auto f = std::make_shared<platform::DropShadowFilter>();
        f->distance = clampNum(e, "distance", 4, -kMaxDistance, kMaxDistance);
        f->angle = clampNum(e, "angle", 45, -3600, 3600);
        f->color = colour(0);
        f->alpha = clampNum(e, "alpha", 1, 0, 1);
        f->blurX = clampNum(e, "blurX", 4, 0, kMaxBlur);
        f->blurY = clampNum(e, "blurY", 4, 0, kMaxBlur);
        f->strength = clampNum(e, "strength", 1, 0, kMaxStrength);
        f->quality = int(clampNum(e, "quality", 1, 1, 3));
        f->inner = flag(e, "inner", false);
        return f;
    }
    return nullptr;
}

// The properties a decoration element may set on its picture or text.
void copyProperties(const Json& el, platform::DisplayObject& obj, platform::TextField* tf) {
    // A null field counts as absent, so the object keeps the value it already has instead of
    // taking a default.
    auto has = [&](const char* k) { auto it = el.find(k); return it != el.end() && !it->is_null(); };
    if (has("x")) obj.setX(clampNum(el, "x", 0, -kMaxPictureSide, kMaxPictureSide));
    if (has("y")) obj.setY(clampNum(el, "y", 0, -kMaxPictureSide, kMaxPictureSide));
    if (has("scaleX")) obj.setScaleX(clampNum(el, "scaleX", 1, -20, 20));
    if (has("scaleY")) obj.setScaleY(clampNum(el, "scaleY", 1, -20, 20));
    if (has("rotation")) obj.setRotation(clampNum(el, "rotation", 0, -3600, 3600));
    if (has("alpha")) obj.setAlpha(clampNum(el, "alpha", 1, 0, 1));
    if (has("visible")) obj.setVisible(flag(el, "visible", true));
    if (has("name")) obj.name = text(el, "name");
    if (!tf) return;
    // When just one side is given, the other is filled from the field's present size, since
    // setFieldSize() takes both.
    if (has("width") || has("height"))
        tf->setFieldSize(clampNum(el, "width", tf->fieldWidth(), 0, kMaxPictureSide),
                         clampNum(el, "height", tf->fieldHeight(), 0, kMaxPictureSide));
    if (has("multiline")) tf->multiline = flag(el, "multiline", false);
    if (has("wordWrap")) tf->wordWrap = flag(el, "wordWrap", false);
    if (has("text")) {
        // The text is decoded first and then shortened, so the byte limit applies to the string
        // that is really shown.
        std::string t = platform::decodeUtf8(text(el, "text"));
        tf->setText(t.substr(0, platform::utf8PrefixLength(t, kMaxTextBytes)));
    }
}
}  // namespace

int InterstitialAds::computeScreenRatio(double stageW, double stageH, double fullW, double fullH) {
    // A missing dimension would divide by zero; 100 treats such a screen like the 4:3 design area.
    if (stageW <= 0 || stageH <= 0 || fullW <= 0 || fullH <= 0) return 100;
    double rr = double(DEFAULT_MC_WIDTH) / DEFAULT_MC_HEIGHT, rs = stageW / stageH, rf = fullW / fullH;
    // The stage ratio cancels out, leaving rf / rr, so the full-screen size alone decides. For
    // 1920 x 1080 that is 1.7778 / 1.3333 = 1.3333, which becomes 133.
    double r = 1 / ((rr / rs) * (rs / rf));
    // The small addend keeps a result such as 119.9999999999 from being cut to 119 instead of 120.
    return int(r * 100 + 1e-9);
}

std::size_t InterstitialAds::nearestCreative(const Json& creatives, int ratio) {
    if (!creatives.is_array()) return 0;
    std::size_t best = 0;
    long bestDistance = 1000;
    // Walking from the end with a strict comparison lets the later of two equally near entries
    // win. Entries without a usable ratio are passed over, and one at a distance of 1000 or more
    // cannot be chosen, so position 0 is then the answer.
    for (std::size_t i = creatives.size(); i-- > 0;) {
        const Json& c = creatives[i];
        if (!c.is_object() || !c.contains("ratio")) continue;
        int r = ratioOf(c["ratio"]);
        if (r < 0) continue;
        long d = std::labs(long(r) - ratio);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

std::size_t InterstitialAds::findNearestRatioJpg(const Json& urls, int ratio) {
    if (!urls.is_array()) return 0;
    std::size_t best = 0;
    long bestDistance = 1000;
    for (std::size_t i = urls.size(); i-- > 0;) {
        if (!urls[i].is_string()) continue;
        const auto& u = urls[i].get_ref<const std::string&>();
        int r = 0;
        if (u.size() >= 7) {
            // For "frame_133.jpg" the last seven characters are "133.jpg", so the ratio is 133. A
            // name without three digits there still takes part, with ratio 0.
            std::string three = u.substr(u.size() - 7, 3);
            if (std::all_of(three.begin(), three.end(), [](char c) { return c >= '0' && c <= '9'; })) r = std::stoi(three);
        }
        long d = std::labs(long(r) - ratio);
        if (d < bestDistance) bestDistance = d, best = i;
    }
    return best;
}

InterstitialAds::InterstitialAds(const std::string& key, Click click)
    : _key(key), _click(std::move(click)) {
    auto probe = platform::storagePath(platform::StorageDir::Documents, std::string(kCacheDir) + "/support.tss");
    _externalWrite = probe && platform::probeWritable(*probe);
    _pic = std::make_unique<PicLoader>(_externalWrite);
    platform::Stage* stage = nullptr;
    if (auto s = QuillFen::STAGE()) stage = s->stage();
    _screenRatio = stage ? computeScreenRatio(stage->stageWidth(), stage->stageHeight(), stage->fullScreenWidth,
                                              stage->fullScreenHeight)
                         : 100;

    _ad = std::make_shared<platform::Sprite>();
    _ad->name = "quillfenInterstitial";
    _creativeHolder = std::make_shared<platform::Sprite>();
    _creativeHolder->name = "creative";
    _creativeHolder->buttonMode = true;
    _closeHolder = std::make_shared<platform::Sprite>();
    _closeHolder->name = "btnClose";
    _closeHolder->buttonMode = true;
    _creative = std::make_shared<platform::Bitmap>(nullptr, true);
    _frame = std::make_shared<platform::Bitmap>(nullptr, true);
    _close = std::make_shared<platform::Bitmap>(nullptr, true);
    _snapshot = std::make_shared<platform::Bitmap>(nullptr, true);
    _backdrop = std::make_shared<platform::Sprite>();
    _backdrop->mouseEnabled = true;  // the game under it takes no presses
    _creativeHolder->addChild(_creative);
    _closeHolder->addChild(_close);
    _ad->addChild(_creativeHolder);
    _ad->addChild(_frame);
    _ad->addChild(_closeHolder);
    _ad->setVisible(false);
    _backdrop->setVisible(false);
    _ad->addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { frame(); });

    readCache();
    // No set kept (a first start): the one the service sends lays out the built-in frame and close
    // button for this screen's shape, which are decoded meanwhile rather than in that frame.
    if (!validSet(DATA)) {
        std::string cls = std::to_string(ratioClass());
        _pic->prepareBuiltIns({"frame_default_" + cls, "close_default_" + cls});
    }
    redraw();
}

InterstitialAds::~InterstitialAds() {
    // The advertisement's frame listener holds this module.
    for (const platform::DisplayObjectPtr& o : std::initializer_list<platform::DisplayObjectPtr>{_snapshot, _backdrop, _ad})
        if (auto* p = o->parent()) p->removeChild(o.get());
}

std::optional<std::filesystem::path> InterstitialAds::cacheFile() const {
    auto dir = _externalWrite ? platform::StorageDir::Documents : platform::StorageDir::App;
    return platform::storagePath(dir, std::string(kCacheDir) + "/data.jst");
}

void InterstitialAds::readCache() {
    auto path = cacheFile();
    auto record = path ? platform::readTextRecord(*path) : std::nullopt;
    if (!record || record->empty()) return;
    // A record that does not parse to a usable set leaves DATA as it was, which at construction is
    // null, so open() will do nothing.
    Json set = platform::parseOutsideJson(*record);
    if (validSet(set)) DATA = std::move(set);
}

void InterstitialAds::newGamesListFromServer(const Json& set, bool redrawNow) {
    if (set.is_null() || set.is_discarded()) {
        platform::log("\t!!!ERRROR!!!\t[InterstitialAds]::newGamesListFromServer(): got NULL data!");
        return;
    }
    if (!validSet(set)) {
        platform::log("\t!!!ERRROR!!!\t[InterstitialAds]::newGamesListFromServer(): got corrupted data (!games or "
                      "games total=0)!");
        return;
    }
    _redrawed = false;
    DATA = set;
    auto path = cacheFile();
    // Written off the game thread: the set comes in the frame of an answer, or of a showing.
    auto notWritten = [] { platform::log("\t!!!ERRROR!!!\t[InterstitialAds] the set's cache file was not written"); };
    if (!path || !platform::writeTextRecordSoon(*path, DATA.dump(), [notWritten](bool ok) {
            if (!ok) notWritten();
        }))
        notWritten();
    if (redrawNow) redraw();
}

void InterstitialAds::redraw() {
    // Cleared first so that each early return below leaves nothing to show, which appear() answers
    // with the dismissed event.
    _laidOut = false;
    if (!validSet(DATA)) return;
    auto t = DATA.find("frame_template");
    const Json& game = DATA["games"][0];
    if (t == DATA.end() || !t->is_object() || !game.is_object()) return;
    // The copy keeps the game that belongs to the pictures, so a press still reports it after DATA
    // has been replaced without a new layout.
    _game = game;
    applyTemplate(game, *t);
}

void InterstitialAds::applyTemplate(const Json& game, const Json& t) {
    double w = num(t, "fill_width", 0) / 100, h = num(t, "fill_height", 0) / 100;
    // A frame of no size or larger than the design area is no advertisement one can close.
    if (!(w > 0 && w <= 1 && h > 0 && h <= 1)) {
        platform::log("\t!!!ERRROR!!!\t[InterstitialAds] template size out of range");
        _laidOut = false;
        return;
    }
    double W = std::trunc(DEFAULT_MC_WIDTH * w), H = std::trunc(DEFAULT_MC_HEIGHT * h);
    _bgColor = std::uint32_t(clampNum(t, "bg_color", 0, 0, 0xFFFFFF));
    _bgTarget = clampNum(t, "bg_alpha", 0, 0, 100) / 100;
    int cls = ratioClass();

    const Json* creatives = game.contains("creative_set") ? &game["creative_set"] : nullptr;
    std::string creativeUrl;
    if (creatives && creatives->is_array() && !creatives->empty()) {
        const Json& c = (*creatives)[nearestCreative(*creatives, _screenRatio)];
        if (c.is_object()) creativeUrl = text(c, "creative_url");
    }
    _creative->setBitmapData(nullptr);
    _creative->setScaleX(1), _creative->setScaleY(1);
    _pic->replaceBmd(_creative, W - 4, H - 4, creativeUrl.empty() ? "ads_default" : creativeUrl);

    double x = clampNum(t, "x_offset", 0, -DEFAULT_MC_WIDTH, DEFAULT_MC_WIDTH) + 2;
    double y = clampNum(t, "y_offset", 0, -DEFAULT_MC_HEIGHT, DEFAULT_MC_HEIGHT) + 2;
    std::string xa = text(t, "x_align"), ya = text(t, "y_align");
    if (xa == "center") x += DEFAULT_MC_WIDTH * (1 - w) * 0.5;
    else if (xa == "right") x += DEFAULT_MC_WIDTH * (1 - w);
    if (ya == "center") y += DEFAULT_MC_HEIGHT * (1 - h) * 0.5;
    else if (ya == "bottom") y += DEFAULT_MC_HEIGHT * (1 - h);
    _creativeHolder->setPosition(x, y);

    auto chosen = [&](const char* field, const char* builtIn) {
        auto it = t.find(field);
        std::string fallback = builtIn + std::to_string(cls);
        if (it == t.end() || !it->is_array() || it->empty()) return fallback;
        const Json& u = (*it)[findNearestRatioJpg(*it, _screenRatio)];
        return u.is_string() && !u.get<std::string>().empty() ? u.get<std::string>() : fallback;
    };
    std::string frameUrl = chosen("pic_frame", "frame_default_");
    _frame->setBitmapData(nullptr);
    _frame->setScaleX(1), _frame->setScaleY(1);
    _pic->replaceBmd(_frame, W, H, frameUrl);
    _frame->setPosition(x - 2, y - 2);
    double frameX = x - 2, frameY = y - 2;

    // Until a close picture of the service arrives the built-in one stands in its place, so the
    // advertisement can always be closed.
    std::string closeUrl = chosen("pic_btn_close", "close_default_");
    std::string builtInClose = "close_default_" + std::to_string(cls);
    _close->setScaleX(1), _close->setScaleY(1);
    double scale = clampNum(t, "btn_close_scale", 0, 0, 1000);
    if (closeUrl != builtInClose && !_pic->hasPicture(closeUrl)) _pic->replaceBmd(_close, -1, -1, builtInClose);
    _pic->replaceBmd(_close, -1, -1, closeUrl);
    if (scale != 0) _close->setScaleX(scale / 100), _close->setScaleY(scale / 100);
    double cx = frameX + W * clampNum(t, "btn_close_x", 100, -100, 200) / 100;
    double cy = frameY + H * clampNum(t, "btn_close_y", 0, -100, 200) / 100;
    _closeHolder->setPosition(cx - _close->width() / 2, cy - _close->height() / 2);

    for (auto& d : _decorations) _ad->removeChild(d);
    _decorations.clear();
    _taken.assign(1, _closeHolder->getBounds(_ad.get()));
    if (auto els = t.find("additional_elements"); els != t.end() && els->is_array()) {
        std::size_t n = std::min(els->size(), kMaxDecorations);
        for (std::size_t i = 0; i < n; ++i) addDecoration((*els)[i], frameX, frameY, W, H);
    }
    _redrawed = _laidOut = true;
}

void InterstitialAds::addDecoration(const Json& el, double frameX, double frameY, double W, double H) {
    if (!el.is_object()) return;
    std::string type = text(el, "type");
    platform::DisplayObjectPtr obj;
    if (type == "bmp") {
        auto bmp = std::make_shared<platform::Bitmap>(nullptr, true);
        copyProperties(el, *bmp, nullptr);
        std::string bmd = text(el, "bmd");
        if (!bmd.empty())
            _pic->replaceBmd(bmp, clampNum(el, "width", -1, -1, kMaxPictureSide),
                             clampNum(el, "height", -1, -1, kMaxPictureSide), bmd);
        obj = bmp;
    } else if (type == "txt") {
        auto tf = std::make_shared<platform::TextField>();
        tf->selectable = false;
        tf->mouseEnabled = false;
        tf->setFieldSize(200, 40);
        copyProperties(el, *tf, tf.get());
        platform::TextFormat f;
        if (auto font = text(el, "font"); !font.empty()) f.font = font;
        if (el.contains("size")) f.size = clampNum(el, "size", 12, 1, 200);
        if (el.contains("color")) f.color = std::uint32_t(clampNum(el, "color", 0, 0, 0xFFFFFF));
        if (el.contains("bold")) f.bold = flag(el, "bold", false);
        if (el.contains("italic")) f.italic = flag(el, "italic", false);
        if (el.contains("underline")) f.underline = flag(el, "underline", false);
        std::string align = text(el, "align");
        if (align == "center") f.align = platform::TextAlign::Center;
        else if (align == "right") f.align = platform::TextAlign::Right;
        else if (align == "left") f.align = platform::TextAlign::Left;
        else if (align == "justify") f.align = platform::TextAlign::Justify;
        tf->setDefaultTextFormat(f);  // the paragraph's alignment
        tf->setTextFormat(f);
        obj = tf;
    } else {
        return;
    }
    obj->setX(obj->x() + frameX + W * clampNum(el, "xi", 0, -200, 200) / 100);
    obj->setY(obj->y() + frameY + H * clampNum(el, "yi", 0, -200, 200) / 100);
    keepOffOthers(*obj, decorationBox(el, *obj, type == "bmp"), {frameX, frameY, W, H});
    if (auto fx = el.find("filtersArr"); fx != el.end() && fx->is_array()) {
        std::vector<std::shared_ptr<platform::BitmapFilter>> filters;
        for (const auto& e : *fx)
            if (auto f = makeEffect(e); f && filters.size() < 4) filters.push_back(f);
        obj->setFilters(filters);
    }
    _ad->addChild(obj);
    _decorations.push_back(obj);
}

platform::Rectangle InterstitialAds::decorationBox(const Json& el, const platform::DisplayObject& obj, bool picture) {
    // Turned or mirrored, its box is not known here: it stays where the template puts it.
    if (obj.rotation() != 0 || obj.scaleX() <= 0 || obj.scaleY() <= 0) return {};
    auto local = obj.getBounds(&obj);
    double w = local.width * obj.scaleX(), h = local.height * obj.scaleY();
    if (picture) {
        // By the size it asks for, which the picture is shown at: it may come later.
        if (double asked = clampNum(el, "width", -1, -1, kMaxPictureSide); asked > 0) w = asked;
        if (double asked = clampNum(el, "height", -1, -1, kMaxPictureSide); asked > 0) h = asked;
    }
    return {obj.x(), obj.y(), w, h};
}

void InterstitialAds::keepOffOthers(platform::DisplayObject& obj, platform::Rectangle box, const platform::Rectangle& frame) {
    if (box.isEmpty()) return;
    auto free = [this](const platform::Rectangle& b) {
        return std::none_of(_taken.begin(), _taken.end(), [&](const platform::Rectangle& t) { return b.intersects(t); });
    };
    if (!free(box)) {
        // The least move along one axis that clears everything placed before, within the frame (or
        // as far outside it as the template put the decoration); where there is none, it stays.
        platform::Rectangle room = frame.united(box);
        auto inside = [&](const platform::Rectangle& b) {
            return b.x >= room.x && b.y >= room.y && b.right() <= room.right() && b.bottom() <= room.bottom();
        };
        double bestDx = 0, bestDy = 0, best = -1;
        for (const auto& t : _taken) {
            const std::pair<double, double> moves[] = {{t.right() - box.x, 0}, {t.x - box.right(), 0},
                                                       {0, t.bottom() - box.y}, {0, t.y - box.bottom()}};
            for (auto [dx, dy] : moves) {
                platform::Rectangle b{box.x + dx, box.y + dy, box.width, box.height};
                double d = std::abs(dx) + std::abs(dy);
                if ((best < 0 || d < best) && inside(b) && free(b)) best = d, bestDx = dx, bestDy = dy;
            }
        }
        if (best >= 0) {
            obj.setX(obj.x() + bestDx);
            obj.setY(obj.y() + bestDy);
            box.x += bestDx, box.y += bestDy;
        }
    }
    _taken.push_back(box);
}

void InterstitialAds::show(platform::DisplayObjectContainer& host, int delayMs) {
    _delayMs = std::max(0, delayMs);
    _creativeHolder->removeEventListener(_creativeDown);
    _creativeHolder->removeEventListener(_creativeClick);
    _closeHolder->removeEventListener(_closeDown);
    _creativeDown = _creativeHolder->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) {
        _pressSettled = _settledAt && platform::getTimer() - *_settledAt >= kSettleMs;
    });
    _creativeClick = _creativeHolder->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event&) {
        if (_pressSettled && !_closing) creativePressed();
        _pressSettled = false;
    });
    _closeDown = _closeHolder->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) {
        e.stopPropagation();
        _closing = true;
    });
    if (platform::Stage* s = host.stage())
        _stage = std::static_pointer_cast<platform::DisplayObjectContainer>(s->shared_from_this());
    open();
}

void InterstitialAds::open() {
    if (DATA.is_null()) return;
    if (!_pending) {
        _pending = true;
        std::weak_ptr<int> alive = _alive;
        platform::setTimeout([this, alive] {
            if (!alive.expired() && _pending) appear();
        }, _delayMs);
    }
    if (_leaving) _slideFrom = restOfSlideIn(_slideY);  // back in from where it is
    _closing = _leaving = false;
}

void InterstitialAds::appear() {
    _pending = false;
    auto stage = _stage.lock();
    if (!stage) return;
    if (!_laidOut) {
        // A set whose template cannot be laid out shows nothing; the host hears that it is over.
        QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISMISSED);
        return;
    }
    if (!_snapshot->bitmapData()) _snapshot->setBitmapData(std::make_shared<platform::BitmapData>(1280, 768, false, 0xFF000000));
    auto* s = dynamic_cast<platform::Stage*>(stage.get());
    // The native layer stands for the device's own windows (ads, dialogs): the game can neither freeze
    // nor hide them, so it stays out of the snapshot and keeps its visibility.
    platform::DisplayObject* native = nullptr;
    for (const auto& c : stage->children())
        if (s && s->isNativeLayer(c.get())) native = c.get();
    if (!onScreen()) {
        _snapshot->bitmapData()->fillRect(_snapshot->bitmapData()->rect(), 0xFF000000);
        if (s) {
            platform::Matrix m;
            m.a = 1280.0 / std::max(1, s->stageWidth());
            m.d = 768.0 / std::max(1, s->stageHeight());
            bool nativeShown = native && native->visible();
            if (native) native->setVisible(false);
            _snapshot->bitmapData()->draw(*stage, &m, nullptr, platform::BlendMode::Normal, nullptr, true);
            if (native) native->setVisible(nativeShown);
        }
        _snapshot->bitmapData()->markDirty();
        _hiddenBefore.clear();
        for (const auto& c : stage->children()) {
            if (c.get() == native) continue;
            if (!c->visible()) _hiddenBefore.push_back(c);
            c->setVisible(false);
        }
        _snapshot->setScaleX((s ? s->stageWidth() : 1280) / 1280.0);
        _snapshot->setScaleY((s ? s->stageHeight() : 768) / 768.0);
        stage->addChild(_snapshot);
        stage->addChild(_backdrop);
        stage->addChild(_ad);
    }
    _snapshot->setVisible(true);
    _settledAt.reset();
    _ad->setY(5000);  // below the stage, drawn at no cost
    _slideY = 5000;
    _slideFrom = restOfSlideIn(_slideY);
    _bgAlpha = 0;
    drawBackdrop();
    localization::LocQUILLFEN::INS().loadCookiesOrUseOSlangOrSetDefault();
    _ad->setScaleX((s ? s->stageWidth() : 1280) / double(DEFAULT_MC_WIDTH));
    _ad->setScaleY((s ? s->stageHeight() : 768) / double(DEFAULT_MC_HEIGHT));
    _backdrop->setVisible(true);
    _ad->setVisible(true);
    _backdrop->setX(0);
    _ad->setX(0);
}

void InterstitialAds::frame() {
    if (!_ad->visible() || !onScreen()) return;
    if (!_closing) {
        if (_bgTarget - _bgAlpha > 0.1) {
            _bgAlpha += 0.02 + (_bgTarget - _bgAlpha) / 10;
            drawBackdrop();
        } else if (std::abs(_slideY) >= 3) {
            _slideY += (0 - _slideY) / 1.5;
            placeOnSlide();
        } else if (!_settledAt) {
            _settledAt = platform::getTimer();
        }
        return;
    }
    if (!_leaving) {
        _leaving = true;
        _slideY = _slideFrom = _ad->y();
    }
    if (std::abs(-800 - _slideY) > 30) {
        _slideY += (-800 - _slideY) / 4;
        placeOnSlide();
    } else if (_bgAlpha > 0) {
        _bgAlpha = std::max(0.0, _bgAlpha - 0.02 + (0 - _bgAlpha) / 10);
        drawBackdrop();
    } else {
        close();
    }
}

double InterstitialAds::restOfSlideIn(double y) {
    while (std::abs(y) >= 3) y += (0 - y) / 1.5;
    return y;
}

void InterstitialAds::placeOnSlide() {
    // The window's pixel in stage units: the stage is stretched to the window.
    auto* s = dynamic_cast<platform::Stage*>(_stage.lock().get());
    double pixel = s && s->fullScreenHeight > 0 ? double(s->stageHeight()) / s->fullScreenHeight : 1;
    _ad->setY(_slideFrom + std::round((_slideY - _slideFrom) / pixel) * pixel);
}

void InterstitialAds::drawBackdrop() {
    auto& g = _backdrop->graphics();
    // Without clearing, the translucent rectangles of successive frames would add up and darken
    // the game too much.
    g.clear();
    auto stage = _stage.lock();
    auto* s = dynamic_cast<platform::Stage*>(stage.get());
    g.beginFill(_bgColor, std::clamp(_bgAlpha, 0.0, 1.0));
    g.drawRect(0, 0, s ? s->stageWidth() : 1280, s ? s->stageHeight() : 768);
    g.endFill();
}

void InterstitialAds::creativePressed() {
    std::weak_ptr<int> alive = _alive;
    _click(_game.is_object() ? &_game : nullptr, [this, alive] {
        if (!alive.expired()) close();
    });
}

bool InterstitialAds::hide() {
    // Read before close(), which takes the advertisement off the stage. A show still waiting for
    // its delay is called off too, but the result is then false.
    bool was = onScreen();
    close();
    return was;
}

void InterstitialAds::close() {
    auto stage = _stage.lock();
    if (!stage) return;
    _pending = false;
    _closing = _leaving = false;
    _settledAt.reset();
    _backdrop->setVisible(false);
    _ad->setVisible(false);
    _backdrop->setX(5000);
    _ad->setX(5000);
    bool wasOn = _ad->parent() == stage.get();
    if (wasOn) {
        auto* s = dynamic_cast<platform::Stage*>(stage.get());
        for (const auto& c : stage->children()) {
            if (s && s->isNativeLayer(c.get())) continue;
            bool keepHidden = std::any_of(_hiddenBefore.begin(), _hiddenBefore.end(),
                                          [&](const std::weak_ptr<platform::DisplayObject>& w) { return w.lock() == c; });
            if (!keepHidden) c->setVisible(true);
        }
        _hiddenBefore.clear();
        stage->removeChild(_snapshot.get());
        stage->removeChild(_backdrop.get());
        stage->removeChild(_ad.get());
        QuillFen::DISPACHER().dispatchEvent(QuillFen::INTERSTITIAL_DISMISSED);
    }
    if (!_redrawed) redraw();
}

}  // namespace promotion
