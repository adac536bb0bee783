// The popup script language on a fake host: scanning, command lists, commands, conditions, values
// and property paths.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "platform/core/Log.h"
#include "privacy/ScriptInterpreter.h"

using namespace privacy;

namespace {

// A property holder backed by a map. The clip flag decides whether it accepts frame jumps and
// whether a path may set something on it.
class FakeObject : public ScriptObject {
public:
    explicit FakeObject(bool clip = true) : clip_(clip) {}
    std::map<std::string, Value> props;
    std::string frame;
    bool played = false;
    bool getProperty(const std::string& name, Value& out) override {
        auto it = props.find(name);
        if (it == props.end()) return false;
        out = it->second;
        return true;
    }
    bool setProperty(const std::string& name, const Value& v) override {
        auto it = props.find(name);
        // Only a property that already exists and does not hold an object can be set, so tests
        // must fill `props` first. A refusal leaves the map as it was.
        if (it == props.end() || it->second.isObject()) return false;
        it->second = v;
        return true;
    }
    bool isClip() const override { return clip_; }
    bool gotoFrame(const Value& f, bool play) override {
        // "99" plays the part of a frame that does not exist. The check comes before the fields
        // change, so a refused jump leaves no trace.
        if (!clip_ || f.toText() == "99") return false;
        frame = f.toText();
        played = play;
        return true;
    }
    std::string describe() const override { return "[object Fake]"; }

private:
    bool clip_;
};

// Records what the interpreter asks of its host, so a test can check effects without any real
// popup.
class FakeHost : public ScriptHost {
public:
    ConsentVariables vars;
    std::map<std::string, ObjectRef> elements;
    std::vector<std::string> gotos;
    int saves = 0;
    // -1 shows that no scale has been set yet; the script in the tests sets 1.
    double buttonScale = -1;
    ConsentVariables& variables() override { return vars; }
    ObjectRef findElement(const std::string& name) override {
        auto it = elements.find(name);
        // A null result for an unknown name makes the interpreter drop that part of the path and
        // take the rest as a variable, as with "ghost.int_x".
        return it == elements.end() ? nullptr : it->second;
    }
    void gotoPopup(const std::string& name) override { gotos.push_back(name); }
    void saveVariables() override { ++saves; }
    void setConsentButtonScale(double s) override { buttonScale = s; }
};

using platform::LogCapture;

struct Lang : ::testing::Test {
    // Must stay above the interpreter, which is built with this host: members are constructed in
    // the order of declaration.
    FakeHost host;
    ScriptInterpreter in{host};
    // A variable that was never set reads as "null", so the tests use that text for "not
    // assigned".
    std::string var(const std::string& n) { return host.vars.get(n).toText(); }
};

}  // namespace

TEST(ScriptScan, ParameterListNamesAndValues) {
    struct Case {
        const char* text;
        NamedTexts want;
    } cases[] = {
        {"a:'1', b:'two words'\tc:'x'", {{"a", "1"}, {"b", "two words"}, {"c", "x"}}},
        {"text:'a, b: c'", {{"text", "a, b: c"}}},          // separators inside a value are literal
        {"a: junk '1'", {{"a", "1"}}},                       // text between ":" and the value is ignored
        {"'orphan' b:'2'", {{"", "orphan"}, {"b", "2"}}},    // no ":" before it: the empty name
        {"a:'1'b:'2'", {{"a", "1"}, {"a", "2"}}},            // no separator: the leftmost ":" ends the name
        {"a:'1' a:'2'", {{"a", "1"}, {"a", "2"}}},           // repeats come out again, in order
        {"a:'' b:'unclosed", {{"a", ""}}},                   // an unclosed value is no item
        {"x.y:'0', onStart:'goto=game;'", {{"x.y", "0"}, {"onStart", "goto=game;"}}},
    };
    // Whole lists are compared, so the order of the items and their repeats are checked along with
    // the texts.
    for (auto& c : cases) EXPECT_EQ(parsePrm(c.text), c.want) << c.text;
}

TEST(ScriptScan, ObjectListNestsBracesAndIgnoresStrayOnes) {
    struct Case {
        const char* text;
        NamedTexts want;
    } cases[] = {
        {"g:{p1:{a:{x:'1'}} p2:{}}", {{"g", "p1:{a:{x:'1'}} p2:{}"}}},
        {"} p:{1} q:{2}", {{"p", "1"}, {"q", "2"}}},
        {"p:{ a:'{' }", {}},  // a brace inside a value counts: the object never closes
        {"p:{1} q:{2", {{"p", "1"}}},
    };
    // An object without its closing brace is dropped, but complete ones before it are kept, and
    // inner objects stay unparsed text inside the outer one.
    for (auto& c : cases) EXPECT_EQ(parseObj(c.text), c.want) << c.text;
}

TEST(ScriptScan, BracesTokensAndPrefixes) {
    // The text runs to the partner of the opening brace, not to the first closing one, so "(b)"
    // stays whole. Without a partner, or without any opening brace, there is no result.
    EXPECT_EQ(subFromBrace("if(a(b))[x]", '(', ')'), "a(b)");
    EXPECT_EQ(subFromBrace("a[b[c]]d[e]", '[', ']', 2), "c");
    EXPECT_FALSE(subFromBrace("a[b", '[', ']'));
    EXPECT_FALSE(subFromBrace("ab", '[', ']'));
    // 9 is the index of "=". The scan goes left from there, skips the tab and the space, and takes
    // the token up to the next blank.
    EXPECT_EQ(readLeft("  int_a \t= 1", 9), "int_a");
    // 2 is the index just after "=". Blanks and semicolons in front of the token are skipped, and
    // the next semicolon ends it.
    EXPECT_EQ(readRight("x= ;1;", 2), "1");
    EXPECT_EQ(readLeft("=1", 0), "");
    EXPECT_EQ(readRight("x=", 2), "");
    // The prefix ends at the first underscore, whatever follows; a name without one has no prefix.
    EXPECT_EQ(getPrefix("agebtns9_a_b"), "agebtns9");
    EXPECT_FALSE(getPrefix("this"));
}

TEST(ScriptScan, CommandListSplit) {
    struct Case {
        const char* text;
        std::vector<std::string> want;
        bool unbalanced;
    } cases[] = {
        {"a=1; b=2", {"a=1;"}, false},                       // the last command lacks its ";"
        {"a=1;b=2;", {"a=1;", "b=2;"}, false},
        {"if(x)[a=1;b=2;];c=3;", {"if(x)[a=1;b=2;];", "c=3;"}, false},
        {"if(x)[if(y)[a=1;];];", {"if(x)[if(y)[a=1;];];"}, false},
        {"a=1;;b=2;", {"a=1;", ";b=2;"}, false},             // the char after an end is not a delimiter
        {"a=1; if(x)[b=2;", {"a=1;"}, true},
        {"no delimiter", {}, false},
    };
    // Each command keeps its closing ";", and a ";" inside brackets ends nothing. An open bracket
    // sets `unbalanced` but does not discard the commands found before it, while text that merely
    // lacks a ";" is dropped without setting it.
    for (auto& c : cases) {
        auto s = splitCommands(c.text);
        EXPECT_EQ(s.commands, c.want) << c.text;
        EXPECT_EQ(s.unbalanced, c.unbalanced) << c.text;
    }
}

TEST_F(Lang, CommandListsRunOnlyEndedCommands) {
    struct Case {
        const char* list;
        const char* a;
        const char* b;
    } cases[] = {
        {"int_a=1; int_b=2", "1", "null"},
        {"int_a=1", "null", "null"},                 // one command without ";" runs nothing
        {"int_a=1;int_b=2;", "1", "2"},
        {" \tint_a = 1 ;int_b\t=\t2;", "1", "2"},     // blanks around "=" and before a command
        {"[int_a=1;int_b=2;];", "1", "null"},        // a block without "if": its first assignment only
        {"int_a=1 int_b=2;", "1", "null"},            // the rest after the value token is ignored
    };
    for (auto& c : cases) {
        // All cases share one host, so values left by the previous list must go before the next
        // one runs.
        host.vars.clear();
        in.parseCmdList(c.list);
        EXPECT_EQ(var("int_a"), c.a) << c.list;
        EXPECT_EQ(var("int_b"), c.b) << c.list;
    }
}

TEST_F(Lang, ConditionsPickOperatorAndCompare) {
    host.vars.set("int_one", 1);
    host.vars.set("bol_t", true);
    host.vars.set("str_s", "12");
    struct Case {
        const char* cond;
        bool holds;
    } cases[] = {
        {"int_age<13", false},  // null compares as NaN
        {"int_age>=13", false},
        {"int_age==null", true},
        {"int_age!=null", false},
        {"int_one==1", true},
        {"int_one==1.0", true},  // text forms: 1 and 1.0 are both "1"
        {"bol_t==true", true},
        {"int_one<=1", true},    // "<=" wins over "<"
        {"int_one<1", false},
        {"int_one>0x0", true},
        {"str_s==str_s", true},  // both literal "s"
        {"str_12==12", true},
        {"int_one = = 1", false},  // no operator at all: logged and false
        {"int_one==12a", false},
        {" int_one >= 1 ", true},
    };
    // One capture spans the whole loop; the message expected at the end comes from the "= =" case.
    LogCapture log;
    for (auto& c : cases) EXPECT_EQ(in.checkCondition(c.cond), c.holds) << c.cond;
    EXPECT_TRUE(log.contains(std::string(kLogPrefix) + "condition without an operator"));
}

TEST_F(Lang, ConditionalsAndBlocks) {
    struct Case {
        const char* list;
        const char* coppa;
    } cases[] = {
        {"int_age=7;if(int_age<13)[int_coppa=1;];", "1"},
        {"int_age=20;if(int_age<13)[int_coppa=1;];", "null"},
        {"int_age=7;if(int_age<13)[if(int_age<5)[int_coppa=2;];int_coppa=3;];", "3"},
        {"int_age=3;if(int_age<13)[if(int_age<5)[int_coppa=2;];];", "2"},
        {"int_age=7;bif_x(int_age<13)[int_coppa=4;];", "4"},  // "if" anywhere makes a conditional
        {"int_age=7;if(int_age<13)[];", "null"},               // an empty block: read as assignment
    };
    // In the third case 7 < 13 opens the outer block, 7 < 5 skips the inner one, and the outer
    // block still goes on to set 3. A failed condition skips its own block only.
    for (auto& c : cases) {
        host.vars.clear();
        in.parseCmdList(c.list);
        EXPECT_EQ(var("int_coppa"), c.coppa) << c.list;
    }
}

TEST_F(Lang, ValueTokens) {
    auto el = std::make_shared<FakeObject>();
    el->props["x"] = Value(4.5);
    host.elements["pic_a"] = el;
    host.vars.set("int_n", 5);
    host.vars.set("str_country", "DE");
    struct Case {
        const char* token;
        const char* text;
    } cases[] = {
        {"true", "true"},      {"12", "12"},         {"0x1F", "31"},         {".5", "0.5"},
        {"12a", "NaN"},        {"-1", "null"},       {"str_US", "US"},       {"str_country", "country"},
        {"cmd_goto=game", "goto=game;"},             {"int_n", "5"},         {"pic_a.x", "4.5"},
        {"nothing.int_n", "5"},  // no such element: the rest is a variable name
        {"null", "null"},      {"", "null"},
    };
    // The prefix of a token decides how it is read: str_ gives the rest as literal text even when
    // a variable of that name is set, cmd_ gives a command with the ";" it needs to run later, and
    // int_ looks the variable up.
    for (auto& c : cases) EXPECT_EQ(in.toValue(c.token).toText(), c.text) << c.token;
    // The element exists here, so there is no fallback to a variable name as with "nothing.int_n":
    // a missing property is an error.
    EXPECT_THROW(in.toValue("pic_a.missing"), ScriptError);
}

TEST_F(Lang, AssignmentsAndStaticCommands) {
    auto el = std::make_shared<FakeObject>();
    // Both properties need a starting value, because the fake refuses to set names it does not
    // hold.
    el->props["onPress"] = Value("");
    el->props["alpha"] = Value(1.0);
    host.elements["btn_a"] = el;
    LogCapture log;
    // The trailing blank after the last ";" is harmless. `tr` has to follow the assignment to
    // int_x, since it logs the value of that moment.
    in.parseCmdList(
        "str_country=str_US; int_age=null; btn_a.onPress=cmd_goto=game; btn_a.alpha=0.5; ghost.int_x=3; "
        "save=1; goto=popup_b; goto=popup_c; btnMainConsent=1; tr=int_x; ");
    EXPECT_EQ(var("str_country"), "US");
    EXPECT_EQ(var("int_age"), "null");
    // Only the first "=" splits the command, so the value keeps its own "=" and is stored as a
    // command, not run.
    EXPECT_EQ(el->props["onPress"].toText(), "goto=game;");
    EXPECT_EQ(el->props["alpha"].toText(), "0.5");
    EXPECT_EQ(var("int_x"), "3");
    EXPECT_EQ(host.saves, 1);
    EXPECT_EQ(host.gotos, (std::vector<std::string>{"popup_b", "popup_c"}));  // later gotos still run
    EXPECT_EQ(host.buttonScale, 1);
    // The one command btnMainConsent=1 has two effects: it sets the button scale on the host and
    // this variable.
    EXPECT_TRUE(host.vars.entries().at("int_btn_consent").isDouble());  // stored unconverted
    EXPECT_TRUE(log.contains("\tint_x = 3"));
}

TEST_F(Lang, UndefinedFormsAreLoggedAndSkipped) {
    struct Case {
        const char* list;
        const char* logged;
    } cases[] = {
        {"int_a=1;junk;int_b=2;", "command without '='"},
        {"int_a=1;=5;int_b=2;", "command without a target"},
        {"int_a=1;if(int_a 1)[int_c=1;];int_b=2;", "condition without an operator"},
        {"int_a=1;if(int_a==1[int_c=1;];int_b=2;", "condition without its parentheses"},
        {"int_a=1;int_b=2;if(int_a==1)[int_c=1;", "bracket without partner"},
    };
    for (auto& c : cases) {
        host.vars.clear();
        // A new capture for each case, so a message from an earlier list cannot satisfy the check.
        // Setting int_b proves that the bad command did not stop the commands around it, and int_c
        // that its block did not run.
        LogCapture log;
        in.parseCmdList(c.list);
        EXPECT_EQ(var("int_a"), "1") << c.list;
        EXPECT_EQ(var("int_b"), "2") << c.list;
        EXPECT_EQ(var("int_c"), "null") << c.list;
        EXPECT_TRUE(log.contains(std::string(kLogPrefix) + c.logged)) << c.list;
    }
}

TEST_F(Lang, DeepNestingEnds) {
    std::string list;
    // Every condition is true, so nothing but the depth limit can keep the innermost assignment
    // from running. The brackets balance, which rules out the unbalanced case as the reason.
    for (int i = 0; i < 5000; ++i) list += "if(1==1)[";
    list += "int_a=1;";
    for (int i = 0; i < 5000; ++i) list += "];";
    LogCapture log;
    in.parseCmdList(list);
    EXPECT_EQ(var("int_a"), "null");
    EXPECT_TRUE(log.contains("nested too deeply"));
}

TEST(ScriptPaths, WalkSetAndFrames) {
    auto root = std::make_shared<FakeObject>();
    auto clip = std::make_shared<FakeObject>(true);
    auto text = std::make_shared<FakeObject>(false);
    clip->props["x"] = Value(0.0);
    text->props["x"] = Value(0.0);
    root->props["mc"] = Value(ObjectRef(clip));
    root->props["tf"] = Value(ObjectRef(text));
    // The walk follows "mc" to the object it holds and sets the last name there; the root itself
    // is not changed.
    ScriptInterpreter::setNestedObj(*root, "mc.x", Value(3.0));
    EXPECT_EQ(clip->props["x"].toText(), "3");
    EXPECT_EQ(ScriptInterpreter::getNestedObj(*root, "tf.x").toText(), "0");  // reading may pass a non-clip
    // The property exists on the text object, so the error comes from its not being a clip:
    // setting is stricter than reading.
    EXPECT_THROW(ScriptInterpreter::setNestedObj(*root, "tf.x", Value(1.0)), ScriptError);
    // As the last name after a clip, frameS jumps and stops while frameP jumps and plays. Neither
    // is looked up in `props`.
    ScriptInterpreter::setNestedObj(*root, "mc.frameS", Value("2"));
    EXPECT_EQ(clip->frame, "2");
    EXPECT_FALSE(clip->played);
    ScriptInterpreter::setNestedObj(*root, "mc.frameP", Value("label"));
    EXPECT_TRUE(clip->played);
    EXPECT_THROW(ScriptInterpreter::setNestedObj(*root, "mc.frameS", Value("99")), ScriptError);
    EXPECT_THROW(ScriptInterpreter::setNestedObj(*root, "frameS", Value("2")), ScriptError);  // alone: a property
    EXPECT_THROW(ScriptInterpreter::setNestedObj(*root, "missing.x", Value(1.0)), ScriptError);
    // The empty name between the two dots is an error and is not skipped.
    EXPECT_THROW(ScriptInterpreter::getNestedObj(*root, "mc..x"), ScriptError);
}
