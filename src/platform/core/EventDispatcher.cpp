/*
 * Stores listeners and carries events to them along a path of ancestors. A dispatch runs down from
 * the farthest ancestor to the target, then back up for bubbling events, and invoke picks the
 * matching listeners at each stop. Entries are shared, so a running dispatch can hold its own list
 * while listeners add or remove others. Enter-frame listeners also register the dispatcher with
 * the current Runtime, if there is one, which then broadcasts to it.
 */
#include "platform/core/EventDispatcher.h"

#include <algorithm>
#include <memory>

#include "platform/core/Runtime.h"

namespace platform {

std::uint64_t EventDispatcher::nextId_ = 1;

EventDispatcher::~EventDispatcher() {
    // The runtime may have been destroyed first, so alive() compares the pointer without following
    // it.
    if (enterFrameRuntime_ && Runtime::alive(enterFrameRuntime_)) enterFrameRuntime_->unregisterEnterFrame(this);
}

ListenerId EventDispatcher::addEventListener(const std::string& type, Listener listener, bool useCapture,
                                             int priority) {
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->type = type;
    e->capture = useCapture;
    e->priority = priority;
    e->order = e->id;
    e->fn = std::make_shared<Listener>(std::move(listener));
    // Keep entries sorted: priority descending, then order of adding.
    auto pos = std::find_if(entries_.begin(), entries_.end(),
                            [&](const std::shared_ptr<Entry>& x) { return x->priority < priority; });
    // Inserting before the first lower priority keeps equals in order: adding 5 to 10, 5, 0 gives
    // 10, 5, new 5, 0.
    entries_.insert(pos, e);
    if (type == Event::ENTER_FRAME && Runtime::exists()) {
        enterFrameRuntime_ = &Runtime::current();
        enterFrameRuntime_->registerEnterFrame(this);
    }
    return e->id;
}

void EventDispatcher::removeEventListener(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            entries_.erase(it);
            return;
        }
    }
}

void EventDispatcher::removeEventListeners(const std::string& type) {
    // Marked before erasing, because a dispatch in progress may still hold these entries in its
    // snapshot.
    for (auto& e : entries_)
        if (e->type == type) e->removed = true;
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) { return e->type == type; });
}

bool EventDispatcher::hasEventListener(const std::string& type) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const std::shared_ptr<Entry>& e) { return e->type == type; });
}

void EventDispatcher::invoke(Event& event, bool capturePhase) {
    // Snapshot: a listener added during this dispatch does not run in it; a removed one is skipped.
    std::vector<std::shared_ptr<Entry>> snapshot;
    for (auto& e : entries_)
        if (e->type == event.type() && e->capture == capturePhase) snapshot.push_back(e);
    event.currentTarget_ = this;
    for (auto& e : snapshot) {
        if (e->removed) continue;
        auto fn = e->fn;  // keeps the callable alive if the listener removes itself
        (*fn)(event);
        // Only the immediate stop is tested here; a plain stop lets the remaining listeners of
        // this dispatcher run.
        if (event.stoppedImmediate_) break;
    }
}

bool EventDispatcher::dispatchEvent(Event& event) {
    event.target_ = this;
    event.stopped_ = event.stoppedImmediate_ = false;
    std::vector<EventDispatcher*> path;  // ancestors, nearest first
    std::vector<std::shared_ptr<const void>> held{keepAlive()};
    // The path is fixed before any listener runs, so moving an object in the tree does not reroute
    // this event.
    for (auto* p = propagationParent(); p; p = p->propagationParent()) {
        path.push_back(p);
        held.push_back(p->keepAlive());
    }

    event.phase_ = EventPhase::Capturing;
    // The path is nearest first, so it is read backwards: for target C in B in A, capturing visits
    // A, then B.
    for (auto it = path.rbegin(); it != path.rend() && !event.stopped_; ++it) (*it)->invoke(event, true);
    if (!event.stopped_) {
        event.phase_ = EventPhase::AtTarget;
        invoke(event, false);
    }
    if (event.bubbles()) {
        event.phase_ = EventPhase::Bubbling;
        for (auto* p : path) {
            if (event.stopped_) break;
            p->invoke(event, false);
        }
    }
    event.phase_ = EventPhase::None;
    event.currentTarget_ = nullptr;
    return !event.prevented_;
}

bool EventDispatcher::dispatchEvent(const std::string& type, bool bubbles, bool cancelable) {
    Event e(type, bubbles, cancelable);
    return dispatchEvent(e);
}

}  // namespace platform
