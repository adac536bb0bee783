/*
 * Converts script values between their text, number, 32-bit integer and truth forms. The Value
 * methods switch on the index of the variant's active alternative, so their case numbers follow
 * the order in which the header lists the types and must change with it. Text becomes a number
 * through textToNumber; toInt sends everything but an integer through toNumber and then
 * numberToInt. Unreadable text turns into NaN on the way, which toInt reduces to 0.
 */
#include "privacy/ScriptValue.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "privacy/ScriptObject.h"

namespace privacy {

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decimal: digits with an optional fraction and exponent, at least one digit in the mantissa.
bool isDecimal(std::string_view s) {
    std::size_t i = 0, n = s.size();
    std::size_t digits = 0;
    while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < n && s[i] == '.') {
        ++i;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    // A lone "." or "e5" stops here, as neither has a mantissa digit.
    if (digits == 0) return false;
    if (i < n && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < n && (s[i] == '+' || s[i] == '-')) ++i;
        std::size_t e = 0;
        while (i < n && s[i] >= '0' && s[i] <= '9') ++i, ++e;
        if (e == 0) return false;
    }
    // The whole text must be used up, so "12px" is refused rather than read as 12.
    return i == n;
}

}  // namespace

double textToNumber(const std::string& text) {
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    std::size_t b = 0, e = text.size();
    while (b < e && isSpace(text[b])) ++b;
    while (e > b && isSpace(text[e - 1])) --e;
    std::string_view s(text.data() + b, e - b);
    if (s.empty()) return 0;
    // Hexadecimal is tested before the sign is taken off, so "0x1F" gives 1 * 16 + 15 = 31 while
    // "-0x1F" ends as NaN in the decimal check. A bare "0x" is too short for this branch and ends
    // the same way.
    if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        double v = 0;
        for (std::size_t i = 2; i < s.size(); ++i) {
            int d = hexDigit(s[i]);
            if (d < 0) return nan;
            v = v * 16 + d;
        }
        return v;
    }
    double sign = 1;
    if (s[0] == '-' || s[0] == '+') {
        if (s[0] == '-') sign = -1;
        s.remove_prefix(1);
    }
    if (s == "Infinity") return sign * std::numeric_limits<double>::infinity();
    // Must run before from_chars, which would also accept spellings such as "inf" and "nan".
    if (!isDecimal(s)) return nan;
    // from_chars does not take a leading "." or trailing "."; give it a canonical mantissa.
    std::string canon;
    canon.reserve(s.size() + 2);
    if (s[0] == '.') canon.push_back('0');
    for (std::size_t i = 0; i < s.size(); ++i) {
        canon.push_back(s[i]);
        // "5." becomes "5.0" and "5.e3" becomes "5.0e3"; the digit goes in before the exponent.
        if (s[i] == '.' && (i + 1 == s.size() || s[i + 1] < '0' || s[i + 1] > '9')) canon.push_back('0');
    }
    double v = 0;
    auto r = std::from_chars(canon.data(), canon.data() + canon.size(), v);
    if (r.ec == std::errc::result_out_of_range) {
        // Overflow reads as infinity, underflow as zero, as a number parser of the web would.
        bool tiny = canon.find("e-") != std::string::npos || canon.find("E-") != std::string::npos;
        return sign * (tiny ? 0.0 : std::numeric_limits<double>::infinity());
    }
    if (r.ec != std::errc() || r.ptr != canon.data() + canon.size()) return nan;
    return sign * v;
}

std::string numberToText(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
    // Negative zero also compares equal to 0, so it prints without a sign.
    if (d == 0) return "0";
    char buf[64];
    double a = std::fabs(d);
    // Very large and very small magnitudes take exponent form; the rest are written out in full,
    // which keeps the fixed form well inside buf.
    if (a >= 1e21 || a < 1e-6) {
        auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
        std::string s(buf, r.ptr);
        // "1e-07" -> "1e-7"
        auto ep = s.find('e');
        // ep + 2 steps over the "e" and the exponent's sign to its first digit; the loop always
        // leaves one digit standing.
        if (ep != std::string::npos && ep + 2 < s.size()) {
            std::size_t z = ep + 2;
            while (z + 1 < s.size() && s[z] == '0') s.erase(z, 1);
        }
        return s;
    }
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    return std::string(buf, r.ptr);
}

// Wraps modulo 2^32: 3000000000 becomes -1294967296. The remainder is taken while still a double,
// because converting a double outside the target's range to an integer is undefined.
std::int32_t numberToInt(double d) {
    if (!std::isfinite(d)) return 0;
    double t = std::trunc(d);
    double m = std::fmod(t, 4294967296.0);
    // fmod keeps the sign of its first operand, so -1 is lifted to 4294967295 here and comes out
    // as -1 again after the casts.
    if (m < 0) m += 4294967296.0;
    auto u = static_cast<std::uint32_t>(m);
    return static_cast<std::int32_t>(u);
}

std::string Value::toText() const {
    switch (v_.index()) {
        case 0: return "null";
        case 1: return boolValue() ? "true" : "false";
        case 2: return std::to_string(intValue());
        case 3: return numberToText(doubleValue());
        case 4: return textValue();
        // An ObjectRef may hold a null pointer. Such a value prints "null" and is false in toBool,
        // although isNull() denies it.
        default: return objectValue() ? objectValue()->describe() : "null";
    }
}

double Value::toNumber() const {
    switch (v_.index()) {
        case 0: return 0;
        case 1: return boolValue() ? 1 : 0;
        case 2: return intValue();
        case 3: return doubleValue();
        case 4: return textToNumber(textValue());
        default: return std::numeric_limits<double>::quiet_NaN();
    }
}

std::int32_t Value::toInt() const {
    if (isInt()) return intValue();
    return numberToInt(toNumber());
}

bool Value::toBool() const {
    switch (v_.index()) {
        case 0: return false;
        case 1: return boolValue();
        case 2: return intValue() != 0;
        case 3: return doubleValue() != 0 && !std::isnan(doubleValue());
        // Only the length counts, so the texts "0" and "false" are both true.
        case 4: return !textValue().empty();
        default: return objectValue() != nullptr;
    }
}

bool Value::operator==(const Value& o) const {
    // No conversion takes place: the integer 1 and the double 1.0 differ. Objects that pass this
    // test are equal only when both refer to the same instance.
    if (v_.index() != o.v_.index()) return false;
    if (isDouble()) {
        double a = doubleValue(), b = o.doubleValue();
        return a == b || (std::isnan(a) && std::isnan(b));
    }
    return v_ == o.v_;
}

}  // namespace privacy
