#pragma once
#include <string>

#include "platform/display/TextField.h"

namespace localization {

// Width margin of the line count.
inline constexpr int kWidthMargin = 0;
// Tries of the shrink loop before it gives up and leaves the text unbroken.
inline constexpr int kMaxFitTries = 100;
// Sizes never go below this: a text that fits at no size ends here instead of at a size of zero or
// less, which no font can be drawn at.
inline constexpr int kMinFitSize = 1;

enum class FitMethod {
    // Lays the text out again after every character it appends, as the line count is defined.
    Plain,
    // Gives Plain's results with few layouts. Where the layout of the unbroken text decides each
    // size (a one-line limit, or a single-line field), it searches for the largest size that passes,
    // guessing from the proportions of the last layout: usually three layouts, one when the first
    // size fits. Otherwise it steps through the sizes like Plain but takes the characters' advances
    // from one layout of the whole text and lays out only where a decision could go either way,
    // which equals Plain while a line laid out alone differs from the sum of its characters'
    // advances by less than one em (the tests check every language).
    Fast,
};

struct FitBox {
    int width = 0;   // the field's box width, as an integer
    int height = 0;  // the field's box height, as an integer
    double widthFactor = 1;
};

struct FitResult {
    int size = 0;   // the last tried size
    int lines = 0;  // the line count at that size (above maxLine when nothing fitted)
    int tries = 0;
    bool fitted = false;  // the loop ended because the text fits (not by giving up)
    int layouts = 0;  // layouts made while counting lines (for the benchmark)
};

// The shrink loop: sets `text` into the field at startSize - 1, startSize - 2, ... until it takes at
// most maxLine lines and its measured box fits `box` with a 5-unit margin, breaking lines at spaces.
// On return the field holds the text (with its breaks) at `format` with format.size = result.size.
FitResult fitText(platform::TextField& tf, platform::TextFormat& format, const std::string& text, int maxLine,
                  int startSize, const FitBox& box, FitMethod method = FitMethod::Fast);

}  // namespace localization
