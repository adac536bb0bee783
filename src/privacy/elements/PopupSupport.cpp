/*
 * Small helpers shared by the popup elements: random numbers, the current year, and lookup and
 * styling of text fields.
 */
#include "privacy/elements/PopupSupport.h"

#include <chrono>
#include <ctime>

#include "platform/core/Context.h"

namespace privacy {

namespace {
// Shared by the whole process; any value but 0 overrides the system clock until it is set back.
int g_fixedYear = 0;
}

PopupRandom::PopupRandom() : engine_(std::random_device{}()) {}

PopupRandom& PopupRandom::current() { return platform::Context::current().single<PopupRandom>(); }

double PopupRandom::next() { return std::uniform_real_distribution<double>(0.0, 1.0)(engine_); }

int currentYear() {
    if (g_fixedYear) return g_fixedYear;
    std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm tm{};
    localtime_r(&t, &tm);
    // tm_year counts from 1900.
    return tm.tm_year + 1900;
}

void setCurrentYearForTests(int year) { g_fixedYear = year; }

std::shared_ptr<platform::TextField> textChild(const platform::DisplayObjectContainer& box, const std::string& name) {
    return box.child<platform::TextField>(name);
}

void showText(platform::TextField& tf, const std::string& text) { tf.setText(text); }

void colorText(platform::TextField& tf, std::uint32_t rgb) {
    platform::TextFormat f;
    f.color = rgb;
    // The default format is read, changed and written back so its other attributes survive. The
    // second call recolours the text already there, using a format in which only the colour was
    // set.
    auto d = tf.defaultTextFormat();
    d.color = rgb;
    tf.setDefaultTextFormat(d);
    tf.setTextFormat(f, 0, -1);
}

}  // namespace privacy
