#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/host/AutomationScript.h"
#include "platform/host/HeadlessHost.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"
#include "platform/storage/Files.h"

using namespace platform;

namespace {
// The process id in the folder name keeps test processes running side by side apart. Only the
// folder is made here, not the leaf, and a folder that already exists is no error, so repeated
// calls within a test are fine.
std::string tempPath(const std::string& leaf) {
    auto dir = std::filesystem::temp_directory_path() / ("cosy-host-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / leaf).string();
}

// A small library of its own, so these tests do not depend on the game's art.
std::string writeLibrary() {
    auto root = std::filesystem::path(tempPath("assets"));
    std::filesystem::create_directories(root / "library");
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the path is returned and a host loads it.
    std::ofstream(root / "library" / "demo.json") << R"({
      "symbols": {
        "Main": {"frames": 2, "children": [
          {"rect": [0, 0, 1280, 768], "fill": "#ffeecc"},
          {"symbol": "Button", "name": "playBtn", "x": 600, "y": 300},
          {"symbol": "Button", "name": "later", "x": 100, "y": 100, "frames": 2}
        ]},
        "Button": {"children": [{"rect": [0, 0, 80, 80], "fill": "#3366ff", "radius": 16}]}
      }
    })";
    return root.string();
}

struct Headless : ::testing::Test {
    // The library is written while this member is initialised, so it exists before the host's
    // constructor looks for it. Each test gets a new fixture and so a new host.
    HeadlessHost host{HostOptions{writeLibrary()}};
    void SetUp() override { host.host().start(); }
    // Returns the script's exit code and replaces err, so a test that runs several scripts sees
    // only the messages of the latest one.
    int run(const std::string& script, std::string& err) {
        std::istringstream in(script);
        std::ostringstream e;
        int rc = host.runScript(in, e);
        err = e.str();
        return rc;
    }
};
}  // namespace

TEST_F(Headless, GoingToTheBackgroundForgetsTheFingersDown) {
    std::string err;
    ASSERT_EQ(run("touch down 1 300 300\ntouch down 2 400 300\ndeactivate\nwait 2\nactivate\n", err), 0) << err;
    EXPECT_TRUE(host.host().stage().touches().empty());
}

TEST_F(Headless, ScriptDrivesPointerFramesAndDumps) {
    auto main = host.host().stage().child<MovieClip>("main");
    ASSERT_TRUE(main);
    int clicks = 0;
    // Both clicks below must land here: by name, and by position, as the button covers x 600..680
    // and y 300..380 and 640,340 is its centre. The click at 10,10 falls outside it, which leaves
    // the count at 2.
    main->child<Sprite>("playBtn")->addEventListener("click", [&](Event&) { ++clicks; });
    std::string dumpFile = tempPath("dump.json"), shot = tempPath("shot.png"), err;
    std::string script = "# comment line\nwait 3\nclick @playBtn\nclick 640 340 # also the button\n"
                         "click 10 10\ndump " + dumpFile + "\nscreenshot " + shot + "\n";
    ASSERT_EQ(run(script, err), 0) << err;
    EXPECT_EQ(clicks, 2);
    // Only the wait moves time on: starting the host, clicking, dumping and taking the screenshot
    // add no frames.
    EXPECT_EQ(host.host().context().runtime().frameCount(), 3u);
    std::ifstream in(dumpFile);
    Json dump = Json::parse(in);
    const Json& m = dump["children"][0];
    EXPECT_EQ(m["path"], "main");
    EXPECT_EQ(m["class"], "Main");
    EXPECT_EQ(m["frame"], 1);
    // Index 1, because the unnamed background rectangle is the first child of Main.
    const Json& btn = m["children"][1];
    EXPECT_EQ(btn["path"], "main.playBtn");
    EXPECT_EQ(btn["bounds"], Json::array({600, 300, 80, 80}));
    // Only a plausible size is asked for here, not exact pixels.
    EXPECT_TRUE(std::filesystem::file_size(shot) > 1000);
}

TEST_F(Headless, BadLinesStopWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"wait 1\njump 3 4\n", "line 2: unknown command 'jump'"},
        {"\n# nothing\nclick 10\n", "line 3: expected a number for Y"},
        {"click @later\n", "line 1: no visible object @later"},  // only on frame 2
        {"wait many\n", "line 1: expected a number for frames"},
        {"key home\n", "line 1: unknown key 'home'"},
        {"wait 1 2\n", "line 1: unexpected '2'"},
        {"screenshot\n", "line 1: expected a file path"},
    };
    for (auto& c : cases) {
        std::string err;
        EXPECT_EQ(run(c.script, err), 1) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

TEST_F(Headless, QuitAndBackKeyEndTheRun) {
    std::string err;
    // The last line has one number too many and would end the run with 1, so a result of 0 shows
    // that nothing after the back key is carried out.
    EXPECT_EQ(run("key back\nwait 5\nclick 1 1 1\n", err), 0) << err;
    EXPECT_TRUE(host.host().context().app().quitRequested());
}

TEST(HostStart, MissingAssetsNameTheFolder) {
    try {
        HeadlessHost h(HostOptions{"/nonexistent/assets"});
        FAIL();
    } catch (const LibraryError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/assets"), std::string::npos);
    }
}

TEST_F(Headless, ResourcesAreReadFromTheAssetsFolderGiven) {
    auto text = readResourceText("library/demo.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->find("playBtn"), std::string::npos);
}

TEST(HostStart, IncompleteAssetsNameEveryMissingFileAtOnce) {
    auto root = std::filesystem::path(tempPath("incomplete"));
    std::filesystem::create_directories(root / "library");
    std::filesystem::create_directories(root / "lang");
    // This file exists, so it must stay out of the message, while its missing neighbour must be in
    // it.
    std::ofstream(root / "lang" / "here") << "x";
    std::ofstream(root / "library" / "parts.json") << R"({
      "symbols": {"Main": {"children": [{"svg": "art/gone.svg#wall"}, {"svg": "art/gone.svg#door"}]}},
      "bitmaps": {"Photo": "pictures/photo.png"},
      "sounds": {"Song": "sounds/song.ogg"}
    })";
    HostOptions options{root.string()};
    // These are checked together with the files the library itself names, and one error has to
    // report both kinds.
    options.requiredAssets = {"lang/here", "lang/gone"};
    try {
        HeadlessHost h(options);
        FAIL();
    } catch (const LibraryError& e) {
        std::string what = e.what();
        for (auto* name : {"lang/gone", "art/gone.svg (symbol Main in parts.json)", "pictures/photo.png", "sounds/song.ogg"})
            EXPECT_NE(what.find(name), std::string::npos) << name << " in " << what;
        EXPECT_EQ(what.find("lang/here"), std::string::npos) << what;
        // The two symbol parts differ only after the #, so they are one missing file. First and
        // last match being equal means a single mention, as the loop above already proved there is
        // one.
        EXPECT_EQ(what.find("gone.svg"), what.rfind("gone.svg")) << "named twice: " << what;
    }
}

// The host gives the build's application identifier, by which the consent service picks the
// app's own script.
TEST_F(Headless, TheDeviceCarriesTheBuildsApplicationIdentifier) {
    EXPECT_EQ(host.host().context().app().device.applicationId, settings::kAppId);
    // Without this, two empty identifiers would pass as equal.
    EXPECT_FALSE(std::string(settings::kAppId).empty());
}

TEST(HostStart, SystemLanguageFromLocale) {
    struct Case {
        const char* lang;
        const char* code;
    } cases[] = {{"pt_BR.UTF-8", "pt-BR"}, {"C", "en"}, {"zh_CN.UTF-8", "zh-CN"}, {"ar_EG@latin", "ar-EG"}, {"de", "de"}};
    // An encoding after the dot or a modifier after the @ is dropped and the underscore becomes a
    // hyphen; the plain C locale gives English.
    for (auto& c : cases) {
        ::setenv("LC_ALL", c.lang, 1);
        EXPECT_EQ(systemLanguageFromLocale(), c.code);
    }
    ::unsetenv("LC_ALL");
}

// The headless host records addresses itself, also where no test runner set COSY_HEADLESS.
TEST(HostStart, HeadlessRunsRecordAddressesInsteadOfOpeningThem) {
    std::string saved = std::getenv("COSY_HEADLESS") ? std::getenv("COSY_HEADLESS") : "";
    ::unsetenv("COSY_HEADLESS");
    {
        HeadlessHost h(HostOptions{writeLibrary()});
        LogCapture log;
        bool handed = false;
        GrownUpGate::openAddress("https://store.example/apps/details?id=com.marlowby.farm",
                                 {{}, [&](bool opened) { handed = opened; }});
        EXPECT_TRUE(GrownUpGate::passAsGrownUp());
        EXPECT_TRUE(handed);
        auto* rec = dynamic_cast<RecordingAddressOpener*>(&AddressOpener::current());
        ASSERT_NE(rec, nullptr);
        EXPECT_EQ(rec->opened, std::vector<std::string>{"https://store.example/apps/details?id=com.marlowby.farm"});
        EXPECT_TRUE(log.hasLine("open: https://store.example/apps/details?id=com.marlowby.farm"));
    }
    if (!saved.empty()) ::setenv("COSY_HEADLESS", saved.c_str(), 1);
}

// In real time a click may come before its object shows: the desktop's patient script tries the line
// again each frame, and gives up with the line's reason after ten seconds' worth of frames.
TEST_F(Headless, APatientScriptWaitsForItsObjectAndThenGivesUp) {
    auto main = host.host().stage().child<MovieClip>("main");
    ASSERT_TRUE(main);
    std::istringstream lines("click @later\n");
    AutomationScript patient(host.host(), lines, true);
    int frames = 0;
    // True means the line is still waiting: run the given number of frames, here one, and call
    // again.
    ASSERT_TRUE(patient.next(frames));
    EXPECT_EQ(frames, 1);
    main->gotoAndStop(2);
    int clicks = 0;
    main->child<Sprite>("later")->addEventListener("click", [&](Event&) { ++clicks; });
    // Frame 2 shows the object, so the same line now clicks it, and false reports the end of the
    // script.
    EXPECT_FALSE(patient.next(frames));
    EXPECT_EQ(clicks, 1);

    std::istringstream never("click @nowhere\n");
    AutomationScript waiting(host.host(), never, true);
    int tries = 0;
    try {
        while (waiting.next(frames) && tries < 10000) ++tries;
        ADD_FAILURE() << "never gave up";
    } catch (const AutomationScript::Error& e) {
        // Tries are counted in calls, not clock time, so the test need not wait. At 30 frames a
        // second, for example, 300 calls would return true and the next would throw.
        EXPECT_EQ(tries, 10 * host.host().context().runtime().frameRate());
        EXPECT_NE(std::string(e.what()).find("line 1: no visible object @nowhere"), std::string::npos) << e.what();
    }
}
