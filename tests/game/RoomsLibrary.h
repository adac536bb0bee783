#pragma once
#include <string>

#include "platform/storage/Files.h"

// What the rooms' file tests share: the two rooms' item classes (rectangles only, as many frames as
// the catalogues have entries) and a file's bytes read as its text.
namespace rooms_test {

inline constexpr const char* kLibrary = R"({"symbols": {
    "Mc1": {"frames": 58, "children": [{"rect": [-50, -40, 100, 80], "fill": "#FF8800"}]},
    "Mc2": {"frames": 40, "children": [{"rect": [-50, -40, 100, 80], "fill": "#3388FF"}]}
}})";

inline std::string text(const platform::Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace rooms_test
