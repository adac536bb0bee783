#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/core/EventDispatcher.h"
#include "platform/display/MovieClip.h"
#include "privacy/ScriptObject.h"
#include "privacy/elements/PopupElement.h"

namespace privacy {

// The base of every popup element (script prefix "ctrl" makes a bare one that only holds
// commands): the event parameters onStart, onPress and onEf, and `clicked`.
class QuillEf : public platform::MovieClip, public ScriptObject, public IPopupEnterFramable {
public:
    QuillEf();
    ~QuillEf() override;

    bool clicked = false;
    // The element's library clip, its child "mc", for the kinds that show one.
    platform::MovieClipPtr mc;
    const std::string& onPress() const { return onPress_; }
    const std::string& onEf() const override { return onEf_; }
    void setOnEf(const std::string& commands) override { onEf_ = commands; }

    void dispose() override;
    // Makes the element's parts; runs right after creation, once the element is owned (children
    // need their parent's shared ownership). makeElement does both.
    virtual void setUpElement() {}

    bool getProperty(const std::string& name, Value& out) override;
    bool setProperty(const std::string& name, const Value& value) override;
    bool isClip() const override { return true; }
    bool gotoFrame(const Value& frame, bool play) override;
    std::string describe() const override { return "[object " + kind() + "]"; }

protected:
    virtual std::string kind() const { return "QuillEf"; }
    // Makes clip the element's child "mc" in place of the one before; null only removes that one.
    void setClip(platform::MovieClipPtr clip);
    // Listens to source (the element, one of its parts or the stage) until dispose; the listener
    // may capture the element, as dispose removes it before the element goes.
    platform::ListenerId listenTo(const platform::DisplayObjectPtr& source, const std::string& type,
                                  platform::EventDispatcher::Listener fn);
    // Runs commands on the controller made last; a failing command ends them and is logged.
    static void runCommands(const std::string& commands, const std::string& what);

private:
    void pressed();
    std::string onPress_, onEf_;
    platform::ListenerId pressListener_ = 0;
    std::vector<std::pair<std::weak_ptr<platform::DisplayObject>, platform::ListenerId>> listeners_;
};

template <class T>
std::shared_ptr<T> makeElement() {
    auto e = std::make_shared<T>();
    e->setUpElement();
    return e;
}

}  // namespace privacy
