#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Event.h"
#include "platform/core/EventDispatcher.h"
#include "platform/core/Runtime.h"

namespace platform {

class HttpClient;
class HttpRequest;
struct HttpTransfer;

// What a request fetches; it decides the size cap of the answer.
enum class HttpKind {
    Text,     // text (JSON, scripts, pages): at most HttpLimits::maxTextBytes
    Picture,  // picture bytes: at most HttpLimits::maxPictureBytes
};

// The cap of a text answer. Texts kept from answers (a stored popup script, cached lists) are held
// to it again when they are read back, since a stored file can have grown by other hands.
inline constexpr std::size_t kMaxTextAnswerBytes = 1u << 20;  // 1 MiB

struct HttpLimits {
    long connectTimeoutMs = 10'000;
    long totalTimeoutMs = 30'000;
    std::size_t maxTextBytes = kMaxTextAnswerBytes;
    std::size_t maxPictureBytes = 8u << 20;  // 8 MiB
    // Picture bytes held at once, received by the picture transfers in flight and waiting for their
    // decode: a picture answer that would go beyond it fails ("picture budget spent") and its
    // loader tries again later. Each answer alone is held to its cap; this holds them together.
    std::size_t pictureBudgetBytes = 32u << 20;
    long maxRedirects = 5;
};

// "complete": the server answered with a 2xx status. The body is on the request (text(), bytes()).
class HttpEvent : public Event {
public:
    HttpEvent(std::string type, std::shared_ptr<HttpRequest> request, int status)
        : Event(std::move(type)), request(std::move(request)), status(status) {}
    std::shared_ptr<HttpRequest> request;
    int status;
    const std::string& text() const;
    const std::vector<std::uint8_t>& bytes() const;
};

// "ioError": no usable answer — no connection, time-out, too many redirects, a refused protocol, an
// answer over the size cap or the picture budget, or an HTTP status outside 200-299 (`status` then holds it, else 0).
// `text` reads "HTTP request failed: <address> (<cause>)"; callers log it and drop the request.
class HttpErrorEvent : public ErrorEvent {
public:
    HttpErrorEvent(std::string text, std::shared_ptr<HttpRequest> request, int status, std::string cause)
        : ErrorEvent(ErrorEvent::IO_ERROR, std::move(text)),
          request(std::move(request)),
          status(status),
          cause(std::move(cause)) {}
    std::shared_ptr<HttpRequest> request;
    int status;
    std::string cause;  // short reason: "HTTP 404", "Couldn't connect to server", "answer too large", ...
};

// One HTTP request. Made by HttpClient::get / postForm / send, which start it at once; it raises
// exactly one of "complete" (HttpEvent) or "ioError" (HttpErrorEvent), always on the main thread during
// a later frame (never inside the call that made it), unless it is aborted first. The client keeps the
// request alive until then, so a caller may drop its pointer.
class HttpRequest : public EventDispatcher, public std::enable_shared_from_this<HttpRequest> {
public:
    enum class State { Pending, Complete, Failed, Aborted };

    const std::string& url() const { return url_; }
    const std::string& method() const { return method_; }
    HttpKind kind() const { return kind_; }
    State state() const { return state_; }
    bool pending() const { return state_ == State::Pending; }

    // The HTTP status of the last answer (0 before one, or when none came).
    int status() const { return status_; }
    // The address of the last answer, after redirects.
    const std::string& finalUrl() const { return finalUrl_; }
    // The body as UTF-8 text (byte-order mark dropped, ill-formed bytes as U+FFFD).
    const std::string& text() const;
    // The body's bytes as received.
    const std::vector<std::uint8_t>& bytes() const { return body_; }
    // Moves the body out (for a decode), leaving the request empty: a picture is not held twice.
    std::vector<std::uint8_t> takeBytes();
    // A response header by name (case-insensitive); the empty text when absent.
    std::string header(std::string_view name) const;
    // The error text after "ioError".
    const std::string& errorText() const { return errorText_; }

    // Stops the request; no event follows. Nothing happens once it has completed or failed.
    void abort();

    // Convenience: listeners for the two outcomes (either may be empty).
    HttpRequest& then(std::function<void(HttpEvent&)> onComplete,
                      std::function<void(HttpErrorEvent&)> onError = nullptr);

    // Use HttpClient to make requests.
    HttpRequest(std::string url, std::string method, HttpKind kind);
    ~HttpRequest() override;

private:
    friend class HttpClient;
    friend struct HttpTransfer;
    std::string url_;
    std::string method_;
    HttpKind kind_;
    State state_ = State::Pending;
    int status_ = 0;
    std::string finalUrl_;
    std::vector<std::uint8_t> body_;
    mutable std::string text_;
    mutable bool textReady_ = false;
    std::vector<std::pair<std::string, std::string>> headers_;
    std::string errorText_;
    bool tooLarge_ = false;
    bool overBudget_ = false;
    std::size_t cap_ = 0;
    // Transfer state, owned by the client while pending.
    HttpClient* client_ = nullptr;
    void* easy_ = nullptr;
    void* headerList_ = nullptr;
    std::string requestBody_;
};

struct HttpOptions {
    std::string url;
    std::string method = "GET";  // "GET" or "POST"
    HttpKind kind = HttpKind::Text;
    std::string body;            // POST body
    std::string contentType;     // POST content type
    std::vector<std::pair<std::string, std::string>> headers;
};

// The HTTP client of one application context: libcurl's multi interface, polled from a frame hook of
// the context's runtime, so every transfer runs without blocking and every outcome is delivered on the
// main thread. TLS certificates and host names are verified; only http and https are spoken (also
// after redirects, of which at most 5 are followed); connect time-out 10 s, total 30 s; answers are
// capped at 1 MiB of text or 8 MiB of picture, and picture answers together at the picture budget.
// Loopback addresses never go through a proxy. Every request asks for answers in the application's
// language (Application::language, as Accept-Language) unless its options name one.
class HttpClient {
public:
    HttpClient();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // The client of the current application context.
    static HttpClient& current();

    // GET of text or of a picture.
    static std::shared_ptr<HttpRequest> get(const std::string& url, HttpKind kind = HttpKind::Text);
    // POST of an application/x-www-form-urlencoded body (see Query::form()).
    static std::shared_ptr<HttpRequest> postForm(const std::string& url, const std::string& formBody,
                                                 HttpKind kind = HttpKind::Text);
    static std::shared_ptr<HttpRequest> send(HttpOptions options);

    std::shared_ptr<HttpRequest> start(HttpOptions options);
    // Requests started and not yet finished.
    std::size_t pendingCount() const { return active_.size() + failedEarly_.size(); }
    // Bytes the picture transfers in flight have received.
    std::size_t pictureBytesInFlight() const { return pictureBytes_; }
    // Drives the transfers and delivers finished ones (the frame hook calls it every frame).
    void poll();

    const HttpLimits& limits() const { return limits_; }
    // For tests: smaller limits apply to requests started afterwards.
    void setLimits(const HttpLimits& limits) { limits_ = limits; }

private:
    friend class HttpRequest;
    friend struct HttpTransfer;
    void detach(HttpRequest& request);  // abort: stop the transfer, forget the request
    void finish(const std::shared_ptr<HttpRequest>& request, int curlCode);

    void* multi_ = nullptr;
    std::map<void*, std::shared_ptr<HttpRequest>> active_;      // by easy handle
    std::vector<std::shared_ptr<HttpRequest>> failedEarly_;     // could not be started; fail next poll
    HttpLimits limits_;
    std::size_t pictureBytes_ = 0;
    Runtime* runtime_ = nullptr;
    Runtime::HookId hook_ = 0, outside_ = 0;
    bool polling_ = false;
};

}  // namespace platform
