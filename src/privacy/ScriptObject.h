#pragma once
#include <string>

#include "privacy/ScriptValue.h"

namespace privacy {

// Anything a popup script can reach through a property path: the controller, the popup elements,
// the menu buttons and the display objects inside them. Properties are found by name at run time,
// as the scripts come from the consent service.
class ScriptObject {
public:
    virtual ~ScriptObject() = default;
    // False when the object has no readable property of that name.
    virtual bool getProperty(const std::string& name, Value& out) = 0;
    // False when the object has no writable property of that name or the value cannot be taken.
    // The value is converted to the property's type.
    virtual bool setProperty(const std::string& name, const Value& value) = 0;
    // A display object with frames: only such objects may be walked through when setting a path.
    virtual bool isClip() const { return false; }
    // Sends the clip to a frame number or label; false when it has no such frame or no frames.
    virtual bool gotoFrame(const Value& frame, bool play) { return false; }
    // The text form of the object, as a script's `tr` prints it.
    virtual std::string describe() const { return "[object]"; }
};

}  // namespace privacy
