#include "platform/net/NetworkMonitor.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/core/Context.h"

namespace platform {

NetworkMonitor::NetworkMonitor() : source_(&NetworkMonitor::readDefaultRoutes) {
    if (Runtime::exists()) {
        runtime_ = &Runtime::current();
        // Due at once, so the first frame takes the baseline. With the default interval, a reading
        // at 1000 ms sets the next to 4000 ms.
        nextPollMs_ = runtime_->getTimer();
        hook_ = runtime_->addFrameHook([this] {
            double now = runtime_->getTimer();
            if (now < nextPollMs_) return;
            // Set before check(), so a listener that runs frames does not find the reading still
            // due.
            nextPollMs_ = now + intervalMs_;
            check();
        });
    }
}

NetworkMonitor::~NetworkMonitor() {
    if (runtime_ && Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
}

NetworkMonitor& NetworkMonitor::current() { return Context::current().single<NetworkMonitor>(); }

// Leaves last_ alone, so a later check() can still report the same change.
void NetworkMonitor::raise() { dispatchEvent(Event::NETWORK_CHANGE); }

void NetworkMonitor::setSource(std::function<std::string()> source) {
    source_ = std::move(source);
    // Text from the old source must not be compared with the new one's, so the next reading
    // becomes a fresh baseline.
    haveBaseline_ = false;
}

void NetworkMonitor::check() {
    std::string now = source_ ? source_() : std::string();
    if (!haveBaseline_) {
        last_ = std::move(now);
        haveBaseline_ = true;
        return;
    }
    if (now == last_) return;
    // Stored before raising, so a listener that calls check() compares with the new state.
    last_ = std::move(now);
    raise();
}

std::string NetworkMonitor::defaultRoutesOf(const std::string& ipv4Table, const std::string& ipv6Table) {
    std::vector<std::string> routes;
    // IPv4: "Iface Destination Gateway Flags RefCnt Use Metric Mask ..."; default routes have
    // destination and mask 00000000.
    {
        std::istringstream in(ipv4Table);
        std::string line;
        std::getline(in, line);  // header
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string iface, dest, gw, flags, refcnt, use, metric, mask;
            if (!(f >> iface >> dest >> gw >> flags >> refcnt >> use >> metric >> mask)) continue;
            if (dest == "00000000" && mask == "00000000") routes.push_back("4 " + iface + " " + gw + " " + metric);
        }
    }
    // IPv6: "dest destlen src srclen nexthop metric refcnt use flags iface"; default: ::/0.
    {
        std::istringstream in(ipv6Table);
        std::string line;
        while (std::getline(in, line)) {
            std::istringstream f(line);
            std::string dest, dlen, src, slen, hop, metric, refcnt, use, flags, iface;
            if (!(f >> dest >> dlen >> src >> slen >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
            if (dlen == "00" && dest == std::string(32, '0') && iface != "lo")
                routes.push_back("6 " + iface + " " + hop + " " + metric);
        }
    }
    std::sort(routes.begin(), routes.end());
    std::string out;
    for (auto& r : routes) out += r + "\n";
    return out;
}

std::string NetworkMonitor::readDefaultRoutes() {
    auto whole = [](const char* path) {
        std::ifstream in(path);
        std::ostringstream text;
        if (in) text << in.rdbuf();
        return text.str();
    };
    return defaultRoutesOf(whole("/proc/net/route"), whole("/proc/net/ipv6_route"));
}

}  // namespace platform
