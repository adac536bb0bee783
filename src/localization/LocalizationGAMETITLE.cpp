#include "localization/LocalizationGAMETITLE.h"

#include <algorithm>

#include "localization/Languages.h"
#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/TextField.h"

namespace localization {

namespace {
constexpr std::string_view kFamily = "LocGAMETITLE";
}  // namespace

LocalizationGAMETITLE& LocalizationGAMETITLE::INS() { return platform::Context::current().single<LocalizationGAMETITLE>(); }

const std::vector<std::string>& LocalizationGAMETITLE::keys() {
    static const std::vector<std::string> all = {
        IDS_TR_LEAVE_GAME, IDS_TR_YES, IDS_TR_NO, IDS_TR_TAP_TO_PLAY,
        IDS_TR_RATE_US, IDS_TR_RATE_AND_COMMENT, IDS_TR_RATE_NOW, IDS_TR_NOT_NOW, IDS_TR_DO_NOT_ASK_AGAIN,
        IDS_TR_PRIVACY_POLICY, IDS_TR_PLEASE_CONNECT, IDS_TR_POLICY_GOES_ON, IDS_TR_TRY_ANOTHER,
        IDS_TR_FORGET_ASK,
    };
    return all;
}

std::vector<std::string> LocalizationGAMETITLE::dictionaryFiles() { return dictionaryPaths(kFamily); }

std::string LocalizationGAMETITLE::text(const std::string& key) const {
    const auto found = getTxt(key);
    return found && !found->empty() ? *found : "!!!" + key + "!!!";
}

void LocalizationGAMETITLE::writeInto(const platform::DisplayObjectContainer& root, std::string_view path,
                                      const std::string& key, int maxLine) {
    const platform::DisplayObjectContainer* at = &root;
    platform::DisplayObjectPtr found;
    for (std::size_t from = 0; at && from <= path.size();) {
        const std::size_t dot = std::min(path.find('.', from), path.size());
        found = at->getChildByName(std::string(path.substr(from, dot - from)));
        at = dynamic_cast<const platform::DisplayObjectContainer*>(found.get());
        from = dot + 1;
    }
    auto field = std::dynamic_pointer_cast<platform::TextField>(found);
    if (!field) {
        platform::log(std::string(errMsg) + "no text field " + std::string(path) + " for " + key);
        return;
    }
    locText(field, key, maxLine);
}

LocalizationGAMETITLE::LocalizationGAMETITLE() : LocalizationQuill(3, MENU_ALIGNMENT_CENTER) {
    for (const LanguageEntry& e : supportedLanguages())
        addLanguage(dictionaryFile(kFamily, e), e.icon, e.code, e.name, e.tag, e.rightToLeft);
    // The English texts answer for any the chosen language lacks, from the first start on.
    reserveDictionaryText(languages().front().strFile);
    loadCookiesOrUseOSlangOrSetDefault();
}

}  // namespace localization
