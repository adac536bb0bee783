#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Unicode.h"

namespace {

namespace t = platform::text;

TEST(Unicode, CaseMappingCoversEveryScript) {
    struct Case { std::string lower, upper; const char* locale; };
    const std::vector<Case> cases = {
        {"больше игр", "БОЛЬШЕ ИГР", ""},
        {"plus de jeux", "PLUS DE JEUX", ""},
        {"még több játék", "MÉG TÖBB JÁTÉK", ""},
        {"więcej gier", "WIĘCEJ GIER", ""},
        {"οδος", "ΟΔΟΣ", ""},                        // final sigma chosen by position
        {"yeni", "YENİ", "tr"},                      // Turkish dotted capital I
        {"yeni", "YENI", ""},
        {"更多游戏 เกม", "更多游戏 เกม", ""},          // scripts without case stay as they are
    };
    for (const auto& c : cases) {
        EXPECT_EQ(t::toUpper(c.lower, c.locale), c.upper) << c.lower;
        EXPECT_EQ(t::toLower(c.upper, c.locale), c.lower) << c.upper;
    }
    EXPECT_EQ(t::toUpper("Straße"), "STRASSE");  // one letter becomes two
}

TEST(Unicode, IllFormedBytesBecomeReplacementCharacters) {
    struct Case { std::string in, out; std::size_t replaced; };
    const std::vector<Case> cases = {
        {"plain ascii", "plain ascii", 0},
        {"\xC3\xA9t\xC3\xA9", "été", 0},
        {"a\xFF" "b", "a\uFFFD" "b", 1},
        {"\xC0\xAF", "\uFFFD\uFFFD", 2},                  // overlong
        {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD", 3},        // surrogate
        {"x\xE2\x82", "x\uFFFD", 1},                      // truncated at the end
        {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD", 4},  // above U+10FFFF
    };
    for (const auto& c : cases) {
        std::size_t n = 99;
        EXPECT_EQ(t::sanitizeUtf8(c.in, &n), c.out) << c.in;
        EXPECT_EQ(n, c.replaced) << c.in;
        EXPECT_EQ(t::isValidUtf8(c.in), c.replaced == 0) << c.in;
        EXPECT_TRUE(t::isValidUtf8(t::sanitizeUtf8(c.in)));
    }
}

TEST(Unicode, CharactersKeepMarksWithTheirBase) {
    EXPECT_EQ(t::characterBoundaries(""), std::vector<std::size_t>{0});
    EXPECT_EQ(t::characterBoundaries("ab"), (std::vector<std::size_t>{0, 1, 2}));
    // "नया": NA, YA + vowel sign AA -> two characters of 3 and 6 bytes.
    EXPECT_EQ(t::characterBoundaries("नया"), (std::vector<std::size_t>{0, 3, 9}));
    // e + combining acute is one character.
    EXPECT_EQ(t::characterBoundaries("e\u0301x"), (std::vector<std::size_t>{0, 3, 4}));
    EXPECT_EQ(t::codePointCount("e\u0301x"), 3u);
    EXPECT_EQ(t::previousCodePoint("aж", 3), 1u);
    EXPECT_EQ(t::nextCodePoint("жa", 0), 2u);
}

}  // namespace
