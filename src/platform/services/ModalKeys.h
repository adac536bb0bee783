#pragma once
#include <functional>

#include "platform/core/EventDispatcher.h"

namespace platform {

class Application;

// The device keys while a native full-screen view shows (an interstitial, a rewarded video, the
// rating dialog). On a device such a view is a window of its own and takes every key; here it takes
// them from the application before any listener of the game: none reaches the game, back's default
// (quitting) is prevented, and back runs the view's own answer to it. The keys are taken from
// construction until destruction.
class ModalKeys {
public:
    // Views take the keys at kViewPriority; the grown-up gate, standing over them, at kGatePriority.
    static constexpr int kGatePriority = 1 << 30;
    static constexpr int kViewPriority = kGatePriority - 1;

    // `back` may be empty: the view then ignores the back key, as a count-down does.
    explicit ModalKeys(std::function<void()> back, int priority = kViewPriority);
    ~ModalKeys();
    ModalKeys(const ModalKeys&) = delete;
    ModalKeys& operator=(const ModalKeys&) = delete;

private:
    Application* app_;
    ListenerId id_;
};

}  // namespace platform
