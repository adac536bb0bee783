#pragma once
#include <functional>
#include <string>
#include <utility>

#include "platform/core/EventDispatcher.h"

namespace platform {

// Device facts the Parts read; the host fills them in (tests set what they need).
struct DeviceInfo {
    std::string manufacturer = "Desktop";  // contains "Android" on Android devices
    std::string platformCode = "LNX";      // the runtime's platform code
    std::string systemLanguage = "en";     // e.g. "en", "zh-CN", "pt-BR"
    std::string applicationId;
    int screenWidth = 1280;
    int screenHeight = 768;
    int screenDpi = 96;
};

// The application as a whole: activation, deactivation, exiting, quitting and the device keys.
// Events: "activate", "deactivate", "exiting" (cancelable), "keyDown" (KeyboardEvent, cancelable).
class Application : public EventDispatcher {
public:
    DeviceInfo device;
    // The language the app's texts are shown in, as a language tag ("ja", "pt-BR"); every HTTP
    // request asks for answers in it (Accept-Language). Empty until the texts' language is chosen.
    std::string language;

    bool active() const { return active_; }
    void activate();
    void deactivate();
    // Exiting first (listeners may cancel), then the app quits.
    void exit();
    bool quitRequested() const { return quit_; }
    // Asks the host to start the game over, as on a first start, once the frame in progress is
    // done: in a fresh context, so nothing of this one's memory goes on. `between` runs after this
    // context is gone and before the new one begins (what is to be erased is erased there).
    void startOver(std::function<void()> between) { startOver_ = std::move(between); }
    // The start-over asked for, taken (empty when none is).
    std::function<void()> takeStartOver() { return std::exchange(startOver_, {}); }

    // A device key. The back key's default action exits the app unless a listener prevents it;
    // menu, search and other keys have no default action here.
    void keyDown(Key key, int keyCode = 0);

private:
    bool active_ = true;
    bool quit_ = false;
    std::function<void()> startOver_;
};

}  // namespace platform
