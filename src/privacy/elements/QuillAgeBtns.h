#pragma once
#include <functional>
#include <string>

#include "privacy/elements/QuillEf.h"

namespace privacy {

// Shared part of the two age pickers: the typed digits, their display and validity.
class QuillAgeBase : public QuillEf {
public:
    int correctValue = 0;
    int yearUser = -1;
    int ageAdult = 18;
    std::string _strYear;
    int _yearMax = 0;

    int userAge() const { return yearUser; }
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;

protected:
    explicit QuillAgeBase(std::string clipName);
    // Sets up the buttons of the clip; the display is drawn after.
    virtual void build() = 0;
    // The back button bb: shows an arrow; pressed while the display shows digits, calls erase.
    void backButton(std::function<void()> erase);
    // What the display shows for the typed text.
    virtual std::string displayed() const { return _strYear; }
    void redraw();

private:
    std::string clipName_;
    bool built_ = false;
};

// A ten-digit keypad for an age (script prefix "agebtns9"): clip McAge9 with b0..b9, bb, txt_age.
class QuillAge9Btn : public QuillAgeBase {
public:
    QuillAge9Btn() : QuillAgeBase("McAge9") {}

protected:
    void build() override;
    std::string kind() const override { return "QuillAge9Btn"; }
};

// Preset age buttons (script prefix "agebtns20"): clip McAge20 with b0..b19 showing 19..0, "18+".
class QuillAge20Btn : public QuillAgeBase {
public:
    QuillAge20Btn() : QuillAgeBase("McAge20") {}

protected:
    void build() override;
    std::string displayed() const override { return _strYear == "18" ? "18+" : _strYear; }
    std::string kind() const override { return "QuillAge20Btn"; }
};

}  // namespace privacy
