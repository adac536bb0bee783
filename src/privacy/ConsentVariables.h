#pragma once
#include <map>
#include <string>

#include "platform/core/Json.h"
#include "privacy/ScriptValue.h"

namespace privacy {

// The consent variable store: names typed by the text before their first "_" (int, num, str, bol).
// Every typed write converts its value; a read converts again and yields null for unset entries.
// Names are kept sorted, which is also the order in which they are reported and saved.
class ConsentVariables {
public:
    enum class Type { None, Int, Num, Str, Bol };
    static Type typeOf(const std::string& name);

    // Typed read: null for unset or null entries and for names without a known prefix.
    Value get(const std::string& name) const;
    // Typed write; null, an absent value and the text "null" store null. Unknown prefixes: ignored.
    void set(const std::string& name, const Value& value);
    // Stores the value as given, bypassing the conversion (the report's int_callback, the consent
    // button's scale). Still only for names with a known prefix.
    void setRaw(const std::string& name, const Value& value);

    bool has(const std::string& name) const { return values_.count(name) != 0; }
    const std::map<std::string, Value>& entries() const { return values_; }
    void clear() { values_.clear(); }

    // The store as one JSON object of names and typed values, nulls included. Non-finite numbers
    // have no JSON form and are kept as their text ("NaN"), which reads back as the same number.
    platform::Json toJson() const;
    // Replaces the store by a JSON object; entries with unknown prefixes or non-scalar values are
    // dropped, anything that is not an object leaves an empty store.
    void fromJson(const platform::Json& j);

private:
    std::map<std::string, Value> values_;
};

// A consent variable value converted for its type (null stays null).
Value convertFor(ConsentVariables::Type type, const Value& v);

}  // namespace privacy
