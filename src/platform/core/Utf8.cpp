/*
 * Checks, repairs and measures UTF-8 text. One strict test of the sequence at a position serves
 * both decoding and validation: decoding copies what passes and puts U+FFFD in place of what
 * fails, while validation stops at the first failure. The two measuring functions look only at
 * whether a byte has the continuation form 10xxxxxx, so they count on text that is already valid.
 */
#include "platform/core/Utf8.h"

namespace platform {

namespace {

// Length of the well-formed sequence at s[i], or 0 when it is not one (RFC 3629 table).
std::size_t sequenceLength(std::string_view s, std::size_t i) {
    auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    const std::size_t left = s.size() - i;
    unsigned char c = b(0);
    if (c < 0x80) return 1;
    auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < left && b(k) >= lo && b(k) <= hi;
    };
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    // A second byte below A0 would be an overlong form, for example E0 80 80 for U+0000.
    if (c == 0xE0) return cont(1, 0xA0) && cont(2) ? 3 : 0;
    if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) return cont(1) && cont(2) ? 3 : 0;
    // The upper bound 9F keeps out the surrogates U+D800 to U+DFFF.
    if (c == 0xED) return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
    if (c == 0xF0) return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
    if (c >= 0xF1 && c <= 0xF3) return cont(1) && cont(2) && cont(3) ? 4 : 0;
    if (c == 0xF4) return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
    return 0;
}

// Bytes to skip after an ill-formed start: the maximal subpart of a sequence (Unicode's
// "substitution of maximal subparts"), at least one byte.
std::size_t invalidLength(std::string_view s, std::size_t i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    std::size_t len;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    else if (c == 0xE0) { len = 3; lo = 0xA0; }
    else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) len = 3;
    else if (c == 0xED) { len = 3; hi = 0x9F; }
    else if (c == 0xF0) { len = 4; lo = 0x90; }
    else if (c >= 0xF1 && c <= 0xF3) len = 4;
    else if (c == 0xF4) { len = 4; hi = 0x8F; }
    else return 1;
    auto at = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    // A bad second byte is not skipped, since it may start a character: E0 41 skips one byte and
    // keeps the A.
    if (i + 1 >= s.size() || at(1) < lo || at(1) > hi) return 1;
    std::size_t n = 2;
    while (n < len && i + n < s.size() && (at(n) & 0xC0) == 0x80) ++n;
    return n;
}

}  // namespace

std::string decodeUtf8(std::string_view bytes) {
    std::size_t i = 0;
    // A leading byte order mark is dropped; a later one is kept as a character.
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") i = 3;
    std::string out;
    out.reserve(bytes.size() - i);
    while (i < bytes.size()) {
        std::size_t n = sequenceLength(bytes, i);
        if (n) {
            out.append(bytes.substr(i, n));
            i += n;
        } else {
            out.append("\xEF\xBF\xBD");
            i += invalidLength(bytes, i);
        }
    }
    return out;
}

bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        std::size_t n = sequenceLength(text, i);
        if (!n) return false;
        i += n;
    }
    return true;
}

std::size_t utf8PrefixLength(std::string_view text, std::size_t maxBytes) {
    if (text.size() <= maxBytes) return text.size();
    // For 61 C3 A9 with maxBytes 2, text[2] is a continuation byte, so the cut moves to 1 and
    // leaves out the whole character.
    std::size_t cut = maxBytes;
    // Step back over continuation bytes so that no character is split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return cut;
}

std::size_t utf8Length(std::string_view text) {
    std::size_t n = 0;
    // Adds one for each byte that is not a continuation; C3 A9 counts as 1.
    for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

}  // namespace platform
