#pragma once
#include <chrono>

namespace platform {

// Source of time for the run clock, timers and frame pacing. Tests and the headless host use the
// virtual clock, so thousands of frames run in milliseconds and every timing is exact.
class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowMs() const = 0;
};

class VirtualClock : public Clock {
public:
    double nowMs() const override { return now_; }
    void advance(double ms) { now_ += ms; }
    void set(double ms) { now_ = ms; }

private:
    double now_ = 0;
};

class SystemClock : public Clock {
public:
    double nowMs() const override {
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace platform
