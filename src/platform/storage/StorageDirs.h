#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The three storage directories the game writes to.
enum class StorageDir {
    App,        // the app's private storage directory
    Documents,  // the device's documents directory, shared by the maker's games
    User,       // the user directory, also shared by the maker's games
};

// Where the storage directories and the embedded resources live, per application context.
//
// Desktop defaults (DATA = $COSY_DATA_HOME, else $XDG_DATA_HOME when absolute, else ~/.local/share):
//   App        DATA/cosy-rooms/<application id>/
//   Documents  DATA/<maker>-games/documents/   (maker: second part of the application id, "marlowby")
//   User       DATA/<maker>-games/user/
// When COSY_HEADLESS is set (the test runner sets it) and COSY_DATA_HOME is not, DATA is instead a
// fresh temporary directory made for this context and deleted with it, so that no test or headless
// run sees another's files. A root set with setRoot always wins; directories are created on first
// write, never by merely asking for a path.
class StorageDirs {
public:
    StorageDirs();
    ~StorageDirs();
    StorageDirs(const StorageDirs&) = delete;
    StorageDirs& operator=(const StorageDirs&) = delete;

    // The instance of the current application context.
    static StorageDirs& current();

    std::filesystem::path root(StorageDir dir);
    void setRoot(StorageDir dir, std::filesystem::path path);
    // Sets all three roots below one base: base/app, base/documents, base/user.
    void setBase(const std::filesystem::path& base);

    // Root of the embedded resources (the assets/ folder); settings::kAssetsDir by default.
    std::filesystem::path resourceRoot() const { return resourceRoot_; }
    void setResourceRoot(std::filesystem::path path) { resourceRoot_ = std::move(path); }

private:
    void ensureDefaults();
    std::optional<std::filesystem::path> roots_[3];
    std::filesystem::path resourceRoot_;
    std::filesystem::path tempBase_;  // made for a headless context; removed with it
};

// A path below a storage directory. `relative` uses "/" between folders ("quillfenmoreApps/support.tss").
// An absolute path, an empty one, or one with a ".." component is refused: the result is then
// std::nullopt and a line is logged.
std::optional<std::filesystem::path> storagePath(StorageDir dir, std::string_view relative);
// The same below the resource root.
std::optional<std::filesystem::path> resourcePath(std::string_view relative);

// Whether `relative` is a safe relative path (non-empty, not absolute, no "." or ".." component,
// no empty component, no NUL).
bool isSafeRelativePath(std::string_view relative);

}  // namespace platform
