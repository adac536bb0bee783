#pragma once
// A fresh application context with the asset library, temporary storage, a headless stage with the
// main timeline (holding the preloader clip) and a scripted consent service.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/services/AdvertisingId.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/TempStorage.h"
#include "privacy/AdId.h"
#include "privacy/BootUp.h"
#include "privacy/CtrlEU.h"
#include "privacy/PrivacyPolicy.h"

namespace consent_test {

class ScriptedService : public privacy::ConsentTransport {
public:
    struct Call {
        std::string url;
        OnText onText;
        OnError onError;
        bool aborted = false;
    };
    class Handle : public Pending {
    public:
        explicit Handle(std::shared_ptr<Call> c) : call_(std::move(c)) {}
        void abort() override { call_->aborted = true; }

    private:
        std::shared_ptr<Call> call_;
    };
    std::vector<std::shared_ptr<Call>> calls;
    // Requests for the policy page and the notice bar's answer, left for the test to answer.
    std::vector<std::shared_ptr<Call>> pageCalls;
    // Reports answer at once with "ok" unless told otherwise.
    bool reportsSucceed = true;

    std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError onError) override {
        auto c = std::make_shared<Call>(Call{url, std::move(onText), std::move(onError)});
        if (url.find("privacy.mobile.html") != std::string::npos || url.find("cookie.privacy.php") != std::string::npos) {
            pageCalls.push_back(c);
            return std::make_shared<Handle>(c);
        }
        calls.push_back(c);
        if (isReport(url)) {
            if (reportsSucceed) c->onText("ok");
            else c->onError("HTTP request failed: consent.php (Couldn't connect to server)");
        }
        return std::make_shared<Handle>(c);
    }
    static bool isReport(const std::string& url) { return url.find("application_id=") == std::string::npos; }
    std::vector<std::string> reports() const {
        std::vector<std::string> out;
        for (auto& c : calls)
            if (isReport(c->url)) out.push_back(c->url);
        return out;
    }
    std::vector<std::shared_ptr<Call>> scriptRequests() const {
        std::vector<std::shared_ptr<Call>> out;
        for (auto& c : calls)
            if (!isReport(c->url)) out.push_back(c);
        return out;
    }
    void answer(const std::string& text) {
        auto r = scriptRequests();
        ASSERT_FALSE(r.empty());
        if (!r.back()->aborted) r.back()->onText(text);
    }
    void fail() {
        auto r = scriptRequests();
        ASSERT_FALSE(r.empty());
        r.back()->onError("HTTP request failed: consent.php (Couldn't connect to server)");
    }
};


// A start of its own: a new application context, current while this lives, with the asset
// library, temporary storage (or the folders of `kept`, for a next start), the given advertising
// and consent services and a stage whose main timeline holds a new gate.
struct FreshStart {
    platform::Context context;
    platform::TempStorage storage;
    std::shared_ptr<platform::Stage> stage;
    std::shared_ptr<platform::MovieClip> main;
    std::shared_ptr<privacy::BootUp> gate;

    FreshStart(std::shared_ptr<platform::AdvertisingIdService> adService,
               std::shared_ptr<privacy::ConsentTransport> transport, const platform::TempStorage* kept = nullptr) {
        if (kept) kept->apply();
        context.app().device.applicationId = settings::kAppId;  // as the hosts give it
        platform::Library::current().load(settings::kAssetsDir);
        platform::AdvertisingIdService::install(std::move(adService));
        privacy::PrivacyPolicy::INS().setTransport(std::move(transport));
        stage = std::make_shared<platform::Stage>(1280, 768);
        context.set<platform::Stage>(stage);
        main = std::make_shared<platform::MovieClip>();
        stage->addChild(main);
        gate = privacy::BootUp::init();
        main->addChild(gate);
    }
};

class ConsentFixture : public ::testing::Test {
protected:
    platform::Context ctx;
    platform::TempStorage storage;
    platform::LogCapture log;
    std::shared_ptr<ScriptedService> service = std::make_shared<ScriptedService>();
    std::shared_ptr<platform::FakeAdvertisingId> adService = std::make_shared<platform::FakeAdvertisingId>();
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::MovieClip> main = std::make_shared<platform::MovieClip>();
    std::shared_ptr<platform::MovieClip> bar = std::make_shared<platform::MovieClip>();
    int acquired = 0;
    std::vector<bool> initAtAcquire;

    ConsentFixture() {
        ctx.app().device.applicationId = settings::kAppId;  // as the hosts give it
        platform::Library::current().load(settings::kAssetsDir);
        adService->supported = false;
        platform::AdvertisingIdService::install(adService);
        privacy::PrivacyPolicy::INS().setTransport(service);
        ctx.set<platform::Stage>(stage);  // the stage of the run, where the native views show
        main->name = "main";
        stage->addChild(main);
        bar->name = "bar_content";
        main->addChild(bar);
    }

    platform::KeyValueStore& store() { return platform::KeyValueStore::open("quillEU"); }
    void storeLevel(const std::string& json) { store().set("level", platform::Json::parse(json)); }

    // What the main timeline does on its first frame.
    privacy::BootUp& startGate() {
        auto gate = privacy::BootUp::init();
        main->addChild(gate);
        gate->addEventListener(privacy::BootUp::CONSENT_ACQUIRE, [this](platform::Event&) {
            ++acquired;
            initAtAcquire.push_back(privacy::BootUp::instance().isInit());
        });
        return *gate;
    }
    void frames(int n = 1) {
        ctx.runFrames(n);
    }
    std::shared_ptr<privacy::CtrlEU> ctrl() { return privacy::CtrlEU::INS(); }
    privacy::PrivacyPolicy& facade() { return privacy::PrivacyPolicy::INS(); }
    std::string var(const std::string& name) { return facade().getGlobalValue(name).toText(); }
    // Presses an element of the current popup (its centre on the stage).
    void press(const std::string& element) {
        auto el = std::dynamic_pointer_cast<platform::DisplayObject>(ctrl()->findElement(element));
        ASSERT_TRUE(el) << element;
        pressObject(*el);
    }
    void pressObject(platform::DisplayObject& obj) {
        auto b = obj.getBounds(stage.get());
        double x = b.x + b.width / 2, y = b.y + b.height / 2;
        stage->pointerDown(x, y);
        stage->pointerUp(x, y);
    }
};

}  // namespace consent_test
