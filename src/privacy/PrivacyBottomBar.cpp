/*
 * Lays out a notice bar along the bottom edge of the stage and connects its link and button to the
 * privacy facade. constructed() attaches the listeners, show() puts the bar on a stage and stores
 * its texts, and setHeight() then fits those texts, builds the link and moves the press area to
 * it. Parts are looked up by name and skipped when absent, so the remaining ones are still laid
 * out.
 */
#include "privacy/PrivacyBottomBar.h"


#include "localization/TextFit.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "privacy/PrivacyPolicy.h"

namespace privacy {

namespace {
// Used twice and must match: setHeight() writes it after "event:" in the anchor, and the text
// listener compares the event's text with it.
constexpr const char* kLinkEvent = "hndShowPrivacy";
}

void PrivacyBottomBar::constructed() {
    if (auto link = getChildByName("link")) {
        if (auto* c = dynamic_cast<platform::DisplayObjectContainer*>(link.get())) c->buttonMode = true;
        link->addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { openPolicy(); });
    }
    if (auto tf = child<platform::TextField>("txt"))
        tf->addEventListener(platform::TextEvent::LINK, [this](platform::Event& e) {
            if (auto* t = dynamic_cast<platform::TextEvent*>(&e); t && t->text == kLinkEvent) openPolicy();
        });
    if (auto ok = child<platform::DisplayObjectContainer>("btnOk")) {
        ok->buttonMode = true;
        ok->addEventListener(platform::MouseEvent::MOUSE_DOWN, [](platform::Event&) {
            auto& facade = PrivacyPolicy::INS();
            facade.saveAgree();
            facade.hideBar();
        });
    }
}

void PrivacyBottomBar::openPolicy() {
    if (auto* p = parent()) PrivacyPolicy::INS().show(*p);
    // Reached even when the bar has no parent and so no screen was shown. The answer is only
    // logged.
    if (_learnMoreLink.empty()) return;
    PrivacyPolicy::INS().transport()->get(
        _learnMoreLink, [](const std::string&) { platform::log("[PrivacyBottomBar] learn-more link answered"); },
        [](const std::string& message) { platform::log("[PrivacyBottomBar] learn-more link failed: " + message); });
}

void PrivacyBottomBar::show(platform::DisplayObject& d, double height, const std::string& message,
                            const std::string& learnMore, const std::string& learnMoreLink, const std::string& okLabel) {
    platform::Stage* st = d.stage();
    if (!st) return;
    _learnMoreLink = learnMoreLink;
    // The bar must be on the stage before setHeight() runs, which sets the final y only when
    // stage() is set.
    st->addChild(shared_from_this());
    double scale = st->stageHeight() / 768.0;
    setX(st->stageWidth() / 2.0);
    setScaleX(scale);
    setScaleY(scale);
    setY(st->stageHeight() - _height * scale);
    // Both texts persist between calls, so an empty argument keeps what an earlier show() set. The
    // link address and the OK label are replaced on each call, even by empty text.
    if (!message.empty()) _message = message;
    if (!learnMore.empty()) _learnMore = learnMore;
    setHeight(height);
    if (auto ok = child<platform::DisplayObjectContainer>("btnOk"))
        if (auto holder = ok->child<platform::DisplayObjectContainer>("txt"))
            if (auto label = holder->child<platform::TextField>("txt")) writeInArea(*label, okLabel, 1, 28);
}

void PrivacyBottomBar::setHeight(double h) {
    _height = h;
    if (auto bg = getChildByName("bg")) bg->setHeight(h);
    auto ok = getChildByName("btnOk");
    if (ok) {
        ok->setY(h / 2);
        ok->setScaleX(1.5);
        ok->setScaleY(1.5);
        // A button taller than the bar is shrunk to h + 10. With h = 150 and a height of 200 at
        // scale 1.5, s is 1.5 * 160 / 200 = 1.2, which gives a height of 160.
        if (ok->height() > h) {
            double s = 1.5 * (h + 10) / ok->height();
            ok->setScaleX(s);
            ok->setScaleY(s);
        }
    }
    auto tf = child<platform::TextField>("txt");
    if (tf) {
        tf->setFieldSize(tf->fieldWidth(), h);
        int size = writeInArea(*tf, _message + " " + _learnMore, 3, 48);
        // The fitted text with the link words made a link; the fitting may have broken lines.
        std::string fitted = tf->text();
        // Cuts the link words and the one separator before them off the end, in bytes. "Hi Learn
        // More" has 13 bytes and the link 10, so cut is 3, space is 2 and "Hi" remains. The size
        // check keeps the unsigned subtraction from wrapping.
        std::size_t cut = fitted.size() >= _learnMore.size() ? fitted.size() - _learnMore.size() : 0;
        std::size_t space = cut > 0 ? cut - 1 : 0;
        auto escape = [](const std::string& s) {
            std::string out;
            for (char c : s) {
                if (c == '<') out += "&lt;";
                else if (c == '>') out += "&gt;";
                else if (c == '&') out += "&amp;";
                else if (c == '\n') out += "<br>";
                else out += c;
            }
            return out;
        };
        tf->setHtmlText(escape(fitted.substr(0, space)) + " <a href=\"event:" + kLinkEvent + "\">" + escape(_learnMore) +
                        "</a>");
        platform::TextFormat whole;
        whole.size = size;
        tf->setTextFormat(whole);
        platform::TextFormat link;
        link.color = LINK_COLOR;
        link.bold = true;
        // Text positions count characters, not bytes, so a link text with accented letters needs
        // its UTF-8 length here.
        int linkStart = tf->length() - static_cast<int>(platform::utf8Length(_learnMore));
        tf->setTextFormat(link, linkStart);
        if (auto box = tf->getCharBoundaries(linkStart); box)
            if (auto area = getChildByName("link")) {
                area->setX(tf->x() + box->x);
                area->setY(box->y + 5);
            }
    }
    if (platform::Stage* st = stage()) {
        setY(st->stageHeight() - h * scaleY());
        if (ok) {
            // Treats the button's y as its centre. For h = 150 and a 160 high button the bottom is
            // at 75 + 80 = 155, so y moves up by 5 to 70.
            double bottom = y() + (ok->y() + ok->height() / 2) * scaleY();
            if (bottom > st->stageHeight()) ok->setY(ok->y() - (bottom - st->stageHeight()) / scaleY());
        }
    }
}

int PrivacyBottomBar::writeInArea(platform::TextField& area, const std::string& text, int maxLines, int size) {
    platform::TextFormat format = area.defaultTextFormat();
    // A size of zero or less takes the field's own size, or 12 if its format has none.
    int start = size > 0 ? size : static_cast<int>(format.size.value_or(12));
    localization::FitBox box{static_cast<int>(area.fieldWidth()), static_cast<int>(area.fieldHeight())};
    auto result = localization::fitText(area, format, text, maxLines, start, box);
    area.setY(area.fieldHeight() / 2 - area.textHeight() / 2 - platform::kTextGutter);
    return result.size;
}

}  // namespace privacy
