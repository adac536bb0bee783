#pragma once
#include "platform/display/MovieClip.h"
#include "privacy/ScriptObject.h"
#include "privacy/elements/PopupElement.h"

namespace privacy {

// The container of the current popup's elements, known to scripts as "this".
class QuillPopup : public platform::MovieClip, public ScriptObject, public IPopupElement {
public:
    // Removes every child, the last first.
    void dispose() override;
    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;
    bool isClip() const override { return true; }
    bool gotoFrame(const Value& frame, bool play) override;
    std::string describe() const override { return "[object QuillPopup]"; }
};

}  // namespace privacy
