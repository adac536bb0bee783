#include "platform/storage/Erase.h"

#include <system_error>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"

namespace fs = std::filesystem;

namespace platform {

namespace {

bool removeLogged(const fs::path& path, bool whole) {
    std::error_code ec, probe;
    if (whole) fs::remove_all(path, ec);
    else fs::remove(path, ec);
    if (!fs::exists(fs::symlink_status(path, probe))) return true;  // gone, or gone already
    log("[Erase] cannot erase " + path.string() + (ec ? ": " + ec.message() : std::string()));
    return false;
}

// "a,b,c" without `entry`; the order of the others kept.
std::string without(const std::string& list, const std::string& entry) {
    std::string out;
    std::size_t start = 0;
    while (start <= list.size()) {
        auto comma = list.find(',', start);
        std::string part = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (!part.empty() && part != entry) out += (out.empty() ? "" : ",") + part;
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return out;
}

}  // namespace

int erase(const ErasePlan& plan) {
    // A write still on its way (a cache written soon) would bring back a folder erased before it.
    settleWrites();
    int failures = 0;
    for (const auto& e : plan.entries) {
        std::error_code ec;
        if (!fs::exists(fs::symlink_status(e.record, ec))) continue;
        auto text = readTextRecord(e.record);
        if (!text) {  // unreadable: the entry may be in it, and nothing else can be told from it
            failures += !removeLogged(e.record, false);
            continue;
        }
        std::string rest = without(*text, e.entry);
        if (rest == *text) continue;
        if (rest.empty()) failures += !removeLogged(e.record, false);
        else if (!writeTextRecord(e.record, rest)) {
            log("[Erase] cannot write " + e.record.string() + " without this game's entry");
            ++failures;
        }
    }
    for (const auto& f : plan.files) failures += !removeLogged(f, false);
    for (const auto& d : plan.folders) failures += !removeLogged(d, true);
    return failures;
}

}  // namespace platform
