#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/display/Geometry.h"

namespace platform {

// The grown-up gate in front of every way out of the game: store and web pages, ads, the rating
// page and the consent settings. A child of four plays alone, so none of them opens on a tap; the
// tap shows the gate, and only a grown-up who passes it gets through.
//
// It is the native layer's topmost view, "grownUpGate", above the ads and dialogs as well: a
// picture of a grown-up holding a child's hand behind a padlock, a multiplication of two numbers
// from 6 to 9 ("7 × 8 =") and a keypad of ten digits, an erase key and a tick, with a close button.
// Only numbers and pictures, so it reads the same in every language. Up to three digits are taken;
// the tick checks them. A right answer closes the gate and lets the way out through; a wrong one
// closes it and keeps it shut for kLockMs, during which no way out asks again; the close button
// or the back key just closes it. The answer is never shown. While the gate stands it takes every
// press and key, so nothing under it changes: closed, the game goes on exactly where it was.
//
// A child tapping at random gets through far less than once in a hundred gates: about once in a
// thousand, as the gate's test measures it (most random taps end the gate on the tick or the cross
// before two right digits came in order).
class GrownUpGate {
public:
    static constexpr double kLockMs = 10000;
    static constexpr int kMaxDigits = 3;

    // What a way out does around its address, once the gate is passed: `leaving` runs just before
    // the address opens (the host hears that the player is about to leave), `after` once it was
    // tried, told whether it was handed to the system (the way out's click report goes from there).
    // Nothing of it runs for a gate closed or failed.
    struct WayOut {
        std::function<void()> leaving;
        std::function<void(bool opened)> after;
    };

    // Shows the gate; once a grown-up has passed it, url is opened through the address opener.
    // Returns whether the gate is showing for this address: false while another gate stands, while
    // the gate is shut after a wrong answer, or with no stage to show it on.
    static bool openAddress(const std::string& url, WayOut way = {});
    // Shows the gate; `passed` runs once a grown-up has passed it (a way into the grown-ups' part
    // of the game, the consent settings). Returns as openAddress does.
    static bool ask(std::function<void()> passed);

    static bool showing();
    // Whether the gate is shut after a wrong answer now.
    static bool shut();

    // What a grown-up presses to pass the gate that is showing: the stage points of the answer's
    // digit keys and of the tick, in order; empty when no gate shows. For automation scripts (the
    // headless host's `grownup`) and tests, which press these points as a player would.
    static std::vector<Point> grownUpPresses();
    // Presses those points on the stage, each a press and a release; false when no gate shows.
    static bool passAsGrownUp();
};

}  // namespace platform
