#pragma once
#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Json.h"

namespace platform {

// Percent-encodes every byte outside the unreserved set of RFC 3986 (A-Z a-z 0-9 - . _ ~), with
// upper-case hexadecimal digits. A space becomes "%20".
std::string percentEncode(std::string_view text);
// The reverse, for tests and tools: "%XX" becomes the byte, and with `plusIsSpace` "+" a space.
// A "%" not followed by two hexadecimal digits stays as it is.
std::string percentDecode(std::string_view text, bool plusIsSpace = false);

// A number in the shortest decimal form that reads back as the same number: 3, 0.1, 1.115625,
// 1e+21, 1e-7, -2.5, "NaN", "Infinity"; -0 gives "0". Plain digits from 1e-6 to below 1e21,
// the exponent form outside that range.
std::string numberText(double value);

// The text form of a value as the services receive it in addresses and reports: null as "null",
// truth values as "true" and "false", integers in decimal, reals by numberText, texts as they are,
// arrays as their elements' text forms joined by "," (a null element gives the empty text), objects
// as their JSON text.
std::string valueText(const Json& value);

// The query part of a service address, built pair by pair: every pair is appended as "&", the name,
// "=" and the value's text form, so a caller writes base + route + Query()...str() exactly as the
// services expect their addresses. Names and values are percent-encoded outside the unreserved set:
// the values the services normally see (digits, letters, hexadecimal ids, "null", "true", "-1",
// UUIDs) go out unchanged, no value can add or change a parameter, and a server that decodes its
// query reads every other value as it was given ("," comes as "%2C").
//
//   std::string url = base + "index.php?r=" + "getAuth/index" +
//                     Query().add("key", key).add("install", true).add("udid", nullptr).str();
//   // ...index.php?r=getAuth/index&key=3f6c...&install=true&udid=null
class Query {
public:
    Query& add(std::string_view name, std::string_view value);
    Query& add(std::string_view name, const char* value) { return add(name, std::string_view(value)); }
    Query& add(std::string_view name, const std::string& value) { return add(name, std::string_view(value)); }
    Query& add(std::string_view name, bool value) { return add(name, std::string_view(value ? "true" : "false")); }
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Query& add(std::string_view name, T value) {
        return add(name, std::string_view(std::to_string(value)));
    }
    Query& add(std::string_view name, double value) { return add(name, std::string_view(numberText(value))); }
    Query& add(std::string_view name, std::nullptr_t) { return add(name, std::string_view("null")); }
    // A missing value is written "null".
    Query& add(std::string_view name, const std::optional<std::string>& value) {
        return value ? add(name, std::string_view(*value)) : add(name, nullptr);
    }
    Query& add(std::string_view name, const Json& value) { return add(name, std::string_view(valueText(value))); }

    // "&name=value&name=value" (the empty text when there are no pairs).
    std::string str() const;
    // "name=value&name=value": an application/x-www-form-urlencoded body.
    std::string form() const;

    bool empty() const { return pairs_.empty(); }
    std::size_t size() const { return pairs_.size(); }
    // The pairs before encoding, in order.
    const std::vector<std::pair<std::string, std::string>>& pairs() const { return pairs_; }

private:
    std::vector<std::pair<std::string, std::string>> pairs_;
};

}  // namespace platform
