#include "platform/net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/SharedLibrary.h"
#include "platform/core/Utf8.h"
#include "platform/media/ImageCodec.h"

namespace platform {

namespace {

// The functions of libcurl that the client calls, typed by its header. The library (with the TLS,
// compression and name libraries it brings, some forty in all) is opened when the first client is
// made, after the first frame is shown, rather than by the loader before the program starts.
struct CurlLibrary {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_multi_init) multi_init;
    decltype(&::curl_multi_cleanup) multi_cleanup;
    decltype(&::curl_multi_add_handle) multi_add_handle;
    decltype(&::curl_multi_remove_handle) multi_remove_handle;
    decltype(&::curl_multi_perform) multi_perform;
    decltype(&::curl_multi_poll) multi_poll;
    decltype(&::curl_multi_info_read) multi_info_read;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_getinfo) easy_getinfo;
    decltype(&::curl_easy_strerror) easy_strerror;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// Opened and initialised once for the life of the process; nullptr (logged once) when the library
// is missing or lacks one of the functions: every request then fails as one that could not start.
const CurlLibrary* curlLibrary() {
    static const CurlLibrary* opened = [] () -> const CurlLibrary* {
        SharedLibrary so;
        std::string why;
        if (!so.open("libcurl.so.4", why)) {
            log("[Http] libcurl cannot be opened: " + why);
            return nullptr;
        }
        static CurlLibrary c{};
        so.bind(c.global_init, "curl_global_init");
        so.bind(c.multi_init, "curl_multi_init");
        so.bind(c.multi_cleanup, "curl_multi_cleanup");
        so.bind(c.multi_add_handle, "curl_multi_add_handle");
        so.bind(c.multi_remove_handle, "curl_multi_remove_handle");
        so.bind(c.multi_perform, "curl_multi_perform");
        so.bind(c.multi_poll, "curl_multi_poll");
        so.bind(c.multi_info_read, "curl_multi_info_read");
        so.bind(c.easy_init, "curl_easy_init");
        so.bind(c.easy_cleanup, "curl_easy_cleanup");
        so.bind(c.easy_setopt, "curl_easy_setopt");
        so.bind(c.easy_getinfo, "curl_easy_getinfo");
        so.bind(c.easy_strerror, "curl_easy_strerror");
        so.bind(c.slist_append, "curl_slist_append");
        so.bind(c.slist_free_all, "curl_slist_free_all");
        if (!so.missing().empty()) {
            log("[Http] libcurl lacks " + so.missing());
            so.close();
            return nullptr;
        }
        c.global_init(CURL_GLOBAL_DEFAULT);
        return &c;
    }();
    return opened;
}

// The opened library, for code that runs only once a client holds a multi handle.
const CurlLibrary& lib() { return *curlLibrary(); }

// The size test comes first because std::equal reads as many characters from b as a has. The casts
// are needed since std::tolower is undefined for negative char values.
bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// A language tag as the header carries it ("ja", "pt-BR"): letters, digits and hyphens only, so
// that no text can end the header line.
bool validLanguageTag(std::string_view tag) {
    return !tag.empty() && tag.size() <= 35 && std::all_of(tag.begin(), tag.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
    });
}

// Line ends are stripped only at the back, where curl's header lines carry them: " text/html\r\n"
// becomes "text/html".
std::string trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
        s.remove_suffix(1);
    return std::string(s);
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Events

const std::string& HttpEvent::text() const { return request->text(); }
const std::vector<std::uint8_t>& HttpEvent::bytes() const { return request->bytes(); }

// ---------------------------------------------------------------------------------------------------
// HttpRequest

HttpRequest::HttpRequest(std::string url, std::string method, HttpKind kind)
    : url_(std::move(url)), method_(std::move(method)), kind_(kind), finalUrl_(url_) {}

// Defined here although it does nothing of its own: the curl handle is freed by the client through
// release(), not by the request.
HttpRequest::~HttpRequest() = default;

const std::string& HttpRequest::text() const {
    if (!textReady_) {
        text_ = decodeUtf8(body_.data(), body_.size());
        textReady_ = true;
    }
    return text_;
}

// Scans in order of arrival, so when the server repeats a header the first value is returned.
std::string HttpRequest::header(std::string_view name) const {
    for (const auto& [k, v] : headers_)
        if (equalsIgnoreCase(k, name)) return v;
    return "";
}

std::vector<std::uint8_t> HttpRequest::takeBytes() {
    text_.clear();
    textReady_ = false;
    return std::move(body_);
}

// The state changes before the client is told, and finish() tests it. That is enough for a request
// poll() has already taken out of curl: its client_ is null by then, and the changed state alone
// suppresses the event.
void HttpRequest::abort() {
    if (state_ != State::Pending) return;
    state_ = State::Aborted;
    if (client_) client_->detach(*this);
}

// The casts hold because finish() dispatches COMPLETE with an HttpEvent and IO_ERROR with an
// HttpErrorEvent; raising either name on a request with another event type would break them.
// Listeners added right after start() are in time, since outcomes wait for a poll.
HttpRequest& HttpRequest::then(std::function<void(HttpEvent&)> onComplete,
                               std::function<void(HttpErrorEvent&)> onError) {
    if (onComplete)
        addEventListener(Event::COMPLETE, [fn = std::move(onComplete)](Event& e) { fn(static_cast<HttpEvent&>(e)); });
    if (onError)
        addEventListener(ErrorEvent::IO_ERROR,
                         [fn = std::move(onError)](Event& e) { fn(static_cast<HttpErrorEvent&>(e)); });
    return *this;
}

// ---------------------------------------------------------------------------------------------------
// libcurl callbacks

struct HttpTransfer {
    static size_t body(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<HttpRequest*>(user);
        size_t n = size * count;
        // Counted on the decoded body: a compressed answer's length on the wire says nothing of it.
        if (r->body_.size() + n > r->cap_) {
            r->tooLarge_ = true;
            return 0;  // stops the transfer with CURLE_WRITE_ERROR
        }
        if (r->kind_ == HttpKind::Picture && r->client_) {
            // A thousand icons of non-pictures or gzip bombs at once would otherwise take gigabytes.
            std::size_t& held = r->client_->pictureBytes_;
            if (held + bytesAwaitingDecode() + n > r->client_->limits_.pictureBudgetBytes) {
                r->overBudget_ = true;
                return 0;
            }
            held += n;
        }
        r->body_.insert(r->body_.end(), reinterpret_cast<std::uint8_t*>(data),
                        reinterpret_cast<std::uint8_t*>(data) + n);
        return n;
    }
    static size_t header(char* data, size_t size, size_t count, void* user) {
        auto* r = static_cast<HttpRequest*>(user);
        size_t n = size * count;
        std::string_view line(data, n);
        if (line.rfind("HTTP/", 0) == 0) {
            r->headers_.clear();  // a new answer (after a redirect or a 100 Continue)
        } else if (auto colon = line.find(':'); colon != std::string_view::npos) {
            r->headers_.emplace_back(trim(line.substr(0, colon)), trim(line.substr(colon + 1)));
        }
        return n;
    }
    // Takes a started transfer out of curl and frees it; the request keeps its outcome fields.
    static void release(CURLM* multi, HttpRequest& r, std::size_t& pictureBytes) {
        if (r.kind_ == HttpKind::Picture) pictureBytes -= std::min(pictureBytes, r.body_.size());
        CURL* easy = static_cast<CURL*>(r.easy_);
        lib().multi_remove_handle(multi, easy);
        lib().easy_cleanup(easy);
        lib().slist_free_all(static_cast<curl_slist*>(r.headerList_));
        r.headerList_ = nullptr;
        r.easy_ = nullptr;
    }
};

// ---------------------------------------------------------------------------------------------------
// HttpClient

HttpClient::HttpClient() {
    if (curlLibrary()) multi_ = lib().multi_init();
    if (Runtime::exists()) {
        runtime_ = &Runtime::current();
        hook_ = runtime_->addFrameHook([this] { poll(); });
        outside_ = runtime_->addOutsideWork([this](int maxMs) {
            if (active_.empty()) return false;
            int running = 0;
            lib().multi_perform(static_cast<CURLM*>(multi_), &running);
            if (running > 0) lib().multi_poll(static_cast<CURLM*>(multi_), nullptr, 0, maxMs, nullptr);
            return true;
        });
    }
}

HttpClient::~HttpClient() {
    if (runtime_ && Runtime::alive(runtime_)) {
        runtime_->removeFrameHook(hook_);
        runtime_->removeOutsideWork(outside_);
    }
    for (auto& [easy, req] : active_) {
        HttpTransfer::release(static_cast<CURLM*>(multi_), *req, pictureBytes_);
        req->client_ = nullptr;
        req->state_ = HttpRequest::State::Aborted;
    }
    active_.clear();
    for (auto& req : failedEarly_) {
        req->client_ = nullptr;
        req->state_ = HttpRequest::State::Aborted;
    }
    failedEarly_.clear();
    if (multi_) lib().multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::current() { return Context::current().single<HttpClient>(); }

std::shared_ptr<HttpRequest> HttpClient::get(const std::string& url, HttpKind kind) {
    HttpOptions o;
    o.url = url;
    o.kind = kind;
    return current().start(std::move(o));
}

// The body is sent as given, so the caller must have percent-encoded it already.
std::shared_ptr<HttpRequest> HttpClient::postForm(const std::string& url, const std::string& formBody,
                                                  HttpKind kind) {
    HttpOptions o;
    o.url = url;
    o.method = "POST";
    o.kind = kind;
    o.body = formBody;
    o.contentType = "application/x-www-form-urlencoded";
    return current().start(std::move(o));
}

std::shared_ptr<HttpRequest> HttpClient::send(HttpOptions options) { return current().start(std::move(options)); }

std::shared_ptr<HttpRequest> HttpClient::start(HttpOptions o) {
    auto req = std::make_shared<HttpRequest>(o.url, o.method, o.kind);
    req->client_ = this;
    req->cap_ = o.kind == HttpKind::Picture ? limits_.maxPictureBytes : limits_.maxTextBytes;
    CURL* easy = (o.method == "GET" || o.method == "POST") && multi_ ? lib().easy_init() : nullptr;
    if (!easy) {
        req->errorText_ = o.method == "GET" || o.method == "POST" ? "could not start" : "unsupported method";
        failedEarly_.push_back(req);
        return req;
    }
    req->easy_ = easy;
    lib().easy_setopt(easy, CURLOPT_URL, req->url_.c_str());
    lib().easy_setopt(easy, CURLOPT_PRIVATE, req.get());
    lib().easy_setopt(easy, CURLOPT_WRITEFUNCTION, &HttpTransfer::body);
    lib().easy_setopt(easy, CURLOPT_WRITEDATA, req.get());
    lib().easy_setopt(easy, CURLOPT_HEADERFUNCTION, &HttpTransfer::header);
    lib().easy_setopt(easy, CURLOPT_HEADERDATA, req.get());
    lib().easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    lib().easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    lib().easy_setopt(easy, CURLOPT_MAXREDIRS, limits_.maxRedirects);
    lib().easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    lib().easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    lib().easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    lib().easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, limits_.connectTimeoutMs);
    lib().easy_setopt(easy, CURLOPT_TIMEOUT_MS, limits_.totalTimeoutMs);
    lib().easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    lib().easy_setopt(easy, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
    lib().easy_setopt(easy, CURLOPT_USERAGENT, "cosy-rooms/1.0 (libcurl)");
    curl_slist* headers = nullptr;
    bool languageGiven = false;
    for (const auto& [k, v] : o.headers) {
        headers = lib().slist_append(headers, (k + ": " + v).c_str());
        languageGiven = languageGiven || equalsIgnoreCase(k, "Accept-Language");
    }
    if (!languageGiven && Context::exists())
        if (const std::string& tag = Context::current().app().language; validLanguageTag(tag))
            headers = lib().slist_append(headers, ("Accept-Language: " + tag).c_str());
    if (o.method == "POST") {
        req->requestBody_ = std::move(o.body);
        lib().easy_setopt(easy, CURLOPT_POST, 1L);
        lib().easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(req->requestBody_.size()));
        lib().easy_setopt(easy, CURLOPT_POSTFIELDS, req->requestBody_.data());
        if (!o.contentType.empty()) headers = lib().slist_append(headers, ("Content-Type: " + o.contentType).c_str());
        headers = lib().slist_append(headers, "Expect:");  // no 100-continue round trip
    }
    if (headers) lib().easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    req->headerList_ = headers;
    if (lib().multi_add_handle(static_cast<CURLM*>(multi_), easy) != CURLM_OK) {
        lib().easy_cleanup(easy);
        lib().slist_free_all(headers);
        req->easy_ = nullptr;
        req->headerList_ = nullptr;
        req->errorText_ = "could not start";
        failedEarly_.push_back(req);
        return req;
    }
    active_[easy] = req;
    return req;
}

void HttpClient::detach(HttpRequest& req) {
    if (req.easy_) {
        void* easy = req.easy_;
        HttpTransfer::release(static_cast<CURLM*>(multi_), req, pictureBytes_);
        auto keep = active_.find(easy);
        req.client_ = nullptr;
        if (keep != active_.end()) {
            auto hold = keep->second;  // the caller may hold the last other reference
            active_.erase(keep);
        }
        return;
    }
    req.client_ = nullptr;
    std::erase_if(failedEarly_, [&](const std::shared_ptr<HttpRequest>& r) { return r.get() == &req; });
}

void HttpClient::poll() {
    if (polling_) return;  // a listener that spins frames must not re-enter
    polling_ = true;
    struct Done {
        std::shared_ptr<HttpRequest> req;
        CURLcode code;
    };
    std::vector<Done> done;
    for (auto& r : failedEarly_) done.push_back({r, CURLE_FAILED_INIT});
    failedEarly_.clear();
    if (!active_.empty()) {
        int running = 0;
        lib().multi_perform(static_cast<CURLM*>(multi_), &running);
        int left = 0;
        while (CURLMsg* msg = lib().multi_info_read(static_cast<CURLM*>(multi_), &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            auto it = active_.find(msg->easy_handle);
            if (it == active_.end()) continue;
            done.push_back({it->second, msg->data.result});
        }
    }
    // First take every finished transfer out of curl, then tell the listeners: a listener may start or
    // abort requests, including others of this batch.
    for (auto& d : done) {
        auto& r = *d.req;
        r.client_ = nullptr;
        if (!r.easy_) continue;
        CURL* easy = static_cast<CURL*>(r.easy_);
        long status = 0;
        lib().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        r.status_ = static_cast<int>(status);
        char* effective = nullptr;
        if (lib().easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &effective) == CURLE_OK && effective)
            r.finalUrl_ = effective;
        HttpTransfer::release(static_cast<CURLM*>(multi_), r, pictureBytes_);
        active_.erase(easy);
    }
    for (auto& d : done) finish(d.req, d.code);
    polling_ = false;
}

void HttpClient::finish(const std::shared_ptr<HttpRequest>& req, int code) {
    if (req->state_ != HttpRequest::State::Pending) return;  // aborted by an earlier listener
    bool ok = code == CURLE_OK && req->status_ >= 200 && req->status_ <= 299;
    if (ok) {
        req->state_ = HttpRequest::State::Complete;
        HttpEvent e(Event::COMPLETE, req, req->status_);
        req->dispatchEvent(e);
        return;
    }
    std::string cause;
    if (req->tooLarge_) cause = "answer too large";
    else if (req->overBudget_) cause = "picture budget spent";
    else if (code == CURLE_FAILED_INIT && !req->errorText_.empty()) cause = req->errorText_;
    else if (code != CURLE_OK) cause = lib().easy_strerror(static_cast<CURLcode>(code));
    else cause = "HTTP " + std::to_string(req->status_);
    req->state_ = HttpRequest::State::Failed;
    req->body_.clear();  // an error page is no answer
    req->textReady_ = false;
    req->errorText_ = "HTTP request failed: " + req->url_ + " (" + cause + ")";
    HttpErrorEvent e(req->errorText_, req, code == CURLE_OK ? req->status_ : 0, cause);
    req->dispatchEvent(e);
}

}  // namespace platform
