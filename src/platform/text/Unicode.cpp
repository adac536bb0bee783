/*
 * Wraps ICU so that callers deal only in UTF-8 strings and byte offsets. Validation and stepping
 * work directly on the bytes through ICU's UTF-8 macros, while case mapping goes through a UTF-16
 * string and back. Character boundaries come from an ICU break iterator, with nextCodePoint as the
 * fallback when that fails.
 */
#include "platform/text/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <memory>

namespace platform::text {

bool isValidUtf8(std::string_view s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        UChar32 c;
        // U8_NEXT moves i past the sequence and sets c negative when it is ill-formed.
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

std::string sanitizeUtf8(std::string_view s, std::size_t* replaced) {
    std::size_t count = 0;
    std::string out;
    out.reserve(s.size());
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    int32_t i = 0;
    const auto n = static_cast<int32_t>(s.size());
    while (i < n) {
        const int32_t start = i;
        UChar32 c;
        U8_NEXT(p, i, n, c);
        // i has moved by at least one byte even here, so the loop ends. "a", 0xFF, "b" gives "a",
        // U+FFFD, "b" and a count of 1.
        if (c < 0) {
            out += kReplacementChar;
            ++count;
        } else {
            out.append(s.data() + start, static_cast<std::size_t>(i - start));
        }
    }
    if (replaced) *replaced = count;
    return out;
}

std::size_t nextCodePoint(std::string_view s, std::size_t pos) {
    // Clamping to the size lets loops that step with this function end at exactly s.size().
    if (pos >= s.size()) return s.size();
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    auto i = static_cast<int32_t>(pos);
    U8_FWD_1(p, i, static_cast<int32_t>(s.size()));
    return static_cast<std::size_t>(i);
}

std::size_t previousCodePoint(std::string_view s, std::size_t pos) {
    if (pos == 0) return 0;
    if (pos > s.size()) pos = s.size();
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    auto i = static_cast<int32_t>(pos);
    // Steps back over trail bytes to the lead byte, but never below 0: from offset 3 in "aé" it
    // returns 1.
    U8_BACK_1(p, 0, i);
    return static_cast<std::size_t>(i);
}

std::size_t codePointCount(std::string_view s) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size(); i = nextCodePoint(s, i)) ++count;
    return count;
}

std::vector<std::size_t> characterBoundaries(std::string_view s) {
    std::vector<std::size_t> out{0};
    if (s.empty()) return out;
    // ICU calls do nothing once status holds a failure, so the two calls below can share one
    // check.
    UErrorCode status = U_ZERO_ERROR;
    UText* ut = utext_openUTF8(nullptr, s.data(), static_cast<int64_t>(s.size()), &status);
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status) && it) {
        it->setText(ut, status);
        if (U_SUCCESS(status)) {
            it->first();
            // With UTF-8 text the iterator's indices are byte offsets.
            for (int32_t b = it->next(); b != icu::BreakIterator::DONE; b = it->next())
                out.push_back(static_cast<std::size_t>(b));
        }
    }
    utext_close(ut);
    if (out.back() != s.size()) {  // the iterator failed: fall back to code points
        out.assign(1, 0);
        // The assignment both advances i and records the boundary. An "e" with a combining acute
        // accent gives 0, 1, 3 here, where the iterator would give 0, 3.
        for (std::size_t i = 0; i < s.size();) out.push_back(i = nextCodePoint(s, i));
    }
    return out;
}

namespace {
icu::Locale localeOf(std::string_view tag) {
    // The root locale keeps results the same on every machine, whatever its default language.
    if (tag.empty()) return icu::Locale::getRoot();
    return icu::Locale(std::string(tag).c_str());
}
}  // namespace

// The byte length may change, so offsets into the input do not carry over: "i" with "tr" becomes
// "İ", two bytes instead of one.
std::string toUpper(std::string_view s, std::string_view locale) {
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toUpper(localeOf(locale));
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string toLower(std::string_view s, std::string_view locale) {
    auto u = icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<int32_t>(s.size())));
    u.toLower(localeOf(locale));
    std::string out;
    u.toUTF8String(out);
    return out;
}

}  // namespace platform::text
