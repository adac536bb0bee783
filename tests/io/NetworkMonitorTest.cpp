/*
 * Tests the monitor that compares the machine's route text between polls and raises an event when
 * it changes. Polling is driven by frames and timed by the context's virtual clock, so the tests
 * feed in their own route text and run exact numbers of frames instead of waiting.
 */
#include <gtest/gtest.h>

#include "platform/core/Context.h"
#include "platform/net/NetworkMonitor.h"

using namespace platform;

namespace {

void frames(Context& ctx, int n) {
    ctx.runFrames(n);
}

// raise() dispatches before it returns: the count is 1 although no frame has run.
TEST(NetworkMonitor, ManualRaiseDispatchesNetworkChange) {
    Context ctx;
    int count = 0;
    NetworkMonitor::current().addEventListener(Event::NETWORK_CHANGE, [&](Event& e) {
        EXPECT_EQ(e.type(), "networkChange");
        ++count;
    });
    NetworkMonitor::current().raise();
    EXPECT_EQ(count, 1);
}

TEST(NetworkMonitor, PollsTheRouteStateEveryThreeSecondsOfTheRunClock) {
    Context ctx;
    std::string routes = "4 eth0 010200C0 0\n";
    int reads = 0;
    auto& m = NetworkMonitor::current();
    m.setSource([&] {
        ++reads;
        return routes;
    });
    int count = 0;
    m.addEventListener(Event::NETWORK_CHANGE, [&](Event&) { ++count; });
    frames(ctx, 1);
    EXPECT_EQ(reads, 1) << "the first frame takes the baseline";
    EXPECT_EQ(count, 0) << "the baseline raises nothing";
    frames(ctx, 30);  // 1 s
    EXPECT_EQ(reads, 1);
    // Thirty frames make one second, so 1 + 30 + 61 = 92 frames lie just past the poll at 3 s.
    // Each later step of 90 frames spans one more poll.
    frames(ctx, 61);  // past 3 s
    EXPECT_EQ(reads, 2);
    EXPECT_EQ(count, 0) << "unchanged routes raise nothing";
    routes = "";  // the network went away
    frames(ctx, 90);
    EXPECT_EQ(count, 1);
    frames(ctx, 90);
    EXPECT_EQ(count, 1);
    routes = "4 wlan0 0101A8C0 600\n";  // another network came
    frames(ctx, 90);
    EXPECT_EQ(count, 2);
}

TEST(NetworkMonitor, WithoutFramesNothingIsRead) {
    Context ctx;
    int reads = 0;
    NetworkMonitor::current().setSource([&] {
        ++reads;
        return std::string("x");
    });
    ctx.virtualClock()->advance(60000);
    EXPECT_EQ(reads, 0);
    // After 60 s without a frame, one frame causes one read; missed polls are not caught up.
    ctx.runtime().advanceFrame();
    EXPECT_EQ(reads, 1);
}

TEST(NetworkMonitor, ReadsTheRealRouteTablesWithoutFailing) {
    // Whatever the machine's routes are, reading them twice gives the same text.
    EXPECT_EQ(NetworkMonitor::readDefaultRoutes(), NetworkMonitor::readDefaultRoutes());
    Context ctx;
    int count = 0;
    NetworkMonitor::current().addEventListener(Event::NETWORK_CHANGE, [&](Event&) { ++count; });
    // About 6.7 s of virtual time: the baseline and two later polls.
    frames(ctx, 200);
    EXPECT_EQ(count, 0);
}

TEST(NetworkMonitor, OnePerContext) {
    Context ctx;
    NetworkMonitor* outer = &NetworkMonitor::current();
    {
        Context inner;
        EXPECT_NE(&NetworkMonitor::current(), outer);
    }
    // The end of the inner context makes the outer one current again, with its monitor unchanged.
    EXPECT_EQ(&NetworkMonitor::current(), outer);
}

}  // namespace
