/*
 * Builds percent-encoded query strings and form bodies, and turns JSON values and numbers into the
 * text to put in them. Query keeps raw pairs and encodes them only when str() or form() is called,
 * so callers must not encode beforehand. Numbers are written the way JavaScript prints them.
 */
#include "platform/net/Query.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace platform {

namespace {
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

// Works byte by byte, so a UTF-8 character gives one escape per byte: "é" becomes "%C3%A9". A
// space becomes "%20", not "+".
std::string percentEncode(std::string_view text) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        // Both hex digits must be present, otherwise the percent sign is kept as it stands: "100%"
        // stays "100%". Decoding is a single pass, so "%2541" gives "%41".
        if (c == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

std::string numberText(double value) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    // Also catches negative zero, which therefore loses its sign.
    if (value == 0) return "0";
    std::string sign = value < 0 ? "-" : "";
    double a = std::fabs(value);
    // Shortest round-trip digits in scientific form: d[.ddd]e±x.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, a, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    auto ePos = sci.find('e');
    std::string digits;
    for (std::size_t i = 0; i < ePos; ++i)
        if (sci[i] != '.') digits += sci[i];
    int exp10 = std::atoi(sci.c_str() + ePos + 1);
    int k = static_cast<int>(digits.size());
    // For 150 the scientific form is "1.5e+02", so digits is "15", k is 2 and n is 3.
    int n = exp10 + 1;  // the decimal point stands after n digits
    std::string out;
    // Whole numbers are padded with n - k zeros: "15" becomes "150".
    if (k <= n && n <= 21) {
        out = digits + std::string(static_cast<std::size_t>(n - k), '0');
    } else if (0 < n && n <= 21) {
        // The point falls inside the digits: 12.5 has digits "125" and n = 2.
        out = digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
    } else if (-6 < n && n <= 0) {
        // Small fractions get -n zeros after the point: 0.05 has n = -1, hence one. At 1e-7 n is
        // -6, which falls through to the exponent form.
        out = "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
    } else {
        int e = n - 1;
        std::string es = (e < 0 ? "-" : "+") + std::to_string(std::abs(e));
        out = k == 1 ? digits + "e" + es : digits.substr(0, 1) + "." + digits.substr(1) + "e" + es;
    }
    return sign + out;
}

std::string valueText(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return value.get<bool>() ? "true" : "false";
        case Json::value_t::number_integer: return std::to_string(value.get<std::int64_t>());
        case Json::value_t::number_unsigned: return std::to_string(value.get<std::uint64_t>());
        case Json::value_t::number_float: return numberText(value.get<double>());
        case Json::value_t::string: return value.get<std::string>();
        case Json::value_t::array: {
            std::string out;
            bool first = true;
            for (const auto& e : value) {
                if (!first) out += ",";
                first = false;
                // A null inside an array leaves an empty place, unlike a null on its own:
                // [1,null,[2,3]] gives "1,,2,3".
                if (!e.is_null()) out += valueText(e);
            }
            return out;
        }
        // Ill-formed UTF-8 is replaced, where the default handler would throw.
        case Json::value_t::object: return value.dump(-1, ' ', false, Json::error_handler_t::replace);
        default: return "";
    }
}

Query& Query::add(std::string_view name, std::string_view value) {
    pairs_.emplace_back(std::string(name), std::string(value));
    return *this;
}

// Pairs keep their order and duplicates. The leading "&" lets the result follow an existing query:
// a = "1 2" gives "&a=1%202".
std::string Query::str() const {
    std::string out;
    for (const auto& [n, v] : pairs_) {
        out += '&';
        out += percentEncode(n);
        out += '=';
        out += percentEncode(v);
    }
    return out;
}

std::string Query::form() const {
    std::string s = str();
    // The empty case is separate because substr(1) throws on an empty string.
    return s.empty() ? s : s.substr(1);
}

}  // namespace platform
