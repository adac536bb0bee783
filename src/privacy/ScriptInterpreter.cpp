/*
 * Runs the command text of popup scripts. A list is split until single commands remain; each is a
 * conditional block, whose content runs as a list again, or an assignment to a static command, an
 * element's property or a variable. Values on the right and in conditions are resolved by toValue,
 * and elements come from the host. Malformed text is logged and skipped, but a path that cannot be
 * followed throws a ScriptError, which is not caught here and so ends the lists being run.
 */
#include "privacy/ScriptInterpreter.h"

#include <cmath>
#include <limits>
#include <vector>

#include "platform/core/Log.h"

namespace privacy {

void logCtrl(const std::string& message) { platform::log(std::string(kLogPrefix) + message); }

std::string quoteShort(const std::string& s, std::size_t max) { return s.size() <= max ? s : s.substr(0, max) + "..."; }

namespace {

// Yields at least one part, even for an empty path, so callers may use parts.back() unchecked.
std::vector<std::string> splitPath(const std::string& path) {
    std::vector<std::string> parts;
    std::size_t b = 0;
    while (true) {
        auto d = path.find('.', b);
        parts.push_back(path.substr(b, d == std::string::npos ? std::string::npos : d - b));
        if (d == std::string::npos) break;
        b = d + 1;
    }
    return parts;
}

// Walks every component but the last and returns the object that holds the last one. Each object
// reached must exist and be an object, and with clipsOnly a clip; `hold` keeps the one returned alive.
ScriptObject& owner(ScriptObject& target, const std::vector<std::string>& parts, const std::string& path,
                    ObjectRef& hold, bool clipsOnly) {
    ScriptObject* obj = &target;
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::string& name = parts[i];
        Value v;
        if (!obj->getProperty(name, v)) throw ScriptError("no property '" + name + "' in path '" + path + "'");
        if (!v.isObject() || !v.objectValue()) throw ScriptError("'" + name + "' of path '" + path + "' is no object");
        // The value read dies at the end of this round, so hold must take the object first. For a
        // path of one part the loop does not run and hold stays empty.
        hold = v.objectValue();
        obj = hold.get();
        if (clipsOnly && !obj->isClip()) throw ScriptError("'" + name + "' of path '" + path + "' is no clip");
    }
    return *obj;
}

}  // namespace

void ScriptInterpreter::parseCmdList(const std::string& text) {
    // A list of several commands takes one level, each of its pieces a second, and the block of a
    // condition in such a piece a third.
    if (depth_ >= kMaxListDepth) {
        logCtrl("command lists nested too deeply, skipped: " + quoteShort(text));
        return;
    }
    // Lowers the count on every way out. Without it, a ScriptError would leave depth_ raised, and
    // later lists would be refused too early.
    struct Depth {
        int& d;
        explicit Depth(int& d) : d(d) { ++d; }
        ~Depth() { --d; }
    } guard(depth_);

    CommandSplit split = splitCommands(text);
    if (split.commands.size() == 1 && !split.unbalanced) {
        parseCmd(text);
        return;
    }
    // Pieces split off before a lone bracket still run; the message comes after them.
    for (const auto& piece : split.commands) parseCmdList(piece);
    if (split.unbalanced) logCtrl("bracket without partner, rest of the list skipped: " + quoteShort(text));
}

void ScriptInterpreter::parseCmd(const std::string& command) {
    auto block = subFromBrace(command, '[', ']');
    if (!block && command.find('[') != std::string::npos) {
        logCtrl("bracket without partner, command skipped: " + quoteShort(command));
        return;
    }
    if (block && !block->empty()) {
        if (command.find("if") != std::string::npos) {
            auto condition = subFromBrace(command, '(', ')');
            if (!condition) {
                logCtrl("condition without its parentheses, command skipped: " + quoteShort(command));
                return;
            }
            // The block is a full list, so it may hold further conditions. There is no else
            // branch: a false condition just drops it.
            if (checkCondition(*condition)) parseCmdList(*block);
        } else {
            // Without an if, the brackets only wrap one assignment, which is not split into a
            // list.
            doResult(*block);
        }
        return;
    }
    doResult(command);
}

void ScriptInterpreter::doResult(const std::string& command) {
    auto eq = command.find('=');
    if (eq == std::string::npos) {
        logCtrl("command without '=', skipped: " + quoteShort(command));
        return;
    }
    std::string target = readLeft(command, eq);
    std::string token = readRight(command, eq + 1);
    if (target.empty()) {
        logCtrl("command without a target, skipped: " + quoteShort(command));
        return;
    }
    // Static commands come first, so an element or variable with one of their names cannot be
    // assigned here. The token goes in unresolved: goto=game passes the word game, not a
    // variable's value.
    if (try2FindStaticCommand(target, token)) return;
    std::string name = target;
    auto dot = target.find('.');
    if (dot != std::string::npos) {
        // Only the first dot separates the element: for box.mc.x the element is box and the path
        // is mc.x.
        if (auto element = host_.findElement(target.substr(0, dot))) {
            setNestedObj(*element, target.substr(dot + 1), toValue(token));
            return;
        }
        // With no such element the prefix is dropped, so a.b=3 sets the variable b.
        name = target.substr(dot + 1);
    }
    setVal(name, toValue(token));
}

bool ScriptInterpreter::try2FindStaticCommand(const std::string& target, const std::string& token) {
    // The token is ignored, but the script must still write an '=', or doResult skips the command
    // before it gets here.
    if (target == "save") {
        host_.saveVariables();
    } else if (target == "goto") {
        host_.gotoPopup(token);
    } else if (target == "tr") {
        platform::log("\t" + token + " = " + toValue(token).toText());
    } else if (target == "btnMainConsent") {
        // The token is read as a number directly, so a variable's name is not resolved. The scale
        // is also stored as a variable, where scripts can read it.
        double scale = textToNumber(token);
        host_.setConsentButtonScale(scale);
        host_.variables().setRaw("int_btn_consent", Value(scale));
    } else {
        return false;
    }
    return true;
}

bool ScriptInterpreter::checkCondition(const std::string& condition) {
    // The two-character operators must come before their one-character beginnings: with ">" first,
    // a>=5 would be split into a and =5.
    static const char* const ops[] = {"==", "!=", ">=", "<=", ">", "<"};
    for (const char* op : ops) {
        auto pos = condition.find(op);
        if (pos == std::string::npos) continue;
        Value left = toValue(readLeft(condition, pos));
        Value right = toValue(readRight(condition, pos + std::char_traits<char>::length(op)));
        return compare(left, op, right);
    }
    logCtrl("condition without an operator is false: " + quoteShort(condition));
    return false;
}

bool ScriptInterpreter::compare(const Value& left, const std::string& op, const Value& right) {
    // Null takes part as the word null, so it equals another null and also the text from str_null.
    // Equality is decided on the texts, order on the numbers.
    Value l = left.isNull() ? Value("null") : left;
    Value r = right.isNull() ? Value("null") : right;
    if (op == "==") return l.toText() == r.toText();
    if (op == "!=") return l.toText() != r.toText();
    double a = l.toNumber(), b = r.toNumber();  // NaN makes every comparison false
    if (op == ">=") return a >= b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == "<") return a < b;
    return false;
}

Value ScriptInterpreter::toValue(const std::string& token) {
    if (token == "true") return Value(true);
    if (token == "false") return Value(false);
    // Tested before the search for a dot, so that 0.5 is a number and not a path into an element
    // named 0.
    if (!token.empty() && ((token[0] >= '0' && token[0] <= '9') || token[0] == '.'))
        return Value(textToNumber(token));
    // The prefix marks literal text, whose dots are kept: str_a.b gives a.b.
    if (token.rfind("str_", 0) == 0) return Value(token.substr(4));
    // The added semicolon ends the command, so cmd_a gives the text a; as a stored command.
    if (token.rfind("cmd_", 0) == 0) return Value(token.substr(4) + ";");
    auto dot = token.find('.');
    if (dot == std::string::npos) return getVal(token);
    if (auto element = host_.findElement(token.substr(0, dot))) return getNestedObj(*element, token.substr(dot + 1));
    // Mirrors the assignment in doResult, so a variable written with an unknown prefix is read
    // back by the same name.
    return getVal(token.substr(dot + 1));
}

Value ScriptInterpreter::getNestedObj(ScriptObject& target, const std::string& path) {
    auto parts = splitPath(path);
    ObjectRef hold;
    // Reading may pass through objects that are not clips; setNestedObj demands a clip at each
    // step before the last.
    ScriptObject& obj = owner(target, parts, path, hold, false);
    Value out;
    if (!obj.getProperty(parts.back(), out)) throw ScriptError("no property '" + parts.back() + "' in path '" + path + "'");
    return out;
}

void ScriptInterpreter::setNestedObj(ScriptObject& target, const std::string& path, const Value& value) {
    auto parts = splitPath(path);
    ObjectRef hold;
    ScriptObject& obj = owner(target, parts, path, hold, true);
    const std::string& last = parts.back();
    // These two names move the clip that holds them, frameP playing on and frameS stopping there.
    // As the whole path they are passed to the element as an ordinary property.
    if (parts.size() >= 2 && (last == "frameS" || last == "frameP")) {
        if (!obj.gotoFrame(value, last == "frameP"))
            throw ScriptError("no frame '" + value.toText() + "' for path '" + path + "'");
        return;
    }
    if (!obj.setProperty(last, value))
        throw ScriptError("property '" + last + "' of path '" + path + "' cannot take '" + quoteShort(value.toText()) + "'");
}

}  // namespace privacy
