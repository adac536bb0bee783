/*
 * Decides where the storage folders and resources lie and turns relative names into full paths
 * below them. storagePath and resourcePath check the name first and only then ask the current
 * context's StorageDirs for a root. Roots are worked out on first need: ensureDefaults fills those
 * still unset from the environment, so a root given through setRoot or setBase is kept whether it
 * came before or after. A temporary base, once chosen, lasts as long as the object and is removed
 * by its destructor.
 */
#include "platform/storage/StorageDirs.h"

#include <pwd.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <system_error>

#include "Settings.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

// An empty value and "0" both count as not set.
bool envSet(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::string_view(v) != "0";
}

fs::path dataHome() {
    if (const char* v = std::getenv("COSY_DATA_HOME"); v && *v) return fs::path(v);
    if (const char* v = std::getenv("XDG_DATA_HOME"); v && *v && v[0] == '/') return fs::path(v);
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        // Without HOME the user's home comes from the password database, and if that gives nothing
        // either, /tmp stands in.
        if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return fs::path(home && *home ? home : "/tmp") / ".local" / "share";
}

// "com.marlowby.cosyrooms" -> "marlowby": the maker, whose games share the documents directory.
std::string makerName() {
    std::string id = settings::kAppId;
    auto a = id.find('.');
    auto b = a == std::string::npos ? std::string::npos : id.find('.', a + 1);
    // Takes the text between the first two dots: in "a.bcd.e" they are at 1 and 5, so substr(2, 3)
    // gives "bcd". An id with fewer than two dots, or nothing between them, uses the fallback
    // name.
    std::string maker = a != std::string::npos && b != std::string::npos ? id.substr(a + 1, b - a - 1) : "";
    return maker.empty() ? "cosy-rooms-maker" : maker;
}

std::string safeFolderName(std::string name) {
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) c = '_';
    // "." and ".." pass the character test but would point at another folder, so they are replaced
    // like an empty name.
    if (name.empty() || name == "." || name == "..") name = "app";
    return name;
}

}  // namespace

StorageDirs::StorageDirs() : resourceRoot_(settings::kAssetsDir) {}

StorageDirs::~StorageDirs() {
    // tempBase_ is set only for a headless context, so ordinary data folders are never deleted
    // here. The error code keeps a failed removal from throwing out of the destructor.
    if (!tempBase_.empty()) {
        std::error_code ec;
        fs::remove_all(tempBase_, ec);
    }
}

StorageDirs& StorageDirs::current() { return Context::current().single<StorageDirs>(); }

void StorageDirs::ensureDefaults() {
    // With all three roots given, as after setBase, no temporary directory is made.
    if (roots_[0] && roots_[1] && roots_[2]) return;
    fs::path data;
    if (!std::getenv("COSY_DATA_HOME") && envSet("COSY_HEADLESS")) {
        if (tempBase_.empty()) {
            std::error_code ec;
            fs::path tmp = fs::temp_directory_path(ec);
            if (ec) tmp = "/tmp";
            std::string templ = (tmp / "cosy-rooms-data-XXXXXX").string();
            // mkdtemp replaces the X's inside the buffer it is given, so it needs a writable
            // string.
            if (char* made = mkdtemp(templ.data())) {
                tempBase_ = made;
            } else {
                log("[Storage] cannot make a temporary data directory under " + tmp.string());
                tempBase_ = tmp / ("cosy-rooms-data-" + std::to_string(getpid()));
            }
        }
        data = tempBase_;
    } else {
        data = dataHome();
    }
    std::string maker = safeFolderName(makerName()) + "-games";
    if (!roots_[0]) roots_[0] = data / "cosy-rooms" / safeFolderName(settings::kAppId);
    if (!roots_[1]) roots_[1] = data / maker / "documents";
    if (!roots_[2]) roots_[2] = data / maker / "user";
}

fs::path StorageDirs::root(StorageDir dir) {
    ensureDefaults();
    // The enum value is the index, so the order of StorageDir must match the roots_[0] to
    // roots_[2] assignments in ensureDefaults.
    return *roots_[static_cast<int>(dir)];
}

void StorageDirs::setRoot(StorageDir dir, fs::path path) { roots_[static_cast<int>(dir)] = std::move(path); }

void StorageDirs::setBase(const fs::path& base) {
    setRoot(StorageDir::App, base / "app");
    setRoot(StorageDir::Documents, base / "documents");
    setRoot(StorageDir::User, base / "user");
}

bool isSafeRelativePath(std::string_view relative) {
    if (relative.empty() || relative.front() == '/') return false;
    if (relative.find('\0') != std::string_view::npos) return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = relative.find('/', start);
        // substr with npos takes the rest, so the last part is checked too: "a/b" passes, while
        // "a//b" and "a/" fail on an empty part. Only whole parts are compared, so "a..b" is
        // accepted.
        std::string_view part = relative.substr(start, slash == std::string_view::npos ? slash : slash - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (slash == std::string_view::npos) return true;
        start = slash + 1;
    }
}

std::optional<fs::path> storagePath(StorageDir dir, std::string_view relative) {
    if (!isSafeRelativePath(relative)) {
        log("[Storage] refused path \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    return StorageDirs::current().root(dir) / fs::path(std::string(relative));
}

std::optional<fs::path> resourcePath(std::string_view relative) {
    if (!isSafeRelativePath(relative)) {
        log("[Storage] refused resource path \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    return StorageDirs::current().resourceRoot() / fs::path(std::string(relative));
}

}  // namespace platform
