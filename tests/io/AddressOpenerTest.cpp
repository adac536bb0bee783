#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "IoTestSupport.h"
#include "platform/display/Stage.h"
#include "platform/net/AddressOpener.h"
#include "platform/services/GrownUpGate.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// The game opens addresses only past the grown-up gate: a grown-up passes it here.
bool openPastTheGate(Context& ctx, const std::string& url) {
    if (!ctx.get<Stage>()) ctx.set<Stage>(std::make_shared<Stage>(1280, 768));
    bool handed = false;
    GrownUpGate::openAddress(url, {{}, [&](bool opened) { handed = opened; }});
    EXPECT_TRUE(GrownUpGate::passAsGrownUp());
    return handed;
}

TEST(AddressOpener, HeadlessDefaultRecordsInsteadOfOpening) {
    setenv("COSY_HEADLESS", "1", 1);
    Context ctx;
    iotest::LogCapture log;
    EXPECT_TRUE(openPastTheGate(ctx, "https://store.example/apps/details?id=com.marlowby.farm"));
    auto* rec = dynamic_cast<RecordingAddressOpener*>(&AddressOpener::current());
    ASSERT_NE(rec, nullptr);
    ASSERT_EQ(rec->opened.size(), 1u);
    EXPECT_EQ(rec->opened[0], "https://store.example/apps/details?id=com.marlowby.farm");
    EXPECT_TRUE(log.hasLine("open: https://store.example/apps/details?id=com.marlowby.farm"));
}

TEST(AddressOpener, FakeCanBeInstalledAndScripted) {
    Context ctx;
    auto fake = std::make_shared<RecordingAddressOpener>();
    fake->result = false;
    AddressOpener::install(fake);
    EXPECT_FALSE(openPastTheGate(ctx, "market://details?id=com.marlowby.farm"));
    EXPECT_EQ(fake->opened, std::vector<std::string>{"market://details?id=com.marlowby.farm"});
    {
        Context inner;  // a fresh context has its own opener
        EXPECT_NE(&AddressOpener::current(), fake.get());
    }
    EXPECT_EQ(&AddressOpener::current(), fake.get());
}

TEST(AddressOpener, OnlyKnownSchemesAreOpened) {
    for (const char* ok : {"http://x", "https://x/y?z=1", "HTTPS://X", "market://details?id=a"})
        EXPECT_TRUE(AddressOpener::schemeAllowed(ok)) << ok;
    for (const char* bad : {"", "file:///etc/passwd", "javascript:alert(1)", "-h", "--help", "x", ":x", "ftp://x",
                            "sms:123", "http://x\ny", "data:text/html,hi", "/usr/bin/xterm",
                            "mailto:privacy@marlowby.example", "itms-apps://apps.example/app/id1", "https\x01://x"})
        EXPECT_FALSE(AddressOpener::schemeAllowed(bad)) << bad;
    Context ctx;
    auto fake = std::make_shared<RecordingAddressOpener>();
    AddressOpener::install(fake);
    iotest::LogCapture log;
    EXPECT_FALSE(openPastTheGate(ctx, "file:///etc/passwd"));
    EXPECT_TRUE(fake->opened.empty());
    EXPECT_EQ(fake->refused, std::vector<std::string>{"file:///etc/passwd"});
    EXPECT_TRUE(log.contains("refused to open"));
}

class SystemOpener : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("opener-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        out_ = dir_ / "args.txt";
        script_ = dir_ / "fake-xdg-open";
        // Writes each argument on a line of its own, and how many there were.
        std::ofstream(script_) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > '" << out_.string() << ".tmp'\nmv '"
                               << out_.string() << ".tmp' '" << out_.string() << "'\n";
        // The temporary stream has closed the script by now; without the execute bit it could not
        // be started. The script renames its finished output into place, so waitForArgs, which
        // waits for the name to exist, never reads half a file.
        fs::permissions(script_, fs::perms::owner_all);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string waitForArgs(Context& ctx) {
        iotest::pumpUntil(ctx, [&] { return fs::exists(out_); }, 5000);
        return iotest::fileText(out_);
    }
    fs::path dir_, out_, script_;
};

TEST_F(SystemOpener, PassesTheAddressAsOneArgumentWithoutAShell) {
    Context ctx;
    auto opener = std::make_shared<SystemAddressOpener>(script_.string());
    AddressOpener::install(opener);
    std::string tricky = "https://example.test/a b?x=$(touch " + (dir_ / "pwned").string() + ");y='1'&z=`id`|w";
    EXPECT_TRUE(openPastTheGate(ctx, tricky));
    EXPECT_EQ(waitForArgs(ctx), "1\n" + tricky + "\n");
    EXPECT_FALSE(fs::exists(dir_ / "pwned"));
    // The child is collected by the frame hook.
    ASSERT_TRUE(iotest::pumpUntil(ctx, [&] { return opener->running() == 0; }, 5000));
}

TEST_F(SystemOpener, RefusedAddressesStartNothing) {
    Context ctx;
    SystemAddressOpener opener(script_.string());
    iotest::LogCapture log;
    EXPECT_FALSE(opener.open("--help"));
    EXPECT_FALSE(opener.open("file:///etc/passwd"));
    EXPECT_EQ(opener.running(), 0u);
    // Gives a child, had one been started, 100 ms to write its file.
    iotest::pumpFor(ctx, 100);
    EXPECT_FALSE(fs::exists(out_));
}

TEST_F(SystemOpener, AMissingProgramIsLoggedNotFatal) {
    Context ctx;
    SystemAddressOpener opener((dir_ / "no-such-program").string());
    iotest::LogCapture log;
    EXPECT_FALSE(opener.open("https://example.test/"));
    EXPECT_TRUE(log.contains("cannot start"));
}

}  // namespace
