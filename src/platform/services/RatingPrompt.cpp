/*
 * Chooses the rating prompt for the application context and completes the test fake. With a store
 * URL in the settings the desktop prompt is made; without one, a prompt that reports no support
 * and ignores requests.
 */
#include "platform/services/RatingPrompt.h"

#include "Settings.h"
#include "platform/core/Context.h"
#include "platform/services/DesktopRatingPrompt.h"

namespace platform {

namespace {
// A build without a store page to rate on.
class NoRatingPrompt : public RatingPromptService {
public:
    bool isSupported() const override { return false; }
    InstallerStore installerStore() const override { return InstallerStore::Unknown; }
    void applicationLaunched() override {}
    void userDidSignificantEvent() override {}
    bool hasMetConditions() const override { return false; }
    bool inAppReviewSupported() const override { return false; }
    void requestReview() override {}
    void showRateDialog() override {}
    void rate() override {}
    void reset() override {}
};

}  // namespace

RatingPromptService& RatingPromptService::current() {
    return Context::current().service<RatingPromptService>([]() -> std::shared_ptr<RatingPromptService> {
        // Looks at the first character: an empty text starts with its terminating zero and selects
        // the other branch.
        if (*settings::kRatingStoreUrl) return std::make_shared<DesktopRatingPrompt>(settings::kRatingStoreUrl);
        return std::make_shared<NoRatingPrompt>();
    });
}

void RatingPromptService::install(std::shared_ptr<RatingPromptService> service) {
    Context::current().installService(std::move(service));
}

bool FakeRatingPrompt::hasMetConditions() const {
    // Lets a test check the order of calls: 1 means the check came after the first event, 0 before
    // it.
    eventsAtLastCheck = significantEvents;
    return conditionsMet;
}

void FakeRatingPrompt::showRateDialog() {
    ++dialogs;
    // Counted first, so a listener of this event already sees the new number.
    dispatchEvent(DIALOG_DISPLAYED);
}

}  // namespace platform
