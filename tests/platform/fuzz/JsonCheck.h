#pragma once
// What any service answer must survive as JSON, whatever its bytes: the reader answers a value or
// nothing (also for nesting too deep to copy), and a value read writes out to a text that reads
// back to the same value. Used by the fuzz target and by the replay of its corpus.
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace json_fuzz {

// Returns an empty text when the input passes, else what went wrong.
inline std::string checkJsonBytes(std::string_view text) {
    platform::Json value = platform::parseOutsideJson(text);
    if (value.is_discarded()) return "";
    if (!platform::jsonNestingWithin(text)) return "a value nested too deeply was read";
    std::string once = value.dump(-1, ' ', false, platform::Json::error_handler_t::replace);
    platform::Json back = platform::parseOutsideJson(once);
    if (back.is_discarded()) return "a value read does not read back";
    if (back.dump(-1, ' ', false, platform::Json::error_handler_t::replace) != once) return "a value changes on a round trip";
    return "";
}

}  // namespace json_fuzz
