/*
 * Runs the two age pickers. Entering the display loads the clip, lets the subclass wire its
 * buttons through build(), and draws once. From then on each accepted press edits _strYear and
 * calls redraw(), which derives yearUser and correctValue from it; scripts read those two through
 * getProperty. _strYear is the only source of the age, so any code that changes it has to redraw.
 */
#include "privacy/elements/QuillAgeBtns.h"

#include "platform/display/MouseEvent.h"
#include "privacy/LibraryClips.h"
#include "privacy/elements/PopupSupport.h"

namespace privacy {

namespace {
constexpr std::uint32_t kGrey = 13355979;  // 0xCBCBCB
constexpr std::uint32_t kRed = 16711680;   // 0xFF0000
}  // namespace

QuillAgeBase::QuillAgeBase(std::string clipName) : clipName_(std::move(clipName)) {
    // The content is built when the element enters the display, before its parameters arrive.
    addEventListener(platform::Event::ADDED, [this](platform::Event& e) {
        // Only the element's own arrival counts, not an event with another target, and built_
        // keeps a second arrival from registering every listener twice.
        if (e.target() != this || built_) return;
        built_ = true;
        _yearMax = currentYear();
        setClip(libraryClip(clipName_));
        build();
        redraw();
    });
}

void QuillAgeBase::backButton(std::function<void()> erase) {
    auto bb = mc->child<platform::DisplayObjectContainer>("bb");
    if (!bb) return;
    if (auto label = textChild(*bb, "txt")) showText(*label, "\u2190");
    listenTo(bb, platform::MouseEvent::MOUSE_DOWN, [this, erase](platform::Event&) {
        // Guards the erase callbacks: the keypad's calls pop_back, which is undefined on an empty
        // string.
        if (_strYear.empty()) return;
        erase();
        redraw();
    });
}

void QuillAgeBase::redraw() {
    // stoi would throw on other text, so _strYear must stay empty or start with digits; the
    // buttons store one or two digits and nothing else.
    yearUser = _strYear.empty() ? 0 : std::stoi(_strYear);
    // Cleared first so that both early returns leave the age marked as not valid. "07" gives 7 and
    // passes, "0" turns red, and an empty display stays grey.
    correctValue = 0;
    auto age = mc ? textChild(*mc, "txt_age") : nullptr;
    if (age) {
        showText(*age, displayed());
        colorText(*age, kGrey);
    }
    if (_strYear.empty()) return;
    if (yearUser < 1 || yearUser > 99) {
        if (age) colorText(*age, kRed);
        return;
    }
    correctValue = 1;
}

bool QuillAgeBase::getProperty(const std::string& name, Value& out) {
    if (name == "correctValue") out = Value(correctValue);
    else if (name == "yearUser" || name == "userAge") out = Value(yearUser);
    else return QuillEf::getProperty(name, out);
    return true;
}

bool QuillAgeBase::setProperty(const std::string& name, const Value& value) {
    if (name == "ageAdult") {
        ageAdult = value.toInt();
        if (mc) redraw();
    } else {
        return QuillEf::setProperty(name, value);
    }
    return true;
}

void QuillAge9Btn::build() {
    for (int n = 9; n >= 0; --n) {
        auto button = mc->child<platform::DisplayObjectContainer>("b" + std::to_string(n));
        if (!button) break;
        std::string digit = button->name.substr(1, 1);
        if (auto label = textChild(*button, "txt")) showText(*label, digit);
        listenTo(button, platform::MouseEvent::MOUSE_DOWN, [this, digit](platform::Event&) {
            // Two digits at most, which also caps the age at 99.
            if (_strYear.size() >= 2) return;
            _strYear += digit;
            redraw();
        });
    }
    backButton([this] { _strYear.pop_back(); });
}

void QuillAge20Btn::build() {
    for (int n = 19; n >= 0; --n) {
        auto button = mc->child<platform::DisplayObjectContainer>("b" + std::to_string(n));
        if (!button) continue;
        // The numbering runs backwards: b0 shows 19, b1 shows "18+" and b19 shows 0.
        int shown = 19 - std::stoi(button->name.substr(1));
        std::string label = shown == 18 ? "18+" : std::to_string(shown);
        if (auto tf = textChild(*button, "txt")) showText(*tf, label);
        listenTo(button, platform::MouseEvent::MOUSE_DOWN, [this, label](platform::Event&) {
            // A press replaces the earlier choice instead of appending to it. Cutting to two
            // characters stores "18+" as "18", which redraw() can parse and displayed() turns back
            // into "18+".
            _strYear = label.substr(0, 2);
            redraw();
        });
    }
    // A preset is chosen in one press, so going back removes it whole.
    backButton([this] { _strYear.clear(); });
}

}  // namespace privacy
