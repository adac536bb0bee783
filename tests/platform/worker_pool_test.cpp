// Helper threads for the game thread: the work is done away from it, what it made is handed over on
// it, in the order the jobs finished.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/core/WorkerPool.h"

using platform::WorkerPool;

TEST(WorkerPool, WorkRunsOnHelpersAndItsHandOverOnTheCallingThread) {
    WorkerPool pool(3);
    const auto game = std::this_thread::get_id();
    std::atomic<int> onGame{0};
    std::vector<int> handed;
    for (int i = 0; i < 8; ++i)
        pool.submit([&, i] {
            if (std::this_thread::get_id() == game) ++onGame;
            return std::function<void()>([&, i] {
                EXPECT_EQ(std::this_thread::get_id(), game);
                handed.push_back(i);
            });
        });
    EXPECT_EQ(pool.handOver(true), 8u);
    EXPECT_EQ(onGame, 0);
    EXPECT_EQ(handed.size(), 8u);
    EXPECT_EQ(pool.unfinished(), 0u);
    EXPECT_EQ(pool.handOver(), 0u);
}

TEST(WorkerPool, WaitingIsBoundedAndNothingIsHandedOverUnasked) {
    WorkerPool pool(1);
    std::atomic<bool> release{false};
    bool handed = false;
    pool.submit([&] {
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::function<void()>([&] { handed = true; });
    });
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(pool.waitFor(30));  // still busy
    EXPECT_GE(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(25));
    EXPECT_EQ(pool.handOver(), 0u);
    EXPECT_EQ(pool.unfinished(), 1u);
    release = true;
    EXPECT_FALSE(pool.waitFor(5000));
    EXPECT_FALSE(handed);  // only handOver() runs it
    EXPECT_EQ(pool.handOver(), 1u);
    EXPECT_TRUE(handed);
}

TEST(WorkerPool, GoingAwayWaitsForTheJobInHandAndDropsTheRest) {
    std::atomic<int> done{0};
    {
        WorkerPool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.submit([&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                ++done;
                return std::function<void()>();
            });
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GE(done, 1);
    EXPECT_LT(done, 50);
}
