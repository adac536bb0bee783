// Replays every input the script fuzzer keeps (tests/privacy-fuzz/corpus): each must end, leave the
// controller usable and never leave the forms showing a popup that cannot be shown.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "../privacy-fuzz/ScriptHarness.h"
#include "Settings.h"
#include "platform/assets/Library.h"
#include "platform/core/Log.h"
#include "platform/storage/TempStorage.h"

TEST(ScriptFuzzRegression, EveryKeptInputRunsToItsEnd) {
    namespace fs = std::filesystem;
    fs::path corpus = fs::path(COSY_SOURCE_DIR) / "tests" / "privacy-fuzz" / "corpus";
    ASSERT_TRUE(fs::is_directory(corpus));
    auto old = platform::setLogSink(nullptr);
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        platform::Context ctx;
        platform::TempStorage storage;
        platform::Library::current().load(settings::kAssetsDir);
        consent_fuzz::runScript(ctx, text.str());
        auto ctrl = privacy::CtrlEU::INS();
        ASSERT_TRUE(ctrl) << entry.path();
        // Whatever the input did, the controller still takes a script that returns to the game.
        int left = ctrl->formsLeftCount();
        ctrl->parse("onStart:'goto=game;'");
        EXPECT_EQ(ctrl->formsLeftCount(), left + 1) << entry.path();
        EXPECT_FALSE(ctrl->showingPopup()) << entry.path();
        ++inputs;
    }
    platform::setLogSink(old);
    EXPECT_GT(inputs, 0);
}
