#pragma once
#include "platform/core/Event.h"

namespace platform {

class MouseEvent : public Event {
public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* MOUSE_DOWN = "mouseDown";
    static constexpr const char* MOUSE_UP = "mouseUp";
    static constexpr const char* MOUSE_MOVE = "mouseMove";
    static constexpr const char* MOUSE_OVER = "mouseOver";
    static constexpr const char* MOUSE_OUT = "mouseOut";
    static constexpr const char* ROLL_OVER = "rollOver";
    static constexpr const char* ROLL_OUT = "rollOut";

    MouseEvent(std::string type, bool bubbles, double stageX, double stageY, bool buttonDown = false)
        : Event(std::move(type), bubbles, false), stageX(stageX), stageY(stageY), buttonDown(buttonDown) {}
    double stageX, stageY;
    // Position in the coordinates of the object the listener is on.
    double localX() const;
    double localY() const;
    bool buttonDown;
};

// A click on a link of a text field whose address starts with "event:"; `text` is the rest.
class TextEvent : public Event {
public:
    static constexpr const char* LINK = "link";
    TextEvent(std::string type, std::string text) : Event(std::move(type), true, false), text(std::move(text)) {}
    std::string text;
};

}  // namespace platform
