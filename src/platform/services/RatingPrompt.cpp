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

struct ServiceSlot {
    std::shared_ptr<RatingPromptService> service;
};
}  // namespace

RatingPromptService& RatingPromptService::current() {
    auto& slot = Context::current().single<ServiceSlot>();
    if (!slot.service) {
        if (*settings::kRatingStoreUrl) slot.service = std::make_shared<DesktopRatingPrompt>(settings::kRatingStoreUrl);
        else slot.service = std::make_shared<NoRatingPrompt>();
    }
    return *slot.service;
}

void RatingPromptService::install(std::shared_ptr<RatingPromptService> service) {
    Context::current().single<ServiceSlot>().service = std::move(service);
}

bool FakeRatingPrompt::hasMetConditions() const {
    eventsAtLastCheck = significantEvents;
    return conditionsMet;
}

void FakeRatingPrompt::showRateDialog() {
    ++dialogs;
    dispatchEvent(DIALOG_DISPLAYED);
}

}  // namespace platform
