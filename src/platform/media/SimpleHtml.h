#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/display/TextField.h"

namespace platform {

// Text with formats over character ranges, as a text field shows it.
struct StyledRun {
    int begin, end;  // character indices
    TextFormat format;
};
struct StyledText {
    std::string text;  // line breaks as '\n'
    std::vector<StyledRun> runs;
};

// Reads the simple HTML of text fields through a real HTML parser: p, div, li and headings break
// lines, br breaks a line, b/strong, i/em, u, font (color "#RRGGBB" or "#RGB", size in units or
// "+n"/"-n" from the enclosing size, face), a href; entities are decoded and runs of white space
// shown as one space. Other elements keep only their text; head, script and style show nothing.
// Nothing is loaded from any address. `baseSize` is the size relative font sizes start from.
StyledText readSimpleHtml(std::string_view html, double baseSize);

// Writes text back as the same simple HTML, the base format's font around everything and one
// element per stretch that differs, so that reading it gives the same characters and formats
// (runs of spaces excepted).
std::string writeSimpleHtml(const std::string& text, const std::function<TextFormat(int)>& formatAt,
                            const TextFormat& base = {});

}  // namespace platform
