#pragma once
#include <functional>
#include <memory>
#include <string>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/services/ModalKeys.h"
#include "platform/services/RatingPrompt.h"

namespace platform {

// The rating prompt on a desktop. Launches, significant events, the day of the first launch, the day
// of the last "later", and whether the player rated or declined are kept in the key-value store
// "ratingPrompt" across runs; a value that cannot be read counts as never written, and only whole
// numbers and truth values are ever written back. The conditions hold when the player has neither
// rated nor declined, at least `launchesUntilPrompt` launches and `significantEventsUntilPrompt`
// events were counted, `daysUntilPrompt` days have passed since the first launch (-1: no day
// condition), and `daysBeforeReminding` days since a "later". The dialog, "ratingDialog" in the
// stage's native layer, shows the title, the message and the buttons "rate" (opens the store address
// through the grown-up gate), "later" and "never"; while it shows it takes every device key, and back
// is "later", as a dialog's cancel is on a phone. No in-app review; the installing store is unknown.
class DesktopRatingPrompt : public RatingPromptService {
public:
    // `storeUrl`: the store page "rate" opens (settings::kRatingStoreUrl by default).
    explicit DesktopRatingPrompt(std::string storeUrl);

    bool isSupported() const override { return true; }
    InstallerStore installerStore() const override { return InstallerStore::Unknown; }
    void applicationLaunched() override;
    void userDidSignificantEvent() override;
    bool hasMetConditions() const override;
    bool inAppReviewSupported() const override { return false; }
    void requestReview() override {}
    void showRateDialog() override;
    void rate() override;
    void reset() override;

    // Days since 1970 by the system clock; tests set their own.
    std::function<long()> today;

private:
    long count(const char* key) const;
    void bump(const char* key);
    void autoPromptCheck();
    void closeDialog();
    void chosen(const char* event);
    // Opens the store page through the grown-up gate; `passed` runs once it is passed, before the page opens.
    void openStore(std::function<void()> passed);

    std::string storeUrl_;
    std::shared_ptr<DisplayObjectContainer> dialog_;
    std::unique_ptr<ModalKeys> keys_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);  // for what the gate runs later
};

}  // namespace platform
