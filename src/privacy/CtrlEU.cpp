#include "privacy/CtrlEU.h"
#include "privacy/elements/QuillPicBase.h"

#include "platform/assets/Library.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/MouseEvent.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Query.h"
#include "platform/services/GrownUpGate.h"
#include "platform/storage/KeyValueStore.h"
#include "privacy/LibraryClips.h"
#include "privacy/PrivacyPolicy.h"
#include "privacy/ScriptDisplay.h"
#include "privacy/elements/QuillPopup.h"

namespace privacy {

namespace {

// The settings fallback: the script re-applied at start while no script was stored. Like the
// start-up fallback it allows no interest-based ads and makes ad requests child-directed.
constexpr const char* kSettingsFallback =
    "btnMainConsent.scaleX:'0', onStart:' int_callback=0; int_iba=0; int_age=null; str_country=null; "
    "int_agree=null; int_coppa=1; int_parental_check=0; goto=game;'";

// Where the last controller is kept: the class-wide INS of the application context.
struct CtrlSlot {
    std::shared_ptr<CtrlEU> ins;
};

}  // namespace

CtrlEU::CtrlEU() : interpreter_(*this) { defaultSettingsData = kSettingsFallback; }

CtrlEU::~CtrlEU() = default;

std::shared_ptr<CtrlEU> CtrlEU::create(bool loadPrev) {
    auto ctrl = std::make_shared<CtrlEU>();
    platform::Context::current().single<CtrlSlot>().ins = ctrl;
    ctrl->setUp(loadPrev);
    return ctrl;
}

std::shared_ptr<CtrlEU> CtrlEU::INS() {
    if (!platform::Context::exists()) return nullptr;
    return platform::Context::current().single<CtrlSlot>().ins;
}

void CtrlEU::setUp(bool loadPrev) {
    if (loadPrev) {
        auto& store = platform::KeyValueStore::open(SAVE_NAME);
        if (auto s = store.get("defaultSettingsData"); s && s->is_string()) {
            std::string& script = s->get_ref<std::string&>();
            if (script.size() > platform::kMaxTextAnswerBytes)
                logCtrl("stored popup script of " + std::to_string(script.size()) +
                        " bytes is larger than any answer of the service; the settings fallback applies");
            else if (!script.empty())
                defaultSettingsData = std::move(script);
        }
        if (auto level = store.get("level")) dicVal.fromJson(*level);
    }
    std::weak_ptr<CtrlEU> weak = std::static_pointer_cast<CtrlEU>(shared_from_this());
    btnMainPrivacy = libraryClip("BtnMainPrivacy");
    btnMainPrivacy->name = "btnMainPrivacy";
    btnMainPrivacy->buttonMode = true;
    // The settings corner's buttons are for grown-ups: each opens through the grown-up gate
    // (the consent script's own check follows on the consent-settings popup).
    btnMainPrivacy->addEventListener(platform::MouseEvent::MOUSE_DOWN, [weak](platform::Event&) {
        platform::GrownUpGate::ask([weak] {
            if (auto self = weak.lock()) PrivacyPolicy::INS().show(*self);
        });
    });
    btnMainConsent = libraryClip("BtnMainConsent");
    btnMainConsent->name = "btnMainConsent";
    btnMainConsent->buttonMode = true;
    btnMainConsent->addEventListener(platform::MouseEvent::MOUSE_DOWN, [weak](platform::Event&) {
        platform::GrownUpGate::ask([weak] {
            auto self = weak.lock();
            if (!self) return;
            self->setVal("int_from_menu", 1);
            self->gotoPopup("popup_parents_flag");
        });
    });
    btnMainConsent->setScaleX(0);
    btnMainForget = libraryClip("BtnMainForget");
    btnMainForget->name = "btnForget";
    btnMainForget->buttonMode = true;
    btnMainForget->addEventListener(platform::MouseEvent::MOUSE_DOWN, [](platform::Event&) {
        platform::GrownUpGate::ask([] {
            if (auto& forget = PrivacyPolicy::INS().forgetEverything) forget();
        });
    });
    _bgShadow = libraryClip("McBgCover");
    _bgShadow->name = "bgShadow";
    curPopUp = std::make_shared<QuillPopup>();
    curPopUp->name = "curPopUp";
    addChild(curPopUp);
    _dicElements.emplace_back("this", curPopUp);
    // No answer kept: the forms come with the script asked for now, their pictures decoded meanwhile.
    if (getVal("int_agree").isNull()) QuillPicBase::prepare();
}

void CtrlEU::parse(const std::string& script) {
    if (getVal("int_agree").isNull()) {
        defaultSettingsData = script;
        platform::KeyValueStore::open(SAVE_NAME).set("defaultSettingsData", script);
    }
    _parsed = true;
    auto groupAt = script.find("popup_group");
    std::string head = script.substr(0, groupAt);
    std::string group = groupAt == std::string::npos ? std::string() : script.substr(groupAt);
    for (const auto& [name, value] : privacy::parsePrm(head)) {
        try {
            if (name == "onStart") parseCmdList(value);
            else ScriptInterpreter::setNestedObj(*this, name, Value(value));
        } catch (const ScriptError& e) {
            // One failing head item must not cost the rest of the script (and with it the way back
            // to the game), so the next item follows.
            logCtrl("mainParse: no parameter in element '" + std::string("'->") + quoteShort(group, 200) + " " + name +
                    " (" + e.what() + ")");
        }
    }
    fitContainer();
    if (group.size() < 2) return;
    auto groups = privacy::parseObj(group);
    if (groups.empty()) return;
    _dicPpGroupZip = privacy::parseObj(groups.front().second);
    if (getVal("int_agree").isNull() && !_dicPpGroupZip->empty()) gotoPopup(_dicPpGroupZip->front().first);
}

void CtrlEU::gotoPopup(const std::string& name) {
    if (name == "game") {
        leaveForms();
    } else if (name == "privacy") {
        PrivacyPolicy::INS().show(*this);
    } else {
        if (gotoDepth_ >= kMaxGotoDepth) {
            logCtrl("popup changes nested too deeply, goto skipped: " + name);
            return;
        }
        ++gotoDepth_;
        try {
            showPopup(name);
        } catch (...) {
            --gotoDepth_;
            throw;
        }
        --gotoDepth_;
    }
}

void CtrlEU::showPopup(const std::string& name) {
    if (!_parsed) return;
    const std::string* body = nullptr;
    if (_dicPpGroupZip)
        for (const auto& [popupName, popupBody] : *_dicPpGroupZip)
            if (popupName == name) {
                body = &popupBody;
                break;
            }
    if (!body) {
        logCtrl("findBody >> no key in arr " + name);
        // A popup that cannot be shown must not leave the player in front of an empty cover with
        // no way on: keep the popup on screen, or go back to the game when there is none.
        if (!showing_) leaveForms();
        return;
    }
    auto elements = privacy::parseObj(*body);
    if (elements.empty()) {
        // Shown, it would be an empty cover with no way on; the old popup is not what was asked for.
        logCtrl("popup " + name + " has no elements: the forms close");
        leaveForms();
        return;
    }
    if (auto* p = parent()) p->setChildIndex(this, p->numChildren() - 1);
    addChild(_bgShadow);
    addChild(curPopUp);
    startFrameLoop();
    removeCurrentPopup();
    showing_ = true;
    // A popup change made by an element's commands does not end the list: the elements after it
    // are built too, into the popup shown then. Leaving the forms does, as nothing may be built
    // over the game.
    for (const auto& [elementName, elementBody] : elements) {
        if (!showing_) return;
        buildElement(elementName, elementBody, generation_);
    }
}

void CtrlEU::buildElement(const std::string& elementName, const std::string& body, unsigned generation) {
    auto params = privacy::parsePrm(body);
    auto prefix = getPrefix(elementName);
    platform::DisplayObjectPtr element = prefix ? createPopupElement(*prefix) : nullptr;
    auto script = std::dynamic_pointer_cast<ScriptObject>(element);
    if (!element || !script) {
        logCtrl("no element kind for '" + elementName + "', skipped");
        return;
    }
    element->name = elementName;
    curPopUp->addChild(element);
    bool replaced = false;
    for (auto& [n, e] : _dicElements)
        if (n == elementName) {
            e = script;
            replaced = true;
        }
    if (!replaced) _dicElements.emplace_back(elementName, script);
    for (const auto& [param, value] : params) {
        try {
            ScriptInterpreter::setNestedObj(*script, param, Value(value));
        } catch (const ScriptError& e) {
            logCtrl("no parameter in element '" + elementName + "'->" + param + " (" + e.what() + ")");
        }
        // Its commands changed the popup: the element itself is gone.
        if (generation != generation_) return;
    }
}

void CtrlEU::removeCurrentPopup() {
    ++generation_;
    _dicElements.clear();
    _dicElements.emplace_back("this", curPopUp);
    // Every element goes, also one whose name a later element took over and so is no longer
    // registered: each must let go of what it listens to outside the popup.
    auto children = curPopUp->children();
    for (auto& child : children)
        if (auto* el = dynamic_cast<IPopupElement*>(child.get())) el->dispose();
    // A press that changes the popup may still be on its way up through the old elements (a
    // link's press area bubbles through its text element); the dispatch holds them until it ends.
    curPopUp->removeChildren();
}

void CtrlEU::leaveForms() {
    if (getVal("int_callback").isNull()) setVal("int_callback", 1);
    save();
    ++formsLeft_;
    auto& facade = PrivacyPolicy::INS();
    if (facade.allFormsClosedFun) {
        auto fn = facade.allFormsClosedFun;  // the callback may replace the setting
        fn();
    }
    stopFrameLoop();
    removeCurrentPopup();
    showing_ = false;
    if (_bgShadow->parent()) removeChild(_bgShadow);
}

void CtrlEU::save() { platform::KeyValueStore::open(SAVE_NAME).set("level", dicVal.toJson()); }

void CtrlEU::makeCallbackToServer(bool checkCallBackVar) {
    if (checkCallBackVar && getVal("int_callback").toText() != "1") return;
    platform::Query query;
    for (const auto& [name, value] : dicVal.entries())
        if (name != "int_from_menu") query.add(name, value.toText());
    auto& facade = PrivacyPolicy::INS();
    std::string url = facade.consentBase + "consent.php" + (query.empty() ? "" : "?" + query.form());
    std::weak_ptr<CtrlEU> weak = std::static_pointer_cast<CtrlEU>(shared_from_this());
    facade.transport()->get(
        url,
        [weak](const std::string&) {
            if (auto self = weak.lock()) {
                self->dicVal.setRaw("int_callback", Value(0));
                self->save();
            }
        },
        [](const std::string& message) { logCtrl("report failed: " + message); });
}

void CtrlEU::fitContainer() {
    double w = 0, h = 0;
    if (auto* st = stage()) {
        w = st->fullScreenWidth;
        h = st->fullScreenHeight;
    } else if (platform::Context::exists()) {
        w = platform::Context::current().app().device.screenWidth;
        h = platform::Context::current().app().device.screenHeight;
    }
    if (w <= 0 || h <= 0) return;
    double a = w / h;
    curPopUp->setScaleY(curPopUp->scaleY() * PrivacyPolicy::INS().popupSize);
    curPopUp->setScaleX(curPopUp->scaleY() * (aspectStageWH / a));
    curPopUp->setX(curPopUp->x() * curPopUp->scaleX());
}

void CtrlEU::startFrameLoop() {
    if (_efInited) return;
    _efInited = true;
    frameListener_ = addEventListener(platform::Event::ENTER_FRAME, [this](platform::Event&) { frame(); });
}

void CtrlEU::stopFrameLoop() {
    if (!_efInited) return;
    _efInited = false;
    removeEventListener(frameListener_);
    frameListener_ = 0;
}

void CtrlEU::frame() {
    auto keep = shared_from_this();
    auto snapshot = _dicElements;
    unsigned generation = generation_;
    for (auto& [n, e] : snapshot) {
        auto* framable = dynamic_cast<IPopupEnterFramable*>(e.get());
        if (!framable || framable->onEf().empty()) continue;
        std::string commands = framable->onEf();
        try {
            parseCmdList(commands);
        } catch (const ScriptError& err) {
            logCtrl("onEf of '" + n + "': " + err.what());
            return;
        }
        // The popup changed: its old elements are gone, the new ones start next frame.
        if (generation != generation_ || !_efInited) return;
    }
}

ObjectRef CtrlEU::findElement(const std::string& name) {
    for (auto& [n, e] : _dicElements)
        if (n == name) return e;
    return nullptr;
}

void CtrlEU::setConsentButtonScale(double scale) {
    if (!std::isfinite(scale)) scale = 0;
    btnMainConsent->setScaleX(scale);
}

bool CtrlEU::getProperty(const std::string& name, Value& out) {
    if (name == "btnMainConsent") out = Value(scriptRef(btnMainConsent));
    else if (name == "btnMainPrivacy") out = Value(scriptRef(btnMainPrivacy));
    else if (name == "curPopUp") out = Value(scriptRef(curPopUp));
    else if (name == "aspectStageWH") out = Value(aspectStageWH);
    else return getDisplayProperty(*this, name, out);
    return true;
}

bool CtrlEU::setProperty(const std::string& name, const Value& value) { return setDisplayProperty(*this, name, value); }

}  // namespace privacy
