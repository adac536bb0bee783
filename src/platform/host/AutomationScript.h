#pragma once
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "platform/host/GameHost.h"

namespace platform {

// An automation script, read line by line against a game host; both hosts play it, the headless one
// on its virtual clock, the desktop one in its window in real time:
//   wait N | click X Y | down X Y | move X Y | up X Y | click @PATH | down @PATH | up @PATH
//   key back|menu|search|other | grownup | deactivate | activate | screenshot PATH | dump PATH | quit
// `grownup` passes the grown-up gate that is showing, pressing its keys as a grown-up would.
// '#' starts a comment. A line that cannot be read or carried out stops the run.
class AutomationScript {
public:
    // "line N: reason".
    struct Error : std::runtime_error {
        using std::runtime_error::runtime_error;
    };

    // In real time (`patient`), frames and the clock part when the machine is busy: a line whose
    // @PATH is not visible yet is tried again each frame for up to 10 seconds' worth of frames.
    AutomationScript(GameHost& host, std::istream& lines, bool patient = false)
        : host_(host), lines_(lines), patient_(patient) {}
    // Carries out the lines up to the next wait and sets `frames` to its count. Returns false at the
    // end of the script or once the app asked to quit. Throws Error.
    bool next(int& frames);

private:
    void carryOut(const std::string& cmd, std::istringstream& in, int& frames);
    GameHost& host_;
    std::istream& lines_;
    int lineNo_ = 0;
    bool patient_;
    std::string pending_;  // a line waiting for its object to show
    int tries_ = 0;
};

}  // namespace platform
