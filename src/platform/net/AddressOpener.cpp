/*
 * Hands an address to an outside program, or just records it, once its scheme has been checked.
 * The opener is kept in the current context and chosen on first use unless install() has set one.
 * SystemAddressOpener does not wait for the program: it keeps the process id in `children_`, and a
 * frame hook collects those that have ended.
 */
#include "platform/net/AddressOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/core/Context.h"
#include "platform/core/Log.h"

extern char** environ;

namespace platform {

namespace {

struct OpenerSlot {
    std::shared_ptr<AddressOpener> opener;
};

// Unset, empty and "0" mean no; any other value means yes, even "false".
bool headless() {
    const char* v = std::getenv("COSY_HEADLESS");
    return v && *v && std::string_view(v) != "0";
}

}  // namespace

AddressOpener& AddressOpener::current() {
    auto& slot = Context::current().single<OpenerSlot>();
    // The environment is read when the slot is empty, so a later change has no effect on an opener
    // already chosen.
    if (!slot.opener) {
        if (headless()) slot.opener = std::make_shared<RecordingAddressOpener>();
        else slot.opener = std::make_shared<SystemAddressOpener>();
    }
    return *slot.opener;
}

// Installing null empties the slot, and the next current() chooses again.
void AddressOpener::install(std::shared_ptr<AddressOpener> opener) {
    Context::current().single<OpenerSlot>().opener = std::move(opener);
}

bool AddressOpener::schemeAllowed(const std::string& url) {
    auto colon = url.find(':');
    // An address without a scheme is refused, as is one that begins with the colon.
    if (colon == std::string::npos || colon == 0) return false;
    std::string scheme = url.substr(0, colon);
    for (char& c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
        // Only the copy is lowered: "HTTPS:" passes, and the address itself goes on unchanged. One
        // that passes begins with a letter, so a program does not take it for an option.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    static const char* allowed[] = {"http", "https", "market"};
    bool ok = std::any_of(std::begin(allowed), std::end(allowed), [&](const char* s) { return scheme == s; });
    // No control characters (they could end the argument where a program splits lines).
    return ok && std::none_of(url.begin(), url.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

// ---------------------------------------------------------------------------------------------------

SystemAddressOpener::SystemAddressOpener(std::string program) : program_(std::move(program)) {
    // Without a runtime there is no hook, and children are collected only in the destructor.
    if (Runtime::exists()) {
        runtime_ = &Runtime::current();
        hook_ = runtime_->addFrameHook([this] { if (!children_.empty()) reap(); });
    }
}

SystemAddressOpener::~SystemAddressOpener() {
    // The hook captures `this`, so it has to go before the object does. The runtime may have ended
    // first.
    if (runtime_ && Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
    reap();  // children still running are collected by init when this process ends
}

bool SystemAddressOpener::open(const std::string& url) {
    if (!schemeAllowed(url)) {
        log("[Net] refused to open \"" + url + "\"");
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program reads end of file instead of sharing our standard input.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // no socket or file of ours leaks to it
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Blocked and ignored signals are inherited by a started program. It gets an empty mask and
    // the default handling of SIGPIPE and SIGCHLD, whatever this process has set. Both settings
    // take effect only through the flags below.
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attr, &none);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGCHLD);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    // argv wants writable strings, hence the copies. No shell is involved, so '&' or ';' in an
    // address arrives as plain text.
    std::string arg0 = program_;
    std::string arg1 = url;
    char* argv[] = {arg0.data(), arg1.data(), nullptr};
    pid_t pid = 0;
    // Looks the program up in PATH and returns the error number itself rather than setting errno.
    int err = posix_spawnp(&pid, program_.c_str(), &actions, &attr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    if (err != 0) {
        log("[Net] cannot start " + program_ + " for \"" + url + "\": " + std::strerror(err));
        return false;
    }
    // From here reap() has to collect the child, or it would stay a zombie. True means that the
    // program started, not that it showed the address.
    children_.push_back(pid);
    return true;
}

void SystemAddressOpener::reap() {
    std::erase_if(children_, [&](int pid) {
        int status = 0;
        // WNOHANG returns at once, with 0 for a child still running, so a frame is not held up.
        // `status` is filled only when the pid comes back.
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid && WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log("[Net] " + program_ + " ended with status " + std::to_string(WEXITSTATUS(status)));
        return true;  // exited, or not our child any more
    });
}

// ---------------------------------------------------------------------------------------------------

bool RecordingAddressOpener::open(const std::string& url) {
    if (!schemeAllowed(url)) {
        refused.push_back(url);
        log("[Net] refused to open \"" + url + "\"");
        return false;
    }
    opened.push_back(url);
    log("open: " + url);
    // The caller sets what an accepted address reports; a refused one gives false regardless.
    return result;
}

}  // namespace platform
