#pragma once
// The JSON reader and writer of the runtime.
#include <nlohmann/json.hpp>

namespace platform {
using Json = nlohmann::json;
}
