// consent-script run as a script writer runs it: its store in and out, presses, frames and errors.
#ifdef CONSENT_SCRIPT_PATH
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
    int exit = -1;
    std::string out, err;
};

class ScriptTool : public ::testing::Test {
protected:
    fs::path dir;
    ScriptTool() {
        std::string templ = (fs::temp_directory_path() / "consent-script-XXXXXX").string();
        dir = mkdtemp(templ.data());
    }
    ~ScriptTool() override { fs::remove_all(dir); }

    std::string file(const std::string& name, const std::string& content) {
        auto p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    static std::string slurp(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static std::string quote(const std::string& s) {
        std::string q = "'";
        for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return q + "'";
    }
    ToolRun run(const std::string& args) {
        // The font libraries keep caches for the life of a process; the sanitizer is told so.
        std::string cmd = "LSAN_OPTIONS=suppressions=" + quote(std::string(COSY_SOURCE_DIR) + "/scripts/lsan.supp") +
                          " " + quote(CONSENT_SCRIPT_PATH) + " " + args + " >" + quote((dir / "out").string()) + " 2>" +
                          quote((dir / "err").string());
        ToolRun r;
        int status = std::system(cmd.c_str());
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = slurp(dir / "out");
        r.err = slurp(dir / "err");
        return r;
    }
    std::string sample() { return quote(std::string(COSY_SOURCE_DIR) + "/tools/service-standin/data/consent/scripts/default.txt"); }
};

}  // namespace

TEST_F(ScriptTool, PrintsTheStoreSortedAndLogsToStandardError) {
    auto r = run(sample());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out,
              "{\"int_callback\":1,\"int_coppa\":0,\"int_coppa_eu\":0,\"int_iba\":0,\"int_parental_check\":0,"
              "\"str_content_rating\":\"G\"}\n");
    EXPECT_NE(r.err.find("\tint_agree = null"), std::string::npos);  // the head's tr= line
}

TEST_F(ScriptTool, StoreFileAndPressesInOrder) {
    // A stored answer: the head runs again, no popup is shown, and the values keep their types.
    std::string stored = file("stored.json", R"({"int_agree": 1, "int_age": "12", "bol_x": "false", "junk": 3})");
    auto r = run("--store " + quote(stored) + " " + sample());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_EQ(r.out, "{\"bol_x\":true,\"int_age\":12,\"int_agree\":1,\"str_content_rating\":\"G\"}\n");

    // A young player: age 7 on the presets, then Go!, which leads on to the parents' task.
    r = run("--press agebtns20_age.mc.b12 --press btn_next --frames 3 " + sample());
    EXPECT_EQ(r.exit, 0) << r.err;
    EXPECT_NE(r.out.find("\"int_age\":7,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"int_coppa\":1,"), std::string::npos) << r.out;

    // Presses name elements of the popup current at that press: btn_yes is not on the first one.
    r = run("--press btn_yes " + sample());
    EXPECT_EQ(r.exit, 0);
    EXPECT_EQ(r.out.find("int_agree"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("btn_yes"), std::string::npos);
}

TEST_F(ScriptTool, FramesRunThePerFrameCommands) {
    std::string script = file("frames.txt",
                              "popup_group:{ p:{ ctrl_a:{onEf:'if(int_n==1)[int_m=2;]; int_n=1;'} } }");
    EXPECT_EQ(run("--frames 0 " + quote(script)).out, "{}\n");
    EXPECT_EQ(run(quote(script)).out, "{\"int_n\":1}\n");  // one frame by default
    EXPECT_EQ(run("--frames 2 " + quote(script)).out, "{\"int_m\":2,\"int_n\":1}\n");
}

TEST_F(ScriptTool, UnreadableFilesExitTwoWithAMessage) {
    std::string script = file("s.txt", "onStart:'goto=game;'");
    struct Case {
        std::string args;
        const char* message;
    } cases[] = {
        {quote((dir / "missing.txt").string()), "cannot read script"},
        {"--store " + quote((dir / "missing.json").string()) + " " + quote(script), "cannot read store"},
        {"--store " + quote(file("bad.json", "[1, 2")) + " " + quote(script), "not a JSON object"},
        {"--frames many " + quote(script), "usage"},
        {"", "usage"},
    };
    for (const auto& c : cases) {
        auto r = run(c.args);
        EXPECT_EQ(r.exit, 2) << c.args;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << c.args << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.args;
    }
}
#endif
