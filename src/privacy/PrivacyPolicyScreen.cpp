// The facade's screen side: the privacy policy text (cache file, download, retries), scrolling by
// drag, and the notice bar's question to the consent service.
#include <algorithm>
#include <cmath>

#include "localization/LocalizationGAMETITLE.h"
#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/services/GrownUpGate.h"
#include "platform/net/Query.h"
#include "platform/storage/Files.h"
#include "privacy/LibraryClips.h"
#include "privacy/PrivacyBottomBar.h"
#include "privacy/PrivacyPolicy.h"

namespace privacy {

namespace {

constexpr double kTextTopY = -340;
constexpr double kMessageHeight = 150;
constexpr double kThumbTop = -260, kThumbTravel = 555;
// A press that moves less than this is a tap, and a tap on a link opens it.
constexpr double kTapSlop = 12;
// The most of a page the text area lays out: twice what the cache can keep and far beyond any
// real policy, while the text layout's time grows with the square of a page's paragraphs (a page
// of a megabyte would hold the game for half a minute).
constexpr std::size_t kMaxShownBytes = 128 * 1024;
// The most of the notice bar's texts that is laid out: far more than its three lines of message and
// its one-line link words and button label can show, while laying out an answer's full texts (up to a
// megabyte each) would hold the game for minutes.
constexpr std::size_t kMaxBarMessageBytes = 1000;
constexpr std::size_t kMaxBarLabelBytes = 120;

void say(const std::string& line) { platform::log("[PrivacyPolicy] " + line); }

using Words = localization::LocalizationGAMETITLE;
// A text as markup shows it.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '&') out += "&amp;";
        else out += c;
    }
    return out;
}
// The offline message in the family's language.
std::string pleaseConnect() { return Words::INS().text(Words::IDS_TR_PLEASE_CONNECT); }

std::optional<std::filesystem::path> fileIn(const char* name) {
    return platform::storagePath(platform::StorageDir::App, std::string(PrivacyPolicy::DIRECTORY) + "/" + name);
}

// Removes (or replaces) the first occurrence of `what`, searching from `from`, the place before which
// it is known not to occur; keeps `from` up to date for the next call.
bool replaceFirst(std::string& text, std::size_t& from, const std::string& what, const std::string& with) {
    std::size_t at = text.find(what, from);
    if (at == std::string::npos) {
        from = text.size();
        return false;
    }
    text.replace(at, what.size(), with);
    from = at;
    return true;
}

}  // namespace

std::string PrivacyPolicy::cleanUpPage(std::string page) {
    struct Step {
        std::string what, with;
        std::size_t from = 0;
    };
    Step steps[] = {{"  ", ""}, {"\t", ""}, {"<br /><br />", "<br />"}, {"<br />", ""}};
    for (int i = 0; i < 500; ++i) {
        bool changed = false;
        for (auto& step : steps) {
            if (!replaceFirst(page, step.from, step.what, step.with)) continue;
            changed = true;
            // An edit at `at` can make a new occurrence of another pattern only across that place.
            std::size_t at = step.from;
            for (auto& other : steps)
                if (&other != &step)
                    other.from = std::min(other.from, at >= other.what.size() ? at - other.what.size() + 1 : 0);
        }
        if (!changed) break;  // nothing left to remove: the remaining rounds would change nothing
    }
    if (auto body = page.find("<body>"); body != std::string::npos) page.erase(0, body);
    if (auto end = page.find("</body>"); end != std::string::npos) page.erase(end + 7);
    return page;
}

std::string PrivacyPolicy::shownPart(std::string page) const {
    if (page.size() <= kMaxShownBytes) return page;
    // Cut after the last whole paragraph within the limit, else (a page of one long paragraph) at the
    // last space outside a tag: never inside a tag or a character, and never down to a stub in place
    // of the text; the rest is a link away.
    std::size_t cut = page.rfind("</p>", kMaxShownBytes - 4);
    if (cut != std::string::npos) {
        cut += 4;
    } else {
        cut = platform::utf8PrefixLength(page, kMaxShownBytes);
        std::size_t open = page.rfind('<', cut - 1), close = page.rfind('>', cut - 1);
        if (open != std::string::npos && (close == std::string::npos || open > close)) cut = open;
        else if (auto space = page.rfind(' ', cut - 1); space != std::string::npos && (close == std::string::npos || space > close))
            cut = space;
    }
    say("the policy page is " + std::to_string(page.size()) + " bytes; the first " + std::to_string(cut) + " are shown");
    page.resize(cut);
    return page + "<p>" + escaped(Words::INS().text(Words::IDS_TR_POLICY_GOES_ON)) + " <a href=\"" +
           TEXT_URL() + "\">" + TEXT_URL() + "</a></p>";
}

std::shared_ptr<platform::TextField> PrivacyPolicy::txt() const { return child<platform::TextField>("txt"); }

void PrivacyPolicy::startScreen() {
    retry_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { retryFrame(); });
    if (auto t = txt()) {
        _txtYs = t->y();
        platform::TextFormat linkFormat;
        linkFormat.bold = true;
        linkFormat.color = LINK_COLOR;
        t->setLinkFormat(linkFormat);
        t->addEventListener(platform::MouseEvent::CLICK, [this](platform::Event& e) { linkClick(e); });
    }
    Words::INS().writeInto(*this, "txt_title", Words::IDS_TR_PRIVACY_POLICY);
    auto cache = fileIn("privacypolicy.ptx");
    setText(cache ? platform::readTextRecord(*cache) : std::nullopt, false);
    // The first download leaves with the first frame, so that whoever made the facade can still set
    // its transport.
    std::weak_ptr<PrivacyPolicy> weak = std::static_pointer_cast<PrivacyPolicy>(shared_from_this());
    platform::Runtime::current().post([weak] {
        if (auto self = weak.lock()) self->download();
    });
    _bottomBar = std::dynamic_pointer_cast<PrivacyBottomBar>(libraryClip("McPrivacyBottomBar"));
}

void PrivacyPolicy::download() {
    if (policyRequest_) policyRequest_->abort();
    // "?application_id=...&os=...": the query's pairs each begin with "&", so the first one is cut.
    std::string url = TEXT_URL() + "?" +
                      platform::Query().add("application_id", _platform.applicationID).add("os", _platform.platformOS).str().substr(1);
    std::weak_ptr<PrivacyPolicy> weak = std::static_pointer_cast<PrivacyPolicy>(shared_from_this());
    policyRequest_ = transport()->get(
        url,
        [weak](const std::string& page) {
            auto self = weak.lock();
            if (!self) return;
            self->policyRequest_ = nullptr;
            self->disposeLoading();
            auto t = self->txt();
            // A page too short to be the policy (an error page, say) does not replace a policy on show.
            if (t && t->text() != pleaseConnect() && platform::utf8Length(page) < MIN_TEXT_LEN) {
                say("the downloaded policy page is too short; the shown text stays");
                return;
            }
            self->setText(page, true);
        },
        [weak](const std::string& message) {
            say("policy download failed: " + message);
            if (auto self = weak.lock()) self->policyRequest_ = nullptr;
        });
}

void PrivacyPolicy::setText(const std::optional<std::string>& text, bool cleanUp) {
    auto t = txt();
    if (!t) return;
    if (!text || platform::utf8Length(*text) < MIN_TEXT_LEN) {
        settleHeight();  // the message stands where the page's lowest position was
        // Three lines at its size: the message is one line in English, two in some languages.
        t->setFieldSize(t->fieldWidth(), kMessageHeight);
        t->setText(pleaseConnect());
        platform::TextFormat message;
        message.size = 35;
        message.align = platform::TextAlign::Center;
        t->setTextFormat(message);
        t->setY(_txtYm);
        followThumb();
        return;
    }
    _heightUnsettled = false;  // the page before is replaced unmeasured
    t->setY(kTextTopY);
    followThumb();
    t->setFieldSize(t->fieldWidth(), 15000);
    // A page in a language written right to left starts its lines at the right edge.
    platform::TextFormat side = t->defaultTextFormat();
    side.align = Words::INS().rightToLeft() ? platform::TextAlign::Right : platform::TextAlign::Left;
    t->setDefaultTextFormat(side);
    t->setHtmlText(shownPart(cleanUp ? cleanUpPage(*text) : *text));
    if (auto cache = fileIn("privacypolicy.ptx")) {
        std::string html = t->htmlText();
        // The record's 16-bit count cannot hold a longer text, and a cut one would be another text
        // (or torn markup): such a policy is shown but not kept, and an older kept one is dropped
        // rather than shown offline in its place.
        if (html.size() > platform::kTextRecordMaxBytes) {
            say("the policy text is " + std::to_string(html.size()) + " bytes, too long to keep; cache emptied");
            html.clear();
        }
        platform::writeTextRecordSoon(*cache, html);  // the flush to the disk is not the frame's
    }
    _heightUnsettled = true;
    if (isShown()) settleHeight();  // a page arriving on the screen shown is laid out in its frame
}

void PrivacyPolicy::settleHeight() const {
    if (!_heightUnsettled) return;
    _heightUnsettled = false;
    auto t = txt();
    if (!t) return;
    double height = t->textHeight() + 100;
    t->setFieldSize(t->fieldWidth(), height);
    _txtYm = 400 - height;
}

void PrivacyPolicy::retryFrame() {
    if (auto par = _par.lock(); par && par->currentFrame() != _parFrm) {
        disposeLoading();
        return;
    }
    auto t = txt();
    if (!t || t->text() != pleaseConnect() || _callCount >= CALL_TRY_MAX) return;
    if (--_callDelay <= 0) {
        _callDelay = CALL_TRY_EVERY_SEC;
        ++_callCount;
        download();
    }
}

void PrivacyPolicy::disposeLoading() {
    if (retry_) removeEventListener(retry_);
    retry_ = 0;
}

void PrivacyPolicy::followThumb() {
    auto thumb = getChildByName("btnScroll");
    auto t = txt();
    if (!thumb || !t) return;
    settleHeight();
    double span = _txtYm - _txtYs;
    thumb->setY(kThumbTop + (span != 0 ? kThumbTravel * (t->y() - _txtYs) / span : 0));
}

// ---- showing and scrolling ----

void PrivacyPolicy::show(platform::DisplayObject& ref) {
    platform::Stage* st = ref.stage();
    if (!st) {
        say("privacy screen asked for off the stage");
        return;
    }
    std::weak_ptr<PrivacyPolicy> weak = std::static_pointer_cast<PrivacyPolicy>(shared_from_this());
    if (!_inited) {
        _inited = true;
        scroll_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { scrollFrame(); });
        press_ = addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event& e) { pressDown(e); });
        release_ = st->addEventListener(platform::MouseEvent::MOUSE_UP, [weak](platform::Event&) {
            if (auto self = weak.lock()) self->_press = false;
        });
        scrollStage_ = st->weak_from_this();
        // Back and menu close the screen, as its close button does, before the leave panel hears
        // them (a parent reading the policy is not asked whether to quit the game).
        keys_ = platform::Context::current().app().addEventListener(
            platform::KeyboardEvent::KEY_DOWN,
            [weak](platform::Event& e) {
                auto self = weak.lock();
                auto* k = dynamic_cast<platform::KeyboardEvent*>(&e);
                if (!self || !k || !self->isShown()) return;
                if (k->key != platform::Key::Back && k->key != platform::Key::Menu) return;
                e.preventDefault();
                e.stopImmediatePropagation();
                self->hide();
            },
            false, KEY_PRIORITY);
    }
    settleHeight();
    st->addChild(shared_from_this());
    setPosition(st->stageWidth() / 2.0, st->stageHeight() / 2.0);
    double s = st->stageHeight() / 768.0;
    setScaleX(s);
    setScaleY(s);
}

void PrivacyPolicy::hide() {
    if (!isShown()) return;
    disposeScrolling();
    parent()->removeChild(this);
}

void PrivacyPolicy::disposeScrolling() {
    if (scroll_) removeEventListener(scroll_);
    if (press_) removeEventListener(press_);
    if (auto st = scrollStage_.lock(); st && release_) st->removeEventListener(release_);
    if (keys_) platform::Context::current().app().removeEventListener(keys_);
    scroll_ = press_ = release_ = keys_ = 0;
    _inited = false;
    _press = false;
}

void PrivacyPolicy::pressDown(platform::Event& e) {
    // The screen is above everything: nothing under it hears the press.
    e.stopImmediatePropagation();
    auto* m = dynamic_cast<platform::MouseEvent*>(&e);
    if (!m) return;
    _lastMouseY = globalToLocal({m->stageX, m->stageY}).y;
    _pressStartY = m->stageY;
    auto close = getChildByName("btnClose");
    for (auto* at = dynamic_cast<platform::DisplayObject*>(e.target()); close && at; at = at->parent()) {
        if (at == close.get()) {
            hide();
            return;
        }
    }
    _press = true;
}

void PrivacyPolicy::scrollFrame() {
    auto t = txt();
    auto* st = stage();
    if (!_press || !t || !st) return;
    double y = globalToLocal({st->mouseX(), st->mouseY()}).y;
    double moved = y - _lastMouseY;
    _lastMouseY = y;
    double lowest = std::min(txtYm(), _txtYs);
    t->setY(std::max(lowest, std::min(_txtYs, t->y() + moved)));
    followThumb();
}

void PrivacyPolicy::linkClick(platform::Event& e) {
    auto* m = dynamic_cast<platform::MouseEvent*>(&e);
    auto t = txt();
    if (!m || !t || std::abs(m->stageY - _pressStartY) > kTapSlop) return;
    int at = t->getCharIndexAtPoint(m->localX(), m->localY());
    if (at < 0) return;
    auto url = t->getTextFormat(at, at + 1).url;
    // "event:" links are the field's own; every other address leaves the game, through the gate.
    if (url && url->rfind("event:", 0) != 0) platform::GrownUpGate::openAddress(*url);
}

// ---- the notice bar ----

void PrivacyPolicy::EUzone(platform::MovieClip& root, double barHeight) {
    show_EUbar = true;
    if (barHeight != 0) _barHeight = barHeight;
    _par = std::static_pointer_cast<platform::MovieClip>(root.shared_from_this());
    _parFrm = root.currentFrame();
    if (barRequest_) barRequest_->abort();
    std::weak_ptr<PrivacyPolicy> weak = std::static_pointer_cast<PrivacyPolicy>(shared_from_this());
    barRequest_ = transport()->get(
        consentBase + "cookie.privacy.php",
        [weak](const std::string& text) {
            if (auto self = weak.lock()) {
                self->barRequest_ = nullptr;
                self->barAnswered(text);
            }
        },
        [weak](const std::string& message) {
            say("notice bar request failed: " + message);
            if (auto self = weak.lock()) self->barRequest_ = nullptr;
        });
}

void PrivacyPolicy::barAnswered(const std::string& text) {
    auto agreeFile = fileIn("agree.ptx");
    std::string agreed = agreeFile ? platform::readTextRecord(*agreeFile).value_or("") : "";
    if (std::atoi(agreed.c_str()) != 0 && DEBUG == 0) return;
    platform::Json answer;
    try {
        answer = platform::Json::parse(text);
    } catch (const std::exception&) {
        say("notice bar answer is not JSON");
        return;
    }
    if (!answer.is_object()) return;
    auto ans = answer.find("ans");
    if (ans != answer.end() && ans->is_boolean() && !ans->get<bool>() && DEBUG == 0) return;
    auto textOf = [&](const char* key, std::size_t maxBytes) {
        auto v = answer.find(key);
        if (v == answer.end() || !v->is_string()) return std::string();
        const auto& t = v->get_ref<const std::string&>();
        return t.substr(0, platform::utf8PrefixLength(t, maxBytes));
    };
    auto root = _par.lock();
    if (!show_EUbar || !root || !_bottomBar) return;
    std::string ok = textOf("okay_button_msg", kMaxBarLabelBytes);
    _bottomBar->show(*root, _barHeight, textOf("text_msg", kMaxBarMessageBytes), textOf("learn_more_msg", kMaxBarLabelBytes),
                     textOf("learn_more_link", std::string::npos), ok.empty() ? "Okay" : ok);
}

void PrivacyPolicy::hideBar() {
    show_EUbar = false;
    if (_bottomBar && _bottomBar->parent()) _bottomBar->parent()->removeChild(_bottomBar.get());
}

void PrivacyPolicy::saveAgree() {
    if (auto agreeFile = fileIn("agree.ptx")) platform::writeTextRecord(*agreeFile, "1", platform::FileAccess::Private);
}

}  // namespace privacy
