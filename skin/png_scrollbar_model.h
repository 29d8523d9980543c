#pragma once
// TpngScrollbarModel: the state and rules of the PNG skin's touch scroll
// bar without a window: range and position, the places of the two buttons,
// the thumb and the two page zones, hit testing, button and page steps with
// hold-to-repeat, dragging the thumb with an optional snap point.
//
// A vertical bar has its minimum at the bottom unless ReverseCount; a
// horizontal one has it at the left. A bar whose track is shorter than its
// parts (track length 0 or less) keeps the thumb at the start and does not
// drag.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <cstdint>
#include <functional>
#include <memory>

#include "skin/hold_repeat.h"

enum TpsbLayout : uint8_t { psbVertical, psbHorizontal };
enum TscrollbarStepKind : uint8_t { skUpLeft, skDownRight, skPageUpLeft, skPageDownRight };
// The parts of the bar, as hit testing names them.
enum TscrollbarPart : uint8_t {
    sbpNone = 0,
    sbpFirstButton = 1,
    sbpSecondButton = 2,
    sbpThumb = 3,
    sbpPageBefore = 4,
    sbpPageAfter = 5
};

class TpngScrollbarModel {
public:
    using TgetStepEvent = std::function<void(TscrollbarStepKind Kind, int& Size)>;
    using TdoStepEvent = std::function<void(TscrollbarStepKind Kind, bool& Handled)>;

    TpngScrollbarModel();
    ~TpngScrollbarModel();

    // ---- Range and position
    int MinValue() const { return FMinValue; }
    // Never above MaxValue; re-applies the position quietly.
    void SetMinValue(int Value);
    int MaxValue() const { return FMaxValue; }
    // Never below MinValue; re-applies the position quietly.
    void SetMaxValue(int Value);
    int Position() const { return FPosition; }
    // The property: ignored while a part is pressed; else SetPosition, notified.
    void SetPositionProperty(int Value);
    // Clamped into the range (MinValue when the range is empty); snapped
    // while the thumb is dragged; then the thumb is laid out, OnChange, and
    // with Notify OnPositionChange.
    void SetPosition(int Value, bool Notify);
    // SetPosition without notification when Force or not scrolling.
    void SetPositionQuiet(int Value, bool Force);
    int SmallStep() const { return FSmallStep; }
    void SetSmallStep(int Value) { FSmallStep = Value; }
    int LargeStep() const { return FLargeStep; }
    void SetLargeStep(int Value) { FLargeStep = Value; }
    bool ReverseCount() const { return FReverseCount; }
    void SetReverseCount(bool Value);

    // ---- Snap
    bool UseSnap() const { return FUseSnap; }
    void SetUseSnap(bool Value) { FUseSnap = Value; }
    int SnapPoint() const { return FSnapPoint; }
    void SetSnapPoint(int Value) { FSnapPoint = Value; }
    double SnapTolerance() const { return FSnapTolerance; }
    // Kept within 0.05 .. 0.95.
    void SetSnapTolerance(double Value);

    // ---- Geometry
    TpsbLayout Layout() const { return FLayout; }
    void SetLayout(TpsbLayout Value);
    bool ShowButtons() const { return FShowButtons; }
    void SetShowButtons(bool Value);
    int ThumbTolerance() const { return FThumbTolerance; }
    void SetThumbTolerance(int Value);
    QSize BarSize() const { return FBarSize; }
    void SetBarSize(QSize Value);
    // The cell sizes of the first button, the thumb and the second button.
    void SetPartSizes(QSize FirstButton, QSize Thumb, QSize SecondButton);
    QSize FirstButtonSize() const { return FFirstSize; }
    QSize ThumbSize() const { return FThumbSize; }
    QSize SecondButtonSize() const { return FSecondSize; }
    // Bar length less both buttons (0 without ShowButtons) and the thumb.
    int TrackLength() const;
    const QRect& FirstButtonRect() const { return FFirstRect; }
    const QRect& SecondButtonRect() const { return FSecondRect; }
    const QRect& ThumbRect() const { return FThumbRect; }
    const QRect& ThumbHitRect() const { return FThumbHitRect; }
    const QRect& PageBeforeRect() const { return FPageBeforeRect; }
    const QRect& PageAfterRect() const { return FPageAfterRect; }
    // The track between the buttons across the bar.
    QRect TrackRect() const;
    // First button, second button, thumb, thumb hit area, page before,
    // page after; sbpNone elsewhere.
    TscrollbarPart HitTest(QPoint Point) const;

    // ---- Input
    int TriggerDelay() const { return FTriggerDelay; }
    void SetTriggerDelay(int Value) { FTriggerDelay = Value; }
    int TimerDelay() const { return FTimerDelay; }
    void SetTimerDelay(int Value) { FTimerDelay = Value; }
    // A part is pressed.
    bool IsScrolling() const { return FPressed != sbpNone; }
    TscrollbarPart PressedPart() const { return FPressed; }
    TscrollbarPart HoveredPart() const { return FHovered; }
    // Press: the part under Point is pressed; a button or page zone steps at
    // once and repeats while held; the thumb starts a drag.
    void MouseDown(QPoint Point);
    // The pointer is at Point; a dragged thumb follows it.
    void MouseMove(QPoint Point);
    // Release: over the thumb the position is notified once more; the
    // repeat stops and nothing is pressed.
    void MouseUp(QPoint Point);
    // One step of the pressed part, when the pointer is still over it.
    void DoStep();
    // The repeat timer, while a button or page zone is held (nullptr before
    // the first press).
    ItickTimer* RepeatTimer() const { return FTimer.get(); }
    int HoldTime() const { return FRepeat.HoldTime(); }

    // ---- Events
    TgetStepEvent OnGetStep;
    TdoStepEvent OnDoStep;
    // Every SetPosition and layout change (the widget repaints).
    std::function<void()> OnChange;
    // Notified position changes.
    std::function<void()> OnPositionChange;

private:
    int ButtonLength(QSize Cell) const;
    int Along(QSize Size) const { return FLayout == psbVertical ? Size.height() : Size.width(); }
    void LayoutButtons();
    void LayoutThumb();
    void TimerTick();
    void StopTimer();
    void Notify();

    TpsbLayout FLayout = psbVertical;
    int FMinValue = 0;
    int FMaxValue = 100;
    int FPosition = 0;
    int FSmallStep = 1;
    int FLargeStep = 10;
    bool FReverseCount = false;
    bool FShowButtons = true;
    int FThumbTolerance = 0;
    int FTriggerDelay = 300;
    int FTimerDelay = 75;
    bool FUseSnap = false;
    int FSnapPoint = 0;
    double FSnapTolerance = 0.1;

    QSize FBarSize;
    QSize FFirstSize, FThumbSize, FSecondSize;
    QRect FFirstRect, FSecondRect, FThumbRect, FThumbHitRect, FPageBeforeRect, FPageAfterRect;

    TscrollbarPart FPressed = sbpNone;
    TscrollbarPart FHovered = sbpNone;
    QPoint FOrigin;
    int FStartPosition = 0;
    QPoint FLastPoint{-1, -1};
    TholdRepeat FRepeat;
    std::unique_ptr<ItickTimer> FTimer;
};
