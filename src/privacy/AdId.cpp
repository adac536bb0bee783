/*
 * Queries the advertising identifier service once per context and announces the outcome as
 * IDFA_RECEIVED. init creates the instance and starts the query; id and trackingEnabled are filled
 * before the event goes out. The listeners live beside the instance in the context's slot, so they
 * can be added before init, which is needed to catch an answer given inside it.
 */
#include "privacy/AdId.h"

#include <stdexcept>

#include "platform/core/Context.h"
#include "platform/services/AdvertisingId.h"

namespace privacy {

struct AdIdSlot {
    std::shared_ptr<AdId> ins;
    platform::EventDispatcher source;
};

namespace {
AdIdSlot& slot() { return platform::Context::current().single<AdIdSlot>(); }
}  // namespace

AdId::AdId() { throw std::logic_error("Instantiate with init() first"); }
AdId::AdId(Token) {}

void AdId::init() {
    auto& s = slot();
    if (s.ins) return;
    // The slot is filled before start, because start takes its weak pointer from there and a
    // listener may already call instance().
    s.ins = std::shared_ptr<AdId>(new AdId(Token{}));
    s.ins->start();
}

AdId& AdId::instance() {
    auto& s = slot();
    if (!s.ins) throw std::logic_error("Call init method first");
    return *s.ins;
}

bool AdId::isSupported() { return platform::AdvertisingIdService::current().isSupported(); }

void AdId::start() {
    auto& service = platform::AdvertisingIdService::current();
    if (!service.isSupported()) {
        id.reset();
        trackingEnabled = false;
        dispatchEvent(IDFA_RECEIVED);
        return;
    }
    std::weak_ptr<AdId> weak = slot().ins;
    // The weak pointer lets an answer that arrives after the instance is gone be dropped.
    service.request([weak](const platform::AdvertisingIdService::Answer& a) {
        auto self = weak.lock();
        if (!self) return;
        self->id = a.id;
        self->trackingEnabled = a.limitTracking;
        dispatchEvent(IDFA_RECEIVED);
    });
}

platform::ListenerId AdId::addEventListener(const std::string& type, platform::EventDispatcher::Listener fn) {
    return slot().source.addEventListener(type, std::move(fn));
}
void AdId::removeEventListener(platform::ListenerId id) { slot().source.removeEventListener(id); }
bool AdId::dispatchEvent(const std::string& type) { return slot().source.dispatchEvent(type); }
bool AdId::hasEventListener(const std::string& type) { return slot().source.hasEventListener(type); }

}  // namespace privacy
