#pragma once
// What any answer of the ad server must survive as the desktop ads bridge reads it: it is read or
// refused, and what is read is something the ad views can use (a count-down the close button ends,
// a finite reward). The addresses go through the opener's check. Used by the fuzz target and by
// the replay of its corpus in test_adsflow.
#include <cmath>
#include <string>
#include <string_view>

#include "platform/net/AddressOpener.h"
#include "platform/services/DesktopAdsBridge.h"

namespace ads_fuzz {

// Returns an empty text when the input passes, else what went wrong.
inline std::string checkAdAnswer(std::string_view text) {
    using platform::AdAnswer;
    // The three formats' own count-downs when the answer names none.
    for (double fallback : {0.0, 3.0, 5.0}) {
        auto a = platform::readAdAnswer(text, fallback);
        if (!a) continue;
        if (!(a->countdown >= 0 && a->countdown <= AdAnswer::kMaxCountdown)) return "count-down out of range";
        if (!std::isfinite(a->rewardAmount)) return "reward not finite";
        platform::AddressOpener::schemeAllowed(a->click);
        platform::AddressOpener::schemeAllowed(a->picture);
    }
    return "";
}

}  // namespace ads_fuzz
