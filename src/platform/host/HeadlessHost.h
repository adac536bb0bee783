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

private:
    std::unique_ptr<GameHost> host_;
    std::shared_ptr<VirtualClock> clock_;
};

}  // namespace platform
