#include "platform/core/Runtime.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>

namespace platform {

namespace {
Runtime* g_current = nullptr;
std::set<const Runtime*> g_alive;
}

Scheduler::Id Scheduler::schedule(double dueMs, std::function<void()> fn) {
    Id id = next_++;
    queue_.emplace(Key{dueMs, id}, std::move(fn));
    dueOf_[id] = dueMs;
    return id;
}

void Scheduler::cancel(Id id) {
    auto it = dueOf_.find(id);
    if (it == dueOf_.end()) return;
    // The queue is keyed by due time and id, so dueOf_ supplies the time needed to find the entry.
    queue_.erase(Key{it->second, id});
    dueOf_.erase(it);
}

bool Scheduler::pending(Id id) const { return dueOf_.count(id) != 0; }

void Scheduler::runDue(double nowMs) {
    while (!queue_.empty() && queue_.begin()->first.due <= nowMs) {
        // Taken out before it runs, so the callback may schedule or cancel freely; cancelling its
        // own id then finds nothing.
        auto node = queue_.extract(queue_.begin());
        dueOf_.erase(node.key().id);
        node.mapped()();
    }
}

Runtime::Runtime(std::shared_ptr<Clock> clock)
    : clock_(std::move(clock)), startMs_(clock_->nowMs()), scheduler_(std::make_shared<Scheduler>()),
      previous_(g_current) {
    g_current = this;
    g_alive.insert(this);
}

Runtime::~Runtime() {
    g_alive.erase(this);
    if (g_current == this) g_current = previous_;
}

bool Runtime::alive(const Runtime* rt) { return g_alive.count(rt) != 0; }

Runtime& Runtime::current() {
    if (!g_current) throw std::logic_error("no Runtime: create an application context first");
    return *g_current;
}

bool Runtime::exists() { return g_current != nullptr; }

Scheduler::Id Runtime::setTimeout(std::function<void()> fn, double delayMs) {
    return scheduler_->schedule(clock_->nowMs() + std::max(0.0, delayMs), std::move(fn));
}

void Runtime::clearTimeout(Scheduler::Id id) { scheduler_->cancel(id); }

void Runtime::post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
}

Runtime::HookId Runtime::addFrameHook(std::function<void()> fn) {
    HookId id = nextHook_++;
    hooks_.emplace(id, std::move(fn));
    return id;
}

void Runtime::removeFrameHook(HookId id) { hooks_.erase(id); }

Runtime::HookId Runtime::addOutsideWork(std::function<bool(int)> wait) {
    HookId id = nextHook_++;
    outside_.emplace(id, std::move(wait));
    return id;
}

void Runtime::removeOutsideWork(HookId id) { outside_.erase(id); }

bool Runtime::waitForOutsideWork(int maxMs) {
    bool pending = false;
    auto waits = outside_;  // a wait may finish work whose owner goes away
    // Each call comes before pending in the or, so one busy wait does not keep the others from
    // being called.
    for (auto& [id, wait] : waits)
        if (outside_.count(id)) pending = wait(maxMs) || pending;
    return pending;
}

void Runtime::registerEnterFrame(EventDispatcher* d) {
    if (std::find(enterFrame_.begin(), enterFrame_.end(), d) == enterFrame_.end()) enterFrame_.push_back(d);
}

void Runtime::unregisterEnterFrame(EventDispatcher* d) {
    auto it = std::find(enterFrame_.begin(), enterFrame_.end(), d);
    if (it != enterFrame_.end()) *it = nullptr;  // compacted after the broadcast in progress
}

void Runtime::runPending() {
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postMutex_);
        // Swapped out and run without the lock, so work may itself post; such work waits for the
        // next drain.
        work.swap(posted_);
    }
    for (auto& fn : work) fn();
    scheduler_->runDue(clock_->nowMs());
}

void Runtime::advanceFrame() {
    ++frameCount_;
    using Steady = std::chrono::steady_clock;
    auto mark = Steady::now();
    auto lap = [&mark](double& us) {
        auto now = Steady::now();
        us = std::chrono::duration<double, std::micro>(now - mark).count();
        mark = now;
    };
    {
        std::vector<std::function<void()>> work;
        {
            std::lock_guard lock(postMutex_);
            work.swap(posted_);
        }
        for (auto& fn : work) fn();
    }
    lap(phases_.postedUs);
    std::vector<HookId> ids;
    for (auto& [id, fn] : hooks_) ids.push_back(id);
    for (auto id : ids) {
        auto it = hooks_.find(id);
        if (it != hooks_.end()) {
            auto fn = it->second;
            fn();
        }
    }
    lap(phases_.hooksUs);
    scheduler_->runDue(clock_->nowMs());
    lap(phases_.timersUs);
    if (timelineAdvance_) timelineAdvance_();
    lap(phases_.timelinesUs);
    // Broadcast to the listeners registered before this frame began.
    std::size_t n = enterFrame_.size();
    for (std::size_t i = 0; i < n && i < enterFrame_.size(); ++i) {
        EventDispatcher* d = enterFrame_[i];
        if (!d) continue;
        if (!d->hasEventListener(Event::ENTER_FRAME)) {
            enterFrame_[i] = nullptr;
            continue;
        }
        Event e(Event::ENTER_FRAME);
        d->dispatchEvent(e);
    }
    std::erase(enterFrame_, nullptr);
    lap(phases_.enterFrameUs);
}

Timer::Timer(double delayMs, int repeatCount) : delay_(delayMs), repeatCount_(repeatCount) {}

Timer::~Timer() { stop(); }

void Timer::start() {
    if (running()) return;
    arm(Runtime::current().clock().nowMs() + std::max(0.0, delay_));
}

void Timer::arm(double dueMs) {
    auto& rt = Runtime::current();
    scheduler_ = rt.sharedScheduler();
    due_ = dueMs;
    scheduled_ = rt.scheduler().schedule(dueMs, [this] { fire(); });
}

void Timer::stop() {
    // The weak pointer is empty once the scheduler is gone, and then nothing is left to cancel.
    if (auto s = scheduler_.lock(); s && scheduled_) s->cancel(scheduled_);
    scheduled_ = 0;
}

void Timer::reset() {
    stop();
    currentCount_ = 0;
}

void Timer::fire() {
    // The entry has already left the queue, so the id is stale and running() must turn false
    // unless arm sets a new one.
    scheduled_ = 0;
    ++currentCount_;
    bool last = repeatCount_ > 0 && currentCount_ >= repeatCount_;
    // Counted from the due time, not from now, so late frames cause no drift: with delay 50 and
    // due 100, a firing at 133 re-arms for 150. The floor of 1 ms keeps a zero delay from looping
    // endlessly inside one runDue.
    if (!last) arm(due_ + std::max(1.0, delay_));  // re-armed first, so a listener may stop it
    TimerEvent t(TimerEvent::TIMER);
    dispatchEvent(t);
    if (last) {
        TimerEvent c(TimerEvent::TIMER_COMPLETE);
        dispatchEvent(c);
    }
}

}  // namespace platform
