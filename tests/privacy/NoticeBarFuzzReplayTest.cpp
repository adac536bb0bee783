// Replays every input the notice bar fuzzer keeps (tests/privacy-fuzz/corpus-notice-bar): each runs
// to its end, and the seeds show the bar exactly when the answer asks for it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "../privacy-fuzz/NoticeBarRun.h"
#include "platform/core/Log.h"

TEST(NoticeBarFuzzReplay, EveryKeptAnswerRunsToItsEnd) {
    namespace fs = std::filesystem;
    const std::map<std::string, bool> seeds = {{"service_not_shown.json", false},
                                               {"service_shown.json", true},
                                               {"odd_texts.json", true},
                                               {"empty_texts.json", true}};
    auto old = platform::setLogSink(nullptr);
    int inputs = 0;
    for (const auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "tests/privacy-fuzz/corpus-notice-bar")) {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string answer{std::istreambuf_iterator<char>(in), {}};
        bool shown = consent_fuzz::runNoticeBar(answer);
        if (auto seed = seeds.find(entry.path().filename().string()); seed != seeds.end()) {
            EXPECT_EQ(shown, seed->second) << entry.path();
        }
        ++inputs;
    }
    platform::setLogSink(old);
    EXPECT_GE(inputs, int(seeds.size()));
}
