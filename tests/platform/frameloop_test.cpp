#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "platform/core/Context.h"
#include "platform/core/WorkTally.h"

using namespace platform;

namespace {
struct Loop {
    Context ctx;
    void frames(int n) {
        ctx.runFrames(n);
    }
};
}  // namespace

TEST(FrameLoop, TimersDelayedCallsAndEnterFrameInOrder) {
    Loop l;
    std::string log;
    EventDispatcher ticker;
    ticker.addEventListener(Event::ENTER_FRAME, [&](Event&) { log += "f"; });
    // The later call is set first, so the log shows order by due time, not by order of setting.
    // Within a frame the due timers and calls run before enter-frame.
    setTimeout([&] { log += "T90"; }, 90);
    setTimeout([&] { log += "T50"; }, 50);
    Timer t(40, 2);
    t.addEventListener(TimerEvent::TIMER, [&](Event&) { log += "t"; });
    t.addEventListener(TimerEvent::TIMER_COMPLETE, [&](Event&) { log += "!"; });
    t.start();
    l.frames(4);  // 33.3, 66.7, 100, 133.3 ms
    // frame 2: the 40 ms tick and the 50 ms call; frame 3: the 80 ms tick (complete) and the 90 ms call.
    EXPECT_EQ(log, "ftT50ft!T90ff");
    EXPECT_FALSE(t.running());
    EXPECT_EQ(t.currentCount(), 2);
}

TEST(FrameLoop, TimerStopResetAndRestart) {
    Loop l;
    int ticks = 0;
    Timer t(100);
    t.addEventListener(TimerEvent::TIMER, [&](Event&) { ++ticks; });
    t.start();
    l.frames(31);  // 1033 ms: ticks at 100..1000
    EXPECT_EQ(ticks, 10);
    t.stop();
    // Stopping keeps the count at 10 through another second; only reset clears it. After the
    // restart three frames make 100 ms, enough for one more tick.
    l.frames(30);
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(t.currentCount(), 10);
    t.reset();
    EXPECT_EQ(t.currentCount(), 0);
    t.start();
    l.frames(3);
    EXPECT_EQ(ticks, 11);
    EXPECT_TRUE(t.running());
}

TEST(FrameLoop, ListenerMayStopItsRepeatingTimer) {
    Loop l;
    int ticks = 0;
    Timer t(10);
    t.addEventListener(TimerEvent::TIMER, [&](Event&) {
        if (++ticks == 3) t.stop();
    });
    t.start();
    // Ten frames are 333 ms, time for 33 ticks, so a count of 3 shows that the stop took hold.
    l.frames(10);
    EXPECT_EQ(ticks, 3);
}

TEST(FrameLoop, ClearTimeoutAndRunClock) {
    Loop l;
    bool ran = false;
    auto id = setTimeout([&] { ran = true; }, 500);
    clearTimeout(id);
    l.frames(30);
    EXPECT_FALSE(ran);
    EXPECT_NEAR(getTimer(), 1000, 1e-6);
    EXPECT_EQ(l.ctx.runtime().frameCount(), 30u);
}

TEST(FrameLoop, PostedWorkRunsAtTheNextFrame) {
    Loop l;
    int n = 0;
    // The join makes sure the work is already queued, so the 0 below means waiting, not late
    // posting.
    std::thread([&] { l.ctx.runtime().post([&] { ++n; }); }).join();
    EXPECT_EQ(n, 0);
    l.frames(1);
    EXPECT_EQ(n, 1);
}

TEST(FrameLoop, DestroyedListenerLeavesTheBroadcast) {
    Loop l;
    int n = 0;
    auto d = std::make_unique<EventDispatcher>();
    d->addEventListener(Event::ENTER_FRAME, [&](Event&) { ++n; });
    l.frames(2);
    // The dispatcher dies without removing its listener; later broadcasts must skip it.
    d.reset();
    l.frames(2);
    EXPECT_EQ(n, 2);
}

TEST(Context, SingleInstancesAreFreshPerContext) {
    struct Counter {
        int n = 0;
    };
    {
        Context a;
        a.single<Counter>().n = 5;
        EXPECT_EQ(Context::current().single<Counter>().n, 5);
    }
    // The first context is gone by now, so its counter of 5 must not carry over.
    Context b;
    EXPECT_EQ(b.single<Counter>().n, 0);
}

TEST(FrameLoop, PhasesOfTheLastFrameShowWhereItsTimeWent) {
    Loop l;
    auto sleep = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    setTimeout(sleep, 40);
    l.frames(2);  // the second is the timer's
    auto p = l.ctx.runtime().lastFramePhases();
    EXPECT_GT(p.timersUs, 10000);
    EXPECT_GT(p.timersUs, 10 * (p.postedUs + p.hooksUs + p.timelinesUs + p.enterFrameUs));
    l.ctx.runtime().post(sleep);
    l.frames(1);
    p = l.ctx.runtime().lastFramePhases();
    EXPECT_GT(p.postedUs, 10 * (p.timersUs + p.hooksUs + p.timelinesUs + p.enterFrameUs));
}

TEST(WorkTally, CountsTheWorkOfTheCallingThreadByKind) {
    auto before = WorkTally::totals();
    { WorkTally::Scope s(WorkTally::SvgParse); }
    {
        WorkTally::Scope outer(WorkTally::FinishedPicture);
        WorkTally::Scope inner(WorkTally::ArtRaster);  // nested work counts in both kinds
    }
    std::thread([] { WorkTally::Scope s(WorkTally::SvgParse); }).join();
    auto after = WorkTally::totals();
    EXPECT_EQ(after.count[WorkTally::SvgParse] - before.count[WorkTally::SvgParse], 1u);
    EXPECT_EQ(after.count[WorkTally::FinishedPicture] - before.count[WorkTally::FinishedPicture], 1u);
    EXPECT_EQ(after.count[WorkTally::ArtRaster] - before.count[WorkTally::ArtRaster], 1u);
    EXPECT_EQ(after.count[WorkTally::PictureDecode], before.count[WorkTally::PictureDecode]);
    EXPECT_GE(after.us[WorkTally::FinishedPicture], before.us[WorkTally::FinishedPicture]);
}
