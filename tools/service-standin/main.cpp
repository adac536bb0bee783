// service-standin: the consent and promotion services of the game, on loopback, with sample data,
// a request log and fault modes. See README.md.
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <thread>

#include "StandInServer.h"

namespace {
void usage() {
    std::cerr << "usage: service-standin [--port N] [--log FILE] [--data DIR] [--port-file FILE]\n"
                 "                       [--tls-cert FILE --tls-key FILE]\n"
                 "  --port N         port on 127.0.0.1 (default 8471; 0 picks a free one)\n"
                 "  --log FILE       append one JSON line per request to FILE\n"
                 "  --data DIR       sample data folder (default: the source tree's data/)\n"
                 "  --port-file FILE write the bound port to FILE once listening\n"
                 "  --tls-cert FILE --tls-key FILE  speak HTTPS with this certificate and key (PEM)\n"
                 "  --exit-with-parent  stop when the process that started it ends (for tests)\n";
}
}  // namespace

int main(int argc, char** argv) {
    standin::Options options;
    options.dataDir = STANDIN_DATA_DIR;
    bool exitWithParent = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (a == "--port") options.port = std::atoi(next().c_str());
        else if (a == "--log") options.logFile = next();
        else if (a == "--data") options.dataDir = next();
        else if (a == "--port-file") options.portFile = next();
        else if (a == "--tls-cert") options.tlsCert = next();
        else if (a == "--tls-key") options.tlsKey = next();
        else if (a == "--exit-with-parent") exitWithParent = true;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else {
            std::cerr << "service-standin: unknown argument " << a << "\n";
            usage();
            return 2;
        }
    }
    if (options.tlsCert.empty() != options.tlsKey.empty()) {
        std::cerr << "service-standin: --tls-cert and --tls-key go together\n";
        return 2;
    }
    if (options.port < 0 || options.port > 65535) {
        std::cerr << "service-standin: bad port\n";
        return 2;
    }
    // SIGINT and SIGTERM stop the server from a thread of their own; a dropped client never kills us.
    signal(SIGPIPE, SIG_IGN);
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A test that dies must not leave its stand-in running (and holding the test runner's output).
    if (exitWithParent) prctl(PR_SET_PDEATHSIG, SIGTERM);

    standin::Server server(options);
    std::thread waiter([&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
        if (sig != 0) server.stop();
    });
    bool ok = server.run();
    if (!ok) std::cerr << "service-standin: cannot listen on " << options.host << ":" << options.port << "\n";
    // Wake the waiter if the server ended by itself.
    pthread_kill(waiter.native_handle(), SIGTERM);
    waiter.join();
    return ok ? 0 : 1;
}
