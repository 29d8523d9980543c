/*
 * Drives the skinned scroll bar without a widget. FindScrollBarParts cuts a skin strip at white
 * markers. TskinScrollBarModel maps Min, Max, Position and the part lengths from SetGeometry to
 * rectangles, and maps presses, moves, ticks and keys to position changes. Press records the zone
 * and repeat step that RepeatTick and Move use until Release clears them. Changed only forwards to
 * OnRepaint.
 */
#include "skin/skin_scroll_bar_model.h"

#include <cmath>

#include "foundation/runtime/sysutils.h"
#include "skin/gfx.h"

bool FindScrollBarParts(const QImage& Skin, TmySkinScrollBarKind Kind, TscrollBarParts& Parts) {
    Parts = TscrollBarParts{};
    if (Skin.isNull()) return false;
    const bool vertical = Kind == msbVertical;
    const int S = vertical ? Skin.height() : Skin.width();
    int markers[3] = {S, S, S};
    int found = 0;
    // Markers at 10, 21 and 36 of 60 give up 0..10, down 11..21, thumb 22..36 and track 37..60;
    // with a marker missing, a part after it starts past S and the result is false.
    for (int i = 0; i < S && found < 3; ++i) {
        const QRgb p = vertical ? Skin.pixel(0, i) : Skin.pixel(i, 0);
        if (IsWhitePixel(PixelValue(p))) markers[found++] = i;
    }
    Parts.UpStart = 0;
    Parts.UpEnd = markers[0];
    Parts.DownStart = markers[0] + 1;
    Parts.DownEnd = markers[1];
    Parts.ThumbStart = markers[1] + 1;
    Parts.ThumbEnd = markers[2];
    Parts.TrackStart = markers[2] + 1;
    Parts.TrackEnd = S;
    return Parts.UpLength() > 0 && Parts.DownLength() > 0 && Parts.ThumbLength() > 0 && Parts.TrackLength() > 0;
}

void TskinScrollBarModel::SetPosition(int Value) {
    SetPositionSilently(Value);
    if (OnPositionChanged) OnPositionChanged();
}

void TskinScrollBarModel::SetPositionSilently(int Value) {
    FPosition = Value < FMin ? FMin : Value > FMax ? FMax : Value;
    Changed();
}

void TskinScrollBarModel::StepBy(qint64 Delta) {
    // Summing in 64 bits and clamping before the narrowing cast keeps Position + Delta from
    // overflowing int.
    const qint64 value = qint64(FPosition) + Delta;
    SetPosition(int(value < FMin ? FMin : value > FMax ? FMax : value));
}

void TskinScrollBarModel::SetMin(int Value) {
    if (Value > FMax) return;
    FMin = Value;
    Changed();
}

void TskinScrollBarModel::SetMax(int Value) {
    if (Value < FMin) return;
    FMax = Value;
    Changed();
}

void TskinScrollBarModel::SetGeometry(QSize ControlSize, int UpLength, int DownLength, int ThumbLength) {
    FSize = ControlSize;
    FUp = UpLength;
    FDown = DownLength;
    FThumb = ThumbLength;
}

QRect TskinScrollBarModel::Along(int Start, int End) const {
    if (FKind == msbVertical) return QRect(0, Start, FSize.width(), End - Start);
    return QRect(Start, 0, End - Start, FSize.height());
}

QRect TskinScrollBarModel::ThumbRect() const {
    // An empty range returns no thumb instead of dividing by zero.
    if (qint64(FMax) - FMin <= 0) return QRect();
    const double p = FDragPosition >= 0 ? FDragPosition : FPosition;
    // Range 0..100, Position 50, a track of 80 and an up button of 16 put the thumb start at 56;
    // at Max the thumb ends where the down button starts.
    const double offset = (p - FMin) / (double(FMax) - FMin) * TrackLength();
    const int start = FUp + int(Round(offset));
    return Along(start, start + FThumb);
}

QRect TskinScrollBarModel::ThumbHitRect() const {
    QRect r = ThumbRect();
    if (r.isEmpty()) return r;
    // A thumb 8 wide with tolerance 12 grows by 4 on each side to 16.
    if (r.width() < FThumbTolerance) r.adjust(-(FThumbTolerance - r.width()), 0, FThumbTolerance - r.width(), 0);
    if (r.height() < FThumbTolerance) r.adjust(0, -(FThumbTolerance - r.height()), 0, FThumbTolerance - r.height());
    return r;
}

int TskinScrollBarModel::ZoneAt(QPoint Point, const TmaskProbe& MaskWhite) const {
    const auto on = [&](const QRect& r, int zone) {
        return !r.isEmpty() && r.contains(Point) && (!MaskWhite || MaskWhite(zone, Point - r.topLeft()));
    };
    // Buttons are tested before the thumb, so they win where they overlap it; within the tolerance
    // the thumb ignores the mask.
    if (on(UpRect(), zoUp)) return zoUp;
    if (on(DownRect(), zoDown)) return zoDown;
    if (FThumbTolerance > 0) {
        if (ThumbHitRect().contains(Point)) return zoThumb;
    } else if (on(ThumbRect(), zoThumb)) {
        return zoThumb;
    }
    return zoTrack;
}

bool TskinScrollBarModel::Press(QPoint Point, const TmaskProbe& MaskWhite) {
    FDragPosition = -1;
    FLastPoint = Point;
    FHitZone = ZoneAt(Point, MaskWhite);
    switch (FHitZone) {
    case zoUp: FRepeatStep = -FSmallStep; break;
    case zoDown: FRepeatStep = FSmallStep; break;
    case zoThumb: FRepeatStep = 0; break;
    default: {
        const QRect thumb = ThumbRect();
        // A track press before the thumb pages back and one after it pages forward; with no thumb,
        // the up button's end is the dividing point.
        const int thumbStart = thumb.isEmpty() ? FUp : AlongOf(thumb.topLeft());
        FRepeatStep = AlongOf(Point) < thumbStart ? -FLargeStep : FLargeStep;
    }
    }
    Changed();
    // Changed repaints the pressed zone first; a thumb press neither steps nor starts a repeat.
    if (FHitZone == zoThumb) return false;
    StepBy(FRepeatStep);
    return true;
}

bool TskinScrollBarModel::RepeatTick() {
    if (FRepeatStep == 0 || FPosition < FMin || FPosition > FMax) return false;
    StepBy(FRepeatStep);
    return true;
}

void TskinScrollBarModel::Move(QPoint Point) {
    if (FHitZone != zoThumb) {
        FDragPosition = -1;
        return;
    }
    // FLastPoint moves only on real movement. With up 16, thumb start 56, movement 8, track 80 and
    // range 0..100, the drag value is (56 + 8 - 16) / 80 * 100 = 60.
    const int movement = AlongOf(Point) - AlongOf(FLastPoint);
    if (movement == 0) return;
    FLastPoint = Point;
    const int L = TrackLength();
    const QRect thumb = ThumbRect();
    // A track too short for its parts gives nothing to drag along.
    if (L <= 0 || thumb.isEmpty()) return;
    const double value =
        double(AlongOf(thumb.topLeft()) + movement - FUp) / L * (double(FMax) - FMin) + FMin;
    ApplyDragPosition(value);
}

void TskinScrollBarModel::ApplyDragPosition(double Value) {
    FDragPosition = Value;
    if (FDragPosition < FMin) {
        FDragPosition = FMin;
    } else if (FDragPosition > FMax) {
        FDragPosition = FMax;
    } else if (FSnapPointSnap && FMax > FMin) {
        const double d = std::fabs(FSnapPoint - FDragPosition);
        const double r = d / (double(FMax) - FMin);
        // Within a tenth of the range, the thumb snaps while approaching or for five moves after
        // snapping. Because FPreviousDrag then equals the snap point, after the fifth move the
        // thumb can leave until the count resets beyond that tenth or on Release.
        if (r < 0.1) {
            if ((FSnapped && FSnapCount < 5) || d < std::fabs(FPreviousDrag - FSnapPoint)) {
                FDragPosition = FSnapPoint;
                FSnapped = true;
                ++FSnapCount;
            }
        } else {
            FSnapCount = 0;
        }
        FPreviousDrag = FDragPosition;
    }
    if (FDragPosition >= FMin && FDragPosition <= FMax) {
        FPosition = int(Round(FDragPosition));
        Changed();
        if (OnPositionChanged) OnPositionChanged();
    }
}

void TskinScrollBarModel::Release() {
    FHitZone = zoTrack;
    FDragPosition = -1;
    FRepeatStep = 0;
    Changed();
    // Seeding FPreviousDrag with Position gives the next drag's approach test a starting point.
    FPreviousDrag = FPosition;
    FSnapped = false;
    FSnapCount = 0;
}

bool TskinScrollBarModel::Key(int QtKey) {
    // A horizontal bar reverses every step but Left and Right.
    const int reverse = FKind == msbHorizontal ? -1 : 1;
    switch (QtKey) {
    case Qt::Key_Left: StepBy(-qint64(FSmallStep)); return true;
    case Qt::Key_Right: StepBy(FSmallStep); return true;
    case Qt::Key_Up: StepBy(-qint64(reverse) * FSmallStep); return true;
    case Qt::Key_Down: StepBy(qint64(reverse) * FSmallStep); return true;
    case Qt::Key_PageUp: StepBy(-qint64(reverse) * FLargeStep); return true;
    case Qt::Key_PageDown: StepBy(qint64(reverse) * FLargeStep); return true;
    case Qt::Key_End: SetPosition(FMax); return true;
    case Qt::Key_Home: SetPosition(FMin); return true;
    default: return false;
    }
}
