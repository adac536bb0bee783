#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <variant>

namespace privacy {

class ScriptObject;
using ObjectRef = std::shared_ptr<ScriptObject>;

// A value of the popup script language and of the consent variable store. The conversions follow
// the loose rules of the runtime the consent service writes its scripts for: every value has a
// text form, a number form and a truth form.
class Value {
public:
    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : v_(b) {}
    Value(int i) : v_(std::int32_t(i)) {}
    Value(double d) : v_(d) {}
    Value(std::string s) : v_(std::move(s)) {}
    Value(const char* s) : v_(std::string(s)) {}
    Value(ObjectRef o) : v_(std::move(o)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(v_); }
    bool isBool() const { return std::holds_alternative<bool>(v_); }
    bool isInt() const { return std::holds_alternative<std::int32_t>(v_); }
    bool isDouble() const { return std::holds_alternative<double>(v_); }
    bool isNumber() const { return isInt() || isDouble(); }
    bool isText() const { return std::holds_alternative<std::string>(v_); }
    bool isObject() const { return std::holds_alternative<ObjectRef>(v_); }

    // Raw access for the holders of one type.
    bool boolValue() const { return std::get<bool>(v_); }
    std::int32_t intValue() const { return std::get<std::int32_t>(v_); }
    double doubleValue() const { return std::get<double>(v_); }
    const std::string& textValue() const { return std::get<std::string>(v_); }
    const ObjectRef& objectValue() const { return std::get<ObjectRef>(v_); }

    // "null", "true"/"false", shortest decimal numbers, the text itself, or an object's description.
    std::string toText() const;
    // Text is read as a number (decimal, or hexadecimal after "0x"); null gives 0; junk gives NaN.
    double toNumber() const;
    // The number truncated toward zero and wrapped into 32 bits; NaN and infinities give 0.
    std::int32_t toInt() const;
    // Non-zero numbers, non-empty texts, objects and true are true.
    bool toBool() const;

    // Same type and same content (NaN equals NaN here: used to tell changes, not to compare).
    bool operator==(const Value& o) const;

private:
    std::variant<std::monostate, bool, std::int32_t, double, std::string, ObjectRef> v_;
};

// Number reading of a text: surrounding white space is ignored, the empty text gives 0.
double textToNumber(const std::string& text);
// Shortest text that reads back as the same number ("3", "3.9", "NaN", "1e+21").
std::string numberToText(double d);
std::int32_t numberToInt(double d);

}  // namespace privacy
