#pragma once
// Unicode text helpers for the subsystems, which never see the library behind them.
// All text is UTF-8; offsets are byte offsets into it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform::text {

inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
inline constexpr std::string_view kReplacementChar = "\xEF\xBF\xBD";  // U+FFFD

// True when the bytes are well-formed UTF-8 (no overlongs, surrogates or values above U+10FFFF).
bool isValidUtf8(std::string_view s);
// Well-formed UTF-8: every ill-formed sequence becomes U+FFFD (one per maximal ill-formed
// subpart, the usual practice). `replaced` receives how many were replaced.
std::string sanitizeUtf8(std::string_view s, std::size_t* replaced = nullptr);

// Byte offset just after the code point that starts at `pos` (s must be well-formed).
std::size_t nextCodePoint(std::string_view s, std::size_t pos);
// Byte offset of the code point that ends at `pos`.
std::size_t previousCodePoint(std::string_view s, std::size_t pos);
std::size_t codePointCount(std::string_view s);

// Byte offsets of the user-perceived characters (grapheme clusters): 0, each boundary, s.size().
// A consonant with its vowel signs, or a letter with its combining accents, is one character.
std::vector<std::size_t> characterBoundaries(std::string_view s);

// Full case mapping (a letter may become two: "ß" upper-cased is "SS"). `locale` is a language
// code such as "tr" (dotted capital I) or empty for the language-neutral rules.
std::string toUpper(std::string_view s, std::string_view locale = {});
std::string toLower(std::string_view s, std::string_view locale = {});

}  // namespace platform::text
