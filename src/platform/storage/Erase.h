#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// What erasing what a game keeps takes: folders it alone writes (removed whole), single files, and
// its own entries of comma-separated registry records that other programs share (only the entry
// goes; a record left without entries goes too). Paths are resolved when the plan is made, so it
// can be carried out after the context that knew the storage folders is gone.
struct ErasePlan {
    struct Entry {
        std::filesystem::path record;
        std::string entry;
    };
    std::vector<std::filesystem::path> folders;
    std::vector<std::filesystem::path> files;
    std::vector<Entry> entries;
};

// Carries the plan out as far as it goes: each thing that cannot be erased (read-only, in use) is
// logged and the rest still goes; what is gone already counts as erased. The writes asked of
// writeFileSoon are done first. Returns the failures.
int erase(const ErasePlan& plan);

}  // namespace platform
