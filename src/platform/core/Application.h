#pragma once
#include <string>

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

    // A device key. The back key's default action exits the app unless a listener prevents it;
    // menu, search and other keys have no default action here.
    void keyDown(Key key, int keyCode = 0);

private:
    bool active_ = true;
    bool quit_ = false;
};

}  // namespace platform
