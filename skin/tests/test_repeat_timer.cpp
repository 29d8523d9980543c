/*
 * Tests TrepeatTimer: the callback first runs after the start wait and then at the repeat delay,
 * the callback may stop the timer or change its delay, and a real event loop drives it. The first
 * two cases advance TfakeTickClock by hand.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "skin/repeat_timer.h"
#include "skin/tests/fake_tick_clock.h"

TEST(RepeatTimer, FiresAfterTheFirstWaitThenAtTheDelay) {
    TfakeTickClock clock;
    int fired = 0;
    TrepeatTimer timer([&] { ++fired; });
    // Held for one second: 500 ms, then every 100 ms.
    timer.Start(500 + 100, 100);
    clock.Advance(1000);
    // Firings at 600, 700, 800, 900 and 1000 ms make 5.
    EXPECT_EQ(fired, 5);
    timer.Stop();
    clock.Advance(1000);
    EXPECT_EQ(fired, 5);
    EXPECT_EQ(clock.ActiveTimers(), 0);
}

TEST(RepeatTimer, CallbackMayStopOrChangeTheDelay) {
    TfakeTickClock clock;
    int fired = 0;
    TrepeatTimer* self = nullptr;
    TrepeatTimer timer([&] {
        if (++fired == 3) self->Stop();
        else self->SetDelay(50);
    });
    self = &timer;
    timer.Start(100, 100);
    clock.Advance(199);
    EXPECT_EQ(fired, 1);  // at 100; the next comes 50 ms later
    clock.Advance(1000);
    // The third call stops the timer, so the rest of the second goes by with no further firing.
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(timer.Active());
}

TEST(RepeatTimer, RunsOnTheEventLoop) {
    int fired = 0;
    TrepeatTimer timer([&] { ++fired; });
    timer.Start(1, 1);
    QElapsedTimer clock;
    clock.start();
    // Only a hang reaches the time-out.
    while (fired < 3 && clock.elapsed() < 30000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    timer.Stop();
    EXPECT_GE(fired, 3);
}
