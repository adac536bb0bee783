#pragma once
#include <string>

namespace game {

// The art of the screens that may follow the one shown is made ready on the art helpers once that
// screen stands still (its slides done), so that the tap or step that brings the next one parses
// and measures nothing on the game thread (a room's 25 documents took 3 to 5 ms of that frame).
// What follows each of the main timeline's screens (and the loading overlay of the interstitial
// that a scene change may bring, after every screen but the preloader):
//   preloader (1) -> the title (2)
//   title (2)     -> the chooser (3)
//   chooser (3)   -> either room (4, 5)
//   room (4, 5)   -> the show screen (6)
//   show (6)      -> the chooser and the rooms
// A screen left before that moment cancels it; a screen that comes before its art is ready reads
// what is missing at once, as it always did.
class ScreensAhead {
public:
    // After `frame` has come: in `stillAfterMs`, by when its slides have begun.
    static constexpr double kStillAfterMs = 1000;
    static void after(const std::string& mainClass, int frame, double stillAfterMs = kStillAfterMs);
};

}  // namespace game
