#include "ads/RateBoxExample.h"

#include "localization/LocalizationGAMETITLE.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/services/RatingPrompt.h"
#include "platform/text/Unicode.h"

namespace ads {

namespace {
struct Instance {
    RateBoxExample* ins = nullptr;
};
Instance& instance() { return platform::Context::current().single<Instance>(); }

void say(const std::string& message) { platform::log("[RateBox] " + message); }
}  // namespace

RateBoxExample* RateBoxExample::ins() { return instance().ins; }

RateBoxExample::RateBoxExample(std::optional<std::string> appId, std::string titleLabel, std::string messageCustom,
                               std::string labelRateNow, std::string askMeLater, std::string neverAskAgain,
                               int numberBeforeRating, int numberTimeAfterTriggerEvent, int numberDayBeforeRating,
                               int numberDayBeforeRatingAskAgain) {
    auto& service = platform::RatingPromptService::current();
    if (!service.isSupported()) {
        say("RateBox is not supported on this platform (not android or ios!)");
        return;
    }
    service_ = &service;
    // The game's dictionary gives the texts in the family's language; an argument stands in for a
    // text it lacks.
    auto& words = localization::LocalizationGAMETITLE::INS();
    const std::string locale = words.langNow() ? platform::text::toLower(words.langNow()->shortCode) : std::string();
    auto wordFor = [&](const char* key, std::string fallback) {
        const auto found = words.getTxt(key);
        return localization::LocalizationQuill::applyCase(found && !found->empty() ? *found : fallback,
                                                          localization::LocalizationQuill::CASE_UP_FIRST, locale);
    };
    using W = localization::LocalizationGAMETITLE;
    Title = wordFor(W::IDS_TR_RATE_US, std::move(titleLabel));
    Message = wordFor(W::IDS_TR_RATE_AND_COMMENT, std::move(messageCustom));
    LabelRate = wordFor(W::IDS_TR_RATE_NOW, std::move(labelRateNow));
    AskMeLater = wordFor(W::IDS_TR_NOT_NOW, std::move(askMeLater));
    NeverAskAgain = wordFor(W::IDS_TR_DO_NOT_ASK_AGAIN, std::move(neverAskAgain));

    std::string id = appId.value_or("");
    switch (service.installerStore()) {
    case platform::InstallerStore::AppStore:
    case platform::InstallerStore::Unknown: service.setIosAppId(id); break;
    default: service.setAndroidAppId(id); break;
    }
    service.setAutoPrompt(false);
    service.retrieveAppId();
    service.conditions = {numberBeforeRating, numberTimeAfterTriggerEvent, numberDayBeforeRating,
                          numberDayBeforeRatingAskAgain};
    service.setMessage(Message);
    service.setTitle(Title);
    service.setButtonLabels(LabelRate, AskMeLater, NeverAskAgain);

    // Every activation is a launch; a run that starts in the foreground has had its first one.
    auto& app = platform::Context::current().app();
    activate_ = app.addEventListener(platform::Event::ACTIVATE, [&service](platform::Event&) { service.applicationLaunched(); });
    if (app.active()) service.applicationLaunched();

    service.addEventListener(platform::RatingPromptService::RATE_SELECTED, [](platform::Event&) { say("User did rate!"); });
    service.addEventListener(platform::RatingPromptService::LATER_SELECTED, [](platform::Event&) { say("user declined to rate."); });
    service.addEventListener(platform::RatingPromptService::DECLINE_SELECTED, [](platform::Event&) { say("user will never rate!"); });
    service.addEventListener(platform::RatingPromptService::DIALOG_DISPLAYED, [](platform::Event&) { say("Prompt is showing"); });
    instance().ins = this;
}

RateBoxExample::~RateBoxExample() {
    // The context may already be gone at shutdown, and both steps below need it.
    if (!platform::Context::exists()) return;
    if (activate_) platform::Context::current().app().removeEventListener(activate_);
    // With A built before B, destroying A leaves ins() on B; destroying B then gives nullptr.
    if (instance().ins == this) instance().ins = nullptr;
}

bool RateBoxExample::areRatingConditionsMet() const { return service_ && service_->hasMetConditions(); }

// Does not test areRatingConditionsMet(), so a caller that wants the conditions respected has to
// ask first.
void RateBoxExample::showRatingDialog() {
    if (!service_) return;
    say("Showing dialog...");
    if (service_->inAppReviewSupported()) service_->requestReview();
    else service_->showRateDialog();
}

void RateBoxExample::incrementEventCounter() {
    if (!service_) return;
    service_->userDidSignificantEvent();
    say("incremented event count.");
}

void RateBoxExample::setAutoPrompt(bool on) {
    if (service_) service_->setAutoPrompt(on);
}

void RateBoxExample::ratingToStore() {
    if (service_) service_->rate();
}

void RateBoxExample::resetRateBox() {
    if (!service_) return;
    service_->reset();
    say("Reset.");
}

}  // namespace ads
