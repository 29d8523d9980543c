/*
 * Exercises tmyjvthreadTimer in both delivery modes: with NoSynchronize the handler runs on the
 * worker thread, hence the atomic counters there; otherwise each tick is queued to the owner
 * thread and runs only while the test thread processes events. The tests cover tick spacing,
 * interval changes, pausing, handler exceptions and destruction at each stage of a tick, including
 * by the handler itself.
 */
#include <gtest/gtest.h>
#include <QThread>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <vector>

#include "foundation/runtime/log.h"
#include "foundation/runtime/thread_timer.h"
#include "testsupport/event_wait.h"

using testsupport::PumpEvents;
using testsupport::WaitUntil;
using Clock = std::chrono::steady_clock;

namespace {

// duration_cast truncates to whole milliseconds, so a gap of 249.9 ms counts as 249 and fails a
// 250 check.
int64_t MsBetween(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count();
}

// The clamp happens when the value is stored, so Interval() reads back 0 rather than -5.
TEST(ThreadTimer, Defaults) {
    tmyjvthreadTimer t;
    EXPECT_FALSE(t.Enabled());
    EXPECT_EQ(t.Interval(), 100);
    EXPECT_FALSE(t.NoSynchronize());
    EXPECT_EQ(t.ThreadPriority(), QThread::NormalPriority);
    EXPECT_FALSE(t.OnTimer());
    t.SetInterval(-5);
    EXPECT_EQ(t.Interval(), 0);
}

// The worker sleeps a full interval before queuing a tick and starts its next sleep only after the
// handler has returned, so the first tick and every later gap are at least 250 ms.
TEST(ThreadTimer, SynchronisedTicksRunOnTheOwnerThreadAnIntervalApart) {
    tmyjvthreadTimer t;
    std::vector<Clock::time_point> ticks;
    t.SetOnTimer([&](TObject* sender) {
        EXPECT_EQ(sender, static_cast<TObject*>(&t));
        EXPECT_EQ(QThread::currentThread(), t.thread());
        ticks.push_back(Clock::now());
    });
    t.SetInterval(250);
    const auto start = Clock::now();
    t.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks.size() >= 3; }));
    t.SetEnabled(false);
    EXPECT_GE(MsBetween(start, ticks[0]), 250);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_GE(MsBetween(ticks[i - 1], ticks[i]), 250);
}

// The handler sets 300 during the second tick, and the worker reads Interval only when it starts
// its next sleep, so ticks[1] to ticks[2] is still about 20 ms and only ticks[2] to ticks[3] is
// the long gap.
TEST(ThreadTimer, IntervalChangeTakesEffectNextCycle) {
    tmyjvthreadTimer t;
    std::vector<Clock::time_point> ticks;
    t.SetOnTimer([&](TObject*) {
        ticks.push_back(Clock::now());
        if (ticks.size() == 2) t.SetInterval(300);
    });
    t.SetInterval(20);
    t.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks.size() >= 4; }));
    t.SetEnabled(false);
    EXPECT_GE(MsBetween(ticks[2], ticks[3]), 300);
}

// With interval 0 the deadline is already due when the wait starts, so the worker ticks again as
// soon as the previous handler returns.
TEST(ThreadTimer, ZeroIntervalTicksAsFastAsTheHandlerAllows) {
    tmyjvthreadTimer worker;
    std::atomic<int> fast{0};
    worker.SetNoSynchronize(true);
    worker.SetInterval(0);
    worker.SetOnTimer([&](TObject*) {
        EXPECT_NE(QThread::currentThread(), worker.thread());
        ++fast;
    });
    worker.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return fast >= 1000; }));
    worker.SetEnabled(false);

    tmyjvthreadTimer synced;
    int ticks = 0;
    synced.SetInterval(0);
    synced.SetOnTimer([&](TObject*) { ++ticks; });
    synced.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 200; }));
}

TEST(ThreadTimer, DisablingStopsTicksAndEnablingResumes) {
    tmyjvthreadTimer t;
    int ticks = 0;
    t.SetInterval(5);
    t.SetOnTimer([&](TObject*) { ++ticks; });
    t.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= 2; }));
    // Pausing sets Paused under the lock, and a queued tick checks that flag before it calls the
    // handler, so nothing lands during the pump.
    t.SetEnabled(false);
    EXPECT_FALSE(t.Enabled());
    const int seen = ticks;
    PumpEvents(100);  // a tick queued before the pause is dropped too
    EXPECT_EQ(ticks, seen);
    t.SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks >= seen + 2; }));
}

TEST(ThreadTimer, RaisingHandlerIsLoggedAndTickingGoesOn) {
    std::mutex m;
    QStringList log;
    TlogSink old = SetLogSink([&](const QString& s) {
        std::lock_guard<std::mutex> g(m);
        log << s;
    });
    {
        tmyjvthreadTimer t;
        int ticks = 0;
        t.SetInterval(1);
        t.SetOnTimer([&](TObject*) {
            // CallHandler catches the exception and logs its text, and the worker carries on, so
            // ticks 2 and 3 still arrive.
            if (++ticks == 1) throw std::runtime_error("tick failed");
        });
        t.SetEnabled(true);
        ASSERT_TRUE(WaitUntil([&] { return ticks >= 3; }));
    }
    SetLogSink(old);
    ASSERT_FALSE(log.isEmpty());
    EXPECT_TRUE(log[0].contains("tick failed"));
}

TEST(ThreadTimer, DestroyedWhileItsHandlerRunsOnTheWorker) {
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    auto* t = new tmyjvthreadTimer;
    t->SetNoSynchronize(true);
    t->SetInterval(0);
    t->SetOnTimer([&](TObject*) {
        ++calls;
        inside = true;
        QThread::msleep(100);
    });
    t->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return inside.load(); }));
    delete t;  // waits for the running handler
    const int seen = calls;
    QThread::msleep(50);
    EXPECT_EQ(calls, seen);
}

TEST(ThreadTimer, DestroyedWhileASynchronisedTickIsQueued) {
    int ticks = 0;
    auto* t = new tmyjvthreadTimer;
    t->SetInterval(0);
    t->SetOnTimer([&](TObject*) { ++ticks; });
    t->SetEnabled(true);
    QThread::msleep(50);  // the worker queues a tick and waits for it; nobody serves it
    // Deleting the timer discards the queued call that has the timer as its context, and
    // Terminated wakes the worker from its wait on TickPending.
    delete t;
    PumpEvents(50);
    EXPECT_EQ(ticks, 0);
}

TEST(ThreadTimer, HandlerMayDestroyItsTimer) {
    int ticks = 0;
    auto* synced = new tmyjvthreadTimer;
    synced->SetInterval(1);
    synced->SetOnTimer([&](TObject*) {
        ++ticks;
        delete synced;
    });
    synced->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return ticks == 1; }));
    PumpEvents(30);
    EXPECT_EQ(ticks, 1);

    std::atomic<int> workerTicks{0};
    auto* onWorker = new tmyjvthreadTimer;
    onWorker->SetNoSynchronize(true);
    onWorker->SetInterval(1);
    onWorker->SetOnTimer([&](TObject*) {
        ++workerTicks;
        // This destructor runs on the worker, so it cannot wait for that thread; the worker is
        // instead deleted from the event loop once it finishes.
        delete onWorker;
    });
    onWorker->SetEnabled(true);
    ASSERT_TRUE(WaitUntil([&] { return workerTicks == 1; }));
    PumpEvents(50);  // the ended worker is freed from the event loop
    EXPECT_EQ(workerTicks, 1);
}

}  // namespace
