// The desktop rating prompt service: its conditions from the counters it keeps across runs, its
// dialog in the native layer, and a store file it cannot read.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/DesktopRatingPrompt.h"
#include "platform/services/GrownUpGate.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TempStorage.h"

using platform::DesktopRatingPrompt;
using platform::RatingPromptService;

namespace {

// One run of the app: a context of its own on the shared storage.
struct AppRun {
    platform::Context ctx;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::RecordingAddressOpener> opener = std::make_shared<platform::RecordingAddressOpener>();
    DesktopRatingPrompt service{"http://127.0.0.1:1/ads/store/cosy-rooms.html"};
    std::vector<std::string> events;
    // The day number handed to the service as today. Tests add to it instead of waiting.
    long day = 100;

    explicit AppRun(platform::TempStorage& storage, RatingPromptService::Conditions c = {2, 1, -1, 1}) {
        // Points this run's own context at the shared storage, which is how the counters pass from
        // one run to the next.
        storage.apply();
        ctx.set<platform::Stage>(stage);
        platform::AddressOpener::install(opener);
        service.conditions = c;
        // Off by default, so launches and events can be counted without a dialog opening in
        // between.
        service.setAutoPrompt(false);
        // This function and the listeners below capture `this`, so a run must stay where it was
        // built and not be copied or moved.
        service.today = [this] { return day; };
        for (const char* type : {RatingPromptService::RATE_SELECTED, RatingPromptService::LATER_SELECTED,
                                 RatingPromptService::DECLINE_SELECTED, RatingPromptService::DIALOG_DISPLAYED})
            service.addEventListener(type, [this](platform::Event& e) { events.push_back(e.type()); });
    }
    // Null while no dialog shows.
    std::shared_ptr<platform::DisplayObjectContainer> dialog() {
        return stage->nativeLayer().child<platform::DisplayObjectContainer>("ratingDialog");
    }
    // Presses the middle of the button through the stage, as a finger would, so the button must
    // really be reachable there. The dialog has to be showing. The bounds are copied first because
    // the press may remove the dialog.
    void press(const std::string& name) {
        auto b = dialog()->getChildByName(name)->getBounds(stage.get());
        stage->pointerDown(b.x + b.width / 2, b.y + b.height / 2);
        stage->pointerUp(b.x + b.width / 2, b.y + b.height / 2);
    }
};

TEST(DesktopRating, ConditionsCountLaunchesEventsAndDaysAcrossRuns) {
    platform::Context outer;  // the storage's first context; each run makes its own
    platform::TempStorage storage;
    struct Row {
        RatingPromptService::Conditions conditions;
        int launches, events;
        long daysLater;
        bool met;
    } rows[] = {
        {{2, 1, -1, 1}, 1, 1, 0, false},   // one launch short
        {{2, 1, -1, 1}, 2, 0, 0, false},   // no significant event yet
        {{2, 1, -1, 1}, 2, 1, 0, true},    // -1 days: no day condition
        {{1, 0, 3, 1}, 1, 0, 2, false},    // three days after the first launch, not two
        {{1, 0, 3, 1}, 1, 0, 3, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.launches << " launches, " << row.events << " events, day +" << row.daysLater);
        {
            AppRun first(storage, row.conditions);
            // The rows share one storage, so the counters of the previous row have to go first.
            first.service.reset();
            for (int i = 0; i < row.events; ++i) first.service.userDidSignificantEvent();
            // Starts at 1 because one more launch follows the loop: a row with 2 launches makes
            // one pass here and one call below.
            for (int i = 1; i < row.launches; ++i) first.service.applicationLaunched();
            first.service.applicationLaunched();
        }
        // The first run is gone by now, so the answer can rest only on what was stored. No launch
        // is counted for this run, which keeps the row's number exact.
        AppRun next(storage, row.conditions);  // what the next start reads
        // The first launch was on day 100, so a row with 3 days later asks on day 103.
        next.day += row.daysLater;
        EXPECT_EQ(next.service.hasMetConditions(), row.met);
    }
}

TEST(DesktopRating, TheDialogShowsItsTextsAndRemembersLaterNeverAndRate) {
    platform::Context outer;  // the storage's first context; each run makes its own
    platform::TempStorage storage;
    {
        AppRun run(storage);
        run.service.setTitle("RATE US");
        run.service.setMessage("Rate and/or Comment this game if you like it!");
        run.service.setButtonLabels("Rate Now", "Not Now", "Don't ask again");
        run.service.showRateDialog();
        ASSERT_TRUE(run.dialog());
        EXPECT_EQ(run.events, std::vector<std::string>{RatingPromptService::DIALOG_DISPLAYED});
        std::vector<std::string> texts;
        platform::forEachInTree(*run.dialog(), [&](platform::DisplayObject& o) {
            if (auto* t = dynamic_cast<platform::TextField*>(&o)) texts.push_back(t->text());
        });
        EXPECT_EQ(texts, (std::vector<std::string>{"RATE US", "Rate and/or Comment this game if you like it!", "Rate Now",
                                                    "Not Now", "Don't ask again"}));
        run.stage->addChild(std::make_shared<platform::Sprite>());
        EXPECT_EQ(run.stage->getChildAt(run.stage->numChildren() - 1)->name, "nativeLayer");

        run.service.applicationLaunched();
        run.service.applicationLaunched();
        run.service.userDidSignificantEvent();
        EXPECT_TRUE(run.service.hasMetConditions());
        run.press("later");
        EXPECT_FALSE(run.dialog());
        EXPECT_EQ(run.events.back(), RatingPromptService::LATER_SELECTED);
        EXPECT_FALSE(run.service.hasMetConditions()) << "not again the same day";
    }
    {
        AppRun run(storage);
        run.day += 1;
        EXPECT_TRUE(run.service.hasMetConditions()) << "a day later it asks again";
        run.service.showRateDialog();
        run.press("rate");
        EXPECT_TRUE(run.opener->opened.empty()) << "rating leaves the game: the grown-up gate first";
        ASSERT_TRUE(run.dialog());
        ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
        EXPECT_EQ(run.opener->opened, std::vector<std::string>{"http://127.0.0.1:1/ads/store/cosy-rooms.html"});
        EXPECT_EQ(run.events.back(), RatingPromptService::RATE_SELECTED);
        EXPECT_FALSE(run.dialog());
    }
    {
        AppRun run(storage);
        run.day += 30;
        EXPECT_FALSE(run.service.hasMetConditions()) << "rated: never asked again";
        run.service.reset();
        run.service.applicationLaunched();
        run.service.applicationLaunched();
        run.service.userDidSignificantEvent();
        run.service.showRateDialog();
        run.press("never");
        EXPECT_FALSE(run.service.hasMetConditions());
    }
    AppRun last(storage);
    EXPECT_FALSE(last.service.hasMetConditions()) << "declined, also in the next run";
}

// The dialog takes every device key while it shows, as a dialog does on a phone; back is "later".
TEST(DesktopRating, TheDialogTakesTheKeysAndBackIsLater) {
    platform::Context outer;  // the storage's first context; each run makes its own
    platform::TempStorage storage;
    AppRun run(storage);
    auto& app = run.ctx.app();
    std::vector<platform::Key> heard;
    // Stands for the game. It listens before the dialog opens, so the dialog cannot rely on having
    // registered first.
    app.addEventListener(platform::KeyboardEvent::KEY_DOWN, [&](platform::Event& e) {
        heard.push_back(static_cast<platform::KeyboardEvent&>(e).key);
    });
    run.service.applicationLaunched();
    run.service.applicationLaunched();
    run.service.userDidSignificantEvent();
    run.service.showRateDialog();
    for (auto key : {platform::Key::Menu, platform::Key::Search, platform::Key::Other}) app.keyDown(key);
    EXPECT_TRUE(run.dialog()) << "only back answers the dialog";
    app.keyDown(platform::Key::Back);
    EXPECT_FALSE(run.dialog());
    EXPECT_EQ(run.events.back(), RatingPromptService::LATER_SELECTED);
    EXPECT_FALSE(run.service.hasMetConditions()) << "not again the same day";
    EXPECT_TRUE(heard.empty()) << "no key reached the game";
    // Back was used up by the dialog and did not also ask the app to quit.
    EXPECT_FALSE(app.quitRequested());
    app.keyDown(platform::Key::Menu);
    EXPECT_EQ(heard, std::vector<platform::Key>{platform::Key::Menu}) << "closed, the keys are the game's again";
}

TEST(DesktopRating, AutoPromptAsksByItselfOnceTheConditionsHold) {
    platform::Context outer;  // the storage's first context; each run makes its own
    platform::TempStorage storage;
    // One launch and one event are needed. The launch alone leaves the dialog closed, and the
    // event completes the conditions.
    AppRun run(storage, {1, 1, -1, 1});
    run.service.setAutoPrompt(true);
    run.service.applicationLaunched();
    EXPECT_FALSE(run.dialog());
    run.service.userDidSignificantEvent();
    EXPECT_TRUE(run.dialog());
}

TEST(DesktopRating, AnUnreadableStoreStartsFromZeroAndIsNotOverwrittenWithGarbage) {
    platform::Context outer;  // the storage's first context; each run makes its own
    platform::TempStorage storage;
    std::filesystem::path file;
    {
        // This run ends before the file is damaged, so nothing it still writes can repair the
        // damage.
        AppRun run(storage);
        run.service.applicationLaunched();
        // Puts the counters on disk, so that there is a real file to damage. The path is taken
        // here because it belongs to this run's context.
        platform::KeyValueStore::open("ratingPrompt").flush();
        file = platform::KeyValueStore::open("ratingPrompt").path();
    }
    { std::ofstream(file) << "{\"launches\": [tru"; }
    {
        // One launch would be enough here and the earlier run had stored one, so a refusal shows
        // that the damaged file counted as zero.
        AppRun run(storage, {1, 0, -1, 1});
        EXPECT_FALSE(run.service.hasMetConditions()) << "zero launches";
        run.service.applicationLaunched();
        EXPECT_TRUE(run.service.hasMetConditions());
        platform::KeyValueStore::open("ratingPrompt").set("events", "many");  // a value of another kind
        // The text "many" is no number and counts as 0, so one event gives 1.
        run.service.userDidSignificantEvent();
        EXPECT_EQ(platform::KeyValueStore::open("ratingPrompt").get("events"), platform::Json(1));
    }
    // Read after the run has ended, when its changes are in the file.
    auto text = [&] {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    EXPECT_NE(text.find("\"launches\""), std::string::npos);
    // The damaged text is gone as a whole; the new content was not appended to it.
    EXPECT_EQ(text.find("[tru"), std::string::npos);
}

}  // namespace
