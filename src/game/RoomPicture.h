#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/media/BitmapData.h"

namespace platform {
class DisplayObjectContainer;
}

namespace game {

// The show screen's camera: keeps the finished room as a PNG in the user's pictures folder
// (platform::picturesFolder), named after the game with the date and time, never over an earlier
// picture. A white flash and the shutter sound say it worked; a gentle card ("pictureFailed": the
// camera under a rain cloud) says it did not, and fades by itself. Both are blind to the pointer, so
// the game goes on under them.
class RoomPicture {
public:
    // The screen as the compositor shows it, at one pixel per stage unit, without the named children
    // (its buttons), the flash and the card.
    static platform::BitmapDataPtr draw(platform::DisplayObjectContainer& screen, const std::vector<std::string>& without);
    // Draws and keeps the picture, then shows the flash or the card on `screen`. The file written;
    // std::nullopt when it could not be kept, or while the last flash still shows (one picture a
    // flash, however fast the taps come).
    static std::optional<std::filesystem::path> take(platform::DisplayObjectContainer& screen,
                                                     const std::vector<std::string>& without);
};

}  // namespace game
