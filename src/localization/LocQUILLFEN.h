#pragma once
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

    // Use INS(); public only for the application context.
    LocQUILLFEN();
};

}  // namespace localization
