#pragma once
// TmySkinScrollBar: the finger-sized scroll bar of the bitmap skin. Its skin
// holds an up button, a down button, a thumb and a track separated by white
// markers, in three state cells (normal, pressed, mask). The positions,
// zones, dragging and snapping are TskinScrollBarModel's
// (skin/skin_scroll_bar_model.h); this widget tints the skin, paints, and
// runs the auto-repeat on a timer.
#include <functional>

#include "skin/repeat_timer.h"
#include "skin/skin_scroll_bar_model.h"
#include "skin/zentrova_skin_utils.h"
#include "ui/bitmap_skin/bitmap_skin_control.h"

class TmySkinScrollBar : public TbitmapSkinControl, public IskinColorable {
public:
    explicit TmySkinScrollBar(QWidget* Parent = nullptr);

    bool DefaultStretchDraw() const { return FDefaultStretchDraw; }
    void SetDefaultStretchDraw(bool Value) { FDefaultStretchDraw = Value; }
    // The track stretched between the buttons instead of tiled.
    bool StretchDraw() const { return FStretchDraw; }
    void SetStretchDraw(bool Value);
    TskinColors& ButtonSkinColors() { return FButtonColors; }
    TskinColors& OuterSkinColors() { return FOuterColors; }
    // A vertical bar: the cell width of the skin and the control's height;
    // a horizontal bar: the control's width and the cell height.
    int SkinWidth() const;
    int SkinHeight() const;

    int Position() const { return FModel.Position(); }
    void SetPosition(int Value) { FModel.SetPosition(Value); }
    void SetPositionSilently(int Value) { FModel.SetPositionSilently(Value); }
    int Min() const { return FModel.Min(); }
    void SetMin(int Value) { FModel.SetMin(Value); }
    int Max() const { return FModel.Max(); }
    void SetMax(int Value) { FModel.SetMax(Value); }
    int SmallStep() const { return FModel.SmallStep(); }
    void SetSmallStep(int Value) { FModel.SetSmallStep(Value); }
    int LargeStep() const { return FModel.LargeStep(); }
    void SetLargeStep(int Value) { FModel.SetLargeStep(Value); }
    TmySkinScrollBarKind Kind() const { return FModel.Kind(); }
    void SetKind(TmySkinScrollBarKind Value);
    // A vertical bar leaves the up button out at Min, the down button at
    // Max, and never shows the thumb.
    bool NoButton() const { return FNoButton; }
    void SetNoButton(bool Value);
    // Stored; drawing does not use them.
    bool NoTopButton() const { return FNoTopButton; }
    void SetNoTopButton(bool Value);
    bool NoBottomButton() const { return FNoBottomButton; }
    void SetNoBottomButton(bool Value);
    bool SnapPointSnap() const { return FModel.SnapPointSnap(); }
    void SetSnapPointSnap(bool Value) { FModel.SetSnapPointSnap(Value); }
    int SnapPoint() const { return FModel.SnapPoint(); }
    void SetSnapPoint(int Value) { FModel.SetSnapPoint(Value); }
    int ThumbTolerance() const { return FModel.ThumbTolerance(); }
    void SetThumbTolerance(int Value) { FModel.SetThumbTolerance(Value); }
    int TriggerDelay() const { return FModel.TriggerDelay(); }
    void SetTriggerDelay(int Value) { FModel.SetTriggerDelay(Value); }

    std::function<void()> PositionChanged;

    // Inside Other's update: both skin bitmaps and both colour sets.
    void AssignSkinTo(TmySkinScrollBar* Other);
    // Lets go as a mouse release does, which stops any auto-repeat.
    void ReleaseButton();

    // The model, with the geometry of the control as it is now.
    const TskinScrollBarModel& Model() {
        SyncGeometry();
        return FModel;
    }
    const TscrollBarParts& Parts() const { return FParts; }
    // The auto-repeat: after 300 ms, then every TriggerDelay ms.
    TrepeatTimer& RepeatTimer() { return FRepeat; }

    void SetSkinColors(TColor ButtonColor, TColor PanelColor, TColor FontColor, TColor CheckedFontColor) override;

protected:
    void PrepareSkin() override;
    void paintEvent(QPaintEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void keyPressEvent(QKeyEvent* Event) override;
    void wheelEvent(QWheelEvent* Event) override;

private:
    void SyncGeometry();
    bool MaskWhite(int Zone, QPoint Offset) const;
    // Draws cell Cell of the part [Start, End) along the bar into Target.
    void DrawPart(QPainter& P, int Cell, int Start, int End, const QRect& Target) const;

    bool FDefaultStretchDraw = false;
    bool FStretchDraw = false;
    TskinColors FButtonColors;
    TskinColors FOuterColors;
    bool FNoButton = false;
    bool FNoTopButton = false;
    bool FNoBottomButton = false;
    TskinScrollBarModel FModel;
    TscrollBarParts FParts;
    TrepeatTimer FRepeat;
};
