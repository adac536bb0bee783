#pragma once
#include <iosfwd>
#include <string>

#include "platform/host/GameHost.h"

namespace platform {

// Runs the game on a virtual clock, driven by an automation script:
//   wait N | click X Y | down X Y | move X Y | up X Y | click @PATH | down @PATH | up @PATH
//   key back|menu|search|other | deactivate | activate | screenshot PATH | dump PATH | quit
// '#' starts a comment. A line that cannot be read or carried out stops the run.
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
