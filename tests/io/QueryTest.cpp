/*
 * Tests how values become text for web requests. numberText() and valueText() turn a typed value
 * into plain text, percentEncode() makes text fit for an address, and Query collects name and
 * value pairs and joins them either for an address with str() or for a request body with form().
 * The expected strings are exact, since a server sees precisely these characters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/net/Query.h"

using namespace platform;

namespace {

struct NumberCase {
    double value;
    const char* text;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// NumberCase. Failures then show the expected text instead of raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.text; }

class NumberText : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberText, IsTheShortestDecimalForm) { EXPECT_EQ(numberText(GetParam().value), GetParam().text); }

// The table pins the edges of the format. Negative zero loses its sign, 1e20 is written out in
// full while 1e21 takes an exponent, and 0.000001 stays decimal while 1e-7 does not. The sum 0.1 +
// 0.2 needs all 17 digits to read back as the same double.
INSTANTIATE_TEST_SUITE_P(
    Table, NumberText,
    ::testing::Values(NumberCase{0, "0"}, NumberCase{-0.0, "0"}, NumberCase{1, "1"}, NumberCase{3.0, "3"},
                      NumberCase{-1, "-1"}, NumberCase{12, "12"}, NumberCase{0.1, "0.1"},
                      NumberCase{1.115625, "1.115625"}, NumberCase{1.19, "1.19"}, NumberCase{1.4161, "1.4161"},
                      NumberCase{0.1 + 0.2, "0.30000000000000004"}, NumberCase{123456789012, "123456789012"},
                      NumberCase{1e21, "1e+21"}, NumberCase{1e20, "100000000000000000000"},
                      NumberCase{1.5e-7, "1.5e-7"}, NumberCase{1e-7, "1e-7"}, NumberCase{0.000001, "0.000001"},
                      NumberCase{-2.5, "-2.5"}, NumberCase{2147483647, "2147483647"},
                      NumberCase{std::numeric_limits<double>::quiet_NaN(), "NaN"},
                      NumberCase{std::numeric_limits<double>::infinity(), "Infinity"},
                      NumberCase{-std::numeric_limits<double>::infinity(), "-Infinity"}));

TEST(ValueText, WritesEachTypeInItsWireForm) {
    EXPECT_EQ(valueText(nullptr), "null");
    EXPECT_EQ(valueText(true), "true");
    EXPECT_EQ(valueText(false), "false");
    EXPECT_EQ(valueText(8), "8");
    EXPECT_EQ(valueText(-1), "-1");
    // The largest 64-bit unsigned value; going through a double would round it to
    // 18446744073709551616.
    EXPECT_EQ(valueText(std::uint64_t{18446744073709551615u}), "18446744073709551615");
    EXPECT_EQ(valueText(1.0), "1");
    EXPECT_EQ(valueText(0.75), "0.75");
    EXPECT_EQ(valueText("GB"), "GB");
    // A null inside a list becomes an empty item, while a null on its own is written as "null".
    EXPECT_EQ(valueText(Json::array({1, "a", nullptr, 2.5})), "1,a,,2.5");
    EXPECT_EQ(valueText(Json{{"a", 1}}), "{\"a\":1}");
}

struct EncodeCase {
    const char* in;
    const char* out;
};

void PrintTo(const EncodeCase& c, std::ostream* os) { *os << '"' << c.in << '"'; }

class PercentEncode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PercentEncode, EncodesOutsideTheUnreservedSet) {
    EXPECT_EQ(percentEncode(GetParam().in), GetParam().out);
    // The same table is run backwards, so each row has to be reversible.
    EXPECT_EQ(percentDecode(GetParam().out), GetParam().in);
}

// Encoding works on bytes, so the two bytes C3 A9 give two escapes, %C3%A9. The percent sign is
// itself encoded, otherwise "100%" could not be told from the start of an escape.
INSTANTIATE_TEST_SUITE_P(
    Table, PercentEncode,
    ::testing::Values(
        // The values the services normally see are unchanged.
        EncodeCase{"3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40", "3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40"},
        EncodeCase{"null", "null"}, EncodeCase{"true", "true"}, EncodeCase{"-1", "-1"}, EncodeCase{"4711", "4711"},
        EncodeCase{"38400000-8cf0-11bd-b23e-10b96e40000d", "38400000-8cf0-11bd-b23e-10b96e40000d"},
        EncodeCase{"com.marlowby.cosyrooms", "com.marlowby.cosyrooms"}, EncodeCase{"LNX", "LNX"},
        EncodeCase{"1.19", "1.19"}, EncodeCase{"a_b~c", "a_b~c"},
        // Everything else is encoded.
        EncodeCase{"101_11,102_12", "101_11%2C102_12"}, EncodeCase{"a b", "a%20b"}, EncodeCase{"a&b=c", "a%26b%3Dc"},
        EncodeCase{"100%", "100%25"}, EncodeCase{"x+y", "x%2By"}, EncodeCase{"r/s?t#u", "r%2Fs%3Ft%23u"},
        EncodeCase{"\xC3\xA9", "%C3%A9"}, EncodeCase{"", ""}));

// An escape counts only with two hex digits after the percent sign; anything else is copied as it
// stands. A plus sign becomes a blank only when the second argument asks for it.
TEST(PercentDecode, LeavesBrokenEscapesAlone) {
    EXPECT_EQ(percentDecode("%"), "%");
    EXPECT_EQ(percentDecode("%4"), "%4");
    EXPECT_EQ(percentDecode("%zz"), "%zz");
    EXPECT_EQ(percentDecode("a+b"), "a+b");
    EXPECT_EQ(percentDecode("a+b", true), "a b");
    EXPECT_EQ(percentDecode("%41%42"), "AB");
}

TEST(Query, BuildsTheWireFormPairByPair) {
    // The registration address: url + "getAuth" + "/index&key=" ... — every pair after "&".
    Query q;
    // add() returns the query, so calls can be chained, and pairs keep the order of the calls. A
    // null pointer and an empty optional are both sent as the word null; the pair is not left out.
    q.add("key", "3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40")
        .add("install", true)
        .add("udid", nullptr)
        .add("instantiate", true)
        .add("installed_games", std::optional<std::string>())
        .add("age", -1);
    EXPECT_EQ(q.str(), "&key=3f6c2a9e1b7d4c8a0e5f9b2d6a1c7e40&install=true&udid=null&instantiate=true&installed_games=null&age=-1");
    EXPECT_EQ(q.size(), 6u);
    EXPECT_EQ(q.pairs()[5].second, "-1");
}

TEST(Query, ConsentRequestKeepsItsLeadingAmpersand) {
    // The popup script request: "consent.php?" followed by "&application_id=..." and "&os=...".
    std::string url = std::string("http://127.0.0.1:8471/consent/") + "consent.php?" +
                      Query().add("application_id", "com.marlowby.cosyrooms").add("os", "LNX").str();
    EXPECT_EQ(url, "http://127.0.0.1:8471/consent/consent.php?&application_id=com.marlowby.cosyrooms&os=LNX");
}

// A Json value gives the same text as the plain value: the string "GB" appears without quotes and
// a Json null as "null". Encoding comes after this step, as "a b" shows by ending up as a%20b.
TEST(Query, TypedValuesUseTheirTextForms) {
    Query q;
    q.add("int_age", Json(8))
        .add("num_scale", Json(1.115625))
        .add("str_country", Json("GB"))
        .add("bol_x", Json(false))
        .add("int_agree", Json(nullptr))
        .add("real", 0.5)
        .add("big", 1234567890123LL)
        .add("u", 7u)
        .add("text", std::string("a b"))
        .add("some", std::optional<std::string>("x"));
    EXPECT_EQ(q.str(),
              "&int_age=8&num_scale=1.115625&str_country=GB&bol_x=false&int_agree=null&real=0.5&big=1234567890123"
              "&u=7&text=a%20b&some=x");
}

TEST(Query, FormBodyHasNoLeadingAmpersand) {
    Query q;
    q.add("id_game", 11).add("device_id", "null").add("creative_id", 201).add("master_id", 4711);
    // form() puts the ampersand only between pairs, whereas str() also puts one before the first.
    EXPECT_EQ(q.form(), "id_game=11&device_id=null&creative_id=201&master_id=4711");
    EXPECT_EQ(Query().form(), "");
    EXPECT_EQ(Query().str(), "");
    EXPECT_TRUE(Query().empty());
}

TEST(Query, NamesAreEncodedToo) {
    // An unencoded blank, ampersand or equals sign in a name would break up the pair just as it
    // would in a value.
    EXPECT_EQ(Query().add("a b", "c").str(), "&a%20b=c");
}

}  // namespace
