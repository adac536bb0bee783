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

// Answers "the nearest ':' before i", "the nearest separator before i" and "the first ':' at or
// after i" in constant time, so that naming every item of a long text stays linear.
class NameFinder {
public:
    explicit NameFinder(const std::string& text) : text_(text) {
        std::size_t n = text.size();
        lastColon_.assign(n + 1, npos);
        lastSep_.assign(n + 1, npos);
        nextColon_.assign(n + 1, npos);
        for (std::size_t i = 0; i < n; ++i) {
            lastColon_[i + 1] = text[i] == ':' ? i : lastColon_[i];
            lastSep_[i + 1] = isItemSeparator(text[i]) ? i : lastSep_[i];
        }
        for (std::size_t i = n; i-- > 0;) nextColon_[i] = text[i] == ':' ? i : nextColon_[i + 1];
    }
    // The name of the item whose value opens at position open.
    std::string nameBefore(std::size_t open) const {
        std::size_t colon = lastColon_[open];
        if (colon == npos) return {};
        std::size_t sep = lastSep_[colon];
        std::size_t start = sep == npos ? 0 : sep + 1;
        std::size_t end = nextColon_[start];  // the leftmost ":" of the run; at most `colon`
        return text_.substr(start, end - start);
    }

private:
    static constexpr std::size_t npos = std::string::npos;
    const std::string& text_;
    std::vector<std::size_t> lastColon_, lastSep_, nextColon_;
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
