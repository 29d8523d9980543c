/*
 * Models a skinned scrollbar without a window: it turns bar size, part sizes and layout into
 * rectangles for buttons, thumb and page areas, maps pointer input to parts and keeps a clamped
 * position. Geometry setters end in LayoutButtons or LayoutThumb, and position changes go through
 * SetPosition, which lays out the thumb and fires OnChange, plus OnPositionChange when asked. A
 * press on a button or page area steps at once and repeats from a tick timer; a thumb drag maps
 * pixel movement to value from the press point.
 */
#include "skin/png_scrollbar_model.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/drawing/rects.h"

namespace {

int ClampToInt(double Value) {
    // NaN compares unequal to itself and becomes 0; other values are clamped to the int range so
    // the cast cannot overflow.
    if (!(Value == Value)) return 0;
    return int(std::clamp(Value, double(INT_MIN), double(INT_MAX)));
}

// Half to even, within int.
int RoundToInt(double Value) {
    return ClampToInt(std::nearbyint(Value));
}

}  // namespace

TpngScrollbarModel::TpngScrollbarModel() = default;

TpngScrollbarModel::~TpngScrollbarModel() = default;

void TpngScrollbarModel::SetMinValue(int Value) {
    // Min is kept at or below Max, and the position is clamped again without notifying.
    FMinValue = std::min(Value, FMaxValue);
    SetPosition(FPosition, false);
}

void TpngScrollbarModel::SetMaxValue(int Value) {
    FMaxValue = std::max(Value, FMinValue);
    SetPosition(FPosition, false);
}

void TpngScrollbarModel::SetReverseCount(bool Value) {
    FReverseCount = Value;
    SetPosition(FPosition, false);
}

void TpngScrollbarModel::SetPositionProperty(int Value) {
    if (!IsScrolling()) SetPosition(Value, true);
}

void TpngScrollbarModel::SetPositionQuiet(int Value, bool Force) {
    if (Force || !IsScrolling()) SetPosition(Value, false);
}

void TpngScrollbarModel::SetPosition(int Value, bool Notify) {
    if (FMaxValue != FMinValue) {
        Value = std::clamp(Value, FMinValue, FMaxValue);
        // Snap applies only while the thumb is dragged: snap point 50 with tolerance 0.1 gives the
        // band 45 to 55, so 46 to 54 become 50 while 45 and 55 stay.
        if (FUseSnap && FPressed == sbpThumb) {
            // The band's ends are exact in real numbers (1.1 * 50 is 55, not
            // a hair above it): a small margin keeps them out.
            const double a = (1 - FSnapTolerance) * FSnapPoint,
                         b = (1 + FSnapTolerance) * FSnapPoint;
            const double margin = 1e-9 * std::max(1.0, std::abs(double(FSnapPoint)));
            if (Value > std::min(a, b) + margin && Value < std::max(a, b) - margin)
                Value = std::clamp(FSnapPoint, FMinValue, FMaxValue);
        }
    } else {
        // An empty range pins the position to the minimum.
        Value = FMinValue;
    }
    FPosition = Value;
    // The thumb is laid out before OnChange so listeners see the new rectangles.
    LayoutThumb();
    if (OnChange) OnChange();
    if (Notify) this->Notify();
}

void TpngScrollbarModel::Notify() {
    if (OnPositionChange) OnPositionChange();
}

void TpngScrollbarModel::SetSnapTolerance(double Value) {
    if (!(Value == Value)) Value = 0.1;
    // NaN falls back to 0.1; the 0.05 to 0.95 range keeps the band non-empty and clear of zero.
    FSnapTolerance = std::clamp(Value, 0.05, 0.95);
}

void TpngScrollbarModel::SetLayout(TpsbLayout Value) {
    FLayout = Value;
    LayoutButtons();
}

void TpngScrollbarModel::SetShowButtons(bool Value) {
    FShowButtons = Value;
    LayoutButtons();
}

void TpngScrollbarModel::SetThumbTolerance(int Value) {
    FThumbTolerance = std::clamp(Value, 0, 10000);
    LayoutThumb();
}

void TpngScrollbarModel::SetBarSize(QSize Value) {
    FBarSize = Value.expandedTo(QSize(0, 0));
    LayoutButtons();
}

void TpngScrollbarModel::SetPartSizes(QSize FirstButton, QSize Thumb, QSize SecondButton) {
    FFirstSize = FirstButton.expandedTo(QSize(0, 0));
    FThumbSize = Thumb.expandedTo(QSize(0, 0));
    FSecondSize = SecondButton.expandedTo(QSize(0, 0));
    LayoutButtons();
}

int TpngScrollbarModel::ButtonLength(QSize Cell) const {
    return FShowButtons ? Along(Cell) : 0;
}

int TpngScrollbarModel::TrackLength() const {
    // The distance the thumb can travel; it goes negative when the parts exceed the bar, which
    // LayoutThumb treats as 0 and MouseMove as no drag.
    return Along(FBarSize) - ButtonLength(FFirstSize) - ButtonLength(FSecondSize) -
           Along(FThumbSize);
}

QRect TpngScrollbarModel::TrackRect() const {
    const int b1 = ButtonLength(FFirstSize), b2 = ButtonLength(FSecondSize);
    const int w = FBarSize.width(), h = FBarSize.height();
    // max keeps the track's far edge from crossing its near edge when the buttons overlap.
    return FLayout == psbVertical ? RectLTRB(0, b1, w, std::max(b1, h - b2))
                                  : RectLTRB(b1, 0, std::max(b1, w - b2), h);
}

void TpngScrollbarModel::LayoutButtons() {
    const int w = FBarSize.width(), h = FBarSize.height();
    if (FShowButtons) {
        FFirstRect = QRect(QPoint(0, 0), FFirstSize);
        FSecondRect = FLayout == psbVertical ? RectLTRB(0, h - FSecondSize.height(), w, h)
                                             : RectLTRB(w - FSecondSize.width(), 0, w, h);
    } else {
        FFirstRect = FSecondRect = QRect();
    }
    LayoutThumb();
}

void TpngScrollbarModel::LayoutThumb() {
    const int b1 = ButtonLength(FFirstSize), b2 = ButtonLength(FSecondSize);
    const int t = Along(FThumbSize);
    const int track = std::max(0, TrackLength());
    const double range = double(FMaxValue) - double(FMinValue);
    // Range 0 to 100, position 25 and a 200-pixel track put the thumb 50 pixels past the first
    // button.
    const int offset = range == 0 ? 0 : RoundToInt((double(FPosition) - FMinValue) / range * track);
    const int w = FBarSize.width(), h = FBarSize.height();
    if (FLayout == psbHorizontal) {
        FThumbRect = QRect(b1 + offset, 0, FThumbSize.width(), FThumbSize.height());
        FPageBeforeRect = RectLTRB(b1, 0, FThumbRect.left(), h);
        FPageAfterRect =
            RectLTRB(RectRight(FThumbRect), 0, std::max(RectRight(FThumbRect), w - b2), h);
    } else {
        // Unless reversed, a vertical bar counts upward: the maximum puts the thumb at the top.
        const int top = FReverseCount ? b1 + offset : b1 + track - offset;
        FThumbRect = QRect(0, top, FThumbSize.width(), t);
        FPageBeforeRect = RectLTRB(0, b1, w, FThumbRect.top());
        FPageAfterRect =
            RectLTRB(0, RectBottom(FThumbRect), w, std::max(RectBottom(FThumbRect), h - b2));
    }
    const int tol = FThumbTolerance;
    FThumbHitRect = FThumbRect.adjusted(-tol, -tol, tol, tol);
}

TscrollbarPart TpngScrollbarModel::HitTest(QPoint Point) const {
    // Buttons win over the thumb, and the exact thumb over its enlarged hit rect, which in turn
    // wins over the page areas.
    if (FFirstRect.contains(Point)) return sbpFirstButton;
    if (FSecondRect.contains(Point)) return sbpSecondButton;
    if (FThumbRect.contains(Point)) return sbpThumb;
    if (FThumbHitRect.contains(Point)) return sbpThumb;
    if (FPageBeforeRect.contains(Point)) return sbpPageBefore;
    if (FPageAfterRect.contains(Point)) return sbpPageAfter;
    return sbpNone;
}

void TpngScrollbarModel::DoStep() {
    // Steps happen only while the pointer stays over the pressed part, so sliding off a button
    // pauses its repeat.
    if (FPressed == sbpNone || HitTest(FLastPoint) != FPressed) return;
    TscrollbarStepKind kind;
    int size, sign;
    switch (FPressed) {
        case sbpFirstButton:
            kind = skUpLeft, size = FSmallStep, sign = 1;
            break;
        case sbpSecondButton:
            kind = skDownRight, size = FSmallStep, sign = -1;
            break;
        case sbpPageBefore:
            kind = skPageUpLeft, size = FLargeStep, sign = 1;
            break;
        case sbpPageAfter:
            kind = skPageDownRight, size = FLargeStep, sign = -1;
            break;
        default:
            return;
    }
    // OnGetStep may change the size, and OnDoStep may take the step itself by setting handled.
    if (OnGetStep) OnGetStep(kind, size);
    // The base signs raise the value towards the first button of a vertical bar; horizontal and
    // reversed bars flip them.
    if (FLayout == psbHorizontal || FReverseCount) sign = -sign;
    bool handled = false;
    if (OnDoStep) OnDoStep(kind, handled);
    if (!handled) SetPosition(ClampToInt(double(FPosition) + double(sign) * size), true);
}

void TpngScrollbarModel::MouseDown(QPoint Point) {
    FPressed = HitTest(Point);
    FOrigin = Point;
    // A finger reaches the screen without moving there first: the press is
    // where the pointer was last seen.
    FLastPoint = Point;
    FHovered = FPressed;
    FStartPosition = FPosition;
    FRepeat.Reset();
    // The repeat timer is made on first need and runs only for buttons and page areas; the thumb
    // is dragged instead.
    if (FPressed != sbpNone && FPressed != sbpThumb) {
        if (!FTimer) {
            FTimer = NewTickTimer();
            FTimer->SetOnTick([this] { TimerTick(); });
        }
        FTimer->Start(FTimerDelay);
    }
    DoStep();
    if (OnChange) OnChange();
}

void TpngScrollbarModel::MouseMove(QPoint Point) {
    FHovered = HitTest(Point);
    FLastPoint = Point;
    const int track = TrackLength();
    if (FPressed != sbpThumb || track <= 0) return;
    const double range = double(FMaxValue) - double(FMinValue);
    // The delta is taken from the press point and starting position, so rounding does not pile up
    // over many moves: 50 pixels on a 200-pixel track over a range of 100 gives 25.
    int delta;
    if (FLayout == psbHorizontal)
        delta = RoundToInt((Point.x() - FOrigin.x()) / double(track) * range);
    else if (FReverseCount)
        delta = RoundToInt((Point.y() - FOrigin.y()) / double(track) * range);
    else
        delta = -RoundToInt((Point.y() - FOrigin.y()) / double(track) * range);
    SetPosition(ClampToInt(double(FStartPosition) + delta), true);
}

void TpngScrollbarModel::MouseUp(QPoint Point) {
    // Releasing over the thumb notifies once more with the final position.
    if (HitTest(Point) == sbpThumb) Notify();
    StopTimer();
    FPressed = sbpNone;
    if (OnChange) OnChange();
}

void TpngScrollbarModel::StopTimer() {
    if (FTimer) FTimer->Stop();
}

void TpngScrollbarModel::TimerTick() {
    if (FPressed == sbpNone) {
        StopTimer();
        return;
    }
    // Each tick steps again when FRepeat.Tick reports true.
    if (FRepeat.Tick(FTimerDelay, FTriggerDelay)) DoStep();
}
