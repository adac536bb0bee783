#pragma once
#include "platform/core/EventDispatcher.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace game {

// The least leave/resume overlay that answers the main timeline until the overlay itself is built:
// it never raises a panel (resumeOn stays false) and follows the app's activation in backgroundMode.
class LeaveUi {
public:
    LeaveUi(platform::Stage* stage, platform::DisplayObjectContainer* host);
    ~LeaveUi();
    LeaveUi(const LeaveUi&) = delete;
    LeaveUi& operator=(const LeaveUi&) = delete;

    bool resumeOn = false;
    bool backgroundMode = false;

private:
    platform::ListenerId onDeactivate_ = 0, onActivate_ = 0;
};

}  // namespace game
