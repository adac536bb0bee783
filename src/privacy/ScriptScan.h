#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace privacy {

// The scanning layer of the popup script language: every item is found by its delimiters, not by
// a grammar. All scans are linear in the text, so a script of any size is scanned in bounded time.
using NamedTexts = std::vector<std::pair<std::string, std::string>>;

// name:'value' items, in written order. A value's name runs back from the nearest ":" before its
// opening apostrophe to the nearest space, tab or comma; the leftmost ":" of that run ends it.
NamedTexts parsePrm(const std::string& text);
// name:{body} items at depth 0; bodies keep their inner braces.
NamedTexts parseObj(const std::string& text);
// The text inside the first balanced open/close group at or after start; none when there is no
// opening character or it has no partner.
std::optional<std::string> subFromBrace(const std::string& text, char open, char close, std::size_t start = 0);
// The token that ends nearest before pos / begins nearest at or after pos (a token is a run of
// characters other than space, tab and ";"); spaces, tabs and ";" next to pos are skipped.
std::string readLeft(const std::string& text, std::size_t pos);
std::string readRight(const std::string& text, std::size_t pos);
// The text before the first "_", or none.
std::optional<std::string> getPrefix(const std::string& name);

// The pieces of a command list: ";" ends a command; a "[" makes it run to its balancing "]" and one
// character beyond; the character after a command's end starts the next one unexamined. Text
// after the last ended command is dropped. `unbalanced` is set when a "[" had no partner.
struct CommandSplit {
    std::vector<std::string> commands;
    bool unbalanced = false;
};
CommandSplit splitCommands(const std::string& text);

}  // namespace privacy
