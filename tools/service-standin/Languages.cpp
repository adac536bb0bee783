#include "Languages.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <regex>

namespace standin {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// Where each text value of a script lies: the characters between the quotes of text:'...', where
// "text" is a whole name (not textSize or btn_text).
struct Span {
    std::size_t begin, end;
};
std::vector<Span> textSpans(const std::string& script) {
    std::vector<Span> spans;
    const std::string name = "text:'";
    for (std::size_t at = script.find(name); at != std::string::npos; at = script.find(name, at + 1)) {
        if (at > 0) {
            const unsigned char before = static_cast<unsigned char>(script[at - 1]);
            if (std::isalnum(before) || before == '_') continue;
        }
        const std::size_t begin = at + name.size();
        const std::size_t end = script.find('\'', begin);
        if (end == std::string::npos) break;
        spans.push_back({begin, end});
        at = end;
    }
    return spans;
}

const std::regex& openingTag() {
    static const std::regex tag(R"(<a(\s[^>]*)?>)", std::regex::icase);
    return tag;
}

// The text with its links' opening tags bare, and those tags in order.
std::string bare(const std::string& text, std::vector<std::string>* tags) {
    std::string out;
    auto from = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), openingTag()), end; it != end; ++it) {
        out.append(from, text.cbegin() + it->position());
        out += "<a>";
        if (tags) tags->push_back(it->str());
        from = text.cbegin() + it->position() + it->length();
    }
    out.append(from, text.cend());
    return out;
}

}  // namespace

std::string preferredLanguage(std::string_view header, const std::vector<std::string>& offered) {
    if (offered.empty()) return {};
    std::string best = offered.front();
    double bestWeight = 0;
    for (std::size_t from = 0; from <= header.size();) {
        std::size_t comma = std::min(header.find(',', from), header.size());
        std::string_view item = header.substr(from, comma - from);
        from = comma + 1;
        std::string_view tag = trim(item.substr(0, item.find(';')));
        double weight = 1;
        if (std::size_t q = item.find(";q="); q != std::string_view::npos)
            weight = std::strtod(std::string(trim(item.substr(q + 3))).c_str(), nullptr);
        if (tag.empty() || weight <= bestWeight) continue;
        const std::string primary = lower(tag.substr(0, tag.find('-')));
        if (primary == "*") {
            best = offered.front();
            bestWeight = weight;
            continue;
        }
        if (std::find(offered.begin(), offered.end(), primary) != offered.end()) {
            best = primary;
            bestWeight = weight;
        }
    }
    return best;
}

std::vector<std::string> scriptTexts(const std::string& script) {
    std::vector<std::string> texts;
    for (const Span& s : textSpans(script)) texts.push_back(bare(script.substr(s.begin, s.end - s.begin), nullptr));
    return texts;
}

std::string translateScript(const std::string& script, const nlohmann::json& texts) {
    if (!texts.is_object()) return script;
    std::string out;
    std::size_t copied = 0;
    for (const Span& s : textSpans(script)) {
        std::vector<std::string> tags;
        const std::string key = bare(script.substr(s.begin, s.end - s.begin), &tags);
        const auto entry = texts.find(key);
        if (entry == texts.end() || !entry->is_string()) continue;
        const std::string translated = entry->get<std::string>();
        std::vector<std::string> bareTags;
        bare(translated, &bareTags);
        if (translated.find('\'') != std::string::npos || bareTags.size() != tags.size() ||
            std::any_of(bareTags.begin(), bareTags.end(), [](const std::string& t) { return t != "<a>"; }))
            continue;
        out.append(script, copied, s.begin - copied);
        std::size_t from = 0, n = 0;
        for (std::size_t at = translated.find("<a>"); at != std::string::npos; at = translated.find("<a>", from)) {
            out.append(translated, from, at - from);
            out += tags[n++];
            from = at + 3;
        }
        out.append(translated, from);
        copied = s.end;
    }
    out.append(script, copied);
    return out;
}

}  // namespace standin
