#pragma once
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace localization {

// One of the 27 languages every dictionary of the game is written in.
struct LanguageEntry {
    const char* suffix;  // ends the names of its dictionary files (LocQUILLFEN_<suffix>, LocGAMETITLE_<suffix>)
    const char* icon;
    const char* code;    // selects the language and is stored as the choice
    const char* name;    // its own name
    const char* tag;     // the language tag services are asked in (Accept-Language)
    bool rightToLeft;    // written right to left
};

// In the order the choice relies on: it searches from the end, so "EN" finds the UK file and "AR"
// Arabic, never the Argentinian Spanish file.
std::span<const LanguageEntry> supportedLanguages();

// The name of a language's file of a family of dictionaries ("LocGAMETITLE" and "UK" give
// "LocGAMETITLE_UK"), and the files of every language as paths below the assets folder.
std::string dictionaryFile(std::string_view family, const LanguageEntry& language);
std::vector<std::string> dictionaryPaths(std::string_view family);

}  // namespace localization
