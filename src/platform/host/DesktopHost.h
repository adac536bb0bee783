#pragma once
#include <string>

#include "platform/host/GameHost.h"

namespace platform {

// A real window: the stage stretched to it, the mouse as the finger, Escape/F1/F2 as the back,
// menu and search keys, F11 for full screen, focus changes as activation.
class DesktopHost {
public:
    // Returns false (with a reason) when no display can be opened.
    static bool displayAvailable(std::string& why);
    explicit DesktopHost(const HostOptions& options);
    ~DesktopHost();
    // Runs until the app quits; returns the exit code.
    int run();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace platform
