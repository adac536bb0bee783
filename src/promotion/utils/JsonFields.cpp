/*
 * Reads single fields out of JSON of unknown shape and answers an unfit one with std::nullopt or
 * false. The list check and the count build on the integer reader. usedGames reads `games`
 * unchecked, so isGameList must have accepted the list first.
 */
#include "promotion/utils/JsonFields.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace promotion {

std::optional<int> jsonInt(const platform::Json& object, const char* name) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (it->is_number_integer()) {
        if (it->is_number_unsigned()) {
            // Compared as unsigned, since a value of 2^63 or more would turn negative as int64_t
            // and slip under the upper limit.
            auto u = it->get<std::uint64_t>();
            return u <= std::uint64_t(hi) ? std::optional<int>(int(u)) : std::nullopt;
        }
        auto v = it->get<std::int64_t>();
        return v >= lo && v <= hi ? std::optional<int>(int(v)) : std::nullopt;
    }
    if (it->is_number_float()) {
        double d = it->get<double>();
        // The cast comes last because converting a double outside int's range is undefined: 3.0
        // gives 3, while 3.5 and 1e10 give std::nullopt.
        return std::isfinite(d) && d == std::floor(d) && d >= lo && d <= hi ? std::optional<int>(int(d)) : std::nullopt;
    }
    if (it->is_string()) {
        const auto& s = it->get_ref<const std::string&>();
        int v = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
        // The end check refuses trailing text: "-12" gives -12, but "12a" stops after two
        // characters.
        if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
        return v;
    }
    return std::nullopt;
}

std::optional<std::string> jsonText(const platform::Json& object, const char* name) {
    if (!object.is_object()) return std::nullopt;
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

bool jsonTruthy(const platform::Json& object, const char* name) {
    if (!object.is_object()) return false;
    auto it = object.find(name);
    if (it == object.end()) return false;
    if (it->is_boolean()) return it->get<bool>();
    if (it->is_number()) {
        double d = it->get<double>();
        return d != 0 && !std::isnan(d);
    }
    if (it->is_string()) return !it->get_ref<const std::string&>().empty();
    // Arrays and objects count as true, even empty ones.
    return !it->is_null();
}

bool isGameList(const platform::Json& list, const char* idA, const char* idB) {
    if (!list.is_object()) return false;
    auto games = list.find("games");
    if (games == list.end() || !games->is_array() || games->size() > kMaxListGames) return false;
    for (const auto& g : *games)
        if (!jsonInt(g, idA) || !jsonInt(g, idB)) return false;
    return true;
}

std::size_t usedGames(const platform::Json& list) {
    std::size_t size = list.at("games").size();
    auto total = jsonInt(list, "total");
    if (!total) return size;
    // Zero and below are caught before the unsigned conversion, where -1 would become huge. A
    // total of 5 with 3 games gives 3.
    return *total <= 0 ? 0 : std::min<std::size_t>(std::size_t(*total), size);
}

}  // namespace promotion
