#include "promotion/GameInfo.h"

#include "promotion/utils/JsonFields.h"

namespace promotion {

namespace {
// Numbers are read as every answer of the service is read (jsonInt): a missing or unreadable one is 0.
int intField(const platform::Json& j, const char* name) { return jsonInt(j, name).value_or(0); }
std::string textField(const platform::Json& j, const char* name) {
    auto it = j.find(name);
    if (it == j.end() || it->is_null()) return {};
    if (it->is_string()) return it->get<std::string>();
    return it->dump();
}
}  // namespace

std::optional<GameInfo> GameInfo::fromJson(const platform::Json& j) {
    if (!j.is_object()) return std::nullopt;
    auto campaign = jsonInt(j, "campaign_id"), game = jsonInt(j, "id_game");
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
