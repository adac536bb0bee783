#pragma once
#include <iosfwd>
#include <string>

#include "platform/host/GameHost.h"

namespace platform {

// Runs the game on a virtual clock, driven by an automation script (see AutomationScript.h).
class HeadlessHost {
public:
    explicit HeadlessHost(const HostOptions& options);
    GameHost& host() { return *host_; }
    // Returns 0, or 1 with "line N: reason" written to err.
    int runScript(std::istream& script, std::ostream& err);
    // One frame of virtual time.
    void step(int frames = 1);
    // step(1) in its two halves, for a caller that times the frame alone: the wait for transfers in
    // flight (up to a frame's time) with the clock's move, then the frame. False once the app quits.
    bool beginFrame();
    void runFrame() { host_->frame(); }

private:
    std::unique_ptr<GameHost> host_;
    std::shared_ptr<VirtualClock> clock_;
};

}  // namespace platform
