#pragma once
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace standin {

// The languages the consent script and the policy are answered in; English is the source.
inline const std::vector<std::string> kAnswerLanguages = {"en", "de", "fr", "es", "ar", "ja"};

// The language of `offered` that an Accept-Language header prefers: by weight (q), then by order;
// a tag matches by its primary subtag ("pt-BR" matches "pt"); "*" matches the first offered. The
// first offered language when nothing matches or the header is empty.
std::string preferredLanguage(std::string_view acceptLanguage, const std::vector<std::string>& offered);

// The popup script with every text value (text:'...') replaced by its entry in `texts`, an object
// from the English text to the translated one. A text's links are looked up and written with bare
// opening tags ("or use your <a>year of birth</a>!"): the translation's n-th "<a>" gets the script's
// n-th opening tag back, so that what a link does comes only from the script. A text without an entry,
// or whose entry holds a quote or another number of links, stays as it is.
std::string translateScript(const std::string& script, const nlohmann::json& texts);

// The text values of a script as translateScript looks them up.
std::vector<std::string> scriptTexts(const std::string& script);

}  // namespace standin
