#pragma once
#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace privacy {

// Uniform numbers in [0, 1) for the parents' task; one generator per application context, seeded
// from the system unless a test seeds it.
class PopupRandom {
public:
    PopupRandom();
    static PopupRandom& current();
    void seed(std::uint32_t s) { engine_.seed(s); }
    double next();

private:
    std::mt19937 engine_;
};

// The calendar year now (the wheel's upper limit); a test may fix it.
int currentYear();
void setCurrentYearForTests(int year);  // 0 returns to the system date

// The text field of that name among a clip's children, or null.
std::shared_ptr<platform::TextField> textChild(const platform::DisplayObjectContainer& box, const std::string& name);
// Replaces a text field's text and colour, keeping the rest of its format.
void showText(platform::TextField& tf, const std::string& text);
void colorText(platform::TextField& tf, std::uint32_t rgb);

}  // namespace privacy
