#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/core/EventDispatcher.h"

namespace privacy {

// Reads the device's advertising identifier once, behind a class-wide event source.
class AdId {
public:
    static constexpr const char* IDFA_RECEIVED = "IDFA_RECEIVED";

    // Creates the single instance once; creating it starts the query. With an unsupported service
    // IDFA_RECEIVED is raised inside this call.
    static void init();
    // Throws std::logic_error("Call init method first") before init.
    static AdId& instance();
    static bool isSupported();

    static platform::ListenerId addEventListener(const std::string& type, platform::EventDispatcher::Listener fn);
    static void removeEventListener(platform::ListenerId id);
    static bool dispatchEvent(const std::string& type);
    static bool hasEventListener(const std::string& type);
    static bool willTrigger(const std::string& type) { return hasEventListener(type); }

    // The identifier, or none.
    std::optional<std::string> id;
    // True when the user has limited ad tracking.
    bool trackingEnabled = false;

    // Direct creation is refused: throws std::logic_error("Instantiate with init() first").
    AdId();

private:
    struct Token {};
    explicit AdId(Token);
    void start();
    friend struct AdIdSlot;
};

}  // namespace privacy
