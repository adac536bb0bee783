#pragma once
#include <string>
#include <vector>

#include "localization/LocalizationQuill.h"

namespace localization {

// The game's localisation service: the 27 languages of the cross-promotion screens and their keys.
// One per application context, made on first use of INS() or instance().
class LocQUILLFEN : public LocalizationQuill {
public:
    static constexpr const char* IDS_TR_NEW = "IDS_TR_NEW";
    static constexpr const char* IDS_TR_INSTALL = "IDS_TR_INSTALL";
    static constexpr const char* IDS_TR_MORE_GAMES = "IDS_TR_MORE_GAMES";

    static LocQUILLFEN& INS();
    static LocQUILLFEN& instance() { return INS(); }
    // The dictionary files of every language, as paths below the assets folder ("lang/LocQUILLFEN_EN").
    static std::vector<std::string> dictionaryFiles();

    // Use INS(); public only for the application context.
    LocQUILLFEN();
};

}  // namespace localization
