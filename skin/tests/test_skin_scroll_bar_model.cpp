/*
 * Tests TskinScrollBarModel, the input logic of a skinned scroll bar, with no widget involved. It
 * covers thumb geometry from the position, hit zones on press with a mask probe, auto-repeat,
 * thumb dragging with snapping and clamping, keys and the wheel, and the bounds kept by the
 * setters. The Bar fixture records each OnPositionChanged, so the tests can check both how many
 * notifications came and what values they carried. The last test reads the part bounds from
 * marker-cut artwork with FindScrollBarParts.
 */
#include <gtest/gtest.h>

#include <vector>

#include "skin/bitmap_skin_artwork.h"
#include "skin/skin_scroll_bar_model.h"

namespace {

// A 20 x 200 bar with 20-pixel buttons and thumb over 0..100: the thumb
// travels 140 pixels.
struct Bar {
    explicit Bar(TmySkinScrollBarKind Kind = msbVertical) {
        Model.SetKind(Kind);
        // 200 less two 20-pixel buttons and a 20-pixel thumb leaves 140 pixels of travel.
        Model.SetGeometry(Kind == msbVertical ? QSize(20, 200) : QSize(200, 20), 20, 20, 20);
        // The callback stores the position at each notification, so a notification that leaves the
        // value unchanged still adds an entry.
        Model.OnPositionChanged = [this] { Changes.push_back(Model.Position()); };
    }
    // Maps a distance along the bar to a point halfway across its thickness.
    QPoint At(int Along) const { return Model.Kind() == msbVertical ? QPoint(10, Along) : QPoint(Along, 10); }
    int ThumbTop() const {
        const QRect r = Model.ThumbRect();
        return Model.Kind() == msbVertical ? r.top() : r.left();
    }
    TskinScrollBarModel Model;
    std::vector<int> Changes;
};

// The probe reports every point as inside the mask, so the hit zones follow the rectangles alone.
const TskinScrollBarModel::TmaskProbe kAllWhite = [](int, QPoint) { return true; };

}  // namespace

TEST(SkinScrollBarModel, ThumbPositions) {
    for (TmySkinScrollBarKind kind : {msbVertical, msbHorizontal}) {
        Bar bar(kind);
        EXPECT_EQ(bar.Model.TrackLength(), 140);
        // The thumb's top is 20 + Position * 140 / 100: 50 gives 90, 25 gives 55, and 100 gives
        // 160.
        const int cases[][2] = {{50, 90}, {0, 20}, {100, 160}, {25, 55}};
        for (const auto& c : cases) {
            bar.Model.SetPosition(c[0]);
            EXPECT_EQ(bar.ThumbTop(), c[1]) << c[0];
            EXPECT_EQ(bar.Model.ThumbRect().size(), kind == msbVertical ? QSize(20, 20) : QSize(20, 20));
        }
        EXPECT_EQ(bar.Model.UpRect(), kind == msbVertical ? QRect(0, 0, 20, 20) : QRect(0, 0, 20, 20));
        EXPECT_EQ(bar.Model.DownRect(), kind == msbVertical ? QRect(0, 180, 20, 20) : QRect(180, 0, 20, 20));
    }
}

TEST(SkinScrollBarModel, PressZonesAndSteps) {
    Bar bar;
    bar.Model.SetPosition(50);  // thumb 90..110
    bar.Changes.clear();
    struct Tcase {
        int Along;
        int Zone, Step;
        bool Repeats;
        int Position;
    };
    // A press applies its first step at once: the buttons move by the small step of 1 and the
    // track by the large step of 10, toward the press; the thumb moves nothing and does not
    // repeat.
    const Tcase cases[] = {
        {5, TskinScrollBarModel::zoUp, -1, true, 49},      {195, TskinScrollBarModel::zoDown, 1, true, 51},
        {100, TskinScrollBarModel::zoThumb, 0, false, 50}, {40, TskinScrollBarModel::zoTrack, -10, true, 40},
        {150, TskinScrollBarModel::zoTrack, 10, true, 60},
    };
    for (const Tcase& c : cases) {
        SCOPED_TRACE(c.Along);
        // The position is reset without a notification, so each case starts from 50.
        bar.Model.SetPositionSilently(50);
        EXPECT_EQ(bar.Model.Press(bar.At(c.Along), kAllWhite), c.Repeats);
        EXPECT_EQ(bar.Model.HitZone(), c.Zone);
        EXPECT_EQ(bar.Model.RepeatStep(), c.Step);
        EXPECT_EQ(bar.Model.Position(), c.Position);
        bar.Model.Release();
        // After a release the hit zone rests at zoTrack.
        EXPECT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoTrack);
    }
    // A button pressed where its mask is not white counts as the track.
    bar.Model.SetPositionSilently(50);
    // The probe rejects the up button, so the press at 5 falls to the track above the thumb and
    // takes a large step up.
    bar.Model.Press(bar.At(5), [](int Zone, QPoint) { return Zone != TskinScrollBarModel::zoUp; });
    EXPECT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoTrack);
    EXPECT_EQ(bar.Model.RepeatStep(), -10);
}

TEST(SkinScrollBarModel, RepeatKeepsFiringAtTheEnd) {
    Bar bar;
    bar.Model.SetPosition(99);
    bar.Changes.clear();
    ASSERT_TRUE(bar.Model.Press(bar.At(195), kAllWhite));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(bar.Model.RepeatTick());
    // One entry comes from the press, which reaches 100, and one from each tick, even though the
    // position stays at the end.
    EXPECT_EQ(bar.Changes, (std::vector<int>{100, 100, 100, 100}));
    bar.Model.Release();
    EXPECT_FALSE(bar.Model.RepeatTick());
    EXPECT_EQ(bar.Changes.size(), 4u);
}

TEST(SkinScrollBarModel, EmptyRangeHasNoThumbButTrackStillSteps) {
    Bar bar;
    bar.Model.SetMax(0);
    EXPECT_TRUE(bar.Model.ThumbRect().isEmpty());
    EXPECT_TRUE(bar.Model.Press(bar.At(100), kAllWhite));
    EXPECT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoTrack);
    EXPECT_EQ(bar.Model.Position(), 0);
    // Even with no range, a track press notifies once, with position 0.
    EXPECT_EQ(bar.Changes, (std::vector<int>{0}));
}

TEST(SkinScrollBarModel, ThumbToleranceWidensTheGrip) {
    Bar bar;
    bar.Model.SetPosition(50);
    bar.Model.SetThumbTolerance(40);
    // The thumb hit rectangle grows by the tolerance from 20 to 60 pixels, so 75, 15 pixels above
    // the thumb at 90, grabs it.
    EXPECT_EQ(bar.Model.ThumbHitRect().height(), 60);
    bar.Model.Press(bar.At(75), [](int, QPoint) { return false; });  // mask ignored with a tolerance
    EXPECT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoThumb);
}

TEST(SkinScrollBarModel, DraggingSnapsToTheSnapPoint) {
    Bar bar;
    bar.Model.SetSnapPointSnap(true);
    bar.Model.SetSnapPoint(50);
    // Thumb top 20 + 30 * 1.4 = 62, so the press at 70 is inside the thumb and does not repeat.
    bar.Model.SetPosition(30);  // thumb top 62
    bar.Model.Release();        // the previous drag position is the position
    ASSERT_FALSE(bar.Model.Press(bar.At(70), kAllWhite));
    ASSERT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoThumb);
    int y = 70;
    struct Tstep {
        int Move;
        int Position;
        int SnapCount;
    };
    // 1.4 pixels a unit: 14 pixels to 40 (the zone's edge, no snap); 7 more
    // to 45, closer than before: snaps to 50; four small moves away stay on
    // 50 (five snapped moves in all); the sixth follows the finger; leaving
    // the zone resets the count, and coming back snaps again.
    const Tstep steps[] = {{14, 40, 0}, {7, 50, 1}, {3, 50, 2},  {3, 50, 3},   {3, 50, 4},
                           {3, 50, 5},  {3, 52, 5}, {20, 66, 0}, {-14, 50, 1}};
    for (const Tstep& s : steps) {
        y += s.Move;
        bar.Model.Move(bar.At(y));
        SCOPED_TRACE(y);
        EXPECT_EQ(bar.Model.Position(), s.Position);
        EXPECT_EQ(bar.Model.SnapCount(), s.SnapCount);
    }
    bar.Model.Release();
    EXPECT_EQ(bar.Model.SnapCount(), 0);
    // A release clears the snap count and marks the drag as over with -1.
    EXPECT_EQ(bar.Model.DragPosition(), -1);
}

TEST(SkinScrollBarModel, DraggingPastTheEndsClamps) {
    Bar bar;
    bar.Model.SetPosition(50);
    bar.Model.Press(bar.At(100), kAllWhite);
    // Dragging far past either end clamps to Max or to Min.
    bar.Model.Move(bar.At(300));
    EXPECT_EQ(bar.Model.Position(), 100);
    EXPECT_EQ(bar.Model.DragPosition(), 100);
    bar.Model.Move(bar.At(-300));
    EXPECT_EQ(bar.Model.Position(), 0);
    // Moving outside the thumb zone drags nothing.
    bar.Model.Release();
    bar.Model.Move(bar.At(150));
    EXPECT_EQ(bar.Model.DragPosition(), -1);
    EXPECT_EQ(bar.Model.Position(), 0);
}

TEST(SkinScrollBarModel, TrackTooShortDoesNotDrag) {
    Bar bar;
    bar.Model.SetGeometry(QSize(20, 50), 20, 20, 20);  // 50 < 60: no room to travel
    bar.Model.SetPosition(0);
    bar.Changes.clear();
    // The thumb covers 20 to 40 and there is no track, so a press at 25 hits the thumb but cannot
    // move it.
    bar.Model.Press(QPoint(10, 25), kAllWhite);
    ASSERT_EQ(bar.Model.HitZone(), TskinScrollBarModel::zoThumb);
    bar.Model.Move(QPoint(10, 45));
    EXPECT_EQ(bar.Model.Position(), 0);
    EXPECT_TRUE(bar.Changes.empty());
}

TEST(SkinScrollBarModel, KeysAndWheel) {
    struct Tcase {
        TmySkinScrollBarKind Kind;
        int Key;
        int Position;
    };
    // A vertical bar steps down on Down or Right and up on Up or Left, but a horizontal bar steps
    // up on Up and PageUp and down on Down and PageDown; Home and End jump to Min and Max.
    const Tcase cases[] = {
        {msbVertical, Qt::Key_Up, 49},         {msbVertical, Qt::Key_Left, 49},
        {msbVertical, Qt::Key_Down, 51},       {msbVertical, Qt::Key_Right, 51},
        {msbVertical, Qt::Key_PageUp, 40},     {msbVertical, Qt::Key_PageDown, 60},
        {msbVertical, Qt::Key_Home, 0},        {msbVertical, Qt::Key_End, 100},
        {msbHorizontal, Qt::Key_Up, 51},       {msbHorizontal, Qt::Key_Down, 49},
        {msbHorizontal, Qt::Key_Left, 49},     {msbHorizontal, Qt::Key_Right, 51},
        {msbHorizontal, Qt::Key_PageUp, 60},   {msbHorizontal, Qt::Key_PageDown, 40},
        {msbHorizontal, Qt::Key_Home, 0},      {msbHorizontal, Qt::Key_End, 100},
    };
    for (const Tcase& c : cases) {
        Bar bar(c.Kind);
        bar.Model.SetPosition(50);
        EXPECT_TRUE(bar.Model.Key(c.Key));
        EXPECT_EQ(bar.Model.Position(), c.Position) << c.Kind << " " << c.Key;
    }
    Bar bar;
    // A key the model does not handle returns false.
    EXPECT_FALSE(bar.Model.Key(Qt::Key_A));
    bar.Model.SetPosition(50);
    // Wheel(true) steps by -1 and Wheel(false) by +1.
    bar.Model.Wheel(true);
    EXPECT_EQ(bar.Model.Position(), 49);
    bar.Model.Wheel(false);
    EXPECT_EQ(bar.Model.Position(), 50);
}

TEST(SkinScrollBarModel, SettersHoldTheirBounds) {
    TskinScrollBarModel m;
    // The trigger delay is held between 1 and 100, and both steps are held at 1 or more.
    m.SetTriggerDelay(500);
    EXPECT_EQ(m.TriggerDelay(), 100);
    m.SetTriggerDelay(0);
    EXPECT_EQ(m.TriggerDelay(), 1);
    m.SetSmallStep(0);
    m.SetLargeStep(-5);
    EXPECT_EQ(m.SmallStep(), 1);
    EXPECT_EQ(m.LargeStep(), 1);
    m.SetMin(200);  // above Max: ignored
    EXPECT_EQ(m.Min(), 0);
    m.SetPosition(80);
    m.SetMax(50);  // the position is not clamped again
    EXPECT_EQ(m.Max(), 50);
    EXPECT_EQ(m.Position(), 80);
    m.SetMax(-1);  // below Min: ignored
    EXPECT_EQ(m.Max(), 50);
    int fired = 0;
    m.OnPositionChanged = [&] { ++fired; };
    // Setting the same position still notifies, but the silent setter never does, so one
    // notification is counted.
    m.SetPosition(m.Position());
    m.SetPositionSilently(10);
    EXPECT_EQ(fired, 1);
    // Steps near the ends of int do not overflow.
    m.SetMax(INT32_MAX);
    m.SetLargeStep(INT32_MAX);
    m.SetPosition(INT32_MAX - 1);
    // Position plus the large step would exceed INT32_MAX, and the result is clamped to Max
    // without wrapping.
    m.Key(Qt::Key_PageDown);
    EXPECT_EQ(m.Position(), INT32_MAX);
}

TEST(SkinScrollBarParts, MarkersCutTheSkin) {
    TscrollBarParts parts;
    // With 48-pixel parts each marker takes one pixel: up 0 to 48, down from 49, thumb from 98,
    // and the track from 147, 16 pixels long.
    ASSERT_TRUE(FindScrollBarParts(MakeGreyScrollBarSkin(msbVertical, 48), msbVertical, parts));
    EXPECT_EQ(parts.UpStart, 0);
    EXPECT_EQ(parts.UpEnd, 48);
    EXPECT_EQ(parts.DownStart, 49);
    EXPECT_EQ(parts.DownEnd, 97);
    EXPECT_EQ(parts.ThumbStart, 98);
    EXPECT_EQ(parts.ThumbEnd, 146);
    EXPECT_EQ(parts.TrackStart, 147);
    EXPECT_EQ(parts.TrackLength(), 16);
    TscrollBarParts across;
    ASSERT_TRUE(FindScrollBarParts(MakeGreyScrollBarSkin(msbHorizontal, 48), msbHorizontal, across));
    EXPECT_EQ(across.ThumbStart, 98);

    // Two markers leave the track empty.
    QImage two(30, 40, QImage::Format_RGB32);
    two.fill(QColor(128, 128, 128));
    two.setPixel(0, 10, 0xFFFFFFFFu);
    two.setPixel(0, 20, 0xFFFFFFFFu);
    // Two markers cut only the two buttons, with no thumb or track, so the skin is refused, as a
    // null image is.
    EXPECT_FALSE(FindScrollBarParts(two, msbVertical, parts));
    EXPECT_FALSE(FindScrollBarParts(QImage(), msbVertical, parts));
}
