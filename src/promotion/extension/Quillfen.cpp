/*
 * Bridges a native extension to the event system through one instance held by the platform
 * context. Calls go out through the extension context, and status reports come back through a
 * handler that turns them into events. After dispose, the next use of service() makes a new
 * instance.
 */
#include "promotion/extension/Quillfen.h"

#include <stdexcept>

#include "platform/core/Context.h"
#include "platform/core/Json.h"
#include "promotion/extension/PackageManagerEvent.h"

namespace promotion::extension {

Quillfen& Quillfen::service() {
    // The instance is stored only after its constructor succeeds, so a failed creation leaves
    // nothing behind and the next call tries again.
    auto& ctx = platform::Context::current();
    if (auto existing = ctx.get<Quillfen>()) return *existing;
    auto made = std::make_shared<Quillfen>(Token{});
    ctx.set<Quillfen>(made);
    return *made;
}

void Quillfen::init(const std::string&) { service(); }

bool Quillfen::isSupported() {
    auto answer = service().context_->call("isSupported");
    return answer.is_boolean() && answer.get<bool>();
}

// Creation goes through service(), which passes a Token; default construction always throws.
Quillfen::Quillfen() {
    throw std::logic_error("The singleton has already been created. Use Quillfen.service to access the functionality");
}

Quillfen::Quillfen(Token) {
    context_ = platform::NativeExtensionService::current().createContext(EXT_CONTEXT_ID);
    if (!context_) throw std::runtime_error("The native extension context could not be created");
    // The handler captures a plain `this`, so it must be removed before the object goes away;
    // dispose() does that first.
    context_->setStatusHandler([this](const std::string& code, const std::string& level) { status(code, level); });
}

// A call that throws and an answer that is not text both end in the fallback, so a version query
// does not fail for either reason.
std::string Quillfen::textCall(const char* name, const char* fallback) {
    try {
        auto answer = context_->call(name);
        return answer.is_string() ? answer.get<std::string>() : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

std::string Quillfen::nativeVersion() { return textCall("version", VERSION_DEFAULT); }
std::string Quillfen::implementation() { return textCall("implementation", IMPLEMENTATION_DEFAULT); }

// Unlike textCall, this has no fallback: a missing identifier is reported as an exception, and
// callers must be ready for it.
std::string Quillfen::uniqueId(const std::string& type) {
    auto answer = context_->call("deviceUniqueId", {type});
    if (!answer.is_string()) throw platform::NativeExtensionError("deviceUniqueId: no identifier");
    return answer.get<std::string>();
}

platform::ListenerId Quillfen::addEventListener(const std::string& type, Listener listener, bool useCapture,
                                                int priority) {
    // The native side is told that someone listens for removals. If that call fails, the listener
    // is still registered locally.
    if (type == PackageManagerEvent::PACKAGE_REMOVED) {
        try {
            context_->call("addEventListener", {type});
        } catch (const std::exception&) {
        }
    }
    return EventDispatcher::addEventListener(type, std::move(listener), useCapture, priority);
}

void Quillfen::dispose() {
    context_->setStatusHandler(nullptr);
    context_->dispose();
    // Comes last, because dropping the context's reference may destroy this object; no member may
    // be touched after it.
    platform::Context::current().reset<Quillfen>();
}

// `level` carries the payload: the message of an error, or JSON for a removed package. Other codes
// are ignored. Exceptions from parsing or from listeners stop here and do not reach the native
// caller.
void Quillfen::status(const std::string& code, const std::string& level) {
    try {
        if (code == "extension:error") {
            platform::ErrorEvent e(platform::ErrorEvent::ERROR, level);
            dispatchEvent(e);
        } else if (code == PackageManagerEvent::PACKAGE_REMOVED) {
            auto data = platform::parseOutsideJson(level);
            // Without a text packageName the event is still sent, with an empty optional, so
            // listeners must check it.
            std::optional<std::string> name;
            if (data.is_object() && data.contains("packageName") && data["packageName"].is_string())
                name = data["packageName"].get<std::string>();
            PackageManagerEvent e(PackageManagerEvent::PACKAGE_REMOVED, name);
            dispatchEvent(e);
        }
    } catch (...) {
    }
}

}  // namespace promotion::extension
