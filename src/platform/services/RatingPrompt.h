#pragma once
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace platform {

enum class InstallerStore { Amazon, GooglePlay, AppStore, Unknown, Other };

// The rating prompt service: counts launches, significant events and days, judges whether to ask,
// and shows the rating dialog (or the store's in-app review). The settings are plain values here;
// what counts and shows is the implementation's. Events: RATE_SELECTED, LATER_SELECTED,
// DECLINE_SELECTED, DIALOG_DISPLAYED.
class RatingPromptService : public EventDispatcher {
public:
    static constexpr const char* RATE_SELECTED = "rateSelected";
    static constexpr const char* LATER_SELECTED = "laterSelected";
    static constexpr const char* DECLINE_SELECTED = "declineSelected";
    static constexpr const char* DIALOG_DISPLAYED = "dialogDisplayed";

    struct Texts {
        std::string title, message, rate, later, never;
    };
    struct Conditions {
        int launchesUntilPrompt = 0;
        int significantEventsUntilPrompt = 0;
        int daysUntilPrompt = -1;       // -1: no day condition
        int daysBeforeReminding = 1;   // after "later"
    };

    virtual bool isSupported() const = 0;
    virtual InstallerStore installerStore() const = 0;
    // The store's application id, for the implementation of that store.
    void setAndroidAppId(std::string id) { androidAppId = std::move(id); }
    void setIosAppId(std::string id) { iosAppId = std::move(id); }
    // Asks the platform for the store's application id where it can tell it (nothing on a desktop).
    virtual void retrieveAppId() {}
    void setAutoPrompt(bool on) { autoPrompt = on; }
    void setTitle(std::string t) { texts.title = std::move(t); }
    void setMessage(std::string m) { texts.message = std::move(m); }
    void setButtonLabels(std::string rate, std::string later, std::string never) {
        texts.rate = std::move(rate);
        texts.later = std::move(later);
        texts.never = std::move(never);
    }

    virtual void applicationLaunched() = 0;
    virtual void userDidSignificantEvent() = 0;
    virtual bool hasMetConditions() const = 0;
    virtual bool inAppReviewSupported() const = 0;
    virtual void requestReview() = 0;
    virtual void showRateDialog() = 0;
    // Opens the store page for rating.
    virtual void rate() = 0;
    // Forgets every counter and choice.
    virtual void reset() = 0;

    std::string androidAppId, iosAppId;
    bool autoPrompt = true;
    Texts texts;
    Conditions conditions;

    // The service of the current application context: unless another was installed, the desktop one
    // on the build's store page (settings::kRatingStoreUrl), or an unsupported one without it.
    static RatingPromptService& current();
    static void install(std::shared_ptr<RatingPromptService> service);
};

// For tests: conditions met or not as told, every call counted.
class FakeRatingPrompt : public RatingPromptService {
public:
    bool supported = true;
    InstallerStore store = InstallerStore::Unknown;
    bool conditionsMet = false;
    bool inAppReview = false;
    int launches = 0, significantEvents = 0, dialogs = 0, reviews = 0, rates = 0, resets = 0, appIdRetrievals = 0;
    // Significant events counted when hasMetConditions() was last asked.
    mutable int eventsAtLastCheck = -1;

    bool isSupported() const override { return supported; }
    InstallerStore installerStore() const override { return store; }
    void retrieveAppId() override { ++appIdRetrievals; }
    void applicationLaunched() override { ++launches; }
    void userDidSignificantEvent() override { ++significantEvents; }
    bool hasMetConditions() const override;
    bool inAppReviewSupported() const override { return inAppReview; }
    void requestReview() override { ++reviews; }
    void showRateDialog() override;
    void rate() override { ++rates; }
    void reset() override { ++resets; }
};

}  // namespace platform
