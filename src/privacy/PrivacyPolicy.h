#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/display/MovieClip.h"
#include "platform/display/TextField.h"
#include "privacy/ConsentTransport.h"
#include "privacy/PlatformPrivacy.h"
#include "privacy/ScriptValue.h"

namespace privacy {

class CtrlEU;
class PrivacyBottomBar;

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
    // The settings corner's third button: a grown-up who passes the gate is asked whether the game
    // is to forget everything it keeps; what that means is the game's (it sets this), so without
    // it the button does nothing.
    platform::MovieClipPtr btnMainForget() const;
    std::function<void()> forgetEverything;

    // ---- the privacy policy screen: the library clip McPolicy with txt, btnScroll and btnClose ----
    static constexpr const char* TXT_PLEASE_CONNECT = "Please connect to Internet to read our Privacy Rules";
    static constexpr const char* DIRECTORY = "privacyPolicyMarlowby";
    static constexpr std::uint32_t LINK_COLOR = 0xFF9715;
    static constexpr int MIN_TEXT_LEN = 3000;
    static constexpr int CALL_TRY_EVERY_SEC = 240;  // frames between two download retries
    static constexpr int CALL_TRY_MAX = 5;
    std::string TEXT_URL() const { return consentBase + "privacy.mobile.html"; }

    // Shows the screen as the top child of ref's stage, centred and scaled to the stage's height.
    void show(platform::DisplayObject& ref);
    void hide();
    bool isShown() const { return stage() != nullptr; }
    void disposeScrolling();
    void disposeLoading();
    // The notice bar: asks the consent service whether to show it, and shows it over root's stage.
    void EUzone(platform::MovieClip& root, double barHeight = 0);
    void hideBar();
    void saveAgree();
    std::shared_ptr<PrivacyBottomBar> bottomBar() const { return _bottomBar; }

    // The clean-up of a downloaded page: up to 500 double spaces, 500 tabs and 1000 "<br />" go,
    // then only the body is kept (from "<body>" to the end of "</body>", where they are).
    static std::string cleanUpPage(std::string page);
    // The drag limits: the text area's y at its top and at its lowest position.
    double txtYs() const { return _txtYs; }
    double txtYm() const {
        settleHeight();
        return _txtYm;
    }
    int callCount() const { return _callCount; }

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

    // The screen's side (PrivacyPolicyScreen.cpp).
    void startScreen();
    void download();
    void setText(const std::optional<std::string>& text, bool cleanUp);
    // The part of a page the text area shows.
    std::string shownPart(std::string page) const;
    void retryFrame();
    void scrollFrame();
    void pressDown(platform::Event& e);
    void followThumb();
    // Lays the page out for its height (some 4 ms for a policy, which comes while the screen is not
    // shown): the field is sized to it and the lowest drag position follows. Done when first asked
    // for, by the screen shown, a drag or the thumb.
    void settleHeight() const;
    void linkClick(platform::Event& e);
    void barAnswered(const std::string& text);
    std::shared_ptr<platform::TextField> txt() const;

    bool _inited = false;
    bool _press = false;
    double _lastMouseY = 0;
    double _pressStartY = 0;
    double _txtYs = 0;
    mutable double _txtYm = 0;
    mutable bool _heightUnsettled = false;  // a page set whose height is not measured yet
    int _callDelay = CALL_TRY_EVERY_SEC;
    int _callCount = 0;
    std::weak_ptr<platform::MovieClip> _par;
    int _parFrm = 0;
    double _barHeight = 150;
    std::shared_ptr<PrivacyBottomBar> _bottomBar;
    std::shared_ptr<ConsentTransport::Pending> policyRequest_, barRequest_;
    platform::ListenerId retry_ = 0, scroll_ = 0, press_ = 0, release_ = 0, keys_ = 0;
    // Above the leave panel's key listener, as the more-games screen's is.
    static constexpr int KEY_PRIORITY = 100;
    std::weak_ptr<platform::DisplayObject> scrollStage_;  // the stage that has the release handler
};

}  // namespace privacy
