/*
 * Checks how decodeUtf8() cleans up ill-formed text, and how the helpers judge validity and find a
 * cutting point that does not split a character.
 */
#include <gtest/gtest.h>

#include "platform/core/Utf8.h"

using platform::decodeUtf8;

namespace {

struct Utf8Case {
    const char* name;
    std::string in;
    std::string out;
};

void PrintTo(const Utf8Case& c, std::ostream* os) { *os << c.name; }

class DecodeUtf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(DecodeUtf8, ReplacesIllFormedBytes) { EXPECT_EQ(decodeUtf8(GetParam().in), GetParam().out); }

const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// An unfinished but so far correct sequence gives one U+FFFD in all, as in "truncatedAtEnd". Bytes
// that cannot start or continue a valid sequence give one each: 0xA0 may not follow 0xED, so
// "surrogate" gives three.
INSTANTIATE_TEST_SUITE_P(
    Table, DecodeUtf8,
    ::testing::Values(Utf8Case{"ascii", "hello", "hello"}, Utf8Case{"empty", "", ""},
                      Utf8Case{"bomDropped", "\xEF\xBB\xBFhi", "hi"},
                      Utf8Case{"onlyFirstBomDropped", "\xEF\xBB\xBF\xEF\xBB\xBF", "\xEF\xBB\xBF"},
                      Utf8Case{"multiByteKept", "gr\xC3\xBC\xC3\x9F \xE4\xBD\xA0 \xF0\x9F\x98\x80", "gr\xC3\xBC\xC3\x9F \xE4\xBD\xA0 \xF0\x9F\x98\x80"},
                      Utf8Case{"loneContinuation", "a\x80" "b", "a" + R + "b"},
                      Utf8Case{"overlong", "\xC0\xAF", R + R},
                      Utf8Case{"surrogate", "\xED\xA0\x80", R + R + R},
                      Utf8Case{"truncatedAtEnd", "ab\xE4\xBD", "ab" + R},
                      Utf8Case{"truncatedThenAscii", "\xF0\x9F\x98x", R + "x"},
                      Utf8Case{"beyondMax", "\xF4\x90\x80\x80", R + R + R + R},
                      Utf8Case{"invalidByte", "\xFF", R}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, ValidityAndPrefix) {
    EXPECT_TRUE(platform::isValidUtf8("abc\xC3\xA9"));
    EXPECT_FALSE(platform::isValidUtf8("abc\xC3"));
    std::string s = "a\xC3\xA9\xE4\xBD\xA0";  // a é 你 : 1 + 2 + 3 bytes
    EXPECT_EQ(platform::utf8PrefixLength(s, 10), 6u);
    EXPECT_EQ(platform::utf8PrefixLength(s, 6), 6u);
    // A limit of 5 falls inside the last character, which takes bytes 3 to 5, so the prefix goes
    // back to 3. A limit of 2 falls inside the é and leaves 1.
    EXPECT_EQ(platform::utf8PrefixLength(s, 5), 3u);
    EXPECT_EQ(platform::utf8PrefixLength(s, 2), 1u);
    EXPECT_EQ(platform::utf8PrefixLength(s, 0), 0u);
}

}  // namespace
