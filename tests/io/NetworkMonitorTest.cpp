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

// The tables as the kernel writes them: only the default routes count, each with what tells one
// network from another, and the order of the lines does not.
TEST(NetworkMonitor, TheRouteTablesGiveTheirDefaultRoutes) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    const std::string v4Default = "eth0\t00000000\t010200C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
    const std::string v4Other = "wlan0\t00000000\t0101A8C0\t0003\t0\t0\t600\t00000000\t0\t0\t0\n";
    const std::string v4Subnet = "eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\t0\t0\t0\n";
    const std::string v4ZeroNet = "eth0\t00000000\t00000000\t0001\t0\t0\t0\t000000FF\t0\t0\t0\n";  // 0.0.0.0/8
    const std::string zeros(32, '0');
    const std::string v6Default = zeros + " 00 " + zeros + " 00 fd000000000000000000000000000001 00000400 00000002 00000000 00000003 eth0\n";
    const std::string v6Loopback = zeros + " 00 " + zeros + " 00 " + zeros + " ffffffff 00000001 00000000 00200200 lo\n";
    const std::string v6Prefix = "fd000000000000000000000000000000 40 " + zeros + " 00 " + zeros + " 00000100 00000001 00000000 00000001 eth0\n";
    struct Case {
        const char* what;
        std::string ipv4, ipv6, routes;
    } cases[] = {
        {"one default route of each kind among others", header + v4Subnet + v4ZeroNet + v4Default, v6Prefix + v6Default + v6Loopback,
         "4 eth0 010200C0 100\n6 eth0 fd000000000000000000000000000001 00000400\n"},
        {"two networks", header + v4Other + v4Default, "", "4 eth0 010200C0 100\n4 wlan0 0101A8C0 600\n"},
        {"two networks, the other order", header + v4Default + v4Other, "", "4 eth0 010200C0 100\n4 wlan0 0101A8C0 600\n"},
        {"no network: only the loopback and local routes", header + v4Subnet, v6Loopback + v6Prefix, ""},
        {"a header alone, cut lines and no tables", header + "eth0\t00000000\n", "0000 00\n", ""},
        {"nothing readable", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(NetworkMonitor::defaultRoutesOf(c.ipv4, c.ipv6), c.routes);
    }
}

TEST(NetworkMonitor, ReadsTheRealRouteTablesWithoutFailing) {
    Context ctx;
    int count = 0;
    NetworkMonitor::current().addEventListener(Event::NETWORK_CHANGE, [&](Event&) { ++count; });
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
