/*
 * Tests rules for PNG-skinned controls: fitting a picture into a box, the colour of a disabled
 * caption, the number of cells in a skin strip, and hold-to-repeat timing driven by a fake clock.
 */
#include <gtest/gtest.h>

#include "skin/png_control_rules.h"
#include "skin/tests/fake_tick_clock.h"

TEST(FitPictureRect, ShrinksKeepingTheAspectAndNeverEnlarges) {
    struct Tcase {
        QSize Picture;
        QRect Box;
        int AlignH, AlignV;
        QRect Expected;
    } cases[] = {
        {{400, 100}, {0, 0, 200, 200}, 1, 1, {0, 75, 200, 50}},  // wide: full width, centred
        {{400, 100}, {0, 0, 200, 200}, 0, 0, {0, 0, 200, 50}},
        {{400, 100}, {0, 0, 200, 200}, 2, 2, {0, 150, 200, 50}},
        {{100, 400}, {10, 20, 200, 200}, 1, 1, {85, 20, 50, 200}},  // tall, offset box
        {{50, 50}, {0, 0, 200, 200}, 1, 1, {75, 75, 50, 50}},       // fits: own size
        {{50, 50}, {0, 0, 200, 200}, 0, 2, {0, 150, 50, 50}},
        {{200, 10}, {0, 0, 200, 200}, 1, 1, {0, 95, 200, 10}},  // as wide as the box
        {{51, 50}, {0, 0, 201, 50}, 1, 1, {75, 0, 51, 50}},  // odd free space: halved towards zero
        {{0, 300}, {0, 0, 200, 200}, 0, 0, {0, 0, 0, 200}},
        {{300, 0}, {0, 0, 200, 200}, 0, 0, {0, 0, 0, 0}},  // no height
        {{300, 300}, {0, 0, 200, 0}, 0, 0, {0, 0, 0, 0}},  // box without height
    };
    // E.g. 400 x 100 into 200 x 200 scales by 0.5 to 200 x 50; centring leaves (200 - 50) / 2 = 75
    // above. Alignment 0 is start, 1 centre and 2 end.
    for (const Tcase& c : cases)
        EXPECT_EQ(FitPictureRect(c.Picture, c.Box, c.AlignH, c.AlignV), c.Expected)
            << c.Picture.width() << "x" << c.Picture.height() << " align " << c.AlignH << ","
            << c.AlignV;
}

TEST(DisabledCaptionColor, LightColoursHalveDarkOnesMoveTowardsWhite) {
    struct Tcase {
        TColor In, Out;
    } cases[] = {
        {RGB(255, 255, 255), RGB(127, 127, 127)},
        {RGB(193, 0, 0), RGB(96, 0, 0)},           // one channel above 192 halves all
        {RGB(192, 192, 192), RGB(223, 223, 223)},  // 192 is not above
        {RGB(0, 0, 0), RGB(127, 127, 127)},
        {RGB(0x2B, 0x33, 0x44), RGB(0x95, 0x99, 0xA1)},
        {clWindowText, RGB(127, 127, 127)},  // system colours resolved (black)
    };
    // A colour with every channel at most 192 moves halfway to white, rounding down: (0x2B + 255)
    // / 2 = 0x95 and (0 + 255) / 2 = 127. Otherwise every channel halves: 193 becomes 96.
    for (const Tcase& c : cases) EXPECT_EQ(DisabledCaptionColor(c.In), c.Out) << std::hex << c.In;
}

TEST(SkinCellCount, UpAndPressedThenDisabledAndBorder) {
    // Two cells at minimum, plus one for each flag.
    EXPECT_EQ(SkinCellCount(false, false), 2);
    EXPECT_EQ(SkinCellCount(true, false), 3);
    EXPECT_EQ(SkinCellCount(false, true), 3);
    EXPECT_EQ(SkinCellCount(true, true), 4);
}

TEST(HoldRepeat, RepeatsFromTheTickThatReachesTheDelay) {
    TfakeTickClock clock;
    TholdRepeat hold;
    std::vector<int64_t> repeats;
    std::unique_ptr<ItickTimer> timer = NewTickTimer();
    timer->SetOnTick([&] {
        // Tick gets the interval and delay; it reports a repeat once the accumulated ticks reach
        // the delay.
        if (hold.Tick(75, 300)) repeats.push_back(clock.Now());
    });
    timer->Start(75);
    clock.Advance(600);
    // Ticks at 75, 150 and 225 stay short of 300; every tick from 300 on repeats.
    EXPECT_EQ(repeats, (std::vector<int64_t>{300, 375, 450, 525, 600}));
    // A delay that is not a whole number of intervals: the first tick at or past it.
    hold.Reset();
    repeats.clear();
    timer->Start(75);
    const int64_t start = clock.Now();
    timer->SetOnTick([&] {
        // 100 is not a multiple of 75, so the first repeat comes at tick 150.
        if (hold.Tick(75, 100)) repeats.push_back(clock.Now() - start);
    });
    clock.Advance(225);
    EXPECT_EQ(repeats, (std::vector<int64_t>{150, 225}));
    timer->Stop();
    // After Stop, no more ticks reach the callback.
    clock.Advance(300);
    EXPECT_EQ(repeats.size(), 2u);
}
