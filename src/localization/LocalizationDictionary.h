#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace localization {

// The texts of one language: key=value lines of a UTF-8 dictionary file, plus an optional reserve
// dictionary that answers for missing texts. Problems are logged with errMsg, never thrown.
class LocalizationDictionary {
public:
    LocalizationDictionary() = default;
    virtual ~LocalizationDictionary() = default;

    // The key's text, else the reserve's, else none (an empty stored text without a reserve is
    // returned as stored).
    std::optional<std::string> getTxt(const std::string& key) const;

    static constexpr std::string_view errMsg = "[!!!LOCALISATION ERROR!!!] ";

    // The text of a dictionary file given as bytes: ill-formed UTF-8 replaced, byte-order mark
    // dropped; an empty file, a missing mark and replaced bytes are logged under `name`.
    static std::string decodeFile(std::string_view bytes, std::string_view name);
    // Reads an embedded dictionary file (a name under the assets' lang folder) as text; a missing
    // resource is logged and gives the empty text.
    static std::string readEmbeddedFile(const std::string& name);

protected:
    // Replaces the whole content with the entries of a file's text.
    void parseAndFillDic(std::string_view text);
    // Logs every mismatch between the dictionary and a subclass's key constants.
    void checkForError(const std::vector<std::string>& arrConst) const;
    // Loads an embedded dictionary file as the reserve.
    void reserveDictionary(const std::string& file);
    // Makes a file's text, already read, the reserve.
    void reserveDictionaryText(std::string_view text);

    std::unique_ptr<LocalizationDictionary> _reserveDictionary;
    bool _generateConstByTrace = false;

private:
    std::map<std::string, std::string, std::less<>> _dic;
};

}  // namespace localization
