#pragma once
// One run of the promotion client against the service stand-in: a fresh application context on a
// virtual clock with the asset library, a stage holding a host clip with the consent gate, a
// consent service that settles consent at once (interest-based advertising allowed unless the
// advertising identifier limits tracking), a scripted native extension and a
// recording address opener. Storage outlives the run, so a second run on the same storage is the
// next start of the app.
#include <StandIn.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/display/Stage.h"
#include "platform/net/AddressOpener.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/services/AdvertisingId.h"
#include "platform/services/NativeExtension.h"
#include "platform/storage/TempStorage.h"
#include "privacy/BootUp.h"
#include "privacy/ConsentTransport.h"
#include "privacy/PrivacyPolicy.h"
#include "promotion/QuillFen.h"
#include "promotion/utils/Path.h"

namespace promo_test {

inline constexpr const char* kKey = "0123456789abcdef0123456789abcdef";
inline constexpr const char* kAdId = "38400000-8cf0-11bd-b23e-10b96e40000d";

// The consent service's answers on the next frame: a script that settles consent at once with
// interest-based advertising allowed and the given age, and "ok" to every report.
class AnsweringConsent : public privacy::ConsentTransport {
    struct Call : Pending {
        void abort() override {}
    };

public:
    explicit AnsweringConsent(std::string age) : age_(std::move(age)) {}
    std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError) override {
        bool script = url.find("application_id=") != std::string::npos;
        std::string text = script ? "btnMainConsent.scaleX:'0', onStart:' int_callback=0; int_iba=1; int_age=" + age_ +
                                        "; str_country=null; int_agree=1; int_coppa=0; int_coppa_eu=0; "
                                        "int_parental_check=0; goto=game;'"
                                  : "ok";
        platform::Runtime::current().post([onText, text] { onText(text); });
        return std::make_shared<Call>();
    }

private:
    std::string age_;
};

struct RunOptions {
    bool limitTracking = false;  // true: no interest-based advertising
    std::optional<int> age;      // the consent answer "int_age"
};

class PromoRun {
public:
    PromoRun(const platform::TempStorage& storage, const std::string& promoBase, RunOptions options = {}) {
        storage.apply();
        ctx.set<platform::Stage>(stage);
        platform::Library::current().load(settings::kAssetsDir);
        adId->supported = true;
        adId->answer.id = kAdId;
        adId->answer.limitTracking = options.limitTracking;
        platform::AdvertisingIdService::install(adId);
        platform::NativeExtensionService::install(extension);
        platform::AddressOpener::install(opener);
        platform::NetworkMonitor::current().setSource([] { return std::string("wired"); });
        privacy::PrivacyPolicy::INS().setTransport(
            std::make_shared<AnsweringConsent>(options.age ? std::to_string(*options.age) : "null"));
        promotion::Path::setBase(promoBase);
        host->name = "main";
        stage->addChild(host);
        host->addChild(privacy::BootUp::init());
        for (int i = 0; i < 400 && !privacy::BootUp::instance().isInit(); ++i) ctx.runFrames(1);
        for (const char* type : {promotion::QuillFen::MOREAPPS_CLICKED, promotion::QuillFen::MOREAPPS_DISMISSED,
                                 promotion::QuillFen::BANNER_CLICKED, promotion::QuillFen::INTERSTITIAL_CLICKED,
                                 promotion::QuillFen::INTERSTITIAL_DISPLAYED,
                                 promotion::QuillFen::INTERSTITIAL_DISMISSED})
            promotion::QuillFen::DISPACHER().addEventListener(type, [this](platform::Event& e) {
                events.push_back(e.type());
                opensAtEvent.push_back(opener->opened.size());
            });
    }

    // init and the first initByEvent, as the main timeline makes them.
    void start(int bannerVersion = 2, int bannerAlign = 0) {
        promotion::QuillFen::init(*host, kKey, bannerVersion, bannerAlign);
        promotion::QuillFen::initByEvent();
    }
    // Runs frames for a span of the virtual clock.
    void seconds(double s) { ctx.runFrames(static_cast<int>(s * ctx.runtime().frameRate() + 0.5)); }
    // Delivers network outcomes without running frames, so the virtual clock stands still; false
    // after 20 s of real time.
    template <class Done>
    bool until(Done done) {
        return standin::waitFor([] { platform::HttpClient::current().poll(); }, done);
    }
    // Until every request sent so far has had its outcome.
    bool settle() {
        return until([] { return platform::HttpClient::current().pendingCount() == 0; });
    }

    platform::Context ctx;
    std::shared_ptr<platform::Stage> stage = std::make_shared<platform::Stage>(1280, 768);
    std::shared_ptr<platform::Sprite> host = std::make_shared<platform::Sprite>();
    std::shared_ptr<platform::FakeAdvertisingId> adId = std::make_shared<platform::FakeAdvertisingId>();
    std::shared_ptr<platform::FakeNativeExtension> extension = std::make_shared<platform::FakeNativeExtension>();
    std::shared_ptr<platform::RecordingAddressOpener> opener = std::make_shared<platform::RecordingAddressOpener>();
    std::vector<std::string> events;
    std::vector<std::size_t> opensAtEvent;  // addresses opened before each event
};

// A stand-in shared by a test suite, emptied before every test.
class PromoFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { standIn_ = new standin::StandIn(); }
    static void TearDownTestSuite() {
        delete standIn_;
        standIn_ = nullptr;
    }
    PromoFixture() { standIn_->reset(); }
    standin::StandIn& standIn() { return *standIn_; }
    std::unique_ptr<PromoRun> run(RunOptions options = {}) {
        return std::make_unique<PromoRun>(storage, standIn_->promoBase(), options);
    }

    // The stand-in's requests of a route pattern as "route&name=value&..." with decoded values, in order.
    std::vector<std::string> requests(const std::string& pattern = "promo/*") {
        std::vector<std::string> out;
        for (auto& entry : standIn().log(pattern)) {
            std::string line = entry["route"].get<std::string>().substr(6);  // without "promo/"
            for (auto& pair : entry["query"]) {
                std::string name = pair[0].get<std::string>();
                if (name == "r") continue;
                line += "&" + name + "=" + pair[1].get<std::string>();
            }
            if (entry.contains("form") && entry["form"].is_array())
                for (auto& pair : entry["form"]) line += " " + pair[0].get<std::string>() + "=" + pair[1].get<std::string>();
            out.push_back(line);
        }
        return out;
    }

    platform::Context outside_;  // where the storage is made; each run has a context of its own
    platform::TempStorage storage;
    static standin::StandIn* standIn_;
};
inline standin::StandIn* PromoFixture::standIn_ = nullptr;

}  // namespace promo_test
