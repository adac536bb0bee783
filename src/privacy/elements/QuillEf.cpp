/*
 * Turns mouse presses on a popup element into script commands and keeps the bookkeeping that lets
 * the element be taken down. A press sets the flag and passes the stored onPress text to the
 * current controller. Listeners added through listenTo are recorded with a weak source, and
 * dispose uses that record to detach them.
 */
#include "privacy/elements/QuillEf.h"

#include "platform/display/MouseEvent.h"
#include "privacy/CtrlEU.h"
#include "privacy/ScriptDisplay.h"

namespace privacy {

QuillEf::QuillEf() {
    // The element owns this listener, so capturing `this` is safe.
    pressListener_ = addEventListener(platform::MouseEvent::MOUSE_DOWN, [this](platform::Event&) { pressed(); });
}

QuillEf::~QuillEf() = default;

void QuillEf::dispose() {
    // A source that is already gone is skipped. Clearing the list and zeroing the id afterwards
    // lets dispose run twice without removing anything again.
    for (auto& [source, id] : listeners_)
        if (auto s = source.lock()) s->removeEventListener(id);
    listeners_.clear();
    setClip(nullptr);
    if (pressListener_) removeEventListener(pressListener_);
    pressListener_ = 0;
}

void QuillEf::setClip(platform::MovieClipPtr clip) {
    if (mc && mc->parent()) removeChild(mc);
    mc = std::move(clip);
    if (!mc) return;
    mc->name = "mc";
    addChild(mc);
}

platform::ListenerId QuillEf::listenTo(const platform::DisplayObjectPtr& source, const std::string& type,
                                       platform::EventDispatcher::Listener fn) {
    auto id = source->addEventListener(type, std::move(fn));
    listeners_.emplace_back(source, id);
    return id;
}

void QuillEf::pressed() {
    // Set before the commands run, so they can already read it; it stays true until a script
    // resets it.
    clicked = true;
    if (!onPress_.empty()) runCommands(onPress_, "onPress of '" + name + "'");
}

void QuillEf::runCommands(const std::string& commands, const std::string& what) {
    auto ctrl = CtrlEU::INS();
    if (!ctrl) return;
    try {
        ctrl->parseCmdList(commands);
    } catch (const ScriptError& e) {
        logCtrl(what + ": " + e.what());
    }
}

bool QuillEf::getProperty(const std::string& name, Value& out) {
    if (name == "clicked") out = Value(clicked);
    else if (name == "onEf") out = Value(onEf_);
    else return getDisplayProperty(*this, name, out);
    return true;
}

bool QuillEf::setProperty(const std::string& name, const Value& value) {
    // Assigning onStart runs the commands at once and stores nothing, while onPress and onEf are
    // kept as text.
    if (name == "onStart") {
        // Errors propagate: the build logs them as a failed onStart of this element.
        if (auto ctrl = CtrlEU::INS()) ctrl->parseCmdList(value.toText());
    } else if (name == "onPress") {
        onPress_ = value.toText();
    } else if (name == "onEf") {
        onEf_ = value.toText();
    } else if (name == "clicked") {
        clicked = value.toBool();
    } else {
        return setDisplayProperty(*this, name, value);
    }
    return true;
}

bool QuillEf::gotoFrame(const Value& frame, bool play) { return gotoDisplayFrame(*this, frame, play); }

}  // namespace privacy
