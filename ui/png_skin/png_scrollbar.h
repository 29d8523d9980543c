#pragma once
// TnewPNGScrollbar: the touch scroll bar of the PNG skin, a thin widget
// around TpngScrollbarModel (skin/png_scrollbar_model.h). One skin image
// holds its four parts (first button, thumb, track, second button), each a
// strip of state cells; three glyph strips go on the buttons and the thumb.
// The track is rendered into the state buffer; the buttons and the thumb
// are painted over it at every paint.
//
// OnPositionChange fires at once on every notified change;
// OnPositionChangeMessage fires later, from the event loop, for the same
// changes.
#include <QPointer>
#include <functional>

#include "skin/png_scrollbar_model.h"
#include "skin/png_utils.h"
#include "ui/png_skin/double_buffered_control.h"

class TnewPNGScrollbar : public TcustomSeeThroughImageControl {
public:
    using TnotifyEvent = std::function<void(QObject* Sender)>;
    using TgetScrollbarStepSizeEvent =
        std::function<void(QObject* Sender, TscrollbarStepKind Kind, int& Size)>;
    using TscrollbarDoStepEvent =
        std::function<void(QObject* Sender, TscrollbarStepKind Kind, bool& Handled)>;

    explicit TnewPNGScrollbar(QWidget* Parent = nullptr);
    ~TnewPNGScrollbar() override;
    QString SkinClassName() const override { return QStringLiteral("TnewPNGScrollbar"); }

    // The rules; its setters are the bar's properties.
    TpngScrollbarModel& Model() { return FModel; }
    const TpngScrollbarModel& Model() const { return FModel; }

    TpsbLayout Layout() const { return FModel.Layout(); }
    // Vertical bars take the skin's width, horizontal ones its height.
    void SetLayout(TpsbLayout Value);
    int MinValue() const { return FModel.MinValue(); }
    void SetMinValue(int Value) { FModel.SetMinValue(Value); }
    int MaxValue() const { return FModel.MaxValue(); }
    void SetMaxValue(int Value) { FModel.SetMaxValue(Value); }
    int Position() const { return FModel.Position(); }
    // Ignored while a part is pressed.
    void SetPosition(int Value) { FModel.SetPositionProperty(Value); }
    void SetPositionQuiet(int Value, bool Force) { FModel.SetPositionQuiet(Value, Force); }
    bool ShowButtons() const { return FModel.ShowButtons(); }
    void SetShowButtons(bool Value);
    bool IsScrolling() const { return FModel.IsScrolling(); }

    bool SkinHasDisabledImage() const { return FSkinHasDisabledImage; }
    void SetSkinHasDisabledImage(bool Value);
    bool SkinHasBorderImage() const { return FSkinHasBorderImage; }
    void SetSkinHasBorderImage(bool Value);
    bool GlyphsHaveDisabledImage() const { return FGlyphsHaveDisabledImage; }
    void SetGlyphsHaveDisabledImage(bool Value);
    TruntimeImageSelector& UpLeftGlyphs() { return FUpLeftGlyphs; }
    TruntimeImageSelector& DownRightGlyphs() { return FDownRightGlyphs; }
    TruntimeImageSelector& ThumbGlyphs() { return FThumbGlyphs; }
    // Takes the focus when the bar is pressed (else the bar takes it).
    QWidget* FocusControl() const { return FFocusControl; }
    void SetFocusControl(QWidget* Value) { FFocusControl = Value; }

    // Cuts the skin now when it changed (a paint or a press does so too).
    void EnsureSkin();

    void SetOnGetStep(TgetScrollbarStepSizeEvent Handler);
    void SetOnDoStep(TscrollbarDoStepEvent Handler);
    void SetOnPositionChange(TnotifyEvent Handler) { FOnPositionChange = std::move(Handler); }
    void SetOnPositionChangeMessage(TnotifyEvent Handler) {
        FOnPositionChangeMessage = std::move(Handler);
    }

protected:
    void SkinImageChanged() override;
    void ColorChanged() override;
    void PrepareRender() override { EnsureSkin(); }
    void PaintBuffer(QPainter& Canvas, int Index) override;
    void PaintOverlay(QPainter& Canvas) override;
    void DoApplySkin(TskinSettings& Settings) override;

    void mousePressEvent(QMouseEvent* Event) override;
    void mouseMoveEvent(QMouseEvent* Event) override;
    void mouseReleaseEvent(QMouseEvent* Event) override;
    void mouseDoubleClickEvent(QMouseEvent* Event) override;
    void resizeEvent(QResizeEvent* Event) override;
    void changeEvent(QEvent* Event) override;

private:
    void MarkSkinDirty();
    void BuildSkin();
    void AdjustSize();
    void PositionChanged();
    // The built-in images of the layout, unless a skin or the caller set others.
    void UseBuiltInImages();

    TpngScrollbarModel FModel;
    bool FSkinHasDisabledImage = false;
    bool FSkinHasBorderImage = false;
    bool FGlyphsHaveDisabledImage = true;
    TruntimeImageSelector FUpLeftGlyphs;
    TruntimeImageSelector FDownRightGlyphs;
    TruntimeImageSelector FThumbGlyphs;
    QPointer<QWidget> FFocusControl;
    TnotifyEvent FOnPositionChange;
    TnotifyEvent FOnPositionChangeMessage;

    // First button, second button, thumb, track; their glyphs.
    TnewPngButtonPainter FFirstPainter, FSecondPainter, FThumbPainter, FTrackPainter;
    TnewPngButtonPainter FFirstGlyph, FSecondGlyph, FThumbGlyph;
    bool FSkinDirty = true;
    bool FAdjusting = false;
};
