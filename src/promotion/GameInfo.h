#pragma once
#include <optional>
#include <string>

#include "platform/core/Json.h"
#include "platform/media/BitmapData.h"

namespace promotion {

// One game of the more-games list, as the service sends it or as its info file keeps it.
class GameInfo {
public:
    int campaign_id = 0;
    int id_game = 0;
    std::string title;
    std::string icon_url;
    std::string icon_last_update;
    std::string market_url;
    int priority = 0;
    int featured = 0;
    bool icon_loaded = false;
    int icon_load_try = 0;
    int icon_load_timer = 0;
    platform::BitmapDataPtr icon_bmp;

    // From a service entry or an info file; std::nullopt when it is not an object or lacks its ids.
    static std::optional<GameInfo> fromJson(const platform::Json& j);
    // The fields by name, icon_bmp as null (the info file).
    platform::Json toJson() const;
    // campaign_id "_" id_game, such as "12_345".
    std::string key() const;

    // Whether a version stamp is newer than another, digit by digit (a non-digit or a missing
    // position counts as 0).
    static bool isNewVersion(const std::string& newStamp, const std::string& oldStamp);
};

}  // namespace promotion
