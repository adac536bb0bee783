#pragma once
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "platform/host/GameHost.h"

namespace platform {

// No display could be opened, or only drivers that show nothing to anyone.
struct NoDisplay : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A real window: the stage stretched to it, the mouse as the finger, Escape/F1/F2 as the back,
// menu and search keys, F11 for full screen, focus changes as activation.
class DesktopHost {
public:
    // Opens the display once and keeps that connection: throws NoDisplay when there is none.
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();
    // Runs until the app quits; returns the exit code. A script (see AutomationScript.h) plays in the
    // window in real time; one that fails ends the run with 1 and its reason on stderr.
    int run(std::istream* script = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
