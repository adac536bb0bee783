// Replays every input the promotion fuzzers keep (fuzz/corpus-answers, fuzz/corpus-caches): each
// runs to its end. The seeds are real answers and the files a real run leaves, so they also show that
// the runs reach every surface.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "fuzz/AnswerRun.h"
#include "fuzz/CacheRun.h"
#include "platform/core/Log.h"

namespace {

namespace fs = std::filesystem;

std::map<std::string, std::string> corpus(const char* name) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(fs::path(COSY_SOURCE_DIR) / "tests/promotion/fuzz" / name)) {
        std::ifstream in(entry.path(), std::ios::binary);
        files[entry.path().filename().string()] = {std::istreambuf_iterator<char>(in), {}};
    }
    return files;
}

TEST(PromotionFuzzReplay, EveryKeptAnswerRunsAndRealAnswersReachEverySurface) {
    struct Seed {
        bool banner, moreGames, interstitial;
        int read;
    };
    const std::map<std::string, Seed> seeds = {
        {"registration.txt", {true, true, true, 1}},
        {"registration_v1_then_every_answer.txt", {true, true, true, 5}},
        // Lists before registration: the banner shows; the more-games screen waits for the
        // registration that enables it, and the set of an impression answer for the next close.
        {"lists_without_registration.txt", {true, false, false, 3}},
        {"refused_registration.txt", {false, false, false, 2}},
    };
    auto old = platform::setLogSink(nullptr);
    auto files = corpus("corpus-answers");
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        auto out = promo_fuzz::runAnswers(text);
        auto seed = seeds.find(name);
        if (seed == seeds.end()) continue;
        EXPECT_EQ(out.answersRead, seed->second.read);
        EXPECT_EQ(out.answersRefused, 0);
        EXPECT_EQ(out.bannerShown, seed->second.banner);
        EXPECT_EQ(out.moreGamesEnabled, seed->second.moreGames);
        EXPECT_EQ(out.moreGamesShown > 0, seed->second.moreGames);
        EXPECT_EQ(out.interstitialShown, seed->second.interstitial);
    }
    platform::setLogSink(old);
    for (const auto& [name, seed] : seeds) EXPECT_TRUE(files.count(name)) << name;
}

TEST(PromotionFuzzReplay, EveryKeptCacheStartsAndRealCachesAreRead) {
    struct Seed {
        std::size_t games;
        bool set;
    };
    const std::map<std::string, Seed> seeds = {
        {"list_infos_and_set.txt", {3, true}},
        {"cached_icon_and_picture.bin", {1, true}},
        // Only the game with its info file is listed.
        {"cut_icon_missing_info.bin", {1, false}},
    };
    auto old = platform::setLogSink(nullptr);
    auto files = corpus("corpus-caches");
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(name);
        auto out = promo_fuzz::runCaches(bytes);
        auto seed = seeds.find(name);
        if (seed == seeds.end()) continue;
        EXPECT_EQ(out.cachedGames, seed->second.games);
        EXPECT_EQ(out.cachedSet, seed->second.set);
        EXPECT_EQ(out.interstitialShown, seed->second.set);
    }
    platform::setLogSink(old);
    for (const auto& [name, seed] : seeds) EXPECT_TRUE(files.count(name)) << name;
}

}  // namespace
