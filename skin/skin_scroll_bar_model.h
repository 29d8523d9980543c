#pragma once
// TskinScrollBarModel: the positions, zones, steps, dragging and snapping of
// the bitmap-skinned scroll bar, without a widget; and FindScrollBarParts,
// which cuts a scroll-bar skin into its four parts.
//
// Coordinates are the control's; "along" is y for a vertical bar and x for a
// horizontal one. The widget owns the skin, the timers and the painting and
// tells the model the part lengths of its skin.
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <functional>

enum TmySkinScrollBarKind { msbVertical, msbHorizontal };

// The four parts of a scroll-bar skin as ranges along the bar (start, end
// exclusive) inside the skin bitmap: up button, down button, thumb, track.
struct TscrollBarParts {
    int UpStart = 0, UpEnd = 0;
    int DownStart = 0, DownEnd = 0;
    int ThumbStart = 0, ThumbEnd = 0;
    int TrackStart = 0, TrackEnd = 0;
    int UpLength() const { return UpEnd - UpStart; }
    int DownLength() const { return DownEnd - DownStart; }
    int ThumbLength() const { return ThumbEnd - ThumbStart; }
    int TrackLength() const { return TrackEnd - TrackStart; }
};

// Finds up to three white markers down column 0 (vertical) or along row 0
// (horizontal); missing ones stand at the bitmap's full length. False when a
// part comes out empty (the bar is then drawn white).
bool FindScrollBarParts(const QImage& Skin, TmySkinScrollBarKind Kind, TscrollBarParts& Parts);

class TskinScrollBarModel {
public:
    // Zones of a press: 0 the track, 1 the up button, 2 the down button, 3 the thumb.
    enum { zoTrack = 0, zoUp = 1, zoDown = 2, zoThumb = 3 };

    std::function<void()> OnPositionChanged;  // PositionChanged
    std::function<void()> OnRepaint;

    TmySkinScrollBarKind Kind() const { return FKind; }
    void SetKind(TmySkinScrollBarKind Value) { FKind = Value; }

    int Min() const { return FMin; }
    int Max() const { return FMax; }
    int Position() const { return FPosition; }
    // Clamps, stores, repaints and fires OnPositionChanged (also when the
    // value stays).
    void SetPosition(int Value);
    void SetPositionSilently(int Value);
    // Ignored above Max (below Min); Position is not clamped again.
    void SetMin(int Value);
    void SetMax(int Value);
    int SmallStep() const { return FSmallStep; }
    int LargeStep() const { return FLargeStep; }
    // 0 or less becomes 1.
    void SetSmallStep(int Value) { FSmallStep = Value <= 0 ? 1 : Value; }
    void SetLargeStep(int Value) { FLargeStep = Value <= 0 ? 1 : Value; }
    int TriggerDelay() const { return FTriggerDelay; }
    // Held within 1..100.
    void SetTriggerDelay(int Value) { FTriggerDelay = Value <= 0 ? 1 : Value > 100 ? 100 : Value; }
    bool SnapPointSnap() const { return FSnapPointSnap; }
    void SetSnapPointSnap(bool Value) { FSnapPointSnap = Value; }
    int SnapPoint() const { return FSnapPoint; }
    void SetSnapPoint(int Value) { FSnapPoint = Value; }
    int ThumbTolerance() const { return FThumbTolerance; }
    void SetThumbTolerance(int Value) { FThumbTolerance = Value; }

    // The control's size and the lengths of the skin's up, down and thumb parts.
    void SetGeometry(QSize ControlSize, int UpLength, int DownLength, int ThumbLength);
    QSize ControlSize() const { return FSize; }
    int BarLength() const { return FKind == msbVertical ? FSize.height() : FSize.width(); }
    int BarBreadth() const { return FKind == msbVertical ? FSize.width() : FSize.height(); }
    int UpLength() const { return FUp; }
    int DownLength() const { return FDown; }
    int ThumbLength() const { return FThumb; }
    // The length the thumb travels: bar length less the buttons and the thumb.
    int TrackLength() const { return BarLength() - FUp - FDown - FThumb; }

    QRect UpRect() const { return Along(0, FUp); }
    QRect DownRect() const { return Along(BarLength() - FDown, BarLength()); }
    // Empty when Max - Min <= 0; at DragPosition while dragging, else Position.
    QRect ThumbRect() const;
    // The thumb grown to ThumbTolerance on each side where it is narrower.
    QRect ThumbHitRect() const;

    // The zone of a press at Point. MaskWhite(Zone, Offset) says whether the
    // skin's mask is white at Offset inside that zone's part (x, y relative
    // to the part's rectangle on the control).
    using TmaskProbe = std::function<bool(int Zone, QPoint Offset)>;
    int ZoneAt(QPoint Point, const TmaskProbe& MaskWhite) const;

    // A left press: ends any drag, sets the zone and the repeat step, steps
    // once, and tells whether auto-repeat runs (every zone but the thumb).
    bool Press(QPoint Point, const TmaskProbe& MaskWhite);
    // One auto-repeat step; false (and nothing done) once the repeat has stopped.
    bool RepeatTick();
    // A move: drags the thumb in zone 3, else leaves DragPosition at -1.
    void Move(QPoint Point);
    // Release: zone 0, no drag, no repeat, the snap state reset.
    void Release();
    // Keys (Qt::Key values): arrows and pages step, Home and End jump; true
    // when the key was one of them.
    bool Key(int QtKey);
    // The wheel: away from the user one back, towards the user one forward.
    void Wheel(bool Away) { StepBy(Away ? -1 : 1); }
    // SetPosition(Position + Delta), clamped without overflow.
    void StepBy(qint64 Delta);

    int HitZone() const { return FHitZone; }
    int RepeatStep() const { return FRepeatStep; }
    double DragPosition() const { return FDragPosition; }
    int SnapCount() const { return FSnapCount; }

    // Dragging to a value: clamps or snaps it, then sets Position.
    void ApplyDragPosition(double Value);

private:
    QRect Along(int Start, int End) const;
    int AlongOf(QPoint Point) const { return FKind == msbVertical ? Point.y() : Point.x(); }
    void Changed() {
        if (OnRepaint) OnRepaint();
    }

    TmySkinScrollBarKind FKind = msbVertical;
    int FMin = 0, FMax = 100, FPosition = 0;
    int FSmallStep = 1, FLargeStep = 10, FTriggerDelay = 10;
    bool FSnapPointSnap = false;
    int FSnapPoint = 0;
    int FThumbTolerance = 0;
    QSize FSize;
    int FUp = 0, FDown = 0, FThumb = 0;

    int FHitZone = zoTrack;
    int FRepeatStep = 0;
    double FDragPosition = -1;
    QPoint FLastPoint;
    double FPreviousDrag = 0;
    bool FSnapped = false;
    int FSnapCount = 0;
};
