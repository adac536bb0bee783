/*
 * Lets popup scripts read, write and walk through display objects by property name. Reads try the
 * built-in properties first and then the named children; a child comes back through scriptRef, so
 * the interpreter can take the next step of a dotted path from it. False means that the name or
 * frame was not accepted, which the interpreter turns into a ScriptError.
 */
#include "privacy/ScriptDisplay.h"

#include <cmath>

#include "platform/display/MovieClip.h"

namespace privacy {

bool isDisplayClip(const platform::DisplayObject& obj) {
    return dynamic_cast<const platform::MovieClip*>(&obj) != nullptr;
}

// A child named like a built-in property, such as x, cannot be reached here, because the built-in
// names are tested first. When the result is false, out keeps its old value.
bool getDisplayProperty(platform::DisplayObject& obj, const std::string& name, Value& out) {
    if (name == "x") out = Value(obj.x());
    else if (name == "y") out = Value(obj.y());
    else if (name == "scaleX") out = Value(obj.scaleX());
    else if (name == "scaleY") out = Value(obj.scaleY());
    else if (name == "rotation") out = Value(obj.rotation());
    else if (name == "alpha") out = Value(obj.alpha());
    else if (name == "visible") out = Value(obj.visible());
    else if (name == "width") out = Value(obj.width());
    else if (name == "height") out = Value(obj.height());
    else if (name == "name") out = Value(obj.name);
    else if (name == "mouseEnabled") out = Value(obj.mouseEnabled);
    else if (auto* clip = dynamic_cast<platform::MovieClip*>(&obj); clip && name == "currentFrame")
        out = Value(clip->currentFrame());
    else if (clip && name == "totalFrames") out = Value(clip->totalFrames());
    else if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&obj)) {
        if (name == "mouseChildren") out = Value(box->mouseChildren);
        else if (name == "numChildren") out = Value(box->numChildren());
        else if (auto child = box->getChildByName(name)) out = Value(scriptRef(child));
        else return false;
    } else {
        return false;
    }
    return true;
}

// True means that the name is writable, not that the value was used: x given a non-finite number
// stays as it was and still yields true. Read-only names such as numChildren yield false.
bool setDisplayProperty(platform::DisplayObject& obj, const std::string& name, const Value& value) {
    auto number = [&](auto setter) {
        double d = value.toNumber();
        // The runtime ignores a non-number here; a NaN would also poison the matrices of the tree.
        if (std::isfinite(d)) setter(d);
        return true;
    };
    if (name == "x") return number([&](double d) { obj.setX(d); });
    if (name == "y") return number([&](double d) { obj.setY(d); });
    if (name == "scaleX") return number([&](double d) { obj.setScaleX(d); });
    if (name == "scaleY") return number([&](double d) { obj.setScaleY(d); });
    if (name == "rotation") return number([&](double d) { obj.setRotation(d); });
    if (name == "alpha") return number([&](double d) { obj.setAlpha(d); });
    if (name == "width") return number([&](double d) { obj.setWidth(d); });
    if (name == "height") return number([&](double d) { obj.setHeight(d); });
    if (name == "visible") {
        obj.setVisible(value.toBool());
        return true;
    }
    if (name == "mouseEnabled") {
        obj.mouseEnabled = value.toBool();
        return true;
    }
    if (auto* box = dynamic_cast<platform::DisplayObjectContainer*>(&obj); box && name == "mouseChildren") {
        box->mouseChildren = value.toBool();
        return true;
    }
    return false;
}

bool gotoDisplayFrame(platform::DisplayObject& obj, const Value& frame, bool play) {
    auto* clip = dynamic_cast<platform::MovieClip*>(&obj);
    if (!clip) return false;
    double n = frame.toNumber();
    int target;
    // Null is kept out of the number branch and looked up as a label by its text. In a clip of 10
    // frames, 2.9 goes to frame 2, 15 to frame 10, and 0.5 is refused.
    if (!frame.isNull() && std::isfinite(n)) {
        if (n < 1) return false;
        // The limit is tested on the double, since converting one too large for an int is
        // undefined.
        target = n > clip->totalFrames() ? clip->totalFrames() : int(n);
    } else {
        const auto* tl = clip->timeline();
        if (!tl) return false;
        auto it = tl->labels.find(frame.toText());
        if (it == tl->labels.end()) return false;
        target = it->second;
    }
    if (play) clip->gotoAndPlay(target);
    else clip->gotoAndStop(target);
    return true;
}

ObjectRef scriptRef(const platform::DisplayObjectPtr& obj) {
    if (!obj) return nullptr;
    if (auto s = std::dynamic_pointer_cast<ScriptObject>(obj)) return s;
    // The wrapper shares ownership, so the object stays alive while a script value holds it. Each
    // call makes a new wrapper.
    return std::make_shared<DisplayScript>(obj);
}

std::string DisplayScript::describe() const {
    return "[object " + (obj_->className.empty() ? std::string("DisplayObject") : obj_->className) + "]";
}

}  // namespace privacy
