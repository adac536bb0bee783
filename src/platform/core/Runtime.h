#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/EventDispatcher.h"

namespace platform {

// Time-ordered one-shot callbacks: the base of timers and delayed calls.
class Scheduler {
public:
    using Id = std::uint64_t;
    Id schedule(double dueMs, std::function<void()> fn);
    void cancel(Id id);
    bool pending(Id id) const;
    // Runs every callback due at or before nowMs, earliest first (ties: order of scheduling),
    // including ones scheduled by a callback that are already due.
    void runDue(double nowMs);

private:
    struct Key {
        double due;
        Id id;
        bool operator<(const Key& o) const { return due != o.due ? due < o.due : id < o.id; }
    };
    std::map<Key, std::function<void()>> queue_;
    std::map<Id, double> dueOf_;
    Id next_ = 1;
};

// The one-thread heart of the app: run clock, frame loop, timers, delayed calls, work posted from
// background threads, and the enter-frame broadcast. One per application context.
class Runtime {
public:
    explicit Runtime(std::shared_ptr<Clock> clock);
    ~Runtime();

    // The runtime of the current application context.
    static Runtime& current();
    static bool exists();
    static bool alive(const Runtime* rt);

    Clock& clock() { return *clock_; }
    // Milliseconds since this runtime started (the run clock).
    double getTimer() const { return clock_->nowMs() - startMs_; }
    int frameRate() const { return frameRate_; }
    void setFrameRate(int fps) { frameRate_ = fps > 0 ? fps : 1; }
    double frameIntervalMs() const { return 1000.0 / frameRate_; }
    std::uint64_t frameCount() const { return frameCount_; }

    // One-shot delayed call; returns an id for clearTimeout.
    Scheduler::Id setTimeout(std::function<void()> fn, double delayMs);
    void clearTimeout(Scheduler::Id id);
    Scheduler& scheduler() { return *scheduler_; }
    std::shared_ptr<Scheduler> sharedScheduler() { return scheduler_; }

    // Thread-safe: queue work for the main thread; it runs at the start of the next frame.
    void post(std::function<void()> fn);
    // Called at the start of every frame (network polling and the like).
    using HookId = std::uint64_t;
    HookId addFrameHook(std::function<void()> fn);
    void removeFrameHook(HookId id);
    // Work outside the frame loop (network transfers): `wait` blocks for at most maxMs or until the
    // work makes progress, and returns whether any is still in flight. A host on a virtual clock calls
    // waitForOutsideWork before each frame, so that its frames never run ahead of real time while
    // an answer is on its way: a loopback service then answers within as many frames as on a device.
    HookId addOutsideWork(std::function<bool(int maxMs)> wait);
    void removeOutsideWork(HookId id);
    // Returns whether any outside work is still in flight after waiting.
    bool waitForOutsideWork(int maxMs);
    // Runs after timers and hooks, before the enter-frame broadcast (clip playheads).
    void setTimelineAdvance(std::function<void()> fn) { timelineAdvance_ = std::move(fn); }

    // Enter-frame goes to every dispatcher that listens to it.
    void registerEnterFrame(EventDispatcher* d);
    void unregisterEnterFrame(EventDispatcher* d);

    // One frame: posted work, frame hooks, due timers, clip playheads, enter-frame.
    void advanceFrame();
    // Wall time of each part of the last frame, for benchmarks that ask where a frame's time went.
    struct FramePhases {
        double postedUs = 0, hooksUs = 0, timersUs = 0, timelinesUs = 0, enterFrameUs = 0;
    };
    const FramePhases& lastFramePhases() const { return phases_; }
    // Runs posted work and due timers without a frame (used between frames by hosts).
    void runPending();

private:
    std::shared_ptr<Clock> clock_;
    double startMs_;
    int frameRate_ = 30;
    std::uint64_t frameCount_ = 0;
    std::shared_ptr<Scheduler> scheduler_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::map<HookId, std::function<void()>> hooks_;
    std::map<HookId, std::function<bool(int)>> outside_;
    HookId nextHook_ = 1;
    std::function<void()> timelineAdvance_;
    FramePhases phases_;
    std::vector<EventDispatcher*> enterFrame_;
    Runtime* previous_;
};

// Repeating or one-shot timer with "timer" and "timerComplete" events.
class Timer : public EventDispatcher {
public:
    // repeatCount 0 repeats forever.
    explicit Timer(double delayMs, int repeatCount = 0);
    ~Timer() override;
    void start();
    void stop();
    // Stops and sets currentCount back to 0.
    void reset();
    bool running() const { return scheduled_ != 0; }
    int currentCount() const { return currentCount_; }
    double delay() const { return delay_; }
    void setDelay(double ms) { delay_ = ms; }
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int n) { repeatCount_ = n; }

private:
    void arm(double dueMs);
    void fire();
    double delay_;
    int repeatCount_;
    int currentCount_ = 0;
    double due_ = 0;
    Scheduler::Id scheduled_ = 0;
    std::weak_ptr<Scheduler> scheduler_;
};

// Run-clock milliseconds of the current runtime.
inline double getTimer() { return Runtime::current().getTimer(); }
inline Scheduler::Id setTimeout(std::function<void()> fn, double delayMs) {
    return Runtime::current().setTimeout(std::move(fn), delayMs);
}
inline void clearTimeout(Scheduler::Id id) { Runtime::current().clearTimeout(id); }

}  // namespace platform
