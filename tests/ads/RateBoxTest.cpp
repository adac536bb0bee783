// The rating controller on the fake rating service: how it sets the service up, which store's
// implementation gets the application id, the prompt or the in-app review, and an unsupported service.
#include "AdsFixture.h"
#include "ads/RateBoxExample.h"
#include "localization/LocalizationGAMETITLE.h"
#include "platform/storage/KeyValueStore.h"

using ads::RateBoxExample;
using ads_test::AdsFixture;
using platform::InstallerStore;

namespace {

class RateBoxTest : public AdsFixture {};

TEST_F(RateBoxTest, SetsUpTheServiceWithTheDefaultTextsAndConditionsAndCountsEveryActivation) {
    RateBoxExample box("");
    EXPECT_EQ(RateBoxExample::ins(), &box);
    EXPECT_FALSE(rating->autoPrompt);
    EXPECT_EQ(rating->appIdRetrievals, 1);
    EXPECT_EQ(rating->texts.title, "RATE US");
    EXPECT_EQ(rating->texts.message, "Rate and/or Comment this game if you like it!");
    EXPECT_EQ(rating->texts.rate, "Rate Now");
    EXPECT_EQ(rating->texts.later, "Not Now");
    EXPECT_EQ(rating->texts.never, "Don't ask again");
    EXPECT_EQ(rating->conditions.launchesUntilPrompt, 2);
    EXPECT_EQ(rating->conditions.significantEventsUntilPrompt, 1);
    EXPECT_EQ(rating->conditions.daysUntilPrompt, -1);
    EXPECT_EQ(rating->conditions.daysBeforeReminding, 1);
    // Building the controller already counted one launch, so going out and back in brings the
    // counter from 1 to 2.
    EXPECT_EQ(rating->launches, 1) << "the run started in the foreground";
    ctx.app().deactivate();
    ctx.app().activate();
    EXPECT_EQ(rating->launches, 2);

    // Raised on the fake by hand, as if the user had answered; the log line shows that the
    // controller listens to it.
    rating->dispatchEvent(platform::RatingPromptService::DECLINE_SELECTED);
    EXPECT_TRUE(log.hasLine("[RateBox] user will never rate!"));
    box.resetRateBox();
    EXPECT_EQ(rating->resets, 1);
    box.ratingToStore();
    EXPECT_EQ(rating->rates, 1);
}

// The game's dictionary gives the dialog its texts in the family's language.
TEST_F(RateBoxTest, TheTextsComeFromTheGamesDictionaryInTheChosenLanguage) {
    platform::KeyValueStore::open("localization").set("loc", "DE");
    localization::LocalizationGAMETITLE::INS().loadCookiesOrUseOSlangOrSetDefault();
    RateBoxExample box("");
    EXPECT_EQ(rating->texts.title, "BEWERTE UNS");
    EXPECT_EQ(rating->texts.message, "Gefällt Ihnen das Spiel? Wir freuen uns über eine Bewertung!");
    EXPECT_EQ(rating->texts.rate, "Jetzt bewerten");
    EXPECT_EQ(rating->texts.later, "Nicht jetzt");
    EXPECT_EQ(rating->texts.never, "Nicht mehr fragen");
    EXPECT_EQ(box.Title, rating->texts.title);
}

TEST_F(RateBoxTest, TheInstallingStoreChoosesWhichImplementationGetsTheApplicationId) {
    struct Row {
        InstallerStore store;
        bool ios;
    } rows[] = {{InstallerStore::GooglePlay, false}, {InstallerStore::Amazon, false}, {InstallerStore::AppStore, true},
                {InstallerStore::Unknown, true}, {InstallerStore::Other, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(int(row.store));
        rating->store = row.store;
        // The fake outlives each row's controller, so both ids go back to a marker. Without this
        // the id from the Google Play row would still stand in the App Store row and fail its
        // "unset" check.
        rating->androidAppId = rating->iosAppId = "unset";
        RateBoxExample box("com.example.game");
        EXPECT_EQ(rating->iosAppId, row.ios ? "com.example.game" : "unset");
        EXPECT_EQ(rating->androidAppId, row.ios ? "unset" : "com.example.game");
    }
}

TEST_F(RateBoxTest, AnInAppReviewReplacesTheDialog) {
    RateBoxExample box;
    box.showRatingDialog();
    EXPECT_EQ(rating->dialogs, 1);
    EXPECT_TRUE(log.hasLine("[RateBox] Prompt is showing"));
    // Switched on between two calls on the same controller: dialogs staying at 1 while reviews
    // reaches 1 shows that the choice is made at each call, not at construction.
    rating->inAppReview = true;
    box.showRatingDialog();
    EXPECT_EQ(rating->dialogs, 1);
    EXPECT_EQ(rating->reviews, 1);
}

TEST_F(RateBoxTest, WithoutTheServiceItOnlyLogsAndItsOperationsDoNothing) {
    // Set before the controller is built, since support is looked at during construction.
    rating->supported = false;
    // The fake would answer yes, so the false expected below can come only from the lack of
    // support.
    rating->conditionsMet = true;
    RateBoxExample box;
    EXPECT_TRUE(log.hasLine("[RateBox] RateBox is not supported on this platform (not android or ios!)"));
    EXPECT_EQ(RateBoxExample::ins(), nullptr);
    EXPECT_FALSE(box.areRatingConditionsMet());
    box.showRatingDialog();
    box.incrementEventCounter();
    box.resetRateBox();
    // One sum covers four counters; launches is in it because an unsupported controller must not
    // count the activation either.
    EXPECT_EQ(rating->dialogs + rating->significantEvents + rating->resets + rating->launches, 0);
}

}  // namespace
