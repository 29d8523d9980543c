#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "skin/repeat_timer.h"

TEST(RepeatTimer, FiresAfterTheFirstWaitThenAtTheDelay) {
    int fired = 0;
    TrepeatTimer timer([&] { ++fired; });
    timer.SetManual(true);
    // Held for one second: 500 ms, then every 100 ms.
    timer.Start(500 + 100, 100);
    for (int t = 0; t < 1000; t += 10) timer.Advance(10);
    EXPECT_EQ(fired, 5);
    timer.Stop();
    timer.Advance(1000);
    EXPECT_EQ(fired, 5);
}

TEST(RepeatTimer, CallbackMayStopOrChangeTheDelay) {
    int fired = 0;
    TrepeatTimer* self = nullptr;
    TrepeatTimer timer([&] {
        if (++fired == 3) self->Stop();
        else self->SetDelay(50);
    });
    self = &timer;
    timer.SetManual(true);
    timer.Start(100, 100);
    timer.Advance(1000);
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
