#include "privacy/PrivacyPolicy.h"

#include "Settings.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/net/Query.h"
#include "platform/assets/Library.h"
#include "privacy/CtrlEU.h"
#include "privacy/LibraryClips.h"
#include "privacy/ScriptInterpreter.h"

namespace privacy {

PrivacyPolicy::PrivacyPolicy() : consentBase(settings::kConsentBase) {}

PrivacyPolicy::~PrivacyPolicy() = default;

PrivacyPolicy& PrivacyPolicy::INS() {
    auto& ctx = platform::Context::current();
    auto p = ctx.get<PrivacyPolicy>();
    if (!p) {
        // Must precede createAs below, which asks for McPolicy as this class.
        bindLibraryClasses();
        // The facade is also the policy screen, drawn as the library clip McPolicy.
        auto& lib = platform::Library::current();
        if (lib.hasSymbol("McPolicy")) p = lib.createAs<PrivacyPolicy>("McPolicy");
        if (!p) {
            logCtrl("no library clip McPolicy: the policy screen has no parts");
            p = std::make_shared<PrivacyPolicy>();
        }
        // Registered before startScreen(), so an INS() call made from there finds this object
        // instead of building a second one.
        ctx.set(p);
        p->startScreen();
    }
    return *p;
}

std::shared_ptr<ConsentTransport> PrivacyPolicy::transport() {
    if (!transport_) transport_ = makeHttpConsentTransport();
    return transport_;
}

void PrivacyPolicy::init(platform::DisplayObjectContainer& root, double width, double height) {
    _root = std::static_pointer_cast<platform::DisplayObjectContainer>(root.shared_from_this());
    // A later init() reuses the controller and its variables. With the debug constant at 1 nothing
    // stored is loaded, so int_agree starts as null.
    if (!_ctrlEU) _ctrlEU = CtrlEU::create(DEBUG_POPUP_ALWAYS_ASK_AGE != 1);
    root.addChild(_ctrlEU);
    double s = height / 768;
    _ctrlEU->setScaleX(s);
    _ctrlEU->setScaleY(s);
    _ctrlEU->setPosition(width / 2, height / 2);
    // Set before any parse(), because parse() calls fitContainer(), which scales the popup by this
    // ratio.
    _ctrlEU->aspectStageWH = height > 0 ? width / height : 1;
    Value agree = getGlobalValue("int_agree");
    if (!agree.isNull() && agree.toInt() == 1) {
        // A stored agreement: the stored script's head runs again, without popups.
        _ctrlEU->parse(_ctrlEU->defaultSettingsData);
        int shown = getGlobalValue("int_btn_consent").toInt();
        _ctrlEU->btnMainConsent->setScaleX(shown != 0 ? shown : 0);
        return;
    }
    // Only a null int_agree waits for forms. With a stored 0, parse() opens no popup of its own,
    // so answered() must not take a script without one for a broken script.
    awaitingForms_ = agree.isNull();
    request();
}

void PrivacyPolicy::request() {
    std::string url = consentBase + "consent.php?" +
                      platform::Query().add("application_id", _platform.applicationID).add("os", _platform.platformOS).str();
    std::weak_ptr<PrivacyPolicy> weak = std::static_pointer_cast<PrivacyPolicy>(shared_from_this());
    _popupRequestDelay = 0;
    if (!waitListener_)
        waitListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { waitFrame(); });
    _popupLoaderURL = transport()->get(
        url,
        [weak](const std::string& text) {
            if (auto self = weak.lock()) self->answered(text);
        },
        [weak](const std::string& message) {
            if (auto self = weak.lock()) self->failed(message);
        });
}

void PrivacyPolicy::answered(const std::string& text) {
    // A fallback may already have been applied, and an answer arriving after it is dropped.
    if (_popupDataFromServer) return;
    _popupLoaderURL = nullptr;
    if (severStringLoaded) severStringLoaded();
    _popupDataFromServer = DEBUG_POPUPS_DATA ? *DEBUG_POPUPS_DATA : text;
    // Taken before parse(), since a script with goto=game leaves the forms while it is being
    // parsed. An unchanged count afterwards means it never did.
    int leftBefore = _ctrlEU->formsLeftCount();
    _ctrlEU->parse(*_popupDataFromServer);
    // A first start waits for the forms to close. An answer that neither shows a form nor returns
    // to the game (an error page, an empty or broken script) would hold the game for ever.
    if (awaitingForms_ && !_ctrlEU->showingPopup() && _ctrlEU->formsLeftCount() == leftBefore) {
        logCtrl("the consent script shows no form and does not return to the game; fallback applied");
        applyFallback();
    }
}

void PrivacyPolicy::failed(const std::string& message) {
    logCtrl("consent script request failed: " + message);
    _popupLoaderURL = nullptr;
    applyFallback();
    _popupRequestDelay = POPUP_REQUST_DELAY;
    // Checked after the fallback's commands have run. Passing false sends the report whatever
    // int_callback holds.
    if (getGlobalValue("int_agree").isNull()) makeCallbackToServer(false);
}

void PrivacyPolicy::waitFrame() {
    bool inHand = _popupDataFromServer.has_value();
    ++_popupRequestDelay;
    // The limit counts frames, not time, so its length in seconds depends on the frame rate.
    if (_popupRequestDelay > POPUP_REQUST_DELAY) {
        if (_popupLoaderURL) {
            _popupLoaderURL->abort();
            _popupLoaderURL = nullptr;
        }
        applyFallback();
        stopWait();
    } else if (inHand) {
        stopWait();
    }
}

void PrivacyPolicy::stopWait() {
    if (waitListener_) removeEventListener(waitListener_);
    // Zero lets a later request() attach the listener again.
    waitListener_ = 0;
}

void PrivacyPolicy::applyFallback() {
    // Marks a script as in hand, which makes answered() ignore a late reply. While int_agree is
    // null, parse() also stores this text as the saved script, replacing the earlier one.
    _popupDataFromServer = START_FALLBACK_SCRIPT;
    _ctrlEU->parse(*_popupDataFromServer);
    _ctrlEU->btnMainConsent->setScaleX(getGlobalValue("int_agree").toNumber());
}

Value PrivacyPolicy::getGlobalValue(const std::string& name) const {
    return _ctrlEU ? _ctrlEU->getVal(name) : Value();
}

void PrivacyPolicy::setGlobalValue(const std::string& name, const Value& value) {
    if (_ctrlEU) _ctrlEU->setVal(name, value);
}

void PrivacyPolicy::makeCallbackToServer(bool checkCallBackVar) {
    if (_ctrlEU) _ctrlEU->makeCallbackToServer(checkCallBackVar);
}

platform::MovieClipPtr PrivacyPolicy::btnMainPrivacy() const { return _ctrlEU ? _ctrlEU->btnMainPrivacy : nullptr; }
platform::MovieClipPtr PrivacyPolicy::btnMainConsent() const { return _ctrlEU ? _ctrlEU->btnMainConsent : nullptr; }
platform::MovieClipPtr PrivacyPolicy::btnMainForget() const { return _ctrlEU ? _ctrlEU->btnMainForget : nullptr; }

}  // namespace privacy
