#include "localization/Languages.h"

namespace localization {

namespace {
constexpr LanguageEntry kLanguages[] = {
    {"EN", "en_us", "EN", "english", "en", false},
    {"UK", "en_uk", "EN", "english", "en", false},
    {"RU", "ru", "RU", "русский", "ru", false},
    {"FR", "fr", "FR", "français", "fr", false},
    {"AR", "es_ar", "AR", "español", "es-AR", false},
    {"MX", "es_mx", "MX", "español", "es-MX", false},
    {"BR", "br", "BR", "português", "pt-BR", false},
    {"PT", "pt", "PT", "português", "pt", false},
    {"NL", "nl", "NL", "nederlands", "nl", false},
    {"ZH", "zh", "ZH", "中文", "zh", false},
    {"DE", "de", "DE", "deutsch", "de", false},
    {"ES", "es", "ES", "español", "es", false},
    {"IT", "it", "IT", "italiano", "it", false},
    {"JA", "ja", "JA", "日本語", "ja", false},
    {"PL", "pl", "PL", "język polsk", "pl", false},
    {"SV", "sv", "SV", "svenska", "sv", false},
    {"TR", "tr", "TR", "türkçe", "tr", false},
    {"KO", "ko", "KO", "한국어", "ko", false},
    {"ARA", "ar", "AR", "العربية", "ar", true},
    {"MS", "ms", "MS", "bahasa Melayu", "ms", false},
    {"TH", "th", "TH", "ไทย", "th", false},
    {"DA", "da", "DA", "dansk", "da", false},
    {"FI", "fi", "FI", "suomi", "fi", false},
    {"HU", "hu", "HU", "magyar", "hu", false},
    {"NB", "nb", "NB", "norsk bokmål", "nb", false},
    {"HI", "hi", "HI", "हिन्दी, हिंदी", "hi", false},
    {"CS", "cs", "CS", "čeština", "cs", false},
};
}  // namespace

std::span<const LanguageEntry> supportedLanguages() { return kLanguages; }

std::string dictionaryFile(std::string_view family, const LanguageEntry& language) {
    return std::string(family) + "_" + language.suffix;
}

std::vector<std::string> dictionaryPaths(std::string_view family) {
    std::vector<std::string> paths;
    for (const LanguageEntry& e : kLanguages) paths.push_back("lang/" + dictionaryFile(family, e));
    return paths;
}

}  // namespace localization
