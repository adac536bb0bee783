#pragma once
#include <memory>
#include <string>

#include "platform/display/DisplayObject.h"
#include "privacy/ScriptObject.h"

namespace privacy {

// The display properties every object reached by a script offers (position, scale, rotation,
// opacity, visibility, size, pointer switches, frames of clips) and its named children.
bool getDisplayProperty(platform::DisplayObject& obj, const std::string& name, Value& out);
bool setDisplayProperty(platform::DisplayObject& obj, const std::string& name, const Value& value);
// Frame number (as number or numeric text) or frame label of a clip.
bool gotoDisplayFrame(platform::DisplayObject& obj, const Value& frame, bool play);
bool isDisplayClip(const platform::DisplayObject& obj);

// The script's view of a display object: the object itself when it is scriptable (a popup element),
// else a wrapper giving its display properties.
ObjectRef scriptRef(const platform::DisplayObjectPtr& obj);

class DisplayScript : public ScriptObject {
public:
    explicit DisplayScript(platform::DisplayObjectPtr obj) : obj_(std::move(obj)) {}
    bool getProperty(const std::string& name, Value& out) override { return getDisplayProperty(*obj_, name, out); }
    bool setProperty(const std::string& name, const Value& v) override { return setDisplayProperty(*obj_, name, v); }
    bool isClip() const override { return isDisplayClip(*obj_); }
    bool gotoFrame(const Value& frame, bool play) override { return gotoDisplayFrame(*obj_, frame, play); }
    std::string describe() const override;

private:
    platform::DisplayObjectPtr obj_;
};

}  // namespace privacy
