#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace standin {

using Json = nlohmann::json;

struct Options {
    int port = 8471;
    std::string host = "127.0.0.1";
    std::filesystem::path dataDir;
    std::string logFile;   // one JSON line per request, appended
    std::string portFile;  // the port actually bound, written once listening
    // HTTPS instead of HTTP with this certificate and key (PEM files), for tests of the client's
    // certificate checks.
    std::string tlsCert;
    std::string tlsKey;
};

// A fault set for a route (POST /__fault).
struct Fault {
    std::string mode;    // delay | status | close | malformed
    std::string value;   // milliseconds, status code, or the malformed body
    int remaining = -1;  // requests it still applies to; -1: until cleared
};

// An answer set over HTTP for a route (PUT /__answer), served instead of the data files.
struct Answer {
    std::string body;
    std::string type;
    int status = 200;
};

class Server {
public:
    explicit Server(Options options);
    ~Server();
    // Binds, then serves until stop(). False when the port cannot be bound or the TLS files are unusable.
    bool run();
    void stop();
    int port() const { return port_; }

    // The route key of a request: "consent/script", "consent/report", "promo/getAuth/index",
    // "promo/images/uploads/x.png", ... (README.md).
    static std::string routeOf(const std::string& path, const std::vector<std::pair<std::string, std::string>>& query);
    // A query in written order, percent-decoded ("+" as space).
    static std::vector<std::pair<std::string, std::string>> parseQuery(const std::string& target);

private:
    void handle(const httplib::Request& req, httplib::Response& res, const std::string& body);
    bool handleControl(const httplib::Request& req, httplib::Response& res,
                       const std::vector<std::pair<std::string, std::string>>& query, const std::string& body);
    // "http://127.0.0.1:PORT" (https with TLS): the address bound, which answers point back at.
    std::string origin() const;
    // Whether a request carries no Origin header or the stand-in's own (and only one).
    bool fromOwnSite(const httplib::Request& req) const;
    // Whether its one Host header names the stand-in: 127.0.0.1 or localhost, with its port or none.
    bool toOwnHost(const httplib::Request& req) const;
    std::optional<Answer> resolve(const std::string& route, const httplib::Request& req,
                                  const std::vector<std::pair<std::string, std::string>>& query);
    std::optional<Fault> takeFault(const std::string& route);
    void record(Json entry);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    int port_ = 0;
    std::chrono::steady_clock::time_point start_;

    // The recent requests: at most this many, and of about this many bytes as written to the file.
    static constexpr std::size_t kLogEntries = 5000;
    static constexpr std::size_t kLogBytes = 16u << 20;
    struct Logged {
        Json entry;
        std::size_t bytes;
    };

    std::mutex mutex_;
    std::deque<Logged> log_;
    std::size_t logBytes_ = 0;
    std::uint64_t seq_ = 0;
    std::map<std::string, Fault> faults_;
    std::map<std::string, Answer> answers_;
    std::ofstream logFile_;
    bool stopping_ = false;
    std::condition_variable stopped_;  // wakes delayed answers at stop()
};

}  // namespace standin
