/*
 * Runs the consent sequence at start-up. init subscribes to the identifier event and starts AdId;
 * the answer is copied and a frame listener installed, which waits until the gate has a parent and
 * then sets up the PrivacyPolicy facade. The facade's callbacks hide the preloader and, when the
 * forms close, lead to formsClosed, which settles the advertising flag and raises CONSENT_ACQUIRE.
 * The gate must therefore be added to a display container, or the sequence stops after the
 * identifier.
 */
#include "privacy/BootUp.h"

#include <stdexcept>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MovieClip.h"
#include "privacy/AdId.h"
#include "privacy/CtrlEU.h"
#include "privacy/LibraryClips.h"
#include "privacy/PrivacyPolicy.h"

namespace privacy {

namespace {
struct BootSlot {
    std::shared_ptr<BootUp> ins;
};
BootSlot& slot() { return platform::Context::current().single<BootSlot>(); }
}  // namespace

BootUp::BootUp() { throw std::logic_error("Instantiate with init() first"); }
BootUp::BootUp(Token) { name = "bootUp"; }

std::shared_ptr<BootUp> BootUp::init() {
    auto& s = slot();
    if (s.ins) return s.ins;
    s.ins = std::make_shared<BootUp>(Token{});
    auto* gate = s.ins.get();
    // Subscribed before AdId starts: an unsupported service answers inside AdId::init.
    gate->idListener_ = AdId::addEventListener(AdId::IDFA_RECEIVED, [gate](platform::Event&) { gate->identifierReceived(); });
    AdId::init();
    return s.ins;
}

BootUp& BootUp::instance() {
    auto& s = slot();
    if (!s.ins) throw std::logic_error("Call init method first");
    return *s.ins;
}

bool BootUp::exists() { return platform::Context::exists() && slot().ins != nullptr; }

// Runs once per subscription, possibly still inside init. The values are copied here so that the
// later steps need not ask AdId again.
void BootUp::identifierReceived() {
    AdId::removeEventListener(idListener_);
    idListener_ = 0;
    auto& ad = AdId::instance();
    _advertiserId = ad.id;
    _trackingEnabled = ad.trackingEnabled;
    if (!frameListener_)
        frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { startConsent(); });
}

void BootUp::startConsent() {
    // The consent component shows its popups in the gate's parent; until the gate has one
    // there is nowhere to show them, so wait for the next frame.
    auto* holder = parent();
    if (!holder) return;
    removeEventListener(frameListener_);
    frameListener_ = 0;
    // Callbacks and layout settings are in place before facade.init, so whatever init triggers
    // already finds them.
    auto& facade = PrivacyPolicy::INS();
    facade.severStringLoaded = [this] { serverScriptLoaded(); };
    facade.allFormsClosedFun = [this] { formsClosed(); };
    facade.btnConfigMagnetCorner = true;
    facade.popupSize = 1.19;
    facade.btnConfigSize = 0.75;
    facade.btnConfigBorder = -12;
    facade.init(*holder, STAGE_WIDTH, STAGE_HEIGHT);
    facade.show_EUbar = false;
    // If int_agree already has a value, the gate settles at once without waiting for the forms
    // callback.
    if (!facade.getGlobalValue("int_agree").isNull()) formsClosed();
}

// Gives null when the root is no container or has no movie clip called bar_content; callers then
// skip the preloader. The raw pointer does not keep the clip alive, so it should not be stored.
platform::MovieClip* BootUp::preloaderClip() {
    auto* top = dynamic_cast<platform::DisplayObjectContainer*>(root());
    if (!top) return nullptr;
    return dynamic_cast<platform::MovieClip*>(top->getChildByName("bar_content").get());
}

void BootUp::serverScriptLoaded() {
    if (auto* bar = preloaderClip()) bar->setVisible(false);
}

// Can run many times, once for each closing of the forms. Only the first run brings back the
// preloader, rewound to frame 1.
void BootUp::formsClosed() {
    auto& facade = PrivacyPolicy::INS();
    if (_bootUpStarted) {
        _bootUpStarted = false;
        if (auto* bar = preloaderClip()) {
            bar->setVisible(true);
            bar->gotoAndStop(1);
        }
    }
    // _trackingEnabled is true when the user has limited tracking, so int_iba is forced to 0
    // before it is read and before the server callback. Only the value 1 turns _IBA on; a missing
    // value or 2 turns it off.
    if (_trackingEnabled) facade.setGlobalValue("int_iba", 0);
    Value iba = facade.getGlobalValue("int_iba");
    _IBA = !iba.isNull() && iba.toInt() == 1;
    facade.makeCallbackToServer();
    dispatchEvent(CONSENT_ACQUIRE);
    _isInit = true;
}

// An unset value counts as false, and here any number but 0 counts as true.
bool BootUp::isCoppa() const {
    Value v = PrivacyPolicy::INS().getGlobalValue("int_coppa");
    return !v.isNull() && v.toInt() != 0;
}

bool BootUp::isCoppaEU() const {
    Value v = PrivacyPolicy::INS().getGlobalValue("int_coppa_eu");
    return !v.isNull() && v.toInt() != 0;
}

std::string BootUp::getContentRating() const {
    Value v = PrivacyPolicy::INS().getGlobalValue("str_content_rating");
    return v.isNull() ? std::string() : v.toText();
}

void BootUp::addConfigBtn(platform::DisplayObjectContainer& holder) { holder.addChild(libraryClip("BtnConfigMc")); }

}  // namespace privacy
