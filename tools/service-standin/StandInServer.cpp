#include "StandInServer.h"

#include "Languages.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <sstream>
#include <system_error>
#include <thread>

namespace fs = std::filesystem;

namespace standin {

namespace {

using Query = std::vector<std::pair<std::string, std::string>>;

// Takes either letter case. -1 marks a character that is no hex digit, and decode tests both
// digits for it before doing arithmetic with them.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Undoes form encoding: "%41" gives 4 * 16 + 1 = 65, the letter A, and "+" gives a space. A
// percent sign without two hex digits after it, as in "100%" or "%zz", is kept as it stands.
std::string decode(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += static_cast<char>(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else if (s[i] == '+') {
            out += ' ';
        } else {
            out += s[i];
        }
    }
    return out;
}

// Returns the first match when a name is repeated. The pointer leads into q and lives only as long
// as q does; null means the name is missing, which differs from a name given with an empty value.
const std::string* param(const Query& q, const std::string& name) {
    for (const auto& [k, v] : q)
        if (k == name) return &v;
    return nullptr;
}

// The fallback applies only to a missing name: "count=" yields an empty string, not the fallback.
std::string paramOr(const Query& q, const std::string& name, std::string fallback = "") {
    const std::string* v = param(q, name);
    return v ? *v : fallback;
}

// A relative path of plain names: no "..", no empty or hidden components.
bool safeRelative(const std::string& rel) {
    // A leading slash must be refused because joining an absolute path to a std::filesystem path
    // drops the base directory.
    if (rel.empty() || rel.front() == '/') return false;
    std::size_t start = 0;
    while (true) {
        std::size_t slash = rel.find('/', start);
        std::string part = rel.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Each part between slashes is checked by itself, so "a/b.json" passes while "a//b", "a/"
        // and "a/../b" fail. The test for a zero byte is needed because decode turns "%00" into
        // one, and the system would end the file name there.
        if (part.empty() || part[0] == '.' || part.find('\0') != std::string::npos) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

// Nothing is returned for a missing path or a directory, while an empty file gives an empty
// string. resolve depends on that difference: the first becomes a 404, the second an answer with
// no content.
std::optional<std::string> readWhole(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The extension decides first; the content is looked at only when the extension is not in the
// list. So a .php file whose first visible character is "{" or "[" goes out as JSON, and otherwise
// as plain text. The result also decides, through isText, whether handle fills in placeholders.
std::string contentTypeFor(const fs::path& path, const std::string& body) {
    std::string ext = path.extension().string();
    // The unsigned char parameter matters: tolower is undefined for negative values, which a plain
    // char may hold.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".json" || ext == ".jsn" || ext == ".jst") return "application/json; charset=utf-8";
    if (ext == ".txt") return "text/plain; charset=utf-8";
    if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
    if (ext == ".png") return "image/png";
    if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
    if (ext == ".gif") return "image/gif";
    if (ext == ".svg") return "image/svg+xml";
    if (body.size() >= 8 && body.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return "image/png";
    if (body.size() >= 3 && body.compare(0, 3, "\xFF\xD8\xFF") == 0) return "image/jpeg";
    std::size_t i = body.find_first_not_of(" \t\r\n");
    if (i != std::string::npos && (body[i] == '{' || body[i] == '[')) return "application/json; charset=utf-8";
    return ext == ".php" || ext.empty() ? "text/plain; charset=utf-8" : "application/octet-stream";
}

// Compares beginnings, since the types usually carry a suffix such as "; charset=utf-8".
bool isText(const std::string& type) {
    return type.rfind("text/", 0) == 0 || type.rfind("application/json", 0) == 0 || type.find("svg") != std::string::npos;
}

void replaceAll(std::string& s, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the searched
    // text is not replaced again. `from` must not be empty, or the loop would never end.
    for (std::size_t p = s.find(from); p != std::string::npos; p = s.find(from, p + to.size())) s.replace(p, from.size(), to);
}

// Shuts the connection of a request down, so that the client gets no answer at all.
bool shutDownConnection(const httplib::Request& req) {
    // The request object offers ports but no descriptor, so the process's own descriptors are
    // searched for the IPv4 socket with the same local and remote port. This relies on Linux's
    // /proc.
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return false;
    bool done = false;
    while (dirent* e = readdir(dir)) {
        int fd = std::atoi(e->d_name);
        // Skips the standard streams, and also the entries "." and "..", which atoi turns into 0.
        if (fd <= 2) continue;
        struct stat st {};
        if (fstat(fd, &st) != 0 || !S_ISSOCK(st.st_mode)) continue;
        sockaddr_storage local{}, peer{};
        socklen_t ll = sizeof local, pl = sizeof peer;
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0) continue;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &pl) != 0) continue;
        if (local.ss_family != AF_INET || peer.ss_family != AF_INET) continue;
        auto* l = reinterpret_cast<sockaddr_in*>(&local);
        auto* p = reinterpret_cast<sockaddr_in*>(&peer);
        if (ntohs(l->sin_port) == req.local_port && ntohs(p->sin_port) == req.remote_port) {
            // Only shut down, not closed: the library still owns the descriptor and closes it
            // itself. Closing it here could hit an unrelated connection that had been given the
            // same number in the meantime.
            shutdown(fd, SHUT_RDWR);
            done = true;
            break;
        }
    }
    closedir(dir);
    return done;
}

Json describe(const Fault& f) { return {{"mode", f.mode}, {"value", f.value}, {"remaining", f.remaining}}; }
// Gives the size instead of the body, which keeps listings short and free of binary data.
Json describe(const Answer& a) { return {{"type", a.type}, {"status", a.status}, {"bytes", a.body.size()}}; }

// The faults or answers by route, as GET /__fault and GET /__answer list them.
template <class Map>
Json describeAll(const Map& byRoute) {
    Json out = Json::object();
    for (const auto& [route, v] : byRoute) out[route] = describe(v);
    return out;
}

// Clears one route's entry, or all of them when `route` is empty; the answer to the clearing request.
template <class Map>
Json clearRoute(Map& byRoute, const std::string& route) {
    if (route.empty()) byRoute.clear();
    else byRoute.erase(route);
    return Json{{"cleared", route.empty() ? "*all*" : route}};
}

bool matches(const std::string& pattern, const std::string& route) {
    if (pattern == "*" || pattern == route) return true;
    if (pattern.size() >= 2 && pattern.back() == '*') return route.rfind(pattern.substr(0, pattern.size() - 1), 0) == 0;
    return false;
}

// Connections are served by a bounded pool of threads, so that a crowd of slow clients cannot spawn
// threads without end; a connection beyond them waits for a free one. The pool is large beside what
// the tests and the game hold at once (delayed answers hold a thread each), so the control routes
// stay answerable.
class BoundedPool : public httplib::TaskQueue {
public:
    static constexpr int kThreads = 64;
    void enqueue(std::function<void()> fn) override {
        auto state = state_;
        std::lock_guard lock(state->mutex);
        state->jobs.push_back(std::move(fn));
        // A thread for every job no idle thread is left for (an idle one woken may not have taken
        // the job before the next comes).
        if (state->jobs.size() > std::size_t(state->idle) && state->threads < kThreads) {
            try {
                std::thread([state] { work(*state); }).detach();
                ++state->threads;
            } catch (const std::system_error&) {
                // no thread to be had now: a running one takes the connection when it is free
            }
        }
        state->ready.notify_one();
    }
    // Serves the connections already taken, then lets the threads end (the server has stopped accepting).
    void shutdown() override {
        std::unique_lock lock(state_->mutex);
        state_->stopping = true;
        state_->ready.notify_all();
        state_->ended.wait(lock, [this] { return state_->threads == 0; });
    }

private:
    // Shared with the threads, which may finish after this queue is gone.
    struct State {
        std::mutex mutex;
        std::condition_variable ready, ended;
        std::deque<std::function<void()>> jobs;
        int threads = 0, idle = 0;
        bool stopping = false;
    };
    static void work(State& state) {
        std::unique_lock lock(state.mutex);
        for (;;) {
            ++state.idle;
            state.ready.wait(lock, [&] { return !state.jobs.empty() || state.stopping; });
            --state.idle;
            if (state.jobs.empty()) break;
            auto job = std::move(state.jobs.front());
            state.jobs.pop_front();
            lock.unlock();
            job();
            lock.lock();
        }
        if (--state.threads == 0) state.ended.notify_all();
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

// HTTP/1.1: a request with neither a length nor a chunked body has no body.
bool hasBody(const httplib::Request& req) {
    return req.has_header("Content-Length") || req.get_header_value("Transfer-Encoding").find("chunked") != std::string::npos;
}

}  // namespace

// server_ is built from the member options_, since the parameter has already been moved from. This
// requires options_ to be declared before server_ in the class.
Server::Server(Options options)
    : options_(std::move(options)),
      server_(options_.tlsCert.empty()
                  ? std::make_unique<httplib::Server>()
                  : std::make_unique<httplib::SSLServer>(options_.tlsCert.c_str(), options_.tlsKey.c_str())),
      start_(std::chrono::steady_clock::now()) {
    if (!options_.logFile.empty()) {
        logFile_.open(options_.logFile, std::ios::app);
        // Not fatal: the stream stays in its failed state, record then skips the file, and the log
        // in memory goes on working.
        if (!logFile_) std::cerr << "service-standin: cannot open log file " << options_.logFile << "\n";
    }
}

Server::~Server() = default;

// Splits the raw target first and decodes each piece afterwards, so an encoded "&" or "=" stays
// inside its value: "/x?a=1&b=%26y&c" gives (a, 1), (b, &y) and (c, empty). Order and repeated
// names are kept, and empty pieces, as in "a=1&&b=2", are dropped.
Query Server::parseQuery(const std::string& target) {
    Query out;
    auto q = target.find('?');
    if (q == std::string::npos) return out;
    std::string_view rest(target);
    rest.remove_prefix(q + 1);
    if (auto hash = rest.find('#'); hash != std::string_view::npos) rest = rest.substr(0, hash);
    while (true) {
        auto amp = rest.find('&');
        std::string_view part = rest.substr(0, amp);
        if (!part.empty()) {
            auto eq = part.find('=');
            if (eq == std::string_view::npos) out.emplace_back(decode(part), "");
            else out.emplace_back(decode(part.substr(0, eq)), decode(part.substr(eq + 1)));
        }
        if (amp == std::string_view::npos) break;
        rest.remove_prefix(amp + 1);
    }
    return out;
}

// Builds the name under which faults, set answers and log entries are kept.
// "/promo/index.php?r=shop" becomes "promo/shop", "/ads/banner" becomes "ads/banner", and "/"
// becomes the empty name.
std::string Server::routeOf(const std::string& path, const Query& query) {
    if (path == "/consent/consent.php") {
        // The script request carries only application_id and os; a report carries the consent
        // variables, or nothing at all when the game's store is empty.
        bool script = !query.empty() && std::all_of(query.begin(), query.end(), [](const auto& kv) {
            return kv.first == "application_id" || kv.first == "os";
        });
        return script ? "consent/script" : "consent/report";
    }
    if (path == "/promo/index.php") {
        const std::string* r = param(query, "r");
        return r ? "promo/" + *r : "promo/index.php";
    }
    if (path.size() > 1) return path.substr(1);
    return "";
}

std::optional<Answer> Server::resolve(const std::string& route, const httplib::Request& req, const Query& query) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = answers_.find(route); it != answers_.end()) return it->second;
    }
    const fs::path& data = options_.dataDir;
    fs::path file;
    if (route == "consent/script") {
        std::string app = paramOr(query, "application_id");
        fs::path own = data / "consent" / "scripts" / (app + ".txt");
        file = safeRelative(app) && app.find('/') == std::string::npos && fs::is_regular_file(own)
                   ? own
                   : data / "consent" / "scripts" / "default.txt";
        // One script per app, in English; other languages take its texts from texts/LANG.json.
        const std::string lang = preferredLanguage(req.get_header_value("Accept-Language"), kAnswerLanguages);
        if (lang != "en") {
            auto script = readWhole(file);
            auto texts = readWhole(data / "consent" / "texts" / (lang + ".json"));
            if (!script) return std::nullopt;
            Answer a;
            a.type = contentTypeFor(file, *script);
            a.body = texts ? translateScript(*script, Json::parse(*texts, nullptr, false)) : *script;
            return a;
        }
    } else if (route == "consent/privacy.mobile.html") {
        const std::string lang = preferredLanguage(req.get_header_value("Accept-Language"), kAnswerLanguages);
        file = data / "consent" / ("privacy.mobile." + lang + ".html");
        if (lang == "en" || !fs::is_regular_file(file)) file = data / "consent" / "privacy.mobile.html";
    } else if (route == "consent/report") {
        file = data / "consent" / "report.txt";
    } else if (req.path == "/promo/index.php") {
        std::string r = paramOr(query, "r");
        if (!safeRelative(r)) return std::nullopt;
        file = data / "promo" / "routes" / (r + ".json");
    } else if (route == "ads/interstitial" || route == "ads/banner" || route == "ads/rewarded") {
        // A request for ads not chosen by the player's interests is served from its own stock
        // where the data has one, as an ad server would.
        fs::path own = data / "ads" / "routes" / (route.substr(4) + ".nonpersonalized.json");
        file = paramOr(query, "non_personalized_ads") == "true" && fs::is_regular_file(own)
                   ? own
                   : data / "ads" / "routes" / (route.substr(4) + ".json");
    } else if ((route.rfind("consent/", 0) == 0 || route.rfind("promo/", 0) == 0 || route.rfind("ads/", 0) == 0) &&
               safeRelative(route)) {
        file = data / route;
    } else {
        return std::nullopt;
    }
    auto body = readWhole(file);
    if (!body) return std::nullopt;
    Answer a;
    a.type = contentTypeFor(file, *body);
    a.body = std::move(*body);
    return a;
}

// Finds the fault for a route and uses up one of its turns, so it must be called once per request.
std::optional<Fault> Server::takeFault(const std::string& route) {
    std::lock_guard lock(mutex_);
    // The exact route first, then the longest matching pattern.
    auto best = faults_.end();
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if (!matches(it->first, route)) continue;
        if (best == faults_.end() || it->first == route ||
            (best->first != route && it->first.size() > best->first.size()))
            best = it;
    }
    if (best == faults_.end()) return std::nullopt;
    // Copied before the entry can be erased. With count=2 the first request takes remaining from 2
    // to 1, the second takes it to 0 and removes the entry, and the third meets no fault. A
    // negative count never runs out.
    Fault f = best->second;
    if (best->second.remaining > 0 && --best->second.remaining == 0) faults_.erase(best);
    return f;
}

std::string Server::origin() const {
    return (options_.tlsCert.empty() ? "http://" : "https://") + options_.host + ":" + std::to_string(port_);
}

bool Server::toOwnHost(const httplib::Request& req) const {
    // A page that rebinds its own name to 127.0.0.1 reaches this port under that name: its requests
    // name it in Host, and only the stand-in's own names are served.
    if (req.get_header_value_count("Host") != 1) return false;
    std::string host = req.get_header_value("Host");
    std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return std::tolower(c); });
    if (auto colon = host.rfind(':'); colon != std::string::npos) {
        if (host.substr(colon + 1) != std::to_string(port_)) return false;
        host.resize(colon);
    }
    return host == options_.host || host == "localhost" || host == "127.0.0.1";
}

bool Server::fromOwnSite(const httplib::Request& req) const {
    // Requests from programs carry no Origin; a web page's do, and it must be one of ours. Two of
    // them are refused, since which one counts is anyone's guess.
    if (req.get_header_value_count("Origin") > 1) return false;
    if (!req.has_header("Origin")) return true;
    std::string o = req.get_header_value("Origin");
    std::string localhost = (options_.tlsCert.empty() ? "http://localhost:" : "https://localhost:") + std::to_string(port_);
    return o == origin() || o == localhost;
}

void Server::record(Json entry) {
    std::lock_guard lock(mutex_);
    entry["seq"] = ++seq_;
    std::string line = entry.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (logFile_) {
        logFile_ << line << "\n";
        logFile_.flush();
    }
    // The memory keeps the recent requests only (the file keeps them all), the oldest out first.
    log_.push_back({std::move(entry), line.size()});
    logBytes_ += line.size();
    while (log_.size() > kLogEntries || (logBytes_ > kLogBytes && log_.size() > 1)) {
        logBytes_ -= log_.front().bytes;
        log_.pop_front();
    }
}

bool Server::handleControl(const httplib::Request& req, httplib::Response& res, const Query& query,
                           const std::string& body) {
    const std::string& p = req.path;
    const std::string& m = req.method;
    auto json = [&](const Json& j, int status = 200) {
        res.status = status;
        res.set_content(j.dump(2, ' ', false, Json::error_handler_t::replace) + "\n", "application/json; charset=utf-8");
    };
    if (p == "/__health") {
        res.set_content("ok\n", "text/plain; charset=utf-8");
        return true;
    }
    if (p == "/__log") {
        if (m == "DELETE") {
            std::lock_guard lock(mutex_);
            log_.clear();
            logBytes_ = 0;
            json(Json{{"cleared", true}});
            return true;
        }
        std::string route = paramOr(query, "route");
        std::uint64_t since = std::strtoull(paramOr(query, "since", "0").c_str(), nullptr, 10);
        Json out = Json::array();
        std::lock_guard lock(mutex_);
        for (const auto& [e, bytes] : log_) {
            if (e["seq"].get<std::uint64_t>() <= since) continue;
            if (!route.empty() && !matches(route, e["route"].get<std::string>())) continue;
            out.push_back(e);
        }
        json(out);
        return true;
    }
    if (p == "/__fault") {
        std::string route = paramOr(query, "route");
        if (m == "GET") {
            std::lock_guard lock(mutex_);
            json(describeAll(faults_));
            return true;
        }
        std::string mode = paramOr(query, "mode");
        if (m == "DELETE" || mode == "none") {
            std::lock_guard lock(mutex_);
            json(clearRoute(faults_, route));
            return true;
        }
        if (route.empty() || (mode != "delay" && mode != "status" && mode != "close" && mode != "malformed")) {
            json(Json{{"error", "need route= and mode=delay|status|close|malformed|none"}}, 400);
            return true;
        }
        Fault f{mode, paramOr(query, "value"), std::atoi(paramOr(query, "count", "-1").c_str())};
        if (f.remaining == 0) f.remaining = -1;
        std::lock_guard lock(mutex_);
        faults_[route] = f;
        Json set = describe(f);
        set["route"] = route;
        json(set);
        return true;
    }
    if (p == "/__answer") {
        std::string route = paramOr(query, "route");
        if (m == "DELETE") {
            std::lock_guard lock(mutex_);
            json(clearRoute(answers_, route));
            return true;
        }
        if (m == "GET") {
            std::lock_guard lock(mutex_);
            json(describeAll(answers_));
            return true;
        }
        if (route.empty()) {
            json(Json{{"error", "need route="}}, 400);
            return true;
        }
        Answer a;
        a.body = body;
        a.type = paramOr(query, "type", "application/json; charset=utf-8");
        a.status = std::atoi(paramOr(query, "status", "200").c_str());
        if (a.status < 100 || a.status > 599) a.status = 200;
        std::lock_guard lock(mutex_);
        answers_[route] = a;
        Json set = describe(a);
        set["route"] = route;
        json(set);
        return true;
    }
    if (p == "/__reset") {
        std::lock_guard lock(mutex_);
        log_.clear();
        logBytes_ = 0;
        faults_.clear();
        answers_.clear();
        json(Json{{"reset", true}});
        return true;
    }
    if (p == "/__redirect") {
        int n = std::atoi(paramOr(query, "n", "1").c_str());
        std::string to = paramOr(query, "to", "/__health");
        // A path of this stand-in or an http or https address: never file:, javascript: or the like,
        // and nothing that could end the Location header.
        std::string scheme = to.substr(0, 8);
        std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
        bool web = scheme.rfind("http://", 0) == 0 || scheme.rfind("https://", 0) == 0 ||
                   (to.size() > 1 && to[0] == '/' && to[1] != '/') || to == "/";
        if (!web || std::any_of(to.begin(), to.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; })) {
            json(Json{{"error", "to= takes a path or an http or https address"}}, 400);
            return true;
        }
        std::string next = n > 1 ? "/__redirect?n=" + std::to_string(n - 1) + "&to=" + httplib::detail::encode_query_param(to) : to;
        res.status = 302;
        res.set_header("Location", next);
        res.set_content("redirect\n", "text/plain");
        return true;
    }
    json(Json{{"error", "unknown control path"}}, 404);
    return true;
}

void Server::handle(const httplib::Request& req, httplib::Response& res, const std::string& requestBody) {
    if (!toOwnHost(req)) {
        res.status = 421;
        res.set_content("not this stand-in's host name\n", "text/plain; charset=utf-8");
        return;
    }
    Query query = parseQuery(req.target);
    if (req.path.rfind("/__", 0) == 0) {
        // A page open in the user's browser must not reconfigure the stand-in or read its log.
        if (!fromOwnSite(req)) {
            res.status = 403;
            res.set_content("control routes only for this machine's programs\n", "text/plain; charset=utf-8");
            return;
        }
        handleControl(req, res, query, requestBody);
        return;
    }
    std::string route = routeOf(req.path, query);
    auto fault = takeFault(route);
    auto answer = resolve(route, req, query);

    int status = 200;
    std::string type = "text/plain; charset=utf-8";
    std::string body;
    if (answer) {
        status = answer->status;
        type = answer->type.empty() ? "text/plain; charset=utf-8" : answer->type;
        body = answer->body;
        if (isText(type)) {
            // The bound address, not the request's Host: an answer never points anywhere else.
            replaceAll(body, "{{origin}}", origin());
            replaceAll(body, "{{port}}", std::to_string(port_));
        }
    } else {
        status = 404;
        if (route.rfind("promo/", 0) == 0) {
            type = "application/json; charset=utf-8";
            body = "{\"success\":false,\"error\":\"no such route\"}\n";
        } else {
            body = "not found\n";
        }
    }
    std::string faultText = "";
    if (fault) {
        faultText = fault->mode + (fault->value.empty() ? "" : "=" + fault->value);
        if (fault->mode == "status") {
            status = std::atoi(fault->value.c_str());
            if (status < 100 || status > 599) status = 500;
            type = "text/plain; charset=utf-8";
            body = "stand-in fault: status " + std::to_string(status) + "\n";
        } else if (fault->mode == "malformed") {
            status = 200;
            if (!fault->value.empty()) body = fault->value;
            else body = body.size() > 1 ? body.substr(0, body.size() / 2) : "{";
        }
    }

    Json entry = {
        {"timeMs", std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count()},
        {"method", req.method},
        {"path", req.path},
        {"target", req.target},
        {"route", route},
        {"query", Json::array()},
        {"status", fault && fault->mode == "close" ? 0 : status},
        {"fault", faultText.empty() ? Json(nullptr) : Json(faultText)},
        {"acceptLanguage", req.has_header("Accept-Language") ? Json(req.get_header_value("Accept-Language")) : Json(nullptr)},
    };
    for (const auto& [k, v] : query) entry["query"].push_back({k, v});
    if (req.method == "POST" || req.method == "PUT") {
        entry["body"] = requestBody;
        entry["contentType"] = req.get_header_value("Content-Type");
        if (req.get_header_value("Content-Type").rfind("application/x-www-form-urlencoded", 0) == 0) {
            Json form = Json::array();
            for (const auto& [k, v] : parseQuery("?" + requestBody)) form.push_back({k, v});
            entry["form"] = form;
        }
    }
    record(std::move(entry));

    if (fault && fault->mode == "delay") {
        // Held on the stop signal, so that stopping the stand-in never waits for a delayed answer.
        long ms = std::clamp(std::atol(fault->value.c_str()), 0L, 600'000L);
        std::unique_lock lock(mutex_);
        if (stopped_.wait_for(lock, std::chrono::milliseconds(ms), [this] { return stopping_; })) {
            res.status = 503;
            res.set_header("Connection", "close");
            return;
        }
    }
    if (fault && fault->mode == "close") {
        if (!shutDownConnection(req)) {
            // Fall back to a cut answer: headers promise a body that never comes.
            res.status = 200;
            res.set_content_provider(
                1024, "text/plain", [](size_t, size_t, httplib::DataSink&) { return false; });
        }
        res.set_header("Connection", "close");
        return;
    }
    res.status = status;
    res.set_content(body, type);
}

bool Server::run() {
    if (!server_->is_valid()) {
        std::cerr << "service-standin: cannot use the TLS certificate " << options_.tlsCert << " and key "
                  << options_.tlsKey << "\n";
        return false;
    }
    server_->new_task_queue = [] { return new BoundedPool(); };
    // SO_REUSEADDR only: httplib's default SO_REUSEPORT would let a second stand-in share a busy port.
    int listening = -1;
    server_->set_socket_options([&listening](int sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        listening = sock;
    });
    server_->set_keep_alive_timeout(1);  // short, so that a stop never waits long for an idle client
    server_->set_payload_max_length(16u << 20);
    auto handler = [this](const httplib::Request& req, httplib::Response& res) { handle(req, res, req.body); };
    // Methods that may carry a body read it only when the request says it has one; the library
    // would otherwise wait for a body that a bare "POST /__reset" never sends.
    auto withBody = [this](const httplib::Request& req, httplib::Response& res, const httplib::ContentReader& read) {
        std::string body;
        if (hasBody(req) && !read([&body](const char* data, std::size_t n) {
                body.append(data, n);
                return true;
            }))
            return;
        handle(req, res, body);
    };
    server_->Get(".*", handler);
    server_->Post(".*", withBody);
    server_->Put(".*", withBody);
    server_->Delete(".*", withBody);
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr ep) {
        std::string what = "unknown";
        try {
            if (ep) std::rethrow_exception(ep);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
        }
        res.status = 500;
        res.set_content("stand-in error: " + what + "\n", "text/plain");
    });
    if (options_.port == 0) {
        port_ = server_->bind_to_any_port(options_.host);
        if (port_ <= 0) return false;
    } else {
        if (!server_->bind_to_port(options_.host, options_.port)) return false;
        port_ = options_.port;
    }
    // The library listens with a backlog of 5; a game that starts a dozen picture requests at once
    // would see connections dropped and retried a second later. Listening again only raises it.
    if (listening >= 0) ::listen(listening, SOMAXCONN);
    std::cout << "service-standin listening on " << (options_.tlsCert.empty() ? "http" : "https") << "://" << options_.host << ":" << port_ << "/ (data "
              << options_.dataDir.string() << ")" << std::endl;
    if (!options_.portFile.empty()) {
        std::string tmp = options_.portFile + ".tmp";
        { std::ofstream(tmp) << port_ << "\n"; }
        std::rename(tmp.c_str(), options_.portFile.c_str());
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return true;  // stopped while binding
    }
    return server_->listen_after_bind();
}

void Server::stop() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that a delayed request cannot miss the signal between testing the
        // flag and going to sleep. Held answers have to be woken, because
        // ThreadPerConnection::shutdown waits until every connection has been served.
        stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
}

}  // namespace standin
