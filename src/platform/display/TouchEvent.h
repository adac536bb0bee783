#pragma once
#include "platform/core/Event.h"

namespace platform {

// A finger put down, moved or lifted, dispatched on the stage alone (see Stage::touchDown). The
// first finger down is the primary one: it also drives the pointer, so whatever listens for the
// mouse works with it; the others are seen only here.
class TouchEvent : public Event {
public:
    static constexpr const char* TOUCH_BEGIN = "touchBegin";
    static constexpr const char* TOUCH_MOVE = "touchMove";
    static constexpr const char* TOUCH_END = "touchEnd";

    TouchEvent(std::string type, int touchPointID, bool isPrimaryTouchPoint, double stageX, double stageY)
        : Event(std::move(type), false, false),
          touchPointID(touchPointID),
          isPrimaryTouchPoint(isPrimaryTouchPoint),
          stageX(stageX),
          stageY(stageY) {}
    int touchPointID;
    bool isPrimaryTouchPoint;
    double stageX, stageY;
};

}  // namespace platform
