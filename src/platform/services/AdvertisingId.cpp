#include "platform/services/AdvertisingId.h"

#include "Settings.h"
#include "platform/core/Context.h"

namespace platform {

namespace {
struct ServiceSlot {
    std::shared_ptr<AdvertisingIdService> service;
};
}  // namespace

AdvertisingIdService& AdvertisingIdService::current() {
    auto& slot = Context::current().single<ServiceSlot>();
    if (!slot.service) slot.service = std::make_shared<DesktopAdvertisingId>(settings::kAdvertisingId);
    return *slot.service;
}

void AdvertisingIdService::install(std::shared_ptr<AdvertisingIdService> service) {
    Context::current().single<ServiceSlot>().service = std::move(service);
}

DesktopAdvertisingId::DesktopAdvertisingId(std::string id) : id_(std::move(id)) {}

void DesktopAdvertisingId::request(Done done) {
    Answer a;
    if (!id_.empty()) a.id = id_;
    Runtime::current().post([done = std::move(done), a] { done(a); });
}

void FakeAdvertisingId::request(Done done) {
    ++requests;
    if (autoAnswer) {
        Answer a = answer;
        Runtime::current().post([done = std::move(done), a] { done(a); });
    } else {
        waiting_.push_back(std::move(done));
    }
}

bool FakeAdvertisingId::answerNow() {
    if (waiting_.empty()) return false;
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& d : waiting) d(answer);
    return true;
}

}  // namespace platform
