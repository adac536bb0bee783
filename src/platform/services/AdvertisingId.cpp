/*
 * Answers requests for an advertising identifier through callbacks. The desktop service posts its
 * fixed answer to the Runtime, and the fake one either does the same or holds callbacks back until
 * answerNow.
 */
#include "platform/services/AdvertisingId.h"

#include "Settings.h"
#include "platform/core/Context.h"

namespace platform {

AdvertisingIdService& AdvertisingIdService::current() {
    return Context::current().service<AdvertisingIdService>(
        [] { return std::make_shared<DesktopAdvertisingId>(settings::kAdvertisingId); });
}

void AdvertisingIdService::install(std::shared_ptr<AdvertisingIdService> service) {
    Context::current().installService(std::move(service));
}

DesktopAdvertisingId::DesktopAdvertisingId(std::string id) : id_(std::move(id)) {}

void DesktopAdvertisingId::request(Done done) {
    Answer a;
    if (!id_.empty()) a.id = id_;
    // The task carries its own copy of the answer and needs nothing from the service when it runs.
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
    // The queue is emptied before any callback runs, so one that asks again waits for the next
    // round and does not alter the vector being walked.
    auto waiting = std::move(waiting_);
    waiting_.clear();
    for (auto& d : waiting) d(answer);
    return true;
}

}  // namespace platform
