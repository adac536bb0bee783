#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "platform/display/DisplayObject.h"

namespace privacy {

// The tint of popup pictures: colour multipliers from an RGB colour.
struct GM {
    static void setColorHex(platform::DisplayObject& obj, std::uint32_t color);
    // Replaces the three colour multipliers; opacity and offsets stay.
    static void setColor(platform::DisplayObject& obj, int red, int green, int blue);
    // The nearest hundredth of channel / 255.
    static double colorHex(int channel);
    static std::array<int, 3> HEXtoRGB(std::uint32_t color);
    // A colour text of a script ("#FF9715", "0xFF9715", "16750357"); anything else gives 0.
    static std::uint32_t parseColor(const std::string& text);
};

}  // namespace privacy
