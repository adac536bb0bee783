// The typed consent variable store and the value conversions under it.
#include <gtest/gtest.h>

#include <cmath>

#include "privacy/ConsentVariables.h"

using namespace privacy;

// Runs the typed variable store and the number and text conversions under it through tables and
// short scenarios. A value goes in by set, by setRaw or from JSON, and the prefix of its name
// decides what get gives back. The results are mostly compared as text, because that shows wraps,
// NaN and null in one form. Each test works on stores of its own, so the tests share no state and
// can run in any order.
TEST(ConsentVariables, TypedWritesAndReads) {
    // Numbers lose their fraction toward zero on the way into an int_ name, so -3.9 reads -3. A
    // bol_ name takes a text by its length and not its meaning: "false" has characters and reads
    // true, "" reads false.
    struct Case {
        const char* name;
        Value written;
        const char* reads;
    } cases[] = {
        {"int_age", Value("12"), "12"},        {"int_age", Value(3.9), "3"},
        {"int_age", Value(-3.9), "-3"},        {"int_age", Value("null"), "null"},
        {"int_age", Value("abc"), "0"},        {"int_age", Value(true), "1"},
        {"int_age", Value(" 0x10 "), "16"},    {"int_age", Value(4294967297.0), "1"},  // wraps into 32 bits
        {"int_age", Value(std::nan("")), "0"}, {"num_x", Value("abc"), "NaN"},
        {"num_x", Value("2.50"), "2.5"},       {"num_x", Value(""), "0"},
        {"str_c", Value(1.5), "1.5"},          {"str_c", Value(false), "false"},
        {"bol_b", Value("false"), "true"},     {"bol_b", Value(""), "false"},
        {"bol_b", Value(0), "false"},          {"bol_b", Value(std::nan("")), "false"},
        {"bol_b", Value(2), "true"},           {"age", Value(5), "null"},
        {"foo_age", Value(5), "null"},         {"int", Value(5), "null"},
        {"str_c", Value(), "null"},
    };
    for (auto& c : cases) {
        ConsentVariables v;
        v.set(c.name, c.written);
        EXPECT_EQ(v.get(c.name).toText(), c.reads) << c.name << " <- " << c.written.toText();
    }
}

TEST(ConsentVariables, UnsetReadsNullAndUnknownPrefixesStoreNothing) {
    ConsentVariables v;
    EXPECT_TRUE(v.get("int_agree").isNull());
    v.set("age", 5);
    v.set("xyz_a", 5);
    EXPECT_TRUE(v.entries().empty());
    v.set("int_agree", Value());
    EXPECT_TRUE(v.has("int_agree"));  // a stored null is an entry: it is saved and reported
}

TEST(ConsentVariables, RawWritesKeepTheirTypeUntilRead) {
    ConsentVariables v;
    v.setRaw("int_btn_consent", Value(0.75));
    // The double is still in the entry, and only get converts it by the int_ prefix: 0.75 is cut
    // to 0 in the copy that is read, while the entry keeps 0.75 afterwards.
    EXPECT_TRUE(v.entries().at("int_btn_consent").isDouble());
    EXPECT_EQ(v.get("int_btn_consent").toText(), "0");
    EXPECT_EQ(v.entries().at("int_btn_consent").toText(), "0.75");
}

TEST(ConsentVariables, JsonRoundTripKeepsTypesAndNulls) {
    ConsentVariables v;
    v.set("int_age", 7);
    v.set("num_x", "abc");  // NaN has no JSON form
    v.set("str_c", "US & more");
    v.set("bol_b", true);
    v.set("int_agree", Value());
    v.setRaw("int_btn_consent", Value(1.0));
    ConsentVariables back;
    // Going through dumped text rather than the Json object makes the NaN and the null pass the
    // real saved form.
    back.fromJson(platform::Json::parse(v.toJson().dump()));
    // All six writes count, the stored null and the NaN included.
    EXPECT_EQ(back.entries().size(), 6u);
    EXPECT_EQ(back.get("int_age").toText(), "7");
    EXPECT_TRUE(std::isnan(back.get("num_x").toNumber()));
    EXPECT_EQ(back.get("str_c").toText(), "US & more");
    EXPECT_TRUE(back.get("bol_b").toBool());
    EXPECT_TRUE(back.has("int_agree"));
    EXPECT_TRUE(back.get("int_agree").isNull());
}

TEST(ConsentVariables, ForeignJsonIsFilteredNotTrusted) {
    ConsentVariables v;
    v.set("int_age", 7);
    // Only int_b and int_d get through: an array and an object are no values, and "x" has no type
    // prefix. Loading also replaces what was there, so the earlier int_age is gone.
    v.fromJson(platform::Json::parse(R"({"int_a": [1], "x": 1, "int_b": 99999999999, "str_c": {"k": 1}, "int_d": 3})"));
    EXPECT_FALSE(v.has("int_age"));
    EXPECT_FALSE(v.has("int_a"));
    EXPECT_FALSE(v.has("x"));
    EXPECT_FALSE(v.has("str_c"));
    EXPECT_EQ(v.get("int_d").toText(), "3");
    EXPECT_EQ(v.get("int_b").toInt(), numberToInt(99999999999.0));
    // A top level that is no object has no names to load, yet it still empties the store of int_b
    // and int_d.
    v.fromJson(platform::Json::parse("[1,2]"));
    EXPECT_TRUE(v.entries().empty());
}

TEST(ScriptValue, NumberTextForms) {
    struct Case {
        double d;
        const char* text;
    } cases[] = {{3, "3"}, {3.9, "3.9"}, {0.1 + 0.2, "0.30000000000000004"}, {1e21, "1e+21"},
                 {1e-7, "1e-7"}, {-0.0, "0"}, {1e20, "100000000000000000000"}, {-2.5, "-2.5"}};
    for (auto& c : cases) EXPECT_EQ(numberToText(c.d), c.text);
    EXPECT_EQ(textToNumber("1e3"), 1000);
    // The whole text has to form a number: a valid start such as the 1 in "1e" is not taken on its
    // own.
    EXPECT_TRUE(std::isnan(textToNumber("1e")));
    EXPECT_TRUE(std::isnan(textToNumber("0x")));
    EXPECT_TRUE(std::isnan(textToNumber("1.2.3")));
    EXPECT_EQ(textToNumber("5."), 5);
    EXPECT_TRUE(std::isinf(textToNumber("1e999")));
}
