#pragma once
#include <functional>
#include <memory>
#include <string>

namespace privacy {

// How the consent component reaches its service: GET of text with an outcome on the main thread.
// The app uses the HTTP client; tests put a scripted service in its place.
class ConsentTransport {
public:
    class Pending {
    public:
        virtual ~Pending() = default;
        // No outcome follows an abort.
        virtual void abort() = 0;
    };
    using OnText = std::function<void(const std::string& text)>;
    using OnError = std::function<void(const std::string& message)>;

    virtual ~ConsentTransport() = default;
    virtual std::shared_ptr<Pending> get(const std::string& url, OnText onText, OnError onError) = 0;
};

// The transport over the runtime's HTTP client (TLS verified, time-outs and size caps of the client).
std::shared_ptr<ConsentTransport> makeHttpConsentTransport();
// A transport without a network: every request fails at once with "offline: URL" (trial runs of
// popup scripts).
std::shared_ptr<ConsentTransport> makeOfflineConsentTransport();

}  // namespace privacy
