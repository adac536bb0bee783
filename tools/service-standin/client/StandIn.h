#pragma once
// The client side of the service stand-in, for tests: starts the program on a free loopback port,
// stops it again, and talks to its control endpoints (request log, faults, answers) with a small
// blocking HTTP/1.1 client of its own, so that a test needs nothing else to drive it.
//
//   standin::StandIn service;                        // started; stopped when it goes out of scope
//   std::string base = service.consentBase();        // "http://127.0.0.1:PORT/consent/"
//   service.fault("promo/getAuth/index", "status", "500");
//   nlohmann::json requests = service.log("consent/*");
//
// Link service-standin-client and add_dependencies(<test> service-standin) (tools/service-standin).
#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace standin {

class StandIn {
public:
    struct Reply {
        int status = 0;
        std::string body;
    };

    explicit StandIn(std::vector<std::string> extraArgs = {}, std::string dataDir = STANDIN_DATA_DIR) {
        std::string templ = (std::filesystem::temp_directory_path() / "standin-XXXXXX").string();
        if (!mkdtemp(templ.data())) throw std::runtime_error("StandIn: mkdtemp failed");
        dir_ = templ;
        std::string portFile = (dir_ / "port").string();
        std::vector<std::string> args = {STANDIN_PATH, "--port", "0", "--port-file", portFile, "--data", dataDir,
                                         "--exit-with-parent"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        // Not the test runner's pipe: the runner would wait for an orphaned stand-in to close it.
        std::string errors = (dir_ / "stderr.log").string();
        posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int err = posix_spawn(&pid_, STANDIN_PATH, &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (err != 0) throw std::runtime_error(std::string("StandIn: cannot start ") + STANDIN_PATH);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            std::ifstream in(portFile);
            if (in >> port_ && port_ > 0) break;
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                throw std::runtime_error("StandIn: the stand-in ended at start");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (port_ <= 0) {
            stop();
            throw std::runtime_error("StandIn: no port after 20 s");
        }
    }
    ~StandIn() { stop(); }
    StandIn(const StandIn&) = delete;
    StandIn& operator=(const StandIn&) = delete;

    int port() const { return port_; }
    pid_t pid() const { return pid_; }
    std::string origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
    std::string consentBase() const { return origin() + "/consent/"; }
    std::string promoBase() const { return origin() + "/promo/"; }
    bool running() const { return pid_ > 0; }

    // Stops the stand-in (SIGTERM, then SIGKILL after 5 s).
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            int status = 0;
            while (waitpid(pid_, &status, WNOHANG) == 0) {
                if (std::chrono::steady_clock::now() > deadline) {
                    kill(pid_, SIGKILL);
                    waitpid(pid_, &status, 0);
                    break;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            pid_ = -1;
        }
        if (!dir_.empty()) {
            std::error_code ec;
            std::filesystem::remove_all(dir_, ec);
            dir_.clear();
        }
    }

    static std::string encode(const std::string& s) {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : s) {
            if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') out += static_cast<char>(c);
            else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 15];
            }
        }
        return out;
    }

    // One blocking request to the stand-in (Connection: close). `target` is the path and query.
    Reply request(const std::string& method, const std::string& target, const std::string& body = "",
                  const std::string& contentType = "") const {
        std::string req = method + " " + target + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port_) +
                          "\r\nConnection: close\r\nContent-Length: " + std::to_string(body.size()) + "\r\n";
        if (!contentType.empty()) req += "Content-Type: " + contentType + "\r\n";
        return raw(req + "\r\n" + body);
    }
    // Sends `req` as it stands (request line, headers, blank line, body) and reads the answer until
    // the stand-in closes the connection.
    Reply raw(const std::string& req) const {
        int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) throw std::runtime_error("StandIn: socket failed");
        timeval tv{30, 0};
        setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port_));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
            close(fd);
            throw std::runtime_error("StandIn: connect failed");
        }
        for (std::size_t sent = 0; sent < req.size();) {
            ssize_t n = send(fd, req.data() + sent, req.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) {
                close(fd);
                throw std::runtime_error("StandIn: send failed");
            }
            sent += static_cast<std::size_t>(n);
        }
        std::string raw;
        char buf[65536];
        while (true) {
            ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0) break;
            raw.append(buf, static_cast<std::size_t>(n));
        }
        close(fd);
        Reply r;
        auto headEnd = raw.find("\r\n\r\n");
        if (raw.rfind("HTTP/", 0) != 0 || headEnd == std::string::npos) return r;
        r.status = std::atoi(raw.c_str() + raw.find(' ') + 1);
        r.body = raw.substr(headEnd + 4);
        return r;
    }

    // The request log (GET /__log): an array of entries, optionally for one route or pattern ("promo/*").
    nlohmann::json log(const std::string& route = "") const {
        auto r = request("GET", "/__log" + (route.empty() ? std::string() : "?route=" + encode(route)));
        return nlohmann::json::parse(r.body, nullptr, false);
    }
    void clearLog() const { request("DELETE", "/__log"); }
    // Sets a fault (POST /__fault); count -1 keeps it until cleared.
    void fault(const std::string& route, const std::string& mode, const std::string& value = "", int count = -1) const {
        request("POST", "/__fault?route=" + encode(route) + "&mode=" + encode(mode) + "&value=" + encode(value) +
                            "&count=" + std::to_string(count));
    }
    void clearFaults() const { request("DELETE", "/__fault"); }
    // Serves `body` for a route instead of its data file (PUT /__answer).
    void answer(const std::string& route, const std::string& body,
                const std::string& type = "application/json; charset=utf-8", int status = 200) const {
        request("PUT", "/__answer?route=" + encode(route) + "&type=" + encode(type) + "&status=" + std::to_string(status),
                body, "application/octet-stream");
    }
    void reset() const { request("POST", "/__reset"); }

private:
    pid_t pid_ = -1;
    int port_ = 0;
    std::filesystem::path dir_;
};

// Calls step() until done() holds, 2 ms apart; false after 20 s of real time. Tests give loopback
// answers time to arrive this way, with a step that polls the HTTP client or runs a frame.
template <class Step, class Done>
bool waitFor(Step step, Done done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace standin
