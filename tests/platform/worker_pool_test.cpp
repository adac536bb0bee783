// Helper threads for the game thread: the work is done away from it, what it made is handed over on
// it, in the order the jobs finished.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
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
    // The pool goes away once its helper has a job in hand, however long a loaded machine took to
    // start it; the rest would take a second, far more than the pool needs to drop them.
    std::atomic<int> done{0};
    std::promise<void> started;
    std::atomic<bool> signalled{false};
    {
        WorkerPool pool(1);
        for (int i = 0; i < 50; ++i)
            pool.submit([&] {
                if (!signalled.exchange(true)) started.set_value();
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                ++done;
                return std::function<void()>();
            });
        started.get_future().wait();
    }
    EXPECT_GE(done, 1);
    EXPECT_LT(done, 50);
}
