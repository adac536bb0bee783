/*
 * Keeps named values whose type is decided by the name's prefix. Names without a known prefix are
 * ignored when written and read as null. set converts on the way in, while setRaw and fromJson can
 * leave a value in another type; get converts on the way out, so readers receive the prefix's type
 * or null whichever way it came in.
 */
#include "privacy/ConsentVariables.h"

#include <cmath>

namespace privacy {

// The prefix is what stands before the first underscore: "int_agree" gives Int, while "integer_x",
// "_x" and "int" give None.
ConsentVariables::Type ConsentVariables::typeOf(const std::string& name) {
    auto u = name.find('_');
    if (u == std::string::npos) return Type::None;
    std::string_view p(name.data(), u);
    if (p == "int") return Type::Int;
    if (p == "num") return Type::Num;
    if (p == "str") return Type::Str;
    if (p == "bol") return Type::Bol;
    return Type::None;
}

// Null stays null and does not become 0, false or empty text, so callers can tell an unset value
// from a zero.
Value convertFor(ConsentVariables::Type type, const Value& v) {
    if (v.isNull()) return {};
    switch (type) {
        case ConsentVariables::Type::Int: return Value(int(v.toInt()));
        case ConsentVariables::Type::Num: return Value(v.toNumber());
        case ConsentVariables::Type::Str: return Value(v.toText());
        case ConsentVariables::Type::Bol: return Value(v.toBool());
        default: return {};
    }
}

Value ConsentVariables::get(const std::string& name) const {
    auto t = typeOf(name);
    if (t == Type::None) return {};
    auto it = values_.find(name);
    if (it == values_.end()) return {};
    return convertFor(t, it->second);
}

void ConsentVariables::set(const std::string& name, const Value& value) {
    auto t = typeOf(name);
    if (t == Type::None) return;
    // The text "null" counts as null even for a str_ name. The entry is kept, so toJson writes it
    // out as null, whereas a name that was never set does not appear.
    if (value.isNull() || (value.isText() && value.textValue() == "null")) {
        values_[name] = Value();
        return;
    }
    values_[name] = convertFor(t, value);
}

void ConsentVariables::setRaw(const std::string& name, const Value& value) {
    if (typeOf(name) == Type::None) return;
    // An object is flattened to its text; other values keep their own type until get converts
    // them.
    values_[name] = value.isObject() ? Value(value.toText()) : value;
}

platform::Json ConsentVariables::toJson() const {
    platform::Json j = platform::Json::object();
    for (const auto& [name, v] : values_) {
        if (v.isNull()) j[name] = nullptr;
        else if (v.isBool()) j[name] = v.boolValue();
        else if (v.isInt()) j[name] = v.intValue();
        else if (v.isDouble()) {
            // JSON has no NaN or infinity, so these are written as text and come back from
            // fromJson as text.
            if (std::isfinite(v.doubleValue())) j[name] = v.doubleValue();
            else j[name] = v.toText();
        } else j[name] = v.toText();
    }
    return j;
}

void ConsentVariables::fromJson(const platform::Json& j) {
    // Cleared before the check, so input that is not an object leaves the store empty.
    values_.clear();
    if (!j.is_object()) return;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& name = it.key();
        if (typeOf(name) == Type::None) continue;
        // The order of the tests matters. An unsigned 3000000000 is above 2147483647 and becomes a
        // double in the first number branch, which also catches values too large for the signed
        // read further down. Smaller unsigned numbers pass on to the integer branch. Arrays and
        // nested objects match no branch and leave no entry.
        const auto& v = it.value();
        if (v.is_null()) values_[name] = Value();
        else if (v.is_boolean()) values_[name] = Value(v.get<bool>());
        else if (v.is_number_unsigned() && v.get<std::uint64_t>() > std::uint64_t(INT32_MAX))
            values_[name] = Value(double(v.get<std::uint64_t>()));
        else if (v.is_number_integer()) {
            // Integers beyond 32 bits only come from a hand-edited store; keep them as numbers.
            auto n = v.get<std::int64_t>();
            if (n >= INT32_MIN && n <= INT32_MAX) values_[name] = Value(int(n));
            else values_[name] = Value(double(n));
        } else if (v.is_number()) values_[name] = Value(v.get<double>());
        else if (v.is_string()) values_[name] = Value(v.get<std::string>());
    }
}

}  // namespace privacy
