#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Runtime.h"

namespace platform {

class GrownUpGate;

// Opening an address with the system (store pages, the policy link). Addresses come from a server,
// so only http, https and market addresses are opened; any other scheme, and any address holding a
// control character, is refused and logged. Every address the game opens for the player leaves the
// game, so the current opener opens only for the grown-up gate (GrownUpGate::openAddress), once a
// grown-up has passed it: nothing else can reach its `open`.
class AddressOpener {
public:
    virtual ~AddressOpener() = default;

    // The opener of the current application context. By default the system opener; when the
    // environment has COSY_HEADLESS set (unit tests without a host), a RecordingAddressOpener, so that
    // no browser ever starts from a test. The headless host installs its own recording opener.
    static AddressOpener& current();
    // Puts an opener in place for the current application context (a fake in tests).
    static void install(std::shared_ptr<AddressOpener> opener);

    static bool schemeAllowed(const std::string& url);

protected:
    // True when the address was handed to the system (not whether a browser showed it).
    virtual bool open(const std::string& url) = 0;
    friend class GrownUpGate;
};

// Opens the address through `xdg-open` (or another program), started with an argument vector through
// posix_spawnp, never through a shell: the address is one argument, whatever it holds. The program's
// exit is collected from a frame hook, so no child is left a zombie.
class SystemAddressOpener : public AddressOpener {
public:
    explicit SystemAddressOpener(std::string program = "xdg-open");
    ~SystemAddressOpener() override;
    bool open(const std::string& url) override;  // the mechanism; the game opens through the gate
    // Children started and not yet collected.
    std::size_t running() const { return children_.size(); }
    // Collects exited children (also done every frame).
    void reap();

private:
    std::string program_;
    std::vector<int> children_;
    Runtime* runtime_ = nullptr;
    Runtime::HookId hook_ = 0;
};

// Records every address instead of opening it, logs it as "open: ADDRESS" and answers with `result`
// (the scheme check still applies). The headless host's opener, and the fake of tests.
class RecordingAddressOpener : public AddressOpener {
public:
    bool open(const std::string& url) override;
    std::vector<std::string> opened;   // addresses handed over, in order
    std::vector<std::string> refused;  // addresses refused by the scheme check
    bool result = true;
};

}  // namespace platform
