#pragma once
#include <memory>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/services/NativeExtension.h"

namespace promotion::extension {

struct Version {
    static constexpr const char* VERSION = "1.1.129";
};

// The wrapper of the promotion client's own native extension: one instance per process, reached through
// `service`. It forwards the calls to the native context and turns the native side's status
// notifications into events on itself: "error" (ErrorEvent with the native message) and
// "packagemanager:packageremoved" (PackageManagerEvent).
class Quillfen : public platform::EventDispatcher {
public:
    static constexpr const char* EXT_CONTEXT_ID = "com.quillfen.Plugin";
    static constexpr const char* VERSION = Version::VERSION;
    static constexpr const char* VERSION_DEFAULT = "0";
    static constexpr const char* IMPLEMENTATION_DEFAULT = "unknown";
    static constexpr const char* VENDOR = "vendor";

    // The instance, made on first use. Throws std::runtime_error("The native extension context could
    // not be created") when the platform has no such extension.
    static Quillfen& service();
    // The same; the text is not used.
    static void init(const std::string& unused = "");
    // Throws platform::NativeExtensionError when the native call fails.
    static bool isSupported();

    std::string version() const { return VERSION; }
    std::string nativeVersion();
    std::string implementation();
    // Throws platform::NativeExtensionError when the native call fails.
    std::string uniqueId(const std::string& type = VENDOR);
    // Listens on the wrapper; for "packagemanager:packageremoved" the native side is also asked to
    // report removals (a refusal is ignored).
    platform::ListenerId addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                                          int priority = 0);
    // Releases the native context; the next `service` makes a new instance.
    void dispose();

    // Direct construction is refused: throws std::logic_error("The singleton has already been created.
    // Use Quillfen.service to access the functionality").
    Quillfen();

private:
    struct Token {};

public:
    explicit Quillfen(Token);

private:
    void status(const std::string& code, const std::string& level);
    std::string textCall(const char* name, const char* fallback);

    std::shared_ptr<platform::NativeExtensionContext> context_;
};

}  // namespace promotion::extension
