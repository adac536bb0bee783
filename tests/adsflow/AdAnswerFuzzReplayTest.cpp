// Replays every input the ad answer fuzzer keeps (fuzz/corpus): each must pass its checks, and the
// server's own answers are read as it means them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "fuzz/AdAnswerCheck.h"

namespace {

std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(AdAnswerFuzzReplay, EveryKeptInputPasses) {
    namespace fs = std::filesystem;
    fs::path corpus = fs::path(COSY_SOURCE_DIR) / "tests/adsflow/fuzz/corpus";
    bool any = false;
    for (const auto& entry : fs::directory_iterator(corpus)) {
        EXPECT_EQ(ads_fuzz::checkAdAnswer(slurp(entry.path())), "") << entry.path();
        any = true;
    }
    EXPECT_TRUE(any);
    auto rewarded = platform::readAdAnswer(slurp(corpus / "rewarded.json"), 3);
    ASSERT_TRUE(rewarded);
    EXPECT_EQ(rewarded->picture, "http://127.0.0.1:9/ads/images/test-rewarded.png");
    EXPECT_EQ(rewarded->countdown, 5);
    EXPECT_EQ(rewarded->rewardAmount, 10);
    EXPECT_EQ(rewarded->rewardType, "stars");
    auto banner = platform::readAdAnswer(slurp(corpus / "banner.json"), 0);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->countdown, 0);
    EXPECT_EQ(banner->click, "http://127.0.0.1:9/ads/landing/test-ad.html");
}

}  // namespace
