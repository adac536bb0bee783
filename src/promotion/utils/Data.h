#pragma once
#include <optional>
#include <string>

#include "platform/core/Json.h"

namespace promotion {

// The facade's small persisted store "QuillFen_data" (the device identifier of the last registration).
class Data {
public:
    static constexpr const char* STORE = "QuillFen_data";
    // Sets the entry and writes the store out now; a failed write-out is retried by the store itself.
    static void save(const std::string& name, const platform::Json& value);
    // The entry; std::nullopt when it was never written.
    static std::optional<platform::Json> load(const std::string& name);
    static void clear();
};

}  // namespace promotion
