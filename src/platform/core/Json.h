#pragma once
// The JSON reader and writer of the runtime.
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {
using Json = nlohmann::json;

// Reading and copying JSON recurses once per level of nesting, so text from outside (service
// answers, stored files) is read only when no array or object lies deeper than this.
inline constexpr int kMaxJsonDepth = 200;

// What one scan of a JSON text tells before it is parsed (strings skipped): how deep its arrays and
// objects nest, and an upper bound of its values (each value but the first follows a comma or opens
// an array or object).
struct JsonShape {
    int depth = 0;
    std::size_t values = 1;
};
JsonShape jsonShape(std::string_view text);

// Whether no array or object of the text lies more than maxDepth levels deep (strings skipped).
bool jsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Reads outside text: a discarded value when it is not JSON or nests too deeply.
Json parseOutsideJson(std::string_view text, int maxDepth = kMaxJsonDepth);
}  // namespace platform
