#pragma once
// What any dictionary file must survive, whatever its bytes: read as UTF-8 text and parsed into
// entries, the same way twice. Used by the fuzz target and by the replay of its corpus.
#include <string>
#include <string_view>

#include "localization/LocalizationDictionary.h"
#include "platform/core/Utf8.h"

namespace dictionary_fuzz {

class Parsed : public localization::LocalizationDictionary {
public:
    explicit Parsed(std::string_view text) { parseAndFillDic(text); }
};

// Returns an empty text when the input passes, else what went wrong.
inline std::string checkDictionaryBytes(std::string_view bytes) {
    std::string text = localization::LocalizationDictionary::decodeFile(bytes, "fuzz");
    if (!platform::isValidUtf8(text)) return "decoded text is not UTF-8";
    // The key of the first line, looked up in two parses of the same text, answers alike.
    std::string key(text.substr(0, text.find_first_of("=\r\n")));
    Parsed once(text), twice(text);
    if (once.getTxt(key) != twice.getTxt(key)) return "two parses of one text differ";
    return "";
}

}  // namespace dictionary_fuzz
