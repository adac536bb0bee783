#pragma once
#include <string>
#include <vector>

namespace promotion {

// The registry of the maker's games on this device, by game key. Kept in a private text record and a
// store entry, and, when the shared documents directory is writable, in the text records that the
// maker's other games read and write too, so the list grows with every one of them that runs here.
class StorageInstalledGames {
public:
    static constexpr const char* FOLDER = "quillfeninstalledList";
    static constexpr const char* FILE = "quillfeninstalledList/installedGames.str";
    static constexpr const char* PROBE = "quillfeninstalledList/support.tss";
    static constexpr const char* STORE = "quillfeninstalledList";
    static constexpr const char* STORE_ENTRY = "list";

    // Probes the shared directory, loads every place, then adds this game's key.
    explicit StorageInstalledGames(const std::string& gameKey);

    void installedGamesRemoveThis(const std::string& gameKey);
    // The keys joined by ",".
    std::string istalledGames() const;

    const std::vector<std::string>& keys() const { return keys_; }
    bool externalWrite() const { return externalWrite_; }

private:
    void load();
    void merge(const std::string& text);
    void save();

    std::vector<std::string> keys_;
    bool externalWrite_ = false;
};

}  // namespace promotion
