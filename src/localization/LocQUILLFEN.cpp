#include "localization/LocQUILLFEN.h"

#include "localization/Languages.h"
#include "platform/core/Context.h"

namespace localization {

namespace {
constexpr std::string_view kFamily = "LocQUILLFEN";
}  // namespace

LocQUILLFEN& LocQUILLFEN::INS() { return platform::Context::current().single<LocQUILLFEN>(); }

std::vector<std::string> LocQUILLFEN::dictionaryFiles() { return dictionaryPaths(kFamily); }

LocQUILLFEN::LocQUILLFEN() : LocalizationQuill(3, MENU_ALIGNMENT_CENTER) {
    for (const LanguageEntry& e : supportedLanguages()) addLanguage(dictionaryFile(kFamily, e), e.icon, e.code, e.name, e.tag, e.rightToLeft);
    loadCookiesOrUseOSlangOrSetDefault();
    // Set after the first choice, as the service always has, from the text of the first file as
    // read above rather than from a second read of that file.
    reserveDictionaryText(languages().front().strFile);
}

}  // namespace localization
