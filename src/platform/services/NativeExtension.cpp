#include "platform/services/NativeExtension.h"

#include <glib.h>
#include <unistd.h>

#include <random>

#include "platform/core/Context.h"
#include "platform/storage/Files.h"

namespace platform {

namespace {

// A trailing line break would otherwise become part of the hashed text or the key and change the
// identifier. Only the end is trimmed; leading blanks stay.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s;
}

// Gives 64 hex digits from 32 random bytes: each byte adds two, high half first, so 0xA7 adds
// "a7".
std::string randomKey() {
    std::random_device rd;
    static const char* hex = "0123456789abcdef";
    std::string key;
    for (int i = 0; i < 32; ++i) {
        unsigned byte = rd() & 0xff;
        key += hex[byte >> 4];
        key += hex[byte & 15];
    }
    return key;
}

class DesktopContext : public NativeExtensionContext {
public:
    explicit DesktopContext(std::vector<std::filesystem::path> machineIdFiles)
        : machineIdFiles_(std::move(machineIdFiles)) {}

    Json call(const std::string& name, const std::vector<Json>& args) override {
        if (disposed_) throw NativeExtensionError("The native extension context was disposed");
        if (name == "isSupported") return true;
        if (name == "version") return DesktopNativeExtension::NATIVE_VERSION;
        if (name == "implementation") return DesktopNativeExtension::IMPLEMENTATION;
        if (name == "addEventListener") return nullptr;  // nothing to report on the desktop
        if (name == "deviceUniqueId") {
            // A missing or non-string first argument becomes the empty type and is refused below
            // like any unknown one.
            std::string type = !args.empty() && args[0].is_string() ? args[0].get<std::string>() : "";
            if (type != "vendor") throw NativeExtensionError("deviceUniqueId: unknown type \"" + type + "\"");
            return DesktopNativeExtension::vendorId(machineId(), unsigned(getuid()), vendorKey());
        }
        throw NativeExtensionError("No native function \"" + name + "\"");
    }
    void setStatusHandler(StatusHandler) override {}
    void dispose() override { disposed_ = true; }

private:
    std::string machineId() const {
        for (const auto& f : machineIdFiles_) {
            auto bytes = readFile(f, 4096);
            if (!bytes) continue;
            std::string id = trimmed(std::string(bytes->begin(), bytes->end()));
            if (!id.empty()) return id;
        }
        throw NativeExtensionError("deviceUniqueId: the machine has no readable machine id");
    }
    // The key is made once and kept, so the identifier stays the same across runs and games; when it
    // cannot be kept, no identifier is given rather than one that changes with every run.
    static std::string vendorKey() {
        auto path = storagePath(StorageDir::User, DesktopNativeExtension::KEY_FILE);
        if (!path) throw NativeExtensionError("deviceUniqueId: no user directory");
        if (auto bytes = readFile(*path, 4096)) {
            std::string key = trimmed(std::string(bytes->begin(), bytes->end()));
            if (key.size() >= 32) {
                keepPrivate(*path);
                return key;
            }
        }
        std::string key = randomKey();
        if (!writeFile(*path, key, FileAccess::Private)) throw NativeExtensionError("deviceUniqueId: the vendor key cannot be stored");
        return key;
    }

    std::vector<std::filesystem::path> machineIdFiles_;
    bool disposed_ = false;
};
}  // namespace

NativeExtensionService& NativeExtensionService::current() {
    return Context::current().service<NativeExtensionService>(
        [] { return std::make_shared<DesktopNativeExtension>(); });
}

void NativeExtensionService::install(std::shared_ptr<NativeExtensionService> service) {
    Context::current().installService(std::move(service));
}

DesktopNativeExtension::DesktopNativeExtension(std::vector<std::filesystem::path> machineIdFiles)
    : machineIdFiles_(std::move(machineIdFiles)) {}

std::shared_ptr<NativeExtensionContext> DesktopNativeExtension::createContext(const std::string& extensionId) {
    if (extensionId != EXTENSION_ID) return nullptr;
    // The context gets its own copy of the paths, so it may outlive this service.
    return std::make_shared<DesktopContext>(machineIdFiles_);
}

std::string DesktopNativeExtension::vendorId(const std::string& machineId, unsigned userId, const std::string& key) {
    // The colon keeps the parts distinct: without it, machine "ab1" with user 2 and machine "ab"
    // with user 12 would both hash "ab12".
    std::string message = machineId + ":" + std::to_string(userId);
    // GLib allocates the returned text, so it is copied and then released with g_free().
    gchar* hex = g_compute_hmac_for_data(G_CHECKSUM_SHA256, reinterpret_cast<const guchar*>(key.data()), key.size(),
                                         reinterpret_cast<const guchar*>(message.data()), message.size());
    std::string h(hex);
    g_free(hex);
    for (auto& c : h) c = char(std::toupper(static_cast<unsigned char>(c)));
    // The digest has 64 hex digits; the first 32 fill the groups of 8, 4, 4, 4 and 12, and the
    // rest are dropped.
    return h.substr(0, 8) + "-" + h.substr(8, 4) + "-" + h.substr(12, 4) + "-" + h.substr(16, 4) + "-" + h.substr(20, 12);
}

class FakeNativeExtension::Context : public NativeExtensionContext {
public:
    explicit Context(FakeNativeExtension& owner) : owner_(owner) {}
    Json call(const std::string& name, const std::vector<Json>& args) override {
        // Recorded before the checks, so calls that go on to fail, even on a disposed context, are
        // in the log too.
        owner_.calls.push_back({name, args});
        if (disposed_) throw NativeExtensionError("disposed");
        // A name listed in both tables fails, since this lookup comes before the answers.
        if (auto f = owner_.failing.find(name); f != owner_.failing.end()) throw NativeExtensionError(f->second);
        auto a = owner_.answers.find(name);
        return a == owner_.answers.end() ? Json() : a->second;
    }
    void setStatusHandler(StatusHandler handler) override { handler_ = std::move(handler); }
    void dispose() override { disposed_ = true; }
    void status(const std::string& code, const std::string& level) {
        if (handler_ && !disposed_) handler_(code, level);
    }

private:
    FakeNativeExtension& owner_;
    StatusHandler handler_;
    bool disposed_ = false;
};

std::shared_ptr<NativeExtensionContext> FakeNativeExtension::createContext(const std::string&) {
    if (!available) return nullptr;
    ++contextsCreated;
    auto c = std::make_shared<Context>(*this);
    // Held weakly: the list does not keep a context alive, and sendStatus() skips those already
    // gone.
    contexts_.push_back(c);
    return c;
}

void FakeNativeExtension::sendStatus(const std::string& code, const std::string& level) {
    for (auto& w : contexts_)
        if (auto c = w.lock()) c->status(code, level);
}

}  // namespace platform
