#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Event.h"

namespace platform {

// Handle returned by addEventListener; the only way to remove a listener, since
// std::function objects cannot be compared.
using ListenerId = std::uint64_t;

class EventDispatcher {
public:
    using Listener = std::function<void(Event&)>;

    EventDispatcher() = default;
    EventDispatcher(const EventDispatcher&) = delete;
    EventDispatcher& operator=(const EventDispatcher&) = delete;
    virtual ~EventDispatcher();

    // Higher priority runs first; equal priorities run in the order of adding.
    ListenerId addEventListener(const std::string& type, Listener listener, bool useCapture = false,
                                int priority = 0);
    void removeEventListener(ListenerId id);
    // Removes every listener of a type (both phases).
    void removeEventListeners(const std::string& type);
    bool hasEventListener(const std::string& type) const;

    // Dispatches through the propagation path (see propagationParent). Returns false when a
    // cancelable event had its default prevented.
    bool dispatchEvent(Event& event);
    bool dispatchEvent(const std::string& type, bool bubbles = false, bool cancelable = false);

protected:
    // Display objects return their parent so that events capture down and bubble up the tree.
    virtual EventDispatcher* propagationParent() const { return nullptr; }
    // An owning reference to this dispatcher when it is shared-owned (empty otherwise): a dispatch
    // holds its target and every ancestor on the path, so a listener that removes them from the
    // tree (the last owner letting go) cannot free an object the event has still to visit.
    virtual std::shared_ptr<const void> keepAlive() const { return nullptr; }

private:
    struct Entry {
        ListenerId id;
        std::string type;
        bool capture;
        int priority;
        std::uint64_t order;
        std::shared_ptr<Listener> fn;
        bool removed = false;
    };
    void invoke(Event& event, bool capturePhase);

    std::vector<std::shared_ptr<Entry>> entries_;
    class Runtime* enterFrameRuntime_ = nullptr;  // where this receives the enter-frame broadcast
    static std::uint64_t nextId_;
};

}  // namespace platform
