/*
 * Keeps the pointer to the current context, which nested contexts save and restore, and steps
 * frames by hand.
 */
#include "platform/core/Context.h"

#include <stdexcept>

namespace platform {

namespace {
Context* g_context = nullptr;
}

Context::Context(std::shared_ptr<Clock> clock) : clock_(clock), runtime_(clock), previous_(g_context) {
    g_context = this;
}

Context::~Context() {
    // The map goes first, so that order_ holds the last reference here and popping frees the
    // newest instance first.
    singles_.clear();
    while (!order_.empty()) order_.pop_back();
    if (g_context == this) g_context = previous_;
}

Context& Context::current() {
    if (!g_context) throw std::logic_error("no application context");
    return *g_context;
}

bool Context::exists() { return g_context != nullptr; }

void Context::runFrames(int n) {
    for (int i = 0; i < n; ++i) {
        if (auto* v = virtualClock()) v->advance(runtime_.frameIntervalMs());
        runtime_.advanceFrame();
    }
}

}  // namespace platform
