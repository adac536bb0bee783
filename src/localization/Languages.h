#pragma once
#include <span>
#include <string>

namespace localization {

// One of the 27 languages every dictionary of the game is written in.
struct LanguageEntry {
    const char* suffix;  // ends the dictionary file's name: LocQUILLFEN_<suffix>
    const char* icon;
    const char* code;    // selects the language and is stored as the choice
    const char* name;    // its own name
    const char* tag;     // the language tag services are asked in (Accept-Language)
    bool rightToLeft;    // written right to left
};

// In the order the choice relies on: it searches from the end, so "EN" finds the UK file and "AR"
// Arabic, never the Argentinian Spanish file.
std::span<const LanguageEntry> supportedLanguages();

}  // namespace localization
