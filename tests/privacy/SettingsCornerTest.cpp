// The settings-corner widget and the notice bar.
#include <gtest/gtest.h>

#include "ConsentFixture.h"
#include "platform/services/GrownUpGate.h"
#include "platform/storage/Files.h"
#include "privacy/BtnConfig.h"
#include "privacy/PrivacyBottomBar.h"

using privacy::BtnConfig;
using privacy::PrivacyPolicy;

namespace {

// Checks the corner widget by putting it into a bare holder clip at chosen stage positions and
// reading back what it did. Each test builds a holder, reaches the widget through the holder's
// last child, and then compares menu frame, position, scale or child count. The facade's settings
// and its two main buttons are shared by all widgets, so a test sets them before it makes a
// holder. The notice bar tests build on the same started gate, but feed answers to page requests
// instead.
class SettingsCornerTest : public consent_test::ConsentFixture {
protected:
    SettingsCornerTest() {
        // The symbol has no children of its own, so a holder's child count is the widget's alone,
        // and its second frame gives a test somewhere to move the holder to.
        platform::Library::current().addManifest(
            platform::Json::parse(R"({"symbols": {"TestHolder": {"frames": 2, "children": []}}})"), "test.json");
        startGate();
        frames(2);  // the gate starts the consent component on the frame after the identifier
        EXPECT_TRUE(facade().btnMainPrivacy());
    }
    // A holder clip at a stage position with a widget put into it, as the title's clip does.
    std::shared_ptr<platform::MovieClip> holderAt(double x, double y) {
        // The position is set before the widget goes in and before the holder joins the stage, so
        // both steps see the final coordinates.
        auto holder = platform::Library::current().createAs<platform::MovieClip>("TestHolder");
        holder->setPosition(x, y);
        privacy::BootUp::instance().addConfigBtn(*holder);
        stage->addChild(holder);
        return holder;
    }
    // The widget sits one level down: the holder's last child is a wrapper and the BtnConfig is
    // the wrapper's first child. The holder must not be empty; a child of another type gives null.
    static std::shared_ptr<BtnConfig> widget(platform::MovieClip& holder) {
        auto outer = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(holder.getChildAt(holder.numChildren() - 1));
        return outer ? std::dynamic_pointer_cast<BtnConfig>(outer->getChildAt(0)) : nullptr;
    }
    static int menuFrame(BtnConfig& w) { return w.child<platform::MovieClip>("menu")->currentFrame(); }
};

TEST_F(SettingsCornerTest, TheQuadrantPicksTheMenuFrameAndTheConsentButtonTheNextOne) {
    struct Case {
        double x, y;
        int corner;
    };
    for (bool consentShown : {false, true}) {
        // A horizontal scale of 0 stands for a hidden consent button, and it is set before the
        // widget is made.
        facade().btnMainConsent()->setScaleX(consentShown ? 1 : 0);
        // The stage is 1280 by 768, so the first four points lie one in each quadrant, clockwise
        // from the top left. The last two lie exactly on a centre line, x = 640 or y = 384, and
        // get corner 1 although neither is in the top left quadrant.
        for (auto c : {Case{100, 100, 1}, Case{1100, 100, 2}, Case{1100, 700, 3}, Case{100, 700, 4},
                       Case{640, 700, 1}, Case{1100, 384, 1}}) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + (consentShown ? " with consent" : ""));
            auto holder = holderAt(c.x, c.y);
            auto w = widget(*holder);
            ASSERT_TRUE(w);
            EXPECT_EQ(w->_orientation, c.corner);
            // Each corner owns two neighbouring frames: corner 3 gives 5 without the consent
            // button and 6 with it.
            EXPECT_EQ(menuFrame(*w), 2 * c.corner - (consentShown ? 0 : 1));
            // The widget made last holds the two buttons.
            auto menu = w->child<platform::MovieClip>("menu");
            EXPECT_EQ(menu->child<platform::DisplayObjectContainer>("btnPrv")->getChildAt(0), facade().btnMainPrivacy());
            EXPECT_EQ(menu->child<platform::DisplayObjectContainer>("btnCns")->getChildAt(0), facade().btnMainConsent());
            stage->removeChild(holder);
        }
    }
}

TEST_F(SettingsCornerTest, TheMagnetHoldsTheWidgetInItsCornerPartlyBeyondTheEdge) {
    facade().btnConfigMagnetCorner = true;
    facade().btnConfigSize = 0.75;
    facade().btnConfigBorder = -12;
    auto toggle = platform::Library::current().create("BtnConfigToggle");
    double half = toggle->width() * 0.75 / 2;
    struct Case {
        double x, y, wantX, wantY;
    };
    // Being negative, this puts the widget's origin 22 units nearer to both edges than half its
    // scaled width.
    double b = -22;
    // The holder's position only selects the corner; the expected point is measured from the stage
    // edges, so 24 and 700 do not appear in it.
    for (auto c : {Case{24, 700, half + b, 768 - (half + b)}, Case{1200, 50, 1280 - (half + b), half + b}}) {
        auto holder = holderAt(c.x, c.y);
        auto w = widget(*holder);
        // The widget is nested in the wrapper and the holder, so only stage coordinates can be
        // compared with the edges.
        auto at = w->localToGlobal({0, 0});
        EXPECT_NEAR(at.x, c.wantX, 1e-9);
        EXPECT_NEAR(at.y, c.wantY, 1e-9);
        EXPECT_DOUBLE_EQ(w->parent()->scaleX(), 0.75);
    }
}

TEST_F(SettingsCornerTest, TheWidgetGoesWhenItsHolderMovesOnOrLeavesTheStage) {
    auto holder = holderAt(1100, 100);
    ASSERT_EQ(holder->numChildren(), 1);
    frames(3);
    EXPECT_EQ(holder->numChildren(), 1);
    holder->gotoAndStop(2);
    frames(1);
    EXPECT_EQ(holder->numChildren(), 0);

    // The local pointer keeps the holder alive off the stage, so its emptied child list can still
    // be read.
    auto other = holderAt(100, 100);
    stage->removeChild(other);
    frames(1);
    EXPECT_EQ(other->numChildren(), 0);
}

TEST_F(SettingsCornerTest, ThePrivacyButtonInTheCornerOpensTheScreen) {
    auto holder = holderAt(100, 700);
    frames(1);
    pressObject(*facade().btnMainPrivacy());
    EXPECT_FALSE(facade().isShown()) << "the settings corner opens past the grown-up gate";
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_TRUE(facade().isShown());
    // On top of the game; only the native layer, where the gate stood, is kept above it.
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 1).get(), &stage->nativeLayer());
    EXPECT_EQ(stage->getChildAt(stage->numChildren() - 2).get(), &facade());
}

// ---- the notice bar ----

class NoticeBarTest : public SettingsCornerTest {
protected:
    std::filesystem::path agreeFile() const { return storage.root(platform::StorageDir::App) / "privacyPolicyMarlowby/agree.ptx"; }
    bool barShown() { return facade().bottomBar() && facade().bottomBar()->stage(); }
    void answerBar(const std::string& text) {
        for (auto& c : service->pageCalls)
            if (c->url == facade().consentBase + "cookie.privacy.php" && c->onText) {
                // The callback is moved out and cleared before it runs, so a later call answers
                // only requests that are still waiting.
                auto onText = std::move(c->onText);
                c->onText = nullptr;
                onText(text);
            }
    }
};

TEST_F(NoticeBarTest, TheAnswerDecidesWhetherTheBarShowsAndWithWhatText) {
    const std::string yes =
        R"({"ans": true, "text_msg": "We use cookies.", "learn_more_msg": "Read more", "learn_more_link": "https://www.marlowby.example/privacy", "okay_button_msg": "Got it"})";
    struct Case {
        const char* what;
        std::string answer;
        bool shown;
    };
    // Only a true "ans" in a JSON object shows the bar; texts of the wrong type do not prevent it.
    // The full answer comes last because the checks after the loop read the bar it leaves.
    for (const auto& c : {Case{"not JSON", "<html>oops", false}, Case{"not an object", "[1, 2]", false},
                          Case{"ans false", R"({"ans": false, "text_msg": "x"})", false},
                          Case{"wrong types", R"({"ans": true, "text_msg": 5, "okay_button_msg": []})", true},
                          Case{"ans true", yes, true}}) {
        SCOPED_TRACE(c.what);
        facade().hideBar();
        facade().EUzone(*main);
        // The flag is already set while the answer is pending, even in the cases that end without
        // a bar.
        EXPECT_TRUE(facade().show_EUbar);
        answerBar(c.answer);
        EXPECT_EQ(barShown(), c.shown);
    }
    auto bar = facade().bottomBar();
    auto txt = bar->child<platform::TextField>("txt");
    EXPECT_NE(txt->text().find("We use cookies."), std::string::npos);
    EXPECT_NE(txt->text().find("Read more"), std::string::npos);
    auto label = bar->child<platform::DisplayObjectContainer>("btnOk")->child<platform::DisplayObjectContainer>("txt")->child<platform::TextField>("txt");
    EXPECT_EQ(label->text(), "Got it");
    EXPECT_LE(label->numLines(), 1);
    EXPECT_DOUBLE_EQ(bar->y(), 768 - 150);

    // The link opens the policy screen over the bar and asks for the link's address.
    pressObject(*bar->getChildByName("link"));
    EXPECT_TRUE(facade().isShown());
    EXPECT_EQ(service->calls.back()->url, "https://www.marlowby.example/privacy");
    // The policy screen lies over the bar, so it is closed before OK is pressed.
    facade().hide();

    // OK stores the agreement and removes the bar; a later answer then shows nothing.
    pressObject(*bar->getChildByName("btnOk"));
    EXPECT_FALSE(barShown());
    EXPECT_FALSE(facade().show_EUbar);
    EXPECT_EQ(platform::readTextRecord(agreeFile()), "1");
    facade().EUzone(*main);
    // With no request waiting this does nothing, so the check holds whether the stored agreement
    // stops the request or only the bar.
    answerBar(yes);
    EXPECT_FALSE(barShown());
    facade().DEBUG = 1;  // the debug switch shows it anyway
    facade().EUzone(*main);
    answerBar(yes);
    EXPECT_TRUE(barShown());
}

TEST_F(NoticeBarTest, TextsLongerThanTheBarCanShowAreCutBeforeTheyAreLaidOut) {
    // A message of many words, and link words and a label of one unbroken word each; laying them out
    // whole held the game for minutes. Each is cut at a character, never inside one.
    std::string words;
    while (words.size() < 20000) words += "cookies ";
    std::string word;
    while (word.size() < 3001) word += "\u00e9";  // two bytes each in UTF-8
    facade().EUzone(*main);
    answerBar(R"({"ans": true, "text_msg": ")" + words + R"(", "learn_more_msg": "L)" + word +
              R"(", "okay_button_msg": "O)" + word + R"("})");
    ASSERT_TRUE(barShown());
    auto bar = facade().bottomBar();
    EXPECT_LE(bar->_message.size(), 1000u);
    EXPECT_GE(bar->_message.size(), 990u);
    EXPECT_EQ(bar->_learnMore.size(), 119u);  // "L" and 59 two-byte characters
    EXPECT_EQ(bar->_learnMore.back(), '\xA9');
    auto label = bar->child<platform::DisplayObjectContainer>("btnOk")->child<platform::DisplayObjectContainer>("txt")->child<platform::TextField>("txt");
    EXPECT_EQ(label->text().size(), 119u);
}

}  // namespace
