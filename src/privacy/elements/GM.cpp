/*
 * Reads script colours and applies them to display objects as multipliers, going from packed RGB
 * through separate channels to fractions of full strength.
 */
#include "privacy/elements/GM.h"

#include <cmath>

#include "privacy/ScriptValue.h"

namespace privacy {

void GM::setColorHex(platform::DisplayObject& obj, std::uint32_t color) {
    auto rgb = HEXtoRGB(color);
    setColor(obj, rgb[0], rgb[1], rgb[2]);
}

void GM::setColor(platform::DisplayObject& obj, int red, int green, int blue) {
    auto ct = obj.colorTransform();
    ct.redMultiplier = colorHex(red);
    ct.greenMultiplier = colorHex(green);
    ct.blueMultiplier = colorHex(blue);
    obj.setColorTransform(ct);
}

// Rounds to whole percent first: 151 gives 59.2, then 59, then 0.59.
double GM::colorHex(int channel) { return std::round(channel * 100.0 / 255.0) / 100.0; }

std::array<int, 3> GM::HEXtoRGB(std::uint32_t color) {
    return {int((color >> 16) & 0xFF), int((color >> 8) & 0xFF), int(color & 0xFF)};
}

std::uint32_t GM::parseColor(const std::string& text) {
    std::string t = text;
    // "#FF9715" is rewritten as "0xFF9715" so that textToNumber takes its hexadecimal branch.
    if (!t.empty() && t[0] == '#') t = "0x" + t.substr(1);
    double n = textToNumber(t);
    if (std::isnan(n)) return 0;
    return static_cast<std::uint32_t>(numberToInt(n));
}

}  // namespace privacy
