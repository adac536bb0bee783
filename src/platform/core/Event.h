/*
 * Defines the event objects that dispatchers hand to listeners. An event is part message, part
 * dispatch record: its type and flags are set at construction, while the dispatcher writes the
 * phase, the target and the current target as it walks the path. Listeners answer through the same
 * object, by stopping propagation or preventing the default, and the dispatcher reads those flags
 * as it goes and at the end.
 */
#pragma once
#include <memory>
#include <string>

namespace platform {

// Declared only, because the dispatcher's header includes this one; pointers are all that is
// needed here.
class EventDispatcher;

enum class EventPhase { None = 0, Capturing = 1, AtTarget = 2, Bubbling = 3 };

// A plain named event. Subclasses add data (pointer position, key code, link text, ...).
class Event {
public:
    // Type names shared across the runtime.
    static constexpr const char* ENTER_FRAME = "enterFrame";
    static constexpr const char* ADDED = "added";
    static constexpr const char* ADDED_TO_STAGE = "addedToStage";
    static constexpr const char* REMOVED = "removed";
    static constexpr const char* REMOVED_FROM_STAGE = "removedFromStage";
    static constexpr const char* ACTIVATE = "activate";
    static constexpr const char* DEACTIVATE = "deactivate";
    static constexpr const char* EXITING = "exiting";
    static constexpr const char* COMPLETE = "complete";
    static constexpr const char* CHANGE = "change";
    static constexpr const char* RESIZE = "resize";
    static constexpr const char* NETWORK_CHANGE = "networkChange";

    // Both flags default to false, so a plain event visits capturing ancestors and its target but
    // cannot be prevented.
    explicit Event(std::string type, bool bubbles = false, bool cancelable = false)
        : type_(std::move(type)), bubbles_(bubbles), cancelable_(cancelable) {}
    virtual ~Event() = default;

    const std::string& type() const { return type_; }
    bool bubbles() const { return bubbles_; }
    bool cancelable() const { return cancelable_; }
    EventPhase eventPhase() const { return phase_; }
    EventDispatcher* target() const { return target_; }
    EventDispatcher* currentTarget() const { return currentTarget_; }

    void stopPropagation() { stopped_ = true; }
    // Also sets stopped_, since skipping the rest of this dispatcher's listeners must end the walk
    // along the path too.
    void stopImmediatePropagation() { stopped_ = stoppedImmediate_ = true; }
    // Has effect only on cancelable events.
    void preventDefault() { if (cancelable_) prevented_ = true; }
    bool isDefaultPrevented() const { return prevented_; }
    bool propagationStopped() const { return stopped_; }
    bool immediatePropagationStopped() const { return stoppedImmediate_; }

private:
    friend class EventDispatcher;
    std::string type_;
    bool bubbles_;
    bool cancelable_;
    // None outside a dispatch; the dispatcher sets it back when the walk ends.
    EventPhase phase_ = EventPhase::None;
    EventDispatcher* target_ = nullptr;
    EventDispatcher* currentTarget_ = nullptr;
    bool stopped_ = false;
    bool stoppedImmediate_ = false;
    bool prevented_ = false;
};

class TimerEvent : public Event {
public:
    static constexpr const char* TIMER = "timer";
    static constexpr const char* TIMER_COMPLETE = "timerComplete";
    using Event::Event;
};

// Device keys. The desktop host maps Escape and the mouse's back button to back, F1 to menu and F2
// to search.
enum class Key { Back, Menu, Search, Other };

// Every key event bubbles and is cancelable, which lets a listener on an ancestor prevent the
// default action.
class KeyboardEvent : public Event {
public:
    static constexpr const char* KEY_DOWN = "keyDown";
    static constexpr const char* KEY_UP = "keyUp";
    KeyboardEvent(std::string type, Key key, int keyCode = 0)
        : Event(std::move(type), true, true), key(key), keyCode(keyCode) {}
    Key key;
    int keyCode;
};

// A failure reported by an asynchronous operation (HTTP, decode, ...).
class ErrorEvent : public Event {
public:
    static constexpr const char* IO_ERROR = "ioError";
    static constexpr const char* ERROR = "error";
    // Neither bubbles nor can be prevented, so only capturing ancestors and the target's own
    // listeners see it.
    ErrorEvent(std::string type, std::string text, int errorId = 0)
        : Event(std::move(type)), text(std::move(text)), errorId(errorId) {}
    std::string text;
    int errorId;
};

}  // namespace platform
