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
        request->then([onText](platform::HttpEvent& e) { if (onText) onText(e.text()); },
                      [onError](platform::HttpErrorEvent& e) { if (onError) onError(e.text); });
        return std::make_shared<HttpPending>(request);
    }
};

}  // namespace

std::shared_ptr<ConsentTransport> makeHttpConsentTransport() { return std::make_shared<HttpTransport>(); }

}  // namespace privacy
