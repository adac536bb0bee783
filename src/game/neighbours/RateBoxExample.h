#pragma once
#include <string>

namespace game {

// The least rating prompt that answers the main timeline until the rating subsystem lands: its
// conditions are never met, so it never shows a dialog; it counts the events it is told of.
class RateBoxExample {
public:
    RateBoxExample() = default;
    explicit RateBoxExample(const std::string& applicationId) {}

    bool areRatingConditionsMet() const { return false; }
    bool didRateCurrentVersion() const { return false; }
    void showRatingDialog() {}
    void incrementEventCounter() { ++eventCounter; }
    void enableInlineStoreView() {}

    int eventCounter = 0;
};

}  // namespace game
