// The consent gate's start paths against a scripted consent service.
#include "ConsentFixture.h"

#include <fstream>
#include <sstream>

#include "platform/display/MouseEvent.h"
#include "platform/display/TextField.h"
#include "platform/services/GrownUpGate.h"
#include "privacy/elements/QuillAgeBtns.h"
#include "privacy/elements/QuillScroll.h"

using namespace consent_test;
using privacy::BootUp;
using privacy::PrivacyPolicy;

namespace {
// Takes the consent gate from its start to the forms-closed event, with a service that answers,
// fails or stays silent as each test tells it. The usual order is startGate, a frame for the
// component to start, the service's outcome, then presses. Values stored beforehand have to be in
// place before that frame, since they decide whether a script is requested and whether forms show.
// The tests count forms-closed events in acquired and read the variables, the saved level and the
// reports. The script below is the common answer, with a popup for the first start and one for the
// settings button.
const char* kFormScript =
    "btnMainConsent.scaleX:'0', onStart:'str_content_rating=str_G;'\n"
    "popup_group:{\n"
    "  popup_a:{ ctrl_x:{onStart:'int_seen=1;'} btn_ok:{text:'OK', onPress:'int_agree=1; int_iba=1; goto=game;'} }\n"
    "  popup_parents_flag:{ btn_back:{text:'Back', onPress:'goto=game;'} }\n"
    "}";
}

TEST_F(ConsentFixture, FirstStartOnlineShowsTheFormsAndHoldsTheGame) {
    auto& gate = startGate();
    EXPECT_FALSE(gate.isInit());
    EXPECT_TRUE(gate.isIBA());
    frames(1);  // the component starts the frame after the identifier's outcome
    ASSERT_EQ(service->scriptRequests().size(), 1u);
    EXPECT_EQ(service->scriptRequests()[0]->url,
              std::string(settings::kConsentBase) + "consent.php?&application_id=" + settings::kAppId + "&os=LNX");
    service->answer(kFormScript);
    EXPECT_FALSE(bar->visible());
    // The script is kept as the exact text received, so that a later start can apply it again
    // without a request.
    EXPECT_EQ(store().get("defaultSettingsData")->get<std::string>(), kFormScript);
    EXPECT_EQ(var("str_content_rating"), "G");
    EXPECT_EQ(var("int_seen"), "1");
    EXPECT_TRUE(ctrl()->showingPopup());
    EXPECT_TRUE(ctrl()->findElement("btn_ok"));
    EXPECT_EQ(ctrl()->parent(), main.get());
    // 200 frames is well past the 150 after which a silent service is given up, so a timer still
    // running would show here.
    frames(200);  // no time-out once a script is in hand
    EXPECT_FALSE(gate.isInit());
    EXPECT_EQ(acquired, 0);

    // Moved off its first frame on purpose: the check for frame 1 below would otherwise pass
    // without anything resetting the bar.
    bar->gotoAndStop(2);
    press("btn_ok");
    EXPECT_EQ(acquired, 1);
    // One entry for each event, taken while it was raised. The gate reads as open only after the
    // listeners have run.
    EXPECT_EQ(initAtAcquire, std::vector<bool>{false});  // listeners of the first event still read false
    EXPECT_TRUE(gate.isInit());
    EXPECT_TRUE(gate.isIBA());
    EXPECT_TRUE(bar->visible());
    EXPECT_EQ(bar->currentFrame(), 1);
    EXPECT_FALSE(ctrl()->showingPopup());
    // Leaving set int_callback to 1, so the report went out; its success cleared it and saved.
    ASSERT_EQ(service->reports().size(), 1u);
    EXPECT_EQ(var("int_callback"), "0");
    EXPECT_EQ(store().get("level")->at("int_agree"), 1);
}

TEST_F(ConsentFixture, OfflineAppliesTheFallbackTwiceAndReportsOnce) {
    auto& gate = startGate();
    frames(1);
    // The failure raises the event at once and the next frame raises it a second time. The five
    // frames after that show that it does not go on.
    service->fail();
    EXPECT_EQ(acquired, 1);
    frames(1);
    EXPECT_EQ(acquired, 2);
    frames(5);
    EXPECT_EQ(acquired, 2);
    EXPECT_TRUE(gate.isInit());
    EXPECT_FALSE(ctrl()->showingPopup());
    // Both passes of the fallback end the forms, but the service hears of it once.
    EXPECT_EQ(service->reports().size(), 1u);
    // The fallback opens the game without recording an answer: null means that nobody agreed or
    // refused.
    EXPECT_EQ(var("int_agree"), "null");
    EXPECT_EQ(var("int_coppa_eu"), "0");
    EXPECT_EQ(facade().btnMainConsent()->scaleX(), 0);
    EXPECT_TRUE(log.contains("\t!!!\t[CtrlEU]:consent script request failed"));
}

TEST_F(ConsentFixture, SilentServiceTimesOutAfter150FramesAndTheLateAnswerIsIgnored) {
    auto& gate = startGate();
    frames(1);
    // The limit is exact: after 150 frames the request still stands, and the next one aborts it
    // and opens the gate.
    frames(150);
    EXPECT_FALSE(gate.isInit());
    EXPECT_FALSE(service->scriptRequests()[0]->aborted);
    frames(1);
    EXPECT_TRUE(service->scriptRequests()[0]->aborted);
    EXPECT_TRUE(gate.isInit());
    EXPECT_EQ(acquired, 1);
    EXPECT_TRUE(service->reports().empty());  // fallback values carry int_callback 0
    // Calls the request's handler directly, since an aborted request may still deliver. The forms
    // must not appear over a game that has already started.
    service->scriptRequests()[0]->onText(kFormScript);  // a transport that ignored the abort
    EXPECT_FALSE(ctrl()->showingPopup());
    EXPECT_EQ(acquired, 1);
}

TEST_F(ConsentFixture, StoredAgreementReappliesTheStoredScriptWithoutRequest) {
    // int_agree 1 together with a stored script is what makes the request needless; the stored
    // int_callback of 0 means that no report is due.
    storeLevel(R"({"int_agree": 1, "int_btn_consent": 1, "int_iba": 1, "int_callback": 0})");
    store().set("defaultSettingsData", "btnMainConsent.scaleX:'0', onStart:'int_head=1; goto=game;'");
    auto& gate = startGate();
    frames(1);
    EXPECT_TRUE(service->scriptRequests().empty());
    EXPECT_EQ(var("int_head"), "1");
    // The head's goto=game and the gate's own check for a stored answer: two events, one frame.
    EXPECT_EQ(acquired, 2);
    EXPECT_TRUE(gate.isInit());
    // The script's head sets the scale to 0, yet the button ends up shown, in line with the stored
    // int_btn_consent of 1.
    EXPECT_EQ(facade().btnMainConsent()->scaleX(), 1);
}

TEST_F(ConsentFixture, StoredRefusalFetchesAgainButShowsNoForms) {
    storeLevel(R"({"int_agree": 0, "int_callback": 0})");
    auto& gate = startGate();
    frames(1);
    EXPECT_TRUE(gate.isInit());  // an answer is stored: the gate opens at once
    EXPECT_EQ(acquired, 1);
    ASSERT_EQ(service->scriptRequests().size(), 1u);
    // The late script still sets its variables, such as the rating, but it brings no popup, is not
    // stored and raises no further event.
    service->answer(kFormScript);
    EXPECT_FALSE(bar->visible());
    EXPECT_FALSE(ctrl()->showingPopup());
    EXPECT_EQ(var("str_content_rating"), "G");
    EXPECT_FALSE(store().has("defaultSettingsData"));
    EXPECT_EQ(acquired, 1);
}

TEST_F(ConsentFixture, GarbageAnswerOnFirstStartEndsInTheFallback) {
    auto& gate = startGate();
    frames(1);
    // A server's error page arrives as a successful answer. It holds no popup and no way back to
    // the game, so the fallback has to end the start.
    service->answer("<html><body>502 Bad Gateway</body></html>");
    EXPECT_TRUE(gate.isInit());
    EXPECT_EQ(var("int_iba"), "0");
    EXPECT_EQ(var("int_agree"), "null");
    EXPECT_TRUE(log.contains("shows no form"));
}

// Nobody answered: whichever fallback ends the forms, the player may be a child, so no
// interest-based ads, child-directed ad requests, and the report says so.
TEST_F(ConsentFixture, WithoutAnAnswerAdsAreChildDirectedAndNotProfiled) {
    struct Case {
        const char* name;
        const char* level;    // stored before the start, or none
        bool offline;         // the script request fails
        bool coppaEU;         // the start-up fallback clears it, the settings fallback keeps it
    } cases[] = {
        {"start-up fallback, offline", nullptr, true, false},
        {"start-up fallback, after a stored refusal", R"({"int_agree": 0, "int_iba": 1, "int_coppa_eu": 1})", true, false},
        {"settings fallback: agreed, no script stored", R"({"int_agree": 1, "int_iba": 1, "int_coppa": 0, "int_coppa_eu": 1})",
         false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto scripted = std::make_shared<ScriptedService>();
        FreshStart fresh(adService, scripted);
        // Written after the fresh start is set up but before its first frame, because the stored
        // answers are read when the component starts.
        if (c.level) platform::KeyValueStore::open("quillEU").set("level", platform::Json::parse(c.level));
        fresh.context.runFrames(1);
        if (c.offline) scripted->fail();
        // Two frames leave room for the fallback's second pass, so the flags are read once they
        // have settled.
        fresh.context.runFrames(2);
        auto& gate = *fresh.gate;
        ASSERT_TRUE(gate.isInit());
        EXPECT_FALSE(gate.isIBA());
        EXPECT_TRUE(gate.isCoppa());
        EXPECT_EQ(gate.isCoppaEU(), c.coppaEU);
        if (c.offline) {
            ASSERT_FALSE(scripted->reports().empty());
            // The last report is the one that counts, as it carries the values the player is left
            // with.
            std::string report = scripted->reports().back();
            EXPECT_NE(report.find("int_iba=0"), std::string::npos) << report;
            EXPECT_NE(report.find("int_coppa=1"), std::string::npos) << report;
        }
    }
}

TEST_F(ConsentFixture, LimitedTrackingClearsInterestBasedAds) {
    adService->supported = true;
    adService->answer.id = "38400000-8cf0-11bd-b23e-10b96e40000d";
    adService->answer.limitTracking = true;
    auto& gate = startGate();
    // The identifier comes a frame after the start, and until then there is none to give.
    EXPECT_FALSE(gate.advertiserId());
    frames(1);  // the identifier arrives
    EXPECT_EQ(gate.advertiserId(), adService->answer.id);
    frames(1);  // the component starts
    service->answer(kFormScript);
    // The button's own commands set int_iba to 1, and the device's tracking limit still turns it
    // to 0 when the forms close.
    press("btn_ok");
    EXPECT_EQ(var("int_iba"), "0");
    EXPECT_FALSE(gate.isIBA());
}

TEST_F(ConsentFixture, SettingsButtonReopensTheFormsAndRaisesTheEventAgain) {
    startGate();
    frames(1);
    service->answer(kFormScript);
    press("btn_ok");
    ASSERT_EQ(acquired, 1);
    auto consentButton = facade().btnMainConsent();
    main->addChild(consentButton);
    consentButton->setScaleX(1);
    pressObject(*consentButton);
    EXPECT_FALSE(ctrl()->findElement("btn_back")) << "the settings open past the grown-up gate";
    ASSERT_TRUE(platform::GrownUpGate::passAsGrownUp());
    EXPECT_EQ(var("int_from_menu"), "1");
    EXPECT_TRUE(ctrl()->findElement("btn_back"));
    press("btn_back");
    EXPECT_EQ(acquired, 2);
    EXPECT_EQ(store().get("level")->at("int_from_menu"), 1);
}

TEST_F(ConsentFixture, ReportAddressCarriesEveryVariableButFromMenu) {
    startGate();
    frames(1);
    // Ends the start first, so that the reports checked below come from the calls made here.
    service->fail();
    auto& c = *ctrl();
    // With no variables left, the address has to end at the script's name, without a question
    // mark.
    c.dicVal.clear();
    c.makeCallbackToServer(false);
    EXPECT_EQ(service->reports().back(), std::string(settings::kConsentBase) + "consent.php");
    // Set out of order on purpose: the address lists the names alphabetically and leaves
    // int_from_menu out. In the text value & becomes %26 and = becomes %3D, or "US&x=1" would read
    // as two parameters.
    c.setVal("int_callback", 1);
    c.setVal("int_from_menu", 1);
    c.setVal("str_country", "US&x=1");
    c.setVal("num_k", 1.5);
    c.setVal("int_age", privacy::Value());
    c.makeCallbackToServer();
    EXPECT_EQ(service->reports().back(), std::string(settings::kConsentBase) +
                                             "consent.php?int_age=null&int_callback=1&num_k=1.5&str_country=US%26x%3D1");
    EXPECT_EQ(var("int_callback"), "0");
    // Only a report that succeeds clears int_callback. After a failure it stays 1, which keeps the
    // report due.
    service->reportsSucceed = false;
    c.setVal("int_callback", 1);
    c.makeCallbackToServer();
    EXPECT_EQ(var("int_callback"), "1");  // kept for the next forms-closed
}

TEST_F(ConsentFixture, SingletonMisuse) {
    // Before init there is no instance to give, and building one directly is refused as well, so
    // init is the single way in.
    EXPECT_THROW(BootUp::instance(), std::logic_error);
    EXPECT_THROW(BootUp(), std::logic_error);
    EXPECT_THROW(privacy::AdId::instance(), std::logic_error);
    EXPECT_TRUE(facade().getGlobalValue("int_age").isNull());  // before init: null, writes ignored
    facade().setGlobalValue("int_age", 5);
    EXPECT_TRUE(facade().getGlobalValue("int_age").isNull());
    auto a = BootUp::init();
    // A second init gives back the instance already there instead of replacing it.
    EXPECT_EQ(a, BootUp::init());
}

TEST_F(ConsentFixture, SampleScriptFirstStartFlowForAYoungPlayer) {
    // The sample script is read from the source tree, so renaming its elements or popups breaks
    // this flow.
    std::ifstream in(std::string(COSY_SOURCE_DIR) + "/tools/service-standin/data/consent/scripts/default.txt");
    std::stringstream sample;
    sample << in.rdbuf();
    auto& gate = startGate();
    frames(1);
    service->answer(sample.str());
    ASSERT_TRUE(ctrl()->findElement("agebtns20_age"));
    auto picker = std::dynamic_pointer_cast<privacy::QuillAge20Btn>(ctrl()->findElement("agebtns20_age"));
    // One event object serves both direct presses, the age preset and the answer of the parents'
    // task.
    platform::MouseEvent down(platform::MouseEvent::MOUSE_DOWN, true, 0, 0, true);
    picker->mc->getChildByName("b12")->dispatchEvent(down);  // age 7
    frames(1);                                                // the watcher shows Go!
    press("btn_next");
    EXPECT_EQ(var("int_age"), "7");
    EXPECT_EQ(var("int_coppa"), "1");
    auto task = std::dynamic_pointer_cast<privacy::QuillParentsTask>(ctrl()->findElement("prtask_check"));
    ASSERT_TRUE(task);
    // The right answer's place is not fixed, so the button is found by comparing its label with
    // the task's result.
    for (int i = 0; i < 6; ++i) {
        auto b = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(task->mc->getChildByName("b" + std::to_string(i)));
        auto label = b->child<platform::TextField>("txt");
        if (privacy::Value(label->text()).toInt() == task->result) {
            b->dispatchEvent(down);
            // Leaves after a single press: another one could count as a further answer to the
            // task.
            break;
        }
    }
    frames(1);  // the watcher moves on to the consent choice
    ASSERT_TRUE(ctrl()->findElement("btn_yes"));
    press("btn_yes");
    EXPECT_TRUE(gate.isInit());
    EXPECT_EQ(var("int_agree"), "1");
    EXPECT_EQ(var("int_parental_check"), "1");
    EXPECT_EQ(var("int_iba"), "0");  // a child's answer never allows interest-based ads
    EXPECT_FALSE(gate.isIBA());
    EXPECT_EQ(facade().btnMainConsent()->scaleX(), 1);
    EXPECT_EQ(service->reports().size(), 1u);
}

TEST_F(ConsentFixture, BrokenHeadsStillLetTheGameStart) {
    // intB shows how far a list got before its error. In the first row int_b becomes 2, the
    // unknown property ends the list, and int_b=3 is never reached. agree tells who ended the
    // forms: "1" comes from the script, "null" from the fallback.
    struct Case {
        const char* script;
        const char* intB;    // what the head managed to set
        const char* agree;   // null: the start-up fallback ended the forms
        const char* logged;
    } cases[] = {
        // A failing command ends its list; the next head item still runs and returns to the game.
        {"onStart:'int_b=2; this.nosuch=1; int_b=3;', onStart:'int_agree=1; goto=game;'", "2", "1", "mainParse"},
        {"nosuch.deeper:'1', onStart:'int_b=2; int_agree=1; goto=game;'", "2", "1", "mainParse"},
        // The only way back fails: the fallback takes over.
        {"onStart:'this.nosuch=1; goto=game;'", "null", "null", "mainParse"},
        {"onStart:'int_b=2; if(int_b==2)[goto=game;'", "2", "null", "bracket without partner"},
        {"onStart:'junk; int_b=2;; int_agree=1; goto=game;'", "2", "1", "command without '='"},
        {"onStart:'int_b=2; if(int_b 2)[int_b=5;]; int_agree=1; goto=game;'", "2", "1", "condition without an operator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        auto scripted = std::make_shared<ScriptedService>();
        // Each row needs a start of its own, since values and the opened gate would otherwise
        // carry over from the row before.
        FreshStart fresh(adService, scripted);
        auto& gate = fresh.gate;
        fresh.context.runtime().advanceFrame();
        // Emptied just before the answer, so a message found later was caused by this row's
        // script.
        log.lines.clear();
        scripted->answer(c.script);
        // The same for all rows: however broken the script, the player gets into the game.
        EXPECT_TRUE(gate->isInit());
        // The fallback leaves other variables alone: in the row with the missing bracket int_b is
        // still 2 although int_agree is null.
        EXPECT_EQ(PrivacyPolicy::INS().getGlobalValue("int_b").toText(), c.intB);
        EXPECT_EQ(PrivacyPolicy::INS().getGlobalValue("int_agree").toText(), c.agree);
        EXPECT_TRUE(log.contains(std::string("\t!!!\t[CtrlEU]:") + c.logged));
    }
}

TEST_F(ConsentFixture, GateReadsTheAnswersForAdsAndPromotion) {
    storeLevel(R"({"int_agree": 0, "int_callback": 0})");
    auto& gate = startGate();
    EXPECT_TRUE(gate.isIBA());  // before the first forms-closed
    frames(1);
    ASSERT_TRUE(gate.isInit());
    // Only a value that reads as exactly 1 allows interest-based ads. 1.9 does, because the int_
    // prefix cuts it to 1, while 2 and null do not.
    struct Iba {
        privacy::Value stored;
        bool isIBA;
    } ibas[] = {{privacy::Value(), false}, {0, false}, {2, false}, {"1", true}, {1.9, true}};
    for (const auto& c : ibas) {
        facade().setGlobalValue("int_iba", c.stored);
        // The flag is derived when the forms close, so writing the variable alone would leave the
        // old result in place.
        ctrl()->gotoPopup("game");  // every forms-closed derives the flag again
        EXPECT_EQ(gate.isIBA(), c.isIBA) << c.stored.toText();
    }
    // These two flags are looser than the one above: any number but 0 counts as set, so 5 is true.
    // The text "0" becomes the number 0 by its prefix and is false.
    struct Read {
        const char* name;
        privacy::Value stored;
        bool flag;  // isCoppa / isCoppaEU
    } reads[] = {{"int_coppa", privacy::Value(), false}, {"int_coppa", 0, false}, {"int_coppa", 5, true},
                 {"int_coppa_eu", privacy::Value(), false}, {"int_coppa_eu", "0", false}, {"int_coppa_eu", 1, true}};
    for (const auto& c : reads) {
        facade().setGlobalValue(c.name, c.stored);  // read at every call, no forms-closed needed
        EXPECT_EQ(std::string(c.name) == "int_coppa" ? gate.isCoppa() : gate.isCoppaEU(), c.flag)
            << c.name << "=" << c.stored.toText();
    }
    // An unset rating has to come out as an empty text and not as the word "null", which is the
    // text form of a null value.
    for (auto [stored, rating] : {std::pair{privacy::Value(), ""}, {privacy::Value(""), ""}, {privacy::Value("T"), "T"}}) {
        facade().setGlobalValue("str_content_rating", stored);
        EXPECT_EQ(gate.getContentRating(), rating);
    }
}
