#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace platform {
class RatingPromptService;
}

namespace ads {

// Asks the player to rate the game, at the moments the game chooses: configures the platform's
// rating prompt service (texts, the four conditions, the store's application id), reports launches
// and significant events to it, and shows its prompt. Where the service is unsupported the
// constructor only logs, and every operation then does nothing.
class RateBoxExample : public platform::EventDispatcher {
public:
    explicit RateBoxExample(std::optional<std::string> appId = std::nullopt, std::string titleLabel = "RATE US",
                            std::string messageCustom = "Rate and/or Comment this game if you like it!",
                            std::string labelRateNow = "Rate Now", std::string askMeLater = "Not Now",
                            std::string neverAskAgain = "Don't ask again", int numberBeforeRating = 2,
                            int numberTimeAfterTriggerEvent = 1, int numberDayBeforeRating = -1,
                            int numberDayBeforeRatingAskAgain = 1);
    ~RateBoxExample() override;
    RateBoxExample(const RateBoxExample&) = delete;
    RateBoxExample& operator=(const RateBoxExample&) = delete;

    // The last fully constructed instance of the run (nullptr before one).
    static RateBoxExample* ins();

    bool areRatingConditionsMet() const;
    bool didRateCurrentVersion() const { return false; }
    void showRatingDialog();
    void incrementEventCounter();
    void setAutoPrompt(bool on = true);
    void ratingToStore();
    void resetRateBox();
    void enableInlineStoreView() {}

    std::string Title, Message, LabelRate, AskMeLater, NeverAskAgain;

private:
    platform::RatingPromptService* service_ = nullptr;  // set only where the service is supported
    platform::ListenerId activate_ = 0;
};

}  // namespace ads
