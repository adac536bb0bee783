#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// The folder the game keeps its pictures in, made on the first picture written:
//   $COSY_PICTURES_DIR when set, as it is;
//   else, when COSY_HEADLESS is set (the test runner sets it), "pictures" in the app's storage
//   directory, so that no test or tour writes into the user's own folders;
//   else the user's pictures folder with a folder of the game's name in it (settings::kGameName):
//   XDG_PICTURES_DIR as the user's directories file gives it ($XDG_CONFIG_HOME/user-dirs.dirs, else
//   ~/.config/user-dirs.dirs), else ~/Pictures.
std::filesystem::path picturesFolder();

// XDG_PICTURES_DIR as the text of a user's directories file sets it: "$HOME/..." below `home`, or an
// absolute path; the last setting counts. std::nullopt when the text sets none that can be read.
std::optional<std::filesystem::path> picturesDirFromUserDirs(std::string_view text, const std::filesystem::path& home);

// Writes `bytes` as a new file in `folder` (made with its parents when missing) named `stem` plus
// `extension`, or, when that name is taken, `stem` " (2)" and so on: a file already there is never
// written over. A file that cannot be written whole (a full disk) is taken away again. The path
// written, or std::nullopt with the reason in `error` (also logged as "[Storage] ...").
std::optional<std::filesystem::path> writeNewFile(const std::filesystem::path& folder, const std::string& stem,
                                                  const std::string& extension, std::span<const std::uint8_t> bytes,
                                                  std::string* error = nullptr);

}  // namespace platform
