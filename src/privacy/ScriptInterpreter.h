#pragma once
#include <stdexcept>
#include <string>

#include "privacy/ConsentVariables.h"
#include "privacy/ScriptObject.h"
#include "privacy/ScriptScan.h"

namespace privacy {

// Prefix of every line the consent component writes to the development log.
inline constexpr const char* kLogPrefix = "\t!!!\t[CtrlEU]:";
void logCtrl(const std::string& message);
// A text quoted in a log line, cut after max characters: scripts may be large and a line must stay
// readable.
std::string quoteShort(const std::string& s, std::size_t max = 120);

// A command that cannot be carried out (a missing property, a path through a missing object, a
// value a property refuses). It ends the command list that is running; who catches it decides
// what else ends with it.
class ScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the commands act on besides the variables: the controller implements it.
class ScriptHost {
public:
    virtual ~ScriptHost() = default;
    virtual ConsentVariables& variables() = 0;
    // The current popup's element of that name, or the popup container for "this"; null if none.
    virtual ObjectRef findElement(const std::string& name) = 0;
    virtual void gotoPopup(const std::string& name) = 0;
    virtual void saveVariables() = 0;
    virtual void setConsentButtonScale(double scale) = 0;
};

// The command side of the popup script language. Commands come from outside the app, so every
// form the language leaves undefined (no "=", no operator, a bracket without partner, nesting
// beyond any real script) is logged and skipped instead of running away.
class ScriptInterpreter {
public:
    static constexpr int kMaxListDepth = 64;

    explicit ScriptInterpreter(ScriptHost& host) : host_(host) {}

    // Runs a command list. Throws ScriptError when a command fails.
    void parseCmdList(const std::string& text);
    void parseCmd(const std::string& command);
    void doResult(const std::string& command);
    bool try2FindStaticCommand(const std::string& target, const std::string& token);
    bool checkCondition(const std::string& condition);
    static bool compare(const Value& left, const std::string& op, const Value& right);
    Value toValue(const std::string& token);

    // Property paths ("a", "a.b.c"); both throw ScriptError where a component is missing.
    static Value getNestedObj(ScriptObject& target, const std::string& path);
    static void setNestedObj(ScriptObject& target, const std::string& path, const Value& value);

    Value getVal(const std::string& name) const { return host_.variables().get(name); }
    void setVal(const std::string& name, const Value& value) { host_.variables().set(name, value); }

private:
    ScriptHost& host_;
    int depth_ = 0;
};

}  // namespace privacy
