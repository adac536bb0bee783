#include "platform/core/Json.h"

#include <algorithm>

namespace platform {

JsonShape jsonShape(std::string_view text) {
    JsonShape shape;
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            shape.depth = std::max(shape.depth, ++depth);
            ++shape.values;
        } else if (c == ']' || c == '}') {
            --depth;
        } else if (c == ',') {
            ++shape.values;
        }
    }
    return shape;
}

bool jsonNestingWithin(std::string_view text, int maxDepth) { return jsonShape(text).depth <= maxDepth; }

Json parseOutsideJson(std::string_view text, int maxDepth) {
    if (!jsonNestingWithin(text, maxDepth)) return Json(Json::value_t::discarded);
    return Json::parse(text.begin(), text.end(), nullptr, false);
}

}  // namespace platform
