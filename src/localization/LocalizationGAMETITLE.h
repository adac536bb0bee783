#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "localization/LocalizationQuill.h"

namespace platform {
class DisplayObjectContainer;
}  // namespace platform

namespace localization {

// The game's own words: every text the game draws itself (its panels, the rating prompt, the
// privacy screen), in the 27 languages of the promotion texts and chosen the same way, so that the
// whole game speaks the family's language. One per application context, made on first use.
class LocalizationGAMETITLE : public LocalizationQuill {
public:
    // The leave and resume panels.
    static constexpr const char* IDS_TR_LEAVE_GAME = "IDS_TR_LEAVE_GAME";
    static constexpr const char* IDS_TR_YES = "IDS_TR_YES";
    static constexpr const char* IDS_TR_NO = "IDS_TR_NO";
    static constexpr const char* IDS_TR_TAP_TO_PLAY = "IDS_TR_TAP_TO_PLAY";
    // The rating prompt.
    static constexpr const char* IDS_TR_RATE_US = "IDS_TR_RATE_US";
    static constexpr const char* IDS_TR_RATE_AND_COMMENT = "IDS_TR_RATE_AND_COMMENT";
    static constexpr const char* IDS_TR_RATE_NOW = "IDS_TR_RATE_NOW";
    static constexpr const char* IDS_TR_NOT_NOW = "IDS_TR_NOT_NOW";
    static constexpr const char* IDS_TR_DO_NOT_ASK_AGAIN = "IDS_TR_DO_NOT_ASK_AGAIN";
    // The privacy screen and the parents' task.
    static constexpr const char* IDS_TR_PRIVACY_POLICY = "IDS_TR_PRIVACY_POLICY";
    static constexpr const char* IDS_TR_PLEASE_CONNECT = "IDS_TR_PLEASE_CONNECT";
    static constexpr const char* IDS_TR_POLICY_GOES_ON = "IDS_TR_POLICY_GOES_ON";
    static constexpr const char* IDS_TR_TRY_ANOTHER = "IDS_TR_TRY_ANOTHER";
    // The settings corner's forget question.
    static constexpr const char* IDS_TR_FORGET_ASK = "IDS_TR_FORGET_ASK";

    static LocalizationGAMETITLE& INS();
    static LocalizationGAMETITLE& instance() { return INS(); }
    // Every key the game draws, in the order above.
    static const std::vector<std::string>& keys();
    // The dictionary files of every language, as paths below the assets folder ("lang/LocGAMETITLE_EN").
    static std::vector<std::string> dictionaryFiles();

    // The key's text in the current language, else the English text, else the key between three
    // exclamation marks (as a fitted field shows a missing text).
    std::string text(const std::string& key) const;
    // Writes the key's text, fitted in at most maxLine lines, into the text field at a path of
    // instance names below root ("leaveui_yes.txt"); a missing field is logged.
    void writeInto(const platform::DisplayObjectContainer& root, std::string_view path, const std::string& key,
                   int maxLine = 1);

    // Use INS(); public only for the application context.
    LocalizationGAMETITLE();
};

}  // namespace localization
