#pragma once
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

// A failed native call (the native side refused it, or has no such function).
class NativeExtensionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One open context of a native extension: named calls with JSON arguments and results, and status
// notifications (a code and a level text) that the native side sends on its own, delivered on the
// main thread.
class NativeExtensionContext {
public:
    using StatusHandler = std::function<void(const std::string& code, const std::string& level)>;
    virtual ~NativeExtensionContext() = default;
    // Throws NativeExtensionError when the call fails.
    virtual Json call(const std::string& name, const std::vector<Json>& args = {}) = 0;
    virtual void setStatusHandler(StatusHandler handler) = 0;
    // Releases the context; later calls fail.
    virtual void dispose() = 0;
};

// The native extensions of the platform, by identifier.
class NativeExtensionService {
public:
    virtual ~NativeExtensionService() = default;
    // A context for the extension, or nullptr when the platform has no such extension.
    virtual std::shared_ptr<NativeExtensionContext> createContext(const std::string& extensionId) = 0;

    // The service of the current application context: the desktop one unless another was installed.
    static NativeExtensionService& current();
    static void install(std::shared_ptr<NativeExtensionService> service);
};

// The desktop side of the promotion client's extension "com.quillfen.Plugin": supported, its version
// and implementation texts, and a vendor-unique device identifier that stays the same for this user on
// this machine without revealing anything about either: an HMAC-SHA256 of the machine id and the user
// id under a random key kept in the user directory (shared by the maker's games, hence per vendor),
// written as a UUID. The desktop learns of no removed packages, so it sends no notifications.
class DesktopNativeExtension : public NativeExtensionService {
public:
    static constexpr const char* EXTENSION_ID = "com.quillfen.Plugin";
    static constexpr const char* NATIVE_VERSION = "1.0-desktop";
    static constexpr const char* IMPLEMENTATION = "desktop";
    // Below the user directory.
    static constexpr const char* KEY_FILE = "com.quillfen.Plugin/vendor.key";

    // machineIdFiles: tried in order; the first readable, non-empty one is the machine id.
    explicit DesktopNativeExtension(std::vector<std::filesystem::path> machineIdFiles = {"/etc/machine-id",
                                                                                         "/var/lib/dbus/machine-id"});
    std::shared_ptr<NativeExtensionContext> createContext(const std::string& extensionId) override;

    // The identifier for a machine id, user id and key (exposed for tests).
    static std::string vendorId(const std::string& machineId, unsigned userId, const std::string& key);

private:
    std::vector<std::filesystem::path> machineIdFiles_;
};

// For tests: answers calls from a table, fails the names listed in `failing`, records every call,
// and sends status notifications when told to.
class FakeNativeExtension : public NativeExtensionService {
public:
    struct Call {
        std::string name;
        std::vector<Json> args;
    };
    bool available = true;                 // false: createContext gives nullptr
    std::map<std::string, Json> answers;   // by call name; a name not listed answers null
    std::map<std::string, std::string> failing;  // call name -> failure message
    std::vector<Call> calls;
    int contextsCreated = 0;

    std::shared_ptr<NativeExtensionContext> createContext(const std::string& extensionId) override;
    // Delivers a status notification to the open contexts' handlers.
    void sendStatus(const std::string& code, const std::string& level);

private:
    class Context;
    std::vector<std::weak_ptr<Context>> contexts_;
};

}  // namespace platform
