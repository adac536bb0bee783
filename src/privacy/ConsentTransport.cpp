/*
 * Supplies the two transports for text requests. The HTTP one passes the outcome of an HttpClient
 * request to the caller's callbacks and wraps the request so that it can be aborted; the offline
 * one fails straight away.
 */
#include "privacy/ConsentTransport.h"

#include "platform/net/HttpClient.h"

namespace privacy {

namespace {

class HttpPending : public ConsentTransport::Pending {
public:
    explicit HttpPending(std::shared_ptr<platform::HttpRequest> r) : request_(std::move(r)) {}
    void abort() override { request_->abort(); }

private:
    std::shared_ptr<platform::HttpRequest> request_;
};

class HttpTransport : public ConsentTransport {
public:
    std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError onError) override {
        auto request = platform::HttpClient::get(url, platform::HttpKind::Text);
        // Either callback may be empty; its outcome is then ignored.
        request->then([onText](platform::HttpEvent& e) { if (onText) onText(e.text()); },
                      [onError](platform::HttpErrorEvent& e) { if (onError) onError(e.text); });
        return std::make_shared<HttpPending>(request);
    }
};

class OfflineTransport : public ConsentTransport {
    class None : public Pending {
    public:
        void abort() override {}
    };

public:
    // onError runs before this returns, so inside the callback the caller does not have the handle
    // yet. The handle is still non-null, and its abort does nothing.
    std::shared_ptr<Pending> get(const std::string& url, OnText, OnError onError) override {
        if (onError) onError("offline: " + url);
        return std::make_shared<None>();
    }
};

}  // namespace

std::shared_ptr<ConsentTransport> makeHttpConsentTransport() { return std::make_shared<HttpTransport>(); }
std::shared_ptr<ConsentTransport> makeOfflineConsentTransport() { return std::make_shared<OfflineTransport>(); }

}  // namespace privacy
