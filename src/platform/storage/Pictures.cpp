#include "platform/storage/Pictures.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <system_error>

#include "Settings.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/StorageDirs.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

fs::path homeFolder() {
    std::string home = env("HOME");
    if (home.empty())
        if (passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    return home.empty() ? fs::path("/tmp") : fs::path(home);
}

// The user's directories file is small; anything larger is not one.
constexpr std::size_t kUserDirsMaxBytes = 64 * 1024;

}  // namespace

std::optional<fs::path> picturesDirFromUserDirs(std::string_view text, const fs::path& home) {
    std::optional<fs::path> found;
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        std::string_view l = std::string_view(line).substr(start);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        if (l.substr(0, key.size()) != key) continue;
        l.remove_prefix(key.size());
        auto end = l.find_last_not_of(" \t\r");
        l = end == std::string_view::npos ? std::string_view{} : l.substr(0, end + 1);
        if (l.size() < 2 || l.front() != '"' || l.back() != '"') continue;
        l = l.substr(1, l.size() - 2);
        constexpr std::string_view homeVar = "$HOME";
        if (l.substr(0, homeVar.size()) == homeVar && (l.size() == homeVar.size() || l[homeVar.size()] == '/')) {
            std::string_view rest = l.substr(homeVar.size());
            while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
            found = rest.empty() ? home : home / std::string(rest);
        } else if (!l.empty() && l.front() == '/') {
            found = fs::path(std::string(l));
        }
    }
    return found;
}

fs::path picturesFolder() {
    if (std::string set = env("COSY_PICTURES_DIR"); !set.empty()) return set;
    if (std::string headless = env("COSY_HEADLESS"); !headless.empty() && headless != "0")
        return StorageDirs::current().root(StorageDir::App) / "pictures";
    fs::path home = homeFolder();
    std::string config = env("XDG_CONFIG_HOME");
    fs::path userDirs = (!config.empty() && config[0] == '/' ? fs::path(config) : home / ".config") / "user-dirs.dirs";
    fs::path pictures = home / "Pictures";
    if (fileExists(userDirs))
        if (auto text = readFile(userDirs, kUserDirsMaxBytes))
            if (auto set = picturesDirFromUserDirs({reinterpret_cast<const char*>(text->data()), text->size()}, home))
                pictures = *set;
    return pictures / settings::kGameName;
}

std::optional<fs::path> writeNewFile(const fs::path& folder, const std::string& stem, const std::string& extension,
                                     std::span<const std::uint8_t> bytes, std::string* error) {
    auto failed = [&](const std::string& what, const fs::path& path, const std::string& why) -> std::optional<fs::path> {
        log("[Storage] " + what + " \"" + path.string() + "\": " + why);
        if (error) *error = why;
        return std::nullopt;
    };
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return failed("cannot create folder", folder, ec.message());
    // A thousand pictures of one second is more than any hand makes; past that the folder is not
    // one pictures can be added to.
    for (int n = 1; n <= 1000; ++n) {
        fs::path path = folder / (stem + (n == 1 ? "" : " (" + std::to_string(n) + ")") + extension);
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return failed("cannot write", path, std::strerror(errno));
        }
        const std::uint8_t* data = bytes.data();
        std::size_t left = bytes.size();
        int err = 0;
        while (left > 0 && !err) {
            ssize_t w = ::write(fd, data, left);
            if (w < 0 && errno != EINTR) err = errno;
            if (w > 0) {
                data += w;
                left -= std::size_t(w);
            }
        }
        if (!err && ::fsync(fd) != 0) err = errno;
        if (::close(fd) != 0 && !err) err = errno;
        if (err) {
            ::unlink(path.c_str());
            return failed("cannot write", path, std::strerror(err));
        }
        return path;
    }
    return failed("no free name for", folder / (stem + extension), "every name is taken");
}

}  // namespace platform
