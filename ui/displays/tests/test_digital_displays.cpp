/*
 * Checks both display widgets. For the clock: timer settings, text in each style for fixed times,
 * and that the on handler fires once per crossing of the switch time. For the seconds display:
 * text for negative and large values, and the painted background.
 */
#include <gtest/gtest.h>

#include "ui/displays/digital_displays.h"

TEST(DigitalClock, TicksOnAFixedClockAndFiresOnce) {
    TdigitalClock2 clock;
    EXPECT_TRUE(clock.Timer().isActive());
    EXPECT_EQ(clock.Timer().interval(), 1000);
    QTime now(13, 5);
    clock.Now = [&] { return now; };
    int ons = 0;
    clock.OnTimeOn = [&](TdigitalClock2*) { ++ons; };
    clock.TimeOn.Use = true;
    clock.TimeOn.SetTime(QTime(13, 0));
    clock.Tick();
    EXPECT_EQ(clock.ShownText(), " 1:05p");
    clock.ToggleClockStyle();
    EXPECT_EQ(clock.ShownText(), "13:05");
    // A second tick in the same minute must not fire again, so ons stays 1.
    clock.Tick();
    EXPECT_EQ(ons, 1);
    now = QTime(0, 7);
    clock.SetClockStyle(cs12hr2);
    clock.Tick();
    EXPECT_EQ(clock.ShownText(), "12:07am");
    now = QTime(13, 1);
    // After the time drops back to 00:07, passing 13:00 again fires a second time.
    clock.Tick();
    EXPECT_EQ(ons, 2);
}

TEST(DigitalDisplay, TextsAndPaint) {
    TdigitalDisplay d;
    d.resize(80, 24);
    d.SetSeconds(-75);
    EXPECT_EQ(d.Text(), "- 1:15");
    d.SetSeconds(600);
    EXPECT_EQ(d.Text(), " 10:00");
    d.SetBackColor(clNavy);
    const QImage shot = d.grab().toImage();
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(0, 0, 128));
}
