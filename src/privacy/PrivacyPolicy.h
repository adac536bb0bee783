#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/MovieClip.h"
#include "privacy/ConsentTransport.h"
#include "privacy/PlatformPrivacy.h"
#include "privacy/ScriptValue.h"

namespace privacy {

class CtrlEU;

// The facade of the consent component: starts the popup controller, asks the consent service for a
// popup script or re-applies the stored one, falls back to a built-in script when the service fails
// or is slow, and gives the other subsystems the consent variables.
class PrivacyPolicy : public platform::MovieClip {
public:
    static constexpr int POPUP_REQUST_DELAY = 150;
    // Applied when the consent service fails or does not answer in time. Nobody has answered then,
    // and the player may be a child: no interest-based ads, and ad requests are child-directed.
    static constexpr const char* START_FALLBACK_SCRIPT =
        "btnMainConsent.scaleX:'0', onStart:' int_callback=0; int_iba=0; int_age=null; str_country=null; "
        "int_agree=null; int_coppa=1; int_coppa_eu=0; int_parental_check=0; goto=game;'";

    // The single instance of the application context, made at the first read.
    static PrivacyPolicy& INS();

    double popupSize = 1;
    std::function<void()> allFormsClosedFun;
    std::function<void()> severStringLoaded;
    bool btnConfigMagnetCorner = false;
    double btnConfigSize = 1;
    int btnConfigBorder = 5;
    bool show_EUbar = false;
    int DEBUG = 0;
    int DEBUG_POPUP_ALWAYS_ASK_AGE = 0;
    std::optional<std::string> DEBUG_POPUPS_DATA;
    // The consent service's base address (a build setting).
    std::string consentBase;

    // Creates the controller (once) in root and starts the consent flow.
    void init(platform::DisplayObjectContainer& root, double width, double height);
    Value getGlobalValue(const std::string& name) const;
    void setGlobalValue(const std::string& name, const Value& value);
    void makeCallbackToServer(bool checkCallBackVar = true);
    platform::MovieClipPtr btnMainPrivacy() const;
    platform::MovieClipPtr btnMainConsent() const;

    // Shows the privacy policy screen above everything on ref's stage. The screen itself is a
    // separate piece (showPolicyScreen); until it is installed the request is only logged.
    void show(platform::DisplayObject& ref);
    std::function<void(platform::DisplayObject&)> showPolicyScreen;
    int showCount() const { return showCount_; }

    std::shared_ptr<CtrlEU> controller() const { return _ctrlEU; }
    const PlatformPrivacy& platformIdentity() const { return _platform; }
    // The transport to the consent service; the HTTP client unless a test set another.
    std::shared_ptr<ConsentTransport> transport();
    void setTransport(std::shared_ptr<ConsentTransport> t) { transport_ = std::move(t); }
    // Whether the start-up request is still pending / the frame wait still running.
    bool requestPending() const { return _popupLoaderURL != nullptr; }
    bool waiting() const { return waitListener_ != 0; }

    PrivacyPolicy();
    ~PrivacyPolicy() override;

private:
    void request();
    void answered(const std::string& text);
    void failed(const std::string& message);
    void waitFrame();
    void stopWait();
    void applyFallback();

    int _popupRequestDelay = 0;
    std::optional<std::string> _popupDataFromServer;
    std::shared_ptr<ConsentTransport::Pending> _popupLoaderURL;
    PlatformPrivacy _platform;
    std::shared_ptr<CtrlEU> _ctrlEU;
    std::weak_ptr<platform::DisplayObjectContainer> _root;
    std::shared_ptr<ConsentTransport> transport_;
    platform::ListenerId waitListener_ = 0;
    bool awaitingForms_ = false;  // the gate waits for this start's forms to close
    int showCount_ = 0;
};

}  // namespace privacy
