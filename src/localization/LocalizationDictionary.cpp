/*
 * Turns dictionary files into a key-to-text map and answers lookups from it. Bytes pass through
 * decodeFile to become valid UTF-8, then parseAndFillDic splits them into entries. The reserve is
 * a second object of the same class, so reloading the main texts leaves it untouched. Failures are
 * logged and yield empty or absent text, so callers carry on.
 */
#include "localization/LocalizationDictionary.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/text/Unicode.h"

namespace localization {

namespace {
void logError(std::string_view what) {
    platform::log(std::string(LocalizationDictionary::errMsg) + std::string(what));
}
}  // namespace

std::string LocalizationDictionary::decodeFile(std::string_view bytes, std::string_view name) {
    if (bytes.empty()) {
        logError("dictionary file is empty: " + std::string(name));
        return {};
    }
    // A missing mark is only logged; the bytes are still decoded as UTF-8.
    if (bytes.starts_with(platform::text::kByteOrderMark))
        bytes.remove_prefix(platform::text::kByteOrderMark.size());
    else
        logError("dictionary file has no byte-order mark: " + std::string(name));
    std::size_t replaced = 0;
    std::string text = platform::text::sanitizeUtf8(bytes, &replaced);
    if (replaced)
        logError("dictionary file " + std::string(name) + " holds invalid UTF-8, replaced " +
                 std::to_string(replaced) + " sequence(s)");
    return text;
}

std::string LocalizationDictionary::readEmbeddedFile(const std::string& name) {
    const auto bytes = platform::readResourceBytes("lang/" + name);
    if (!bytes) {
        logError("dictionary file not found: " + name);
        return {};
    }
    return decodeFile(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), name);
}

void LocalizationDictionary::parseAndFillDic(std::string_view input) {
    _dic.clear();
    // Declared outside the branch because input may become a view of it for the rest of the parse.
    std::string checked;
    if (!platform::text::isValidUtf8(input)) {
        logError("dictionary text holds invalid UTF-8; replaced");
        checked = platform::text::sanitizeUtf8(input);
        input = checked;
    }
    // Text may arrive here without passing through decodeFile; a mark left in place would become
    // part of the first key.
    if (input.starts_with(platform::text::kByteOrderMark)) input.remove_prefix(platform::text::kByteOrderMark.size());

    std::size_t lineNo = 0;
    std::size_t pos = 0;
    // The last line sets pos to size + 1, which ends the loop; empty input makes one pass and is
    // skipped as a short line.
    while (pos <= input.size()) {
        const std::size_t lf = input.find('\n', pos);
        const std::string_view line = input.substr(pos, lf == std::string_view::npos ? std::string_view::npos : lf - pos);
        pos = lf == std::string_view::npos ? input.size() + 1 : lf + 1;
        // Counted before any skip, so a logged number matches the line in the file, starting from
        // 1.
        ++lineNo;

        // Short lines, comments and lines starting with a space carry no entry; the CR counts.
        if (platform::text::codePointCount(line) <= 4 || line[0] == '/' || line[0] == ' ') continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) {
            logError("sign '=' not exist in line:" + std::to_string(lineNo));
            continue;
        }
        // The line's last character is the CR of its line end; on a last line without one it is
        // the entry's own last character, which the closing comment line of every file protects.
        const std::size_t end = std::max(eq + 1, platform::text::previousCodePoint(line, line.size()));
        // The first '=' splits the line, so a value may contain more. For "play=Go" plus CR, eq is
        // 4 and end is 7, giving the two characters "Go".
        std::string key(line.substr(0, eq));
        std::string value(line.substr(eq + 1, end - eq - 1));
        // An entry takes one line, so a backslash in the file stands for a line break in the text.
        std::replace(value.begin(), value.end(), '\\', '\n');
        if (_generateConstByTrace) platform::log("public const " + key + ":String = \"" + key + "\";");
        // When a key is repeated, the later line wins.
        _dic.insert_or_assign(std::move(key), std::move(value));
    }
    _generateConstByTrace = false;
}

// An empty text counts as absent and is logged even if the reserve then answers. With a reserve
// set, its answer is final: a key empty here and unknown there gives nullopt.
std::optional<std::string> LocalizationDictionary::getTxt(const std::string& key) const {
    const auto it = _dic.find(key);
    if (it != _dic.end() && !it->second.empty()) return it->second;
    logError("::getTxt text is absent: " + key);
    if (_reserveDictionary) return _reserveDictionary->getTxt(key);
    if (it != _dic.end()) return it->second;
    return std::nullopt;
}

void LocalizationDictionary::checkForError(const std::vector<std::string>& arrConst) const {
    // Each constant is sought only among those before it, so A, B, A logs one duplicate, not two.
    for (std::size_t i = arrConst.size(); i-- > 0;) {
        if (std::find(arrConst.begin(), arrConst.begin() + static_cast<std::ptrdiff_t>(i), arrConst[i]) !=
            arrConst.begin() + static_cast<std::ptrdiff_t>(i))
            logError("same constant value: " + arrConst[i] + " " + arrConst[i]);
    }
    for (std::size_t i = arrConst.size(); i-- > 0;) {
        const auto it = _dic.find(arrConst[i]);
        if (it == _dic.end() || it->second.empty()) logError("text absent for constant: " + arrConst[i]);
    }
    for (const auto& [key, text] : _dic)
        if (std::find(arrConst.begin(), arrConst.end(), key) == arrConst.end()) logError("useless text: " + key);
}

// If the file is missing, the reserve becomes an empty dictionary.
void LocalizationDictionary::reserveDictionary(const std::string& file) { reserveDictionaryText(readEmbeddedFile(file)); }

void LocalizationDictionary::reserveDictionaryText(std::string_view text) {
    if (!_reserveDictionary) _reserveDictionary = std::make_unique<LocalizationDictionary>();
    _reserveDictionary->parseAndFillDic(text);
}

}  // namespace localization
