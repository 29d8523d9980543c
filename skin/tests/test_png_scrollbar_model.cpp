/*
 * Tests TpngScrollbarModel: how the bar splits into buttons, page areas and thumb, how positions
 * clamp, and how steps, held buttons and thumb drags move the position. The time-based tests
 * create a fake tick clock, which moves only on Advance, so press timers run in exact steps. With
 * the parts that Tbar sets up, the track is 200 pixels for a range of 100, so one unit is two
 * pixels. The position grows upward in a vertical bar and rightward in a horizontal one;
 * SetReverseCount flips this, and page and button steps follow the same direction.
 */
#include <gtest/gtest.h>

#include "skin/png_scrollbar_model.h"
#include "skin/tests/fake_tick_clock.h"

namespace {

// A vertical bar 48 wide: buttons 48 x 40, thumb 48 x 60; a bar 340 long
// leaves a track of 200.
struct Tbar {
    explicit Tbar(TpsbLayout Layout = psbVertical) {
        m.SetLayout(Layout);
        if (Layout == psbVertical) {
            // Sizes are first button, thumb, second button; the track is the bar length minus both
            // buttons and the thumb: 340 - 40 - 60 - 40 = 200.
            m.SetPartSizes({48, 40}, {48, 60}, {48, 40});
            m.SetBarSize({48, 340});
        } else {
            m.SetPartSizes({40, 48}, {60, 48}, {40, 48});
            m.SetBarSize({340, 48});
        }
        m.OnPositionChange = [this] { ++Notified; };
    }
    TpngScrollbarModel m;
    int Notified = 0;
};

}  // namespace

TEST(PngScrollbarModel, ThumbPlaceFollowsPositionAndDirection) {
    Tbar b;
    EXPECT_EQ(b.m.TrackLength(), 200);
    // At the minimum the thumb sits at the bottom of the track: 240.
    const int lowest = 340 - 40 - 60;  // the thumb's top at the minimum
    EXPECT_EQ(b.m.ThumbRect(), QRect(0, lowest, 48, 60));
    b.m.SetPosition(25, false);
    // 25 units * 2 pixels = 50 pixels up.
    EXPECT_EQ(b.m.ThumbRect().top(), lowest - 50);
    b.m.SetPosition(100, false);
    EXPECT_EQ(b.m.ThumbRect().top(), 40);
    // Reversed, the position grows downward from the track start at 40: position 25 puts the thumb
    // at 90.
    b.m.SetReverseCount(true);  // minimum at the top
    b.m.SetPosition(25, false);
    EXPECT_EQ(b.m.ThumbRect().top(), 40 + 50);
    // Page-before runs from the track start to the thumb top (40 to 90); page-after runs from the
    // thumb bottom at 150 to the second button at 300.
    EXPECT_EQ(b.m.PageBeforeRect(), QRect(0, 40, 48, 50));
    EXPECT_EQ(b.m.PageAfterRect(), QRect(0, 150, 48, 150));
    EXPECT_EQ(b.m.SecondButtonRect(), QRect(0, 300, 48, 40));

    Tbar h(psbHorizontal);
    h.m.SetPosition(50, false);
    EXPECT_EQ(h.m.ThumbRect(), QRect(40 + 100, 0, 60, 48));
    h.m.SetShowButtons(false);  // the track takes the whole bar
    // Without buttons the track is 340 - 60 = 280, so position 50 still lands at 140.
    EXPECT_EQ(h.m.TrackLength(), 280);
    EXPECT_EQ(h.m.ThumbRect().left(), 140);
    EXPECT_TRUE(h.m.FirstButtonRect().isEmpty());
}

TEST(PngScrollbarModel, PositionsAreClampedAndAnEmptyRangeGivesTheMinimum) {
    Tbar b;
    struct Tcase {
        int Min, Max, Set, Expected;
    } cases[] = {{0, 100, 150, 100}, {0, 100, -5, 0}, {-10, 10, 3, 3},
                 {5, 5, 99, 5},      {5, 5, -99, 5},  {INT_MIN, INT_MAX, INT_MAX, INT_MAX}};
    for (const Tcase& c : cases) {
        // The minimum is lowered first so the new maximum is never clamped against the previous
        // case's minimum.
        b.m.SetMinValue(INT_MIN);
        b.m.SetMaxValue(c.Max);
        b.m.SetMinValue(c.Min);
        b.m.SetPosition(c.Set, true);
        EXPECT_EQ(b.m.Position(), c.Expected) << c.Min << ".." << c.Max << " set " << c.Set;
    }
    // The range never inverts.
    b.m.SetMinValue(0);
    b.m.SetMaxValue(100);
    b.m.SetMinValue(200);
    // A minimum above the maximum is clamped to the maximum.
    EXPECT_EQ(b.m.MinValue(), 100);
    b.m.SetMinValue(0);
    b.m.SetMaxValue(-50);
    // A maximum below the minimum is clamped to the minimum, and the position follows it down to
    // 0.
    EXPECT_EQ(b.m.MaxValue(), 0);
    EXPECT_EQ(b.m.Position(), 0);
}

TEST(PngScrollbarModel, ButtonsAndPagesStepByDirection) {
    struct Tcase {
        TpsbLayout Layout;
        bool Reverse;
        TscrollbarPart Part;
        // Vertical: the top button and the area above the thumb increase the position. Horizontal:
        // the left button and the area left of the thumb decrease it. Reverse swaps each.
        int Expected;  // from 50, small step 1, large step 10
    } cases[] = {
        {psbVertical, false, sbpFirstButton, 51},   {psbVertical, false, sbpSecondButton, 49},
        {psbVertical, false, sbpPageBefore, 60},    {psbVertical, false, sbpPageAfter, 40},
        {psbVertical, true, sbpFirstButton, 49},    {psbVertical, true, sbpPageAfter, 60},
        {psbHorizontal, false, sbpFirstButton, 49}, {psbHorizontal, false, sbpSecondButton, 51},
        {psbHorizontal, false, sbpPageBefore, 40},  {psbHorizontal, false, sbpPageAfter, 60},
    };
    for (const Tcase& c : cases) {
        // Each case gets its own clock so press timers start from zero.
        TfakeTickClock clock;
        Tbar b(c.Layout);
        b.m.SetReverseCount(c.Reverse);
        b.m.SetPosition(50, false);
        const QRect part = c.Part == sbpFirstButton    ? b.m.FirstButtonRect()
                           : c.Part == sbpSecondButton ? b.m.SecondButtonRect()
                           : c.Part == sbpPageBefore   ? b.m.PageBeforeRect()
                                                       : b.m.PageAfterRect();
        // Confirms that each part's centre hits that part before the click is tested.
        ASSERT_EQ(b.m.HitTest(part.center()), c.Part);
        b.m.MouseDown(part.center());
        b.m.MouseUp(part.center());
        EXPECT_EQ(b.m.Position(), c.Expected) << int(c.Layout) << c.Reverse << int(c.Part);
        // One click is one step and one notification.
        EXPECT_EQ(b.Notified, 1);
    }
}

TEST(PngScrollbarModel, StepEventsSizeAndTakeOverSteps) {
    TfakeTickClock clock;
    Tbar b;
    std::vector<TscrollbarStepKind> kinds;
    // OnGetStep may resize a step: page up becomes 25, so 50 gives 75.
    b.m.OnGetStep = [&](TscrollbarStepKind Kind, int& Size) {
        kinds.push_back(Kind);
        if (Kind == skPageUpLeft) Size = 25;
    };
    b.m.SetPosition(50, false);
    const QPoint page = b.m.PageBeforeRect().center();
    b.m.MouseDown(page);
    b.m.MouseUp(page);
    EXPECT_EQ(b.m.Position(), 75);
    bool take = true;
    // A handler that sets Handled takes the step over, so the position stays at 75.
    b.m.OnDoStep = [&](TscrollbarStepKind, bool& Handled) { Handled = take; };
    const QPoint down = b.m.SecondButtonRect().center();
    b.m.MouseDown(down);
    b.m.MouseUp(down);
    EXPECT_EQ(b.m.Position(), 75);
    // OnGetStep still runs for the handled step, before OnDoStep.
    EXPECT_EQ(kinds, (std::vector<TscrollbarStepKind>{skPageUpLeft, skDownRight}));
}

TEST(PngScrollbarModel, HoldingRepeatsAfterTheDelayOnlyWhileOverThePart) {
    TfakeTickClock clock;
    Tbar b;
    std::vector<int64_t> steps;
    b.m.OnPositionChange = [&] { steps.push_back(clock.Now()); };
    const QPoint up = b.m.FirstButtonRect().center();
    b.m.MouseMove(up);
    b.m.MouseDown(up);
    clock.Advance(450);
    // With the settings seen here, one step comes on the press, repeats start at 300 and then come
    // every 75.
    EXPECT_EQ(steps, (std::vector<int64_t>{0, 300, 375, 450}));
    // Moving the pointer off the held part suspends steps without ending the hold.
    b.m.MouseMove(b.m.PageAfterRect().center());  // off the button: no steps
    clock.Advance(300);
    EXPECT_EQ(steps.size(), 4u);
    b.m.MouseMove(up);  // back on it: steps again
    clock.Advance(75);
    EXPECT_EQ(steps.size(), 5u);
    b.m.MouseUp(up);
    clock.Advance(300);
    EXPECT_EQ(steps.size(), 5u);
    // Five steps of 1 from the minimum 0.
    EXPECT_EQ(b.m.Position(), 5);
    EXPECT_FALSE(b.m.IsScrolling());
    // The configured delay and interval.
    b.m.SetTriggerDelay(100);
    b.m.SetTimerDelay(50);
    steps.clear();
    const int64_t t0 = clock.Now();
    b.m.MouseDown(up);
    clock.Advance(200);
    b.m.MouseUp(up);
    for (int64_t& s : steps) s -= t0;
    // With a delay of 100 and an interval of 50, repeats come at 100, 150 and 200.
    EXPECT_EQ(steps, (std::vector<int64_t>{0, 100, 150, 200}));
}

TEST(PngScrollbarModel, DraggingTheThumbFollowsThePointerAndSnaps) {
    TfakeTickClock clock;
    Tbar b;  // vertical: up is more
    b.m.SetUseSnap(true);
    b.m.SetSnapPoint(50);
    b.m.SetSnapTolerance(0.1);
    const QPoint grip = b.m.ThumbRect().center();
    b.m.MouseDown(grip);
    EXPECT_TRUE(b.m.IsScrolling());
    struct Tcase {
        int Up;  // pixels above the press point; 2 pixels per unit
        int Expected;
    } cases[] = {{20, 10},  {92, 50}, {90, 45},   {110, 55}, {100, 50},
                 {108, 50}, {88, 44}, {400, 100}, {-50, 0}};
    for (const Tcase& c : cases) {
        b.m.MouseMove(grip - QPoint(0, c.Up));
        EXPECT_EQ(b.m.Position(), c.Expected) << c.Up;
    }
    // While dragging, the property setter is ignored and the quiet setter is ignored unless its
    // second argument is true; the position is still 0 from the last drag case.
    b.m.SetPositionProperty(77);  // ignored while dragging
    EXPECT_EQ(b.m.Position(), 0);
    b.m.SetPositionQuiet(77, false);
    EXPECT_EQ(b.m.Position(), 0);
    b.m.SetPositionQuiet(30, true);
    EXPECT_EQ(b.m.Position(), 30);
    const int before = b.Notified;
    // Releasing over the thumb notifies once more.
    b.m.MouseUp(b.m.ThumbRect().center());  // released over the thumb: once more
    EXPECT_EQ(b.Notified, before + 1);
    b.m.SetPositionProperty(77);
    EXPECT_EQ(b.m.Position(), 77);

    // Steps never snap.
    b.m.SetPosition(45, false);
    const QPoint up = b.m.FirstButtonRect().center();
    b.m.MouseDown(up);
    b.m.MouseUp(up);
    // 45 plus one step is 46, kept even though a drag to 46 would snap to 50.
    EXPECT_EQ(b.m.Position(), 46);
    // Horizontal and reversed drags go with the pointer.
    Tbar h(psbHorizontal);
    const QPoint hg = h.m.ThumbRect().center();
    h.m.MouseDown(hg);
    h.m.MouseMove(hg + QPoint(40, 0));
    // 40 pixels right is 20 units.
    EXPECT_EQ(h.m.Position(), 20);
    Tbar r;
    r.m.SetReverseCount(true);
    const QPoint rg = r.m.ThumbRect().center();
    r.m.MouseDown(rg);
    r.m.MouseMove(rg + QPoint(0, 40));
    // Reversed, 40 pixels down is +20.
    EXPECT_EQ(r.m.Position(), 20);
}

TEST(PngScrollbarModel, SnapToleranceIsBounded) {
    TpngScrollbarModel m;
    m.SetSnapTolerance(2);
    // The tolerance is clamped to the range 0.05 to 0.95; NaN ends up no lower than 0.05.
    EXPECT_DOUBLE_EQ(m.SnapTolerance(), 0.95);
    m.SetSnapTolerance(0);
    EXPECT_DOUBLE_EQ(m.SnapTolerance(), 0.05);
    m.SetSnapTolerance(std::nan(""));
    EXPECT_GE(m.SnapTolerance(), 0.05);
}

TEST(PngScrollbarModel, ABarTooShortForItsPartsDoesNotDrag) {
    TfakeTickClock clock;
    Tbar b;
    b.m.SetBarSize({48, 120});  // 40 + 40 + 60 > 120
    // 120 - 140 gives a negative track of -20.
    EXPECT_LT(b.m.TrackLength(), 0);
    b.m.SetPosition(100, false);
    // With no room to move, the thumb stays at the track start whatever the position.
    EXPECT_EQ(b.m.ThumbRect().top(), 40);  // kept at the start of the track
    TpngScrollbarModel& m = b.m;
    m.SetShowButtons(false);
    m.SetBarSize({48, 60});  // exactly the thumb: track 0
    EXPECT_EQ(m.TrackLength(), 0);
    m.SetPosition(40, false);
    const QPoint g = m.ThumbRect().center();
    m.MouseDown(g);
    m.MouseMove(g - QPoint(0, 30));
    // A zero-length track maps no pointer motion to units, so a drag leaves the position at 40.
    EXPECT_EQ(m.Position(), 40);
    m.MouseUp(g);
}

TEST(PngScrollbarModel, ThumbToleranceWidensTheGrip) {
    Tbar b;
    b.m.SetShowButtons(false);
    b.m.SetPosition(50, false);
    const QRect t = b.m.ThumbRect();
    // Without buttons the track is 280 and position 50 puts the thumb at 140 to 199; this point is
    // 5 pixels below it.
    const QPoint below(24, t.bottom() + 5);
    EXPECT_EQ(b.m.HitTest(below), sbpPageAfter);
    b.m.SetThumbTolerance(8);
    // A tolerance of 8 extends the thumb's hit area by up to 8 pixels, so 5 pixels below hits the
    // thumb and 12 below does not.
    EXPECT_EQ(b.m.HitTest(below), sbpThumb);
    EXPECT_EQ(b.m.HitTest(QPoint(24, t.bottom() + 12)), sbpPageAfter);
}
