#pragma once
#include <optional>

#include "platform/core/Runtime.h"

namespace promotion {

// The releases of one promotion surface that open a store page. A second one this soon after the
// last is the other half of a double tap: on a device the first has already taken the player to
// the store, so it neither opens the page again nor counts as a second click.
class StoreTap {
public:
    static constexpr double kDoubleTapMs = 1000;

    // True when this release may open the store (and starts a new window); false within the window.
    bool take() {
        double now = platform::getTimer();
        if (_last && now - *_last < kDoubleTapMs) return false;
        _last = now;
        return true;
    }

private:
    std::optional<double> _last;
};

}  // namespace promotion
