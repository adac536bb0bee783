#pragma once
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/display/MovieClip.h"
#include "privacy/ConsentVariables.h"
#include "privacy/ScriptInterpreter.h"

namespace privacy {

class QuillPopup;

// The popup controller: a display layer above the game that holds the consent variables, runs the
// popup script, builds popups from elements, runs their per-frame commands, returns to the game and
// reports the variables to the consent service.
class CtrlEU : public platform::MovieClip, public ScriptObject, public ScriptHost {
public:
    static constexpr const char* SAVE_NAME = "quillEU";
    // A goto from inside a popup's build that shows a popup whose build does the same would never
    // end; nested popup changes beyond this are logged and skipped.
    static constexpr int kMaxGotoDepth = 16;

    // Makes a controller and makes it the one elements call back (INS). With loadPrev the stored
    // variables and the last stored script are restored.
    static std::shared_ptr<CtrlEU> create(bool loadPrev = true);
    // The controller created last in this application context, or null.
    static std::shared_ptr<CtrlEU> INS();

    // Language (the scanner's functions are in ScriptScan.h).
    void parse(const std::string& script);
    void parseCmdList(const std::string& text) { interpreter_.parseCmdList(text); }
    Value getVal(const std::string& name) const { return dicVal.get(name); }
    void setVal(const std::string& name, const Value& value) { dicVal.set(name, value); }

    // `game`: leave the forms; `privacy`: the privacy screen; else show that popup.
    void gotoPopup(const std::string& name) override;
    // Sends the variables when checkCallBackVar is false or int_callback reads 1.
    void makeCallbackToServer(bool checkCallBackVar = true);
    // Writes the variables to the store (key "level").
    void save();

    // Whether a popup is shown now, and how many times the forms were left.
    bool showingPopup() const { return showing_; }
    int formsLeftCount() const { return formsLeft_; }
    // The elements of the current popup in registration order ("this" first).
    const std::vector<std::pair<std::string, ObjectRef>>& elements() const { return _dicElements; }
    ScriptInterpreter& interpreter() { return interpreter_; }

    platform::MovieClipPtr btnMainPrivacy;
    platform::MovieClipPtr btnMainConsent;
    platform::MovieClipPtr btnMainForget;
    std::shared_ptr<QuillPopup> curPopUp;
    platform::DisplayObjectPtr _bgShadow;
    std::string defaultSettingsData;
    std::optional<NamedTexts> _dicPpGroupZip;
    bool _parsed = false;
    bool _efInited = false;
    double aspectStageWH = 1;
    ConsentVariables dicVal;

    // ScriptHost
    ConsentVariables& variables() override { return dicVal; }
    ObjectRef findElement(const std::string& name) override;
    void saveVariables() override { save(); }
    void setConsentButtonScale(double scale) override;

    // ScriptObject: the head of a script sets paths on the controller.
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;
    bool isClip() const override { return true; }
    std::string describe() const override { return "[object CtrlEU]"; }

    // Use create().
    CtrlEU();
    ~CtrlEU() override;

private:
    void setUp(bool loadPrev);
    void showPopup(const std::string& name);
    void buildElement(const std::string& elementName, const std::string& body, unsigned generation);
    void removeCurrentPopup();
    void leaveForms();
    void fitContainer();
    void startFrameLoop();
    void stopFrameLoop();
    void frame();

    ScriptInterpreter interpreter_;
    std::vector<std::pair<std::string, ObjectRef>> _dicElements;
    platform::ListenerId frameListener_ = 0;
    unsigned generation_ = 0;  // bumped whenever the current popup is removed
    int gotoDepth_ = 0;
    bool showing_ = false;
    int formsLeft_ = 0;
};

// The element a prefix names, or null for an unknown prefix.
platform::DisplayObjectPtr createPopupElement(const std::string& prefix);

}  // namespace privacy
