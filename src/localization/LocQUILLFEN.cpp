#include "localization/LocQUILLFEN.h"

#include <string_view>

#include "platform/core/Context.h"

namespace localization {

namespace {
// The order matters: the choice searches from the end, so "EN" finds the UK file and "AR" Arabic.
struct Entry { const char* file; const char* icon; const char* code; const char* name; };
constexpr Entry kLanguages[] = {
    {"LocQUILLFEN_EN", "en_us", "EN", "english"},
    {"LocQUILLFEN_UK", "en_uk", "EN", "english"},
    {"LocQUILLFEN_RU", "ru", "RU", "русский"},
    {"LocQUILLFEN_FR", "fr", "FR", "français"},
    {"LocQUILLFEN_AR", "es_ar", "AR", "español"},
    {"LocQUILLFEN_MX", "es_mx", "MX", "español"},
    {"LocQUILLFEN_BR", "br", "BR", "português"},
    {"LocQUILLFEN_PT", "pt", "PT", "português"},
    {"LocQUILLFEN_NL", "nl", "NL", "nederlands"},
    {"LocQUILLFEN_ZH", "zh", "ZH", "中文"},
    {"LocQUILLFEN_DE", "de", "DE", "deutsch"},
    {"LocQUILLFEN_ES", "es", "ES", "español"},
    {"LocQUILLFEN_IT", "it", "IT", "italiano"},
    {"LocQUILLFEN_JA", "ja", "JA", "日本語"},
    {"LocQUILLFEN_PL", "pl", "PL", "język polsk"},
    {"LocQUILLFEN_SV", "sv", "SV", "svenska"},
    {"LocQUILLFEN_TR", "tr", "TR", "türkçe"},
    {"LocQUILLFEN_KO", "ko", "KO", "한국어"},
    {"LocQUILLFEN_ARA", "ar", "AR", "العربية"},
    {"LocQUILLFEN_MS", "ms", "MS", "bahasa Melayu"},
    {"LocQUILLFEN_TH", "th", "TH", "ไทย"},
    {"LocQUILLFEN_DA", "da", "DA", "dansk"},
    {"LocQUILLFEN_FI", "fi", "FI", "suomi"},
    {"LocQUILLFEN_HU", "hu", "HU", "magyar"},
    {"LocQUILLFEN_NB", "nb", "NB", "norsk bokmål"},
    {"LocQUILLFEN_HI", "hi", "HI", "हिन्दी, हिंदी"},
    {"LocQUILLFEN_CS", "cs", "CS", "čeština"},
};
}  // namespace

LocQUILLFEN& LocQUILLFEN::INS() { return platform::Context::current().single<LocQUILLFEN>(); }

std::vector<std::string> LocQUILLFEN::dictionaryFiles() {
    std::vector<std::string> files;
    for (const Entry& e : kLanguages) files.push_back(std::string("lang/") + e.file);
    return files;
}

LocQUILLFEN::LocQUILLFEN() : LocalizationQuill(3, MENU_ALIGNMENT_CENTER) {
    for (const Entry& e : kLanguages) addLanguage(e.file, e.icon, e.code, e.name);
    loadCookiesOrUseOSlangOrSetDefault();
    // Set after the first choice, as the service always has, from the text of the first file as
    // read above rather than from a second read of that file.
    static_assert(std::string_view(kLanguages[0].file) == "LocQUILLFEN_EN");
    reserveDictionaryText(languages().front().strFile);
}

}  // namespace localization
