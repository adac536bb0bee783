#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Bytes read as UTF-8 text, as every text the game loads is read: a leading byte-order mark is
// dropped, and every byte sequence that is not well-formed UTF-8 (overlong forms, surrogates, code
// points past U+10FFFF, truncated sequences) becomes U+FFFD.
std::string decodeUtf8(std::string_view bytes);
inline std::string decodeUtf8(const std::uint8_t* data, std::size_t size) {
    return decodeUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
}

// Whether the text is well-formed UTF-8 (a byte-order mark counts as text).
bool isValidUtf8(std::string_view text);

// The number of characters (code points) of well-formed UTF-8 text.
std::size_t utf8Length(std::string_view text);

// The longest prefix of at most maxBytes bytes that does not cut a character of well-formed UTF-8.
std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes);

}  // namespace platform
