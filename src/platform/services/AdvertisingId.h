#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The device's advertising identifier and its limit-ad-tracking flag.
class AdvertisingIdService {
public:
    struct Answer {
        std::optional<std::string> id;
        // True when the user has limited ad tracking.
        bool limitTracking = false;
    };
    using Done = std::function<void(const Answer&)>;

    virtual ~AdvertisingIdService() = default;
    // Whether the platform has such a service at all.
    virtual bool isSupported() const = 0;
    // Asks for the identifier; the answer arrives on the main thread, never inside this call.
    virtual void request(Done done) = 0;

    // The service of the current application context: the desktop one unless another was installed.
    static AdvertisingIdService& current();
    static void install(std::shared_ptr<AdvertisingIdService> service);
};

// The desktop has no advertising identifier; a build may set one (settings::kAdvertisingId) to
// exercise the supported path, which then answers with it on the next frame.
class DesktopAdvertisingId : public AdvertisingIdService {
public:
    explicit DesktopAdvertisingId(std::string id);
    bool isSupported() const override { return !id_.empty(); }
    void request(Done done) override;

private:
    std::string id_;
};

// For tests: supported or not, answers at once on the next frame or only when told to.
class FakeAdvertisingId : public AdvertisingIdService {
public:
    bool supported = true;
    Answer answer;
    // When false, requests wait for answerNow().
    bool autoAnswer = true;
    int requests = 0;

    bool isSupported() const override { return supported; }
    void request(Done done) override;
    // Delivers the answer to every waiting request; false when none waited.
    bool answerNow();

private:
    std::vector<Done> waiting_;
};

}  // namespace platform
