/*
 * Turns the loose JSON of a service entry or info file into a typed game record and back again.
 * fromJson() insists on an object with two readable ids and lets the small helpers fill the other
 * fields with zero or empty text, so one odd field does not cost the entry. toJson() writes the
 * record out under the same names.
 */
#include "promotion/GameInfo.h"

#include <cmath>
#include <limits>

namespace promotion {

namespace {
// Numbers arrive as integers, as decimals or as texts of them; anything else, or a value out of
// range, gives the fallback.
std::optional<int> toInt(const platform::Json& v) {
    double d;
    if (v.is_number()) d = v.get<double>();
    else if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        char* end = nullptr;
        // strtod reads the leading number, so "12.7" gives 12.7 and ends as 12 after the cast; a
        // text that starts with no number leaves end at its start.
        d = std::strtod(s.c_str(), &end);
        if (s.empty() || end == s.c_str()) return std::nullopt;
    } else if (v.is_boolean()) d = v.get<bool>() ? 1 : 0;
    else return std::nullopt;
    // The range test must come before the cast, because converting a double outside the int range
    // is undefined.
    if (!std::isfinite(d) || d > std::numeric_limits<int>::max() || d < std::numeric_limits<int>::min())
        return std::nullopt;
    return int(d);
}
int intField(const platform::Json& j, const char* name) {
    auto it = j.find(name);
    return it == j.end() ? 0 : toInt(*it).value_or(0);
}
std::string textField(const platform::Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    // A number or other non-text value is kept as its JSON text, so 5 becomes "5".
    return it->dump();
}
}  // namespace

std::optional<GameInfo> GameInfo::fromJson(const platform::Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto c = j.find("campaign_id"), g = j.find("id_game");
    if (c == j.end() || g == j.end()) return std::nullopt;
    auto campaign = toInt(*c), game = toInt(*g);
    if (!campaign || !game) return std::nullopt;
    GameInfo info;
    info.campaign_id = *campaign;
    info.id_game = *game;
    info.title = textField(j, "title");
    info.icon_url = textField(j, "icon_url");
    info.icon_last_update = textField(j, "icon_last_update");
    info.market_url = textField(j, "market_url");
    info.priority = intField(j, "priority");
    info.featured = intField(j, "featured");
    // Only a real JSON true counts here; 1 or "true" leaves the icon marked as not loaded.
    auto loaded = j.find("icon_loaded");
    info.icon_loaded = loaded != j.end() && loaded->is_boolean() && loaded->get<bool>();
    return info;
}

platform::Json GameInfo::toJson() const {
    return {{"campaign_id", campaign_id},
            {"id_game", id_game},
            {"title", title},
            {"icon_url", icon_url},
            {"icon_last_update", icon_last_update},
            {"market_url", market_url},
            {"priority", priority},
            {"featured", featured},
            {"icon_loaded", icon_loaded},
            {"icon_load_try", icon_load_try},
            {"icon_load_timer", icon_load_timer},
            {"icon_bmp", nullptr}};
}

std::string GameInfo::key() const { return std::to_string(campaign_id) + "_" + std::to_string(id_game); }

bool GameInfo::isNewVersion(const std::string& newStamp, const std::string& oldStamp) {
    auto digit = [](const std::string& s, std::size_t i) {
        return i < s.size() && s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : 0;
    };
    // The first differing position decides: "120" against "119" differs at the second digit, 2 >
    // 1, so it is newer. Positions of the old stamp beyond the new one's length are not compared.
    for (std::size_t i = 0; i < newStamp.size(); ++i) {
        int a = digit(newStamp, i), b = digit(oldStamp, i);
        if (a != b) return a > b;
    }
    return false;
}

}  // namespace promotion
