#pragma once
#include <functional>
#include <string>

#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"

namespace platform {

// Network-change notification ("networkChange", Event::NETWORK_CHANGE, a plain event): raised when
// the device's default routes change, that is when a network comes or goes. On the desktop the monitor reads the default routes (/proc/net/route and
// /proc/net/ipv6_route) every 3 seconds of the run clock, from a frame hook; the first reading is the
// baseline and raises nothing. One per application context, made on first use:
//
//   platform::NetworkMonitor::current().addEventListener(platform::Event::NETWORK_CHANGE, fn);
class NetworkMonitor : public EventDispatcher {
public:
    NetworkMonitor();
    ~NetworkMonitor() override;

    static NetworkMonitor& current();

    // Raises "networkChange" now (tests, and hosts that learn of a change another way).
    void raise();

    // Where the route state comes from: a text that changes when the network does. Tests put a fake
    // in place; the default reads the route tables.
    void setSource(std::function<std::string()> source);
    static std::string readDefaultRoutes();
    // The default routes of the two tables' texts, one line each, sorted: "4 IFACE GATEWAY METRIC"
    // and "6 IFACE NEXTHOP METRIC" (the loopback's IPv6 default is not a network).
    static std::string defaultRoutesOf(const std::string& ipv4Table, const std::string& ipv6Table);

    double pollIntervalMs() const { return intervalMs_; }
    void setPollInterval(double ms) { intervalMs_ = ms > 0 ? ms : 1; }
    // Reads the state now and raises the event when it differs from the last reading.
    void check();

private:
    std::function<std::string()> source_;
    std::string last_;
    bool haveBaseline_ = false;
    double intervalMs_ = 3000;
    double nextPollMs_ = 0;
    Runtime* runtime_ = nullptr;
    Runtime::HookId hook_ = 0;
};

}  // namespace platform
