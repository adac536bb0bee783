/*
 * Checks which outside texts are read and which come back as a discarded value, with nesting
 * tested on both sides of kMaxJsonDepth.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Json.h"

using namespace platform;

TEST(Json, OutsideTextIsReadOnlyWithinTheNestingLimit) {
    std::string deep = std::string(100000, '[') + std::string(100000, ']');
    std::string atLimit = std::string(kMaxJsonDepth, '[') + std::string(kMaxJsonDepth, ']');
    struct Case {
        std::string text;
        bool read;
    } cases[] = {
        {R"({"a":[1,{"b":null}],"c":"x"})", true},
        {R"({"text":"[[[[ brackets inside a string \" do not count"})", true},
        {atLimit, true},
        {"[" + atLimit + "]", false},
        {deep, false},  // would overflow the stack when copied or destroyed
        {"{\"a\":", false},
        {"", false},
    };
    // The message shows just the first 60 characters, since the deepest case is 200000 characters
    // long.
    for (auto& c : cases) EXPECT_EQ(!parseOutsideJson(c.text).is_discarded(), c.read) << c.text.substr(0, 60);
}
