#include "privacy/ScriptScan.h"

namespace privacy {

namespace {

bool isItemSeparator(char c) { return c == ' ' || c == '\t' || c == ','; }
bool isTokenSeparator(char c) { return c == ' ' || c == '\t' || c == ';'; }

// The position of the close that balances the open at `at`, or npos when it has none.
std::size_t balancing(const std::string& text, std::size_t at, char open, char close) {
    std::size_t depth = 1;
    for (std::size_t j = at + 1; j < text.size(); ++j) {
        if (text[j] == open) ++depth;
        else if (text[j] == close && --depth == 0) return j;
    }
    return std::string::npos;
}

// Names the items of a text whose values open at increasing positions: one forward pass over the
// text with a few positions of state, so naming every item stays linear in time and constant in
// memory. The name of an item is the run from the last separator before the nearest ":" before
// its opening to the leftmost ":" of that run.
class NameFinder {
public:
    explicit NameFinder(const std::string& text) : text_(text) {}
    std::string nameBefore(std::size_t open) {
        for (; pos_ < open; ++pos_) {
            char c = text_[pos_];
            if (isItemSeparator(c)) {
                lastSep_ = pos_;
                firstColonAfterSep_ = npos;
            } else if (c == ':') {
                if (firstColonAfterSep_ == npos) firstColonAfterSep_ = pos_;
                seenColon_ = true;
                nameStart_ = lastSep_ == npos ? 0 : lastSep_ + 1;
                nameEnd_ = firstColonAfterSep_;
            }
        }
        return seenColon_ ? text_.substr(nameStart_, nameEnd_ - nameStart_) : std::string();
    }

private:
    static constexpr std::size_t npos = std::string::npos;
    const std::string& text_;
    std::size_t pos_ = 0;
    std::size_t lastSep_ = npos, firstColonAfterSep_ = npos;
    bool seenColon_ = false;
    std::size_t nameStart_ = 0, nameEnd_ = 0;  // of the nearest ":" seen
};

}  // namespace

NamedTexts parsePrm(const std::string& text) {
    NamedTexts out;
    NameFinder names(text);
    std::size_t i = 0;
    while (true) {
        std::size_t open = text.find('\'', i);
        if (open == std::string::npos) break;
        std::size_t close = text.find('\'', open + 1);
        if (close == std::string::npos) break;  // an unclosed value is not an item
        out.emplace_back(names.nameBefore(open), text.substr(open + 1, close - open - 1));
        i = close + 1;
    }
    return out;
}

NamedTexts parseObj(const std::string& text) {
    NamedTexts out;
    NameFinder names(text);
    std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (text[i] != '{') continue;  // a "}" at depth 0 is ignored
        std::size_t j = balancing(text, i, '{', '}');
        if (j == std::string::npos) break;  // an unclosed object is not an item
        out.emplace_back(names.nameBefore(i), text.substr(i + 1, j - i - 1));
        i = j;
    }
    return out;
}

std::optional<std::string> subFromBrace(const std::string& text, char open, char close, std::size_t start) {
    std::size_t b = text.find(open, start);
    if (b == std::string::npos) return std::nullopt;
    std::size_t e = balancing(text, b, open, close);
    if (e == std::string::npos) return std::nullopt;
    return text.substr(b + 1, e - b - 1);
}

std::string readLeft(const std::string& text, std::size_t pos) {
    std::size_t i = pos < text.size() ? pos : text.size();
    while (i > 0 && isTokenSeparator(text[i - 1])) --i;
    std::size_t end = i;
    while (i > 0 && !isTokenSeparator(text[i - 1])) --i;
    return text.substr(i, end - i);
}

std::string readRight(const std::string& text, std::size_t pos) {
    std::size_t i = pos, n = text.size();
    while (i < n && isTokenSeparator(text[i])) ++i;
    std::size_t b = i;
    while (i < n && !isTokenSeparator(text[i])) ++i;
    return b < n ? text.substr(b, i - b) : std::string();
}

std::optional<std::string> getPrefix(const std::string& name) {
    auto u = name.find('_');
    if (u == std::string::npos) return std::nullopt;
    return name.substr(0, u);
}

CommandSplit splitCommands(const std::string& text) {
    CommandSplit out;
    std::size_t n = text.size(), start = 0, i = 0;
    auto endAt = [&](std::size_t end) {
        out.commands.push_back(text.substr(start, end - start + 1));
        start = end + 1;
        i = start + 1;  // the first character of the next command is not a delimiter
    };
    while (i < n) {
        char c = text[i];
        if (c == ';') {
            endAt(i);
        } else if (c == '[') {
            std::size_t j = balancing(text, i, '[', ']');
            if (j == std::string::npos) {
                out.unbalanced = true;
                break;
            }
            endAt(j + 1 < n ? j + 1 : j);
        } else {
            ++i;
        }
    }
    return out;
}

}  // namespace privacy
