// The gate against the local service stand-in over real HTTP: a first start through the sample
// script as a parent and a young player meet it, and a consent service that is down, answers an
// error status or garbage, or is too slow.
#include <StandIn.h>

#include <chrono>
#include <thread>

#include "ConsentFixture.h"
#include "platform/display/TextField.h"
#include "platform/net/HttpClient.h"
#include "privacy/elements/QuillAgeBtns.h"
#include "privacy/elements/QuillScroll.h"
#include "privacy/elements/QuillText.h"

using namespace consent_test;

namespace {

class StandInFlow : public ConsentFixture {
protected:
    static void SetUpTestSuite() { standIn_ = new standin::StandIn(); }
    static void TearDownTestSuite() {
        delete standIn_;
        standIn_ = nullptr;
    }
    StandInFlow() {
        standIn_->reset();
        facade().setTransport(privacy::makeHttpConsentTransport());
        facade().consentBase = standIn_->consentBase();
    }
    standin::StandIn& standIn() { return *standIn_; }

    // Delivers network outcomes without running frames (the 150-frame wait must not run out while
    // the loopback answer is on its way); false after 20 s of real time.
    template <class Done>
    bool until(Done done) {
        return standin::waitFor([] { platform::HttpClient::current().poll(); }, done);
    }
    // The last request of a stand-in route, as name/value pairs of its query.
    std::map<std::string, std::string> lastQuery(const std::string& route) {
        auto entries = standIn().log(route);
        std::map<std::string, std::string> out;
        if (!entries.is_array() || entries.empty()) return out;
        for (auto& pair : entries.back()["query"]) out[pair[0].get<std::string>()] = pair[1].get<std::string>();
        return out;
    }
    std::shared_ptr<platform::DisplayObjectContainer> partOf(const std::string& element, const std::string& part) {
        auto el = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(ctrl()->findElement(element));
        if (!el) return nullptr;
        auto mc = el->child<platform::DisplayObjectContainer>("mc");
        return mc ? mc->child<platform::DisplayObjectContainer>(part) : nullptr;
    }

    static standin::StandIn* standIn_;
};
standin::StandIn* StandInFlow::standIn_ = nullptr;

}  // namespace

TEST_F(StandInFlow, FirstStartThroughTheSampleScriptForAYoungPlayer) {
    auto& gate = startGate();
    frames(1);  // the component starts and asks the stand-in for its script
    ASSERT_TRUE(until([&] { return ctrl()->showingPopup(); }));
    auto script = lastQuery("consent/script");
    EXPECT_EQ(script["application_id"], settings::kAppId);
    EXPECT_EQ(script["os"], "LNX");
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(gate.isInit());
    ASSERT_TRUE(ctrl()->findElement("agebtns20_age"));
    EXPECT_FALSE(std::dynamic_pointer_cast<platform::DisplayObject>(ctrl()->findElement("btn_next"))->visible());

    // Everything below goes through the stage's pointer, as a finger would.
    auto seven = partOf("agebtns20_age", "b12");
    ASSERT_TRUE(seven);
    pressObject(*seven);
    frames(1);  // the popup's per-frame commands show the Go! button
    press("btn_next");
    EXPECT_EQ(var("int_age"), "7");
    EXPECT_EQ(var("int_coppa"), "1");
    EXPECT_EQ(var("int_coppa_eu"), "1");

    auto task = std::dynamic_pointer_cast<privacy::QuillParentsTask>(ctrl()->findElement("prtask_check"));
    ASSERT_TRUE(task);
    std::shared_ptr<platform::DisplayObjectContainer> right;
    for (int i = 0; i < 6 && !right; ++i) {
        auto b = partOf("prtask_check", "b" + std::to_string(i));
        if (b && privacy::Value(b->child<platform::TextField>("txt")->text()).toInt() == task->result) right = b;
    }
    ASSERT_TRUE(right);
    pressObject(*right);
    frames(1);  // the watcher moves on to the consent choice
    ASSERT_TRUE(ctrl()->findElement("btn_yes"));
    // The stand-in answered with this app's own script, not the one for any app.
    auto title = std::dynamic_pointer_cast<privacy::QuillText>(ctrl()->findElement("txt_title"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->tf->text(), "Ads in Cosy Rooms");
    press("btn_yes");

    EXPECT_TRUE(gate.isInit());
    EXPECT_FALSE(gate.isIBA());  // a child's answer never allows interest-based ads
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(facade().btnMainConsent()->scaleX(), 1);
    ASSERT_TRUE(until([&] { return var("int_callback") == "0"; }));  // the report went out and succeeded
    auto report = lastQuery("consent/report");
    EXPECT_EQ(report["int_age"], "7");
    EXPECT_EQ(report["int_agree"], "1");
    EXPECT_EQ(report["int_iba"], "0");
    EXPECT_EQ(report["int_coppa"], "1");
    EXPECT_EQ(report["int_parental_check"], "1");
    EXPECT_EQ(report["str_content_rating"], "G");
    EXPECT_EQ(report["int_callback"], "1");
    EXPECT_EQ(store().get("level")->at("int_callback"), 0);
}

TEST_F(StandInFlow, ServiceFaultsEndInTheFallbackAndTheGameStarts) {
    struct Case {
        const char* mode;
        const char* value;
    } cases[] = {
        {"status", "500"},
        {"close", ""},
        {"malformed", "<html><body>Service Unavailable</body></html>"},
        {"delay", "1500"},  // longer than 150 frames of the virtual clock
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        adService->supported = false;
        FreshStart fresh(adService, privacy::makeHttpConsentTransport());  // each case is a first start of its own
        facade().consentBase = standIn().consentBase();
        auto& gate = fresh.gate;
        standIn().reset();
        standIn().fault("consent/script", c.mode, c.value);

        auto frame = [&] { fresh.context.runFrames(1); };
        frame();
        if (std::string(c.mode) == "delay") {
            for (int i = 0; i < 151; ++i) frame();
        } else {
            ASSERT_TRUE(until([&] { return gate->isInit(); }));
            frame();
        }
        EXPECT_TRUE(gate->isInit());
        EXPECT_FALSE(privacy::CtrlEU::INS()->showingPopup());
        EXPECT_TRUE(facade().getGlobalValue("int_agree").isNull());  // the next start asks again
        EXPECT_EQ(facade().getGlobalValue("int_iba").toText(), "0");
        EXPECT_FALSE(facade().requestPending());
        EXPECT_FALSE(facade().waiting());
    }
}
